#include "purchase/modidatejh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/columnedit.h"
#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "purchase/purchaserules.h"

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_ModiDateJh"));
    setWindowTitle(QStringLiteral("修改开单日期"));

    auto* outer = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int row = 0;
    auto line = [&](const QString& caption, QWidget* w) { return addField(g, row++, 0, caption, w); };
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    line(QStringLiteral("单号："), gldjh);
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    line(QStringLiteral("开单日期："), dateCg);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    line(QStringLiteral("进货仓库："), comCk);
    comGhs = new QComboBox(this);
    comGhs->setObjectName(QStringLiteral("comGhs"));
    comGhs->setMinimumWidth(240);
    line(QStringLiteral("供货商名称："), comGhs);
    tyf = new CurrencyEdit(this);
    tyf->setObjectName(QStringLiteral("tyf"));
    m_freight << line(QStringLiteral("运费："), tyf) << tyf;
    tbzf = new CurrencyEdit(this);
    tbzf->setObjectName(QStringLiteral("tbzf"));
    m_freight << line(QStringLiteral("包装费："), tbzf) << tbzf;
    chkWf = new QCheckBox(QStringLiteral("我方付费"), this);
    chkWf->setObjectName(QStringLiteral("chkWf"));
    g->addWidget(chkWf, row++, 1);
    m_freight << chkWf;
    tfpno = columnEdit(this, "tfpno", QStringLiteral("jxc_jhd"), QStringLiteral("j_fpno"));
    m_invoice << line(QStringLiteral("发票号码："), tfpno) << tfpno;
    tfpje = new CurrencyEdit(this);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    m_invoice << line(QStringLiteral("发票金额："), tfpje) << tfpje;
    outer->addLayout(g);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnSave, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        try {
            dateCgChange();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(btnSave, btnExit);
    bindKey(Qt::Key_Return, std::function<void()>{});
    bindKey(Qt::Key_Enter, std::function<void()>{});
}

void TF_ModiDateJh::setReceipt(const QString& jSn)
{
    oldNumber = jSn;
    gldjh->setText(jSn);
    fillOperatorWarehouses(comCk);
    fillComboSnWhere(comGhs, QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("ghs_sn"), QStringLiteral("id"),
                     QStringLiteral("where ghs_forbid=0"), {});
    for (CurrencyEdit* e : {tyf, tbzf, tfpje})
        setJeEdit(e);

    QSqlQuery& q = openSelect(QStringLiteral("select a.j_jhrq,c.ck_name,b.ghs_name,a.j_yf,a.j_bzf,a.j_yffs,a.j_fpno,a.j_fpje "
                                             "from jxc_jhd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                             "left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.j_sn=?"),
                              {jSn});
    if (q.next()) {
        {
            // Setting the date from the receipt keeps its number.
            const QSignalBlocker b(dateCg);
            const QDate d = QDate::fromString(sqlText(q.value(0)), QStringLiteral("yyyy-MM-dd"));
            dateCg->setDate(d.isValid() ? d : QDate::currentDate());
        }
        const int ck = comCk->findText(sqlText(q.value(1)));
        comCk->setCurrentIndex(ck >= 0 ? ck : 0);
        const int ghs = comGhs->findText(sqlText(q.value(2)));
        comGhs->setCurrentIndex(ghs >= 0 ? ghs : 0);
        tyf->setValue(q.value(3).toDouble());
        tbzf->setValue(q.value(4).toDouble());
        chkWf->setChecked(sqlText(q.value(5)) == QStringLiteral("我方付运费"));
        tfpno->setText(sqlText(q.value(6)));
        tfpje->setValue(q.value(7).toDouble());
    }
    q.finish();
    for (QWidget* w : m_freight)
        w->setVisible(isTrue(csKddy));
    for (QWidget* w : m_invoice)
        w->setVisible(isTrue(csKp));
}

void TF_ModiDateJh::dateCgChange()
{
    if (gldjh->text().startsWith(QLatin1String("CJ")))
        gldjh->setText(getNewDjhByDate(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("CJ"),
                                       dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

bool TF_ModiDateJh::btnSaveClick()
{
    HeaderChange c;
    c.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.ghsSn = getComboSn(comGhs, comGhs->currentIndex());
    c.ckSn = getComboSn(comCk, comCk->currentIndex());
    c.fpno = tfpno->text();
    c.fpje = tfpje->value();
    c.yf = tyf->value();
    c.bzf = tbzf->value();
    c.wePay = chkWf->isChecked();
    try {
        gldjh->setText(changeHeader(oldNumber, gldjh->text(), c));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
