#include "sales/modidatexs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>

#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_ModiDateXs"));
    setWindowTitle(QStringLiteral("修改开单日期"));
    auto* g = new QGridLayout;
    int row = 0;
    auto line = [&](const QString& caption, QWidget* w) { return addField(g, row++, 0, caption, w); };
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    line(QStringLiteral("单号："), gldjh);
    dateXs = makeDateEdit(this, "dateXs");
    line(QStringLiteral("开单日期："), dateXs);
    comKh = makeCombo(this, "comKh");
    comKh->setMinimumWidth(240);
    line(QStringLiteral("客户名称："), comKh);
    comCk = makeCombo(this, "comCk");
    line(QStringLiteral("出货仓库："), comCk);
    tyf = new CurrencyEdit(this);
    tyf->setObjectName(QStringLiteral("tyf"));
    m_freight << line(QStringLiteral("运费："), tyf) << tyf;
    tbzf = new CurrencyEdit(this);
    tbzf->setObjectName(QStringLiteral("tbzf"));
    m_freight << line(QStringLiteral("包装费："), tbzf) << tbzf;
    chkWf = makeCheckBox(this, "chkWf", QStringLiteral("我方付费"));
    g->addWidget(chkWf, row++, 1);
    m_freight << chkWf;
    tfpno = makeEdit(this, "tfpno", 32);
    m_invoice << line(QStringLiteral("发票号码："), tfpno) << tfpno;
    tfpje = new CurrencyEdit(this);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    m_invoice << line(QStringLiteral("发票金额："), tfpje) << tfpje;

    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, btnSave, btnExit);
    connect(dateXs, &QDateEdit::dateChanged, this, [this] {
        try {
            dateChange();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_ModiDateXs::setSale(const QString& djh)
{
    oldNumber = djh;
    gldjh->setText(djh);
    fillOperatorWarehouses(comCk);
    fillComboSnWhere(comKh, QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), QStringLiteral("kh_sn"), QStringLiteral("id"),
                     QStringLiteral("where kh_forbid=0"), {});
    for (CurrencyEdit* e : {tyf, tbzf, tfpje})
        setJeEdit(e);
    QSqlQuery& q = openSelect(QStringLiteral("select a.ls_xsrq,c.ck_name,b.kh_name,a.ls_yf,a.ls_bzf,a.ls_yffs,a.ls_fpno,a.ls_fpje "
                                             "from jxc_lsxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn "
                                             "left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.gl_djh=?"),
                              {djh});
    if (q.next()) {
        {
            // The sale's own date keeps its number.
            const QSignalBlocker b(dateXs);
            const QDate d = QDate::fromString(sqlText(q.value(0)), QStringLiteral("yyyy-MM-dd"));
            dateXs->setDate(d.isValid() ? d : QDate::currentDate());
        }
        const int ck = comCk->findText(sqlText(q.value(1)));
        comCk->setCurrentIndex(ck >= 0 ? ck : 0);
        const int kh = comKh->findText(sqlText(q.value(2)));
        comKh->setCurrentIndex(kh >= 0 ? kh : 0);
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

void TF_ModiDateXs::dateChange()
{
    if (gldjh->text().startsWith(QLatin1String("XS")))
        gldjh->setText(getNewDjhByDate(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"),
                                       dateXs->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

bool TF_ModiDateXs::btnSaveClick()
{
    SaleHeaderChange c;
    c.date = dateXs->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.khSn = getComboSn(comKh, comKh->currentIndex());
    c.ckSn = getComboSn(comCk, comCk->currentIndex());
    c.fpno = tfpno->text();
    c.fpje = tfpje->value();
    c.yf = tyf->value();
    c.bzf = tbzf->value();
    c.wePay = chkWf->isChecked();
    try {
        const QString refusal = saleWarehouseRefusal(oldNumber, c.ckSn);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        const StockNotice stock = saleApprovalStockNotice(oldNumber, c.ckSn);
        if (!stock.text.isEmpty()) {
            if (!stock.question) {
                Prompt::info(stock.text, Prompt::kSystemTitle, this);
                return false;
            }
            if (!Prompt::yesNo(stock.text, Prompt::kInfoTitle, this))
                return false;
        }
        gldjh->setText(changeSaleHeader(oldNumber, gldjh->text(), c));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
