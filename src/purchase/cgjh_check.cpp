#include "purchase/cgjh_check.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/columnedit.h"
#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "purchase/purchaserules.h"

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Check"));
    setWindowTitle(QStringLiteral("单据审核确认"));

    auto* outer = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(box);
    int row = 0;
    auto line = [&](const QString& caption, QWidget* w, QWidget* tail = nullptr) {
        QLabel* l = addField(g, row, 0, caption, w);
        if (tail)
            g->addWidget(tail, row, 2);
        ++row;
        return l;
    };
    auto value = [box] { return makeValueLabel(box); };
    line(QStringLiteral("单据编号："), ljsn = value());
    line(QStringLiteral("开单日期："), ljhrq = value());
    line(QStringLiteral("供  货  商："), lghs = value());
    line(QStringLiteral("仓库名称："), lck = value());
    line(QStringLiteral("经  办  人："), luser = value());
    line(QStringLiteral("操  作  员："), laname = value());
    line(QStringLiteral("应付金额："), lyfje = value());
    line(QStringLiteral("原始单号："), lsn2 = value());
    tsfje = new CurrencyEdit(box);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    line(QStringLiteral("实付金额："), tsfje, new QLabel(QStringLiteral("元"), box));
    comJsfs = new QComboBox(box);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    line(QStringLiteral("结算方式："), comJsfs);
    comYhzh = new QComboBox(box);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    m_yhzhCaption = line(QStringLiteral("付款账户："), comYhzh);
    tnote = columnEdit(box, "tnote", QStringLiteral("jxc_jhd"), QStringLiteral("j_note"), true);
    line(QStringLiteral("单据备注："), tnote);
    outer->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("审核通过(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnOK, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(btnOK, btnExit);
    bindKey(Qt::Key_Return, std::function<void()>{});
    bindKey(Qt::Key_Enter, std::function<void()>{});
}

void TF_Cgjh_Check::setReceipt(const QString& jSn)
{
    number = jSn;
    tnote->clear();
    setJsfsCombo(comJsfs, QStringLiteral("cg"));
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    setJeEdit(tsfje);
    tsfje->setMaxInputLength(9);

    QSqlQuery& q = openSelect(QStringLiteral("select a.j_sn,a.j_jhrq,b.ghs_name,c.ck_name,d.u_name,a.a_name,a.j_yfje,a.j_sn2,a.j_sfje,"
                                             "a.j_jsfs,a.j_kmmc,a.j_note from jxc_jhd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                             "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
                                             "where a.j_sn=?"),
                              {jSn});
    if (q.next()) {
        ljsn->setText(sqlText(q.value(0)));
        ljhrq->setText(sqlText(q.value(1)));
        lghs->setText(sqlText(q.value(2)));
        lck->setText(sqlText(q.value(3)));
        luser->setText(sqlText(q.value(4)));
        laname->setText(sqlText(q.value(5)));
        lyfje->setText(formatJe(q.value(6).toDouble()));
        lsn2->setText(sqlText(q.value(7)));
        tsfje->setValue(q.value(8).toDouble());
        comJsfs->setCurrentIndex(q.value(9).toInt());
        comYhzh->setCurrentIndex(comYhzh->findText(sqlText(q.value(10))));
        tnote->setText(sqlText(q.value(11)));
    }
    q.finish();
    const bool accounts = isTrue(csXjyh);
    m_yhzhCaption->setVisible(accounts);
    comYhzh->setVisible(accounts);
    tsfje->setFocus();
}

ApproveResult TF_Cgjh_Check::btnOKClick()
{
    CgjhApproval a;
    a.jsfs = comJsfs->currentIndex() < 0 ? 1 : comJsfs->currentIndex();
    a.sfje = tsfje->value();
    a.kmmc = comYhzh->currentText();
    a.note = tnote->text();
    const ApproveOutcome o = tryCheckDj(number, &a);
    if (o.result == ApproveResult::Failed) {
        Prompt::error(o.message, Prompt::kSystemTitle, this);
        return o.result;
    }
    accept();
    return o.result;
}
