#include "sales/spxs_check.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Check"));
    setWindowTitle(QStringLiteral("单据审核确认"));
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
    line(QStringLiteral("客户名称："), lkh = value());
    line(QStringLiteral("开单日期："), lrq = value());
    line(QStringLiteral("仓库名称："), lck = value());
    line(QStringLiteral("经  办  人："), luser = value());
    line(QStringLiteral("操  作  员："), laname = value());
    line(QStringLiteral("原始单号："), ldjh2 = value());
    auto* yuan = new QLabel(QStringLiteral("元"), box);
    lyfje = value();
    m_amountWidgets << line(QStringLiteral("应收金额："), lyfje, yuan) << lyfje << yuan;
    tsfje = new CurrencyEdit(box);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    m_amountWidgets << line(QStringLiteral("实收金额："), tsfje) << tsfje;
    comJsfs = makeCombo(box, "comJsfs");
    line(QStringLiteral("结算方式："), comJsfs);
    comYhzh = makeCombo(box, "comYhzh");
    m_yhzhCaption = line(QStringLiteral("付款账户："), comYhzh);
    tnote = makeEdit(box, "tnote", 100, isSwallowedKey);
    line(QStringLiteral("单据备注："), tnote);

    btnOK = makeButton(this, "btnOK", QStringLiteral("审核通过(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    auto* body = new QVBoxLayout;
    body->addWidget(box);
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Spxs_Check::setSale(const QString& djh)
{
    number = djh;
    setJsfsCombo(comJsfs, QStringLiteral("xs"));
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    setJeEdit(tsfje);
    tsfje->setMaxInputLength(9);
    QSqlQuery& q = openSelect(QStringLiteral("select a.gl_djh,b.kh_name,a.ls_xsrq,c.ck_name,d.u_name,a.a_name,a.gl_djh2,a.ls_yfje,"
                                             "a.ls_sfje,a.ls_jsfs,a.ls_kmmc,a.ls_note,a.ck_sn from jxc_lsxsd a "
                                             "left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                             "left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=?"),
                              {djh});
    if (q.next()) {
        ljsn->setText(sqlText(q.value(0)));
        lkh->setText(sqlText(q.value(1)));
        lrq->setText(sqlText(q.value(2)));
        lck->setText(sqlText(q.value(3)));
        luser->setText(sqlText(q.value(4)));
        laname->setText(sqlText(q.value(5)));
        ldjh2->setText(sqlText(q.value(6)));
        lyfje->setText(formatJe(q.value(7).toDouble()));
        tsfje->setValue(q.value(8).toDouble());
        comJsfs->setCurrentIndex(q.value(9).toInt());
        comYhzh->setCurrentIndex(comYhzh->findText(sqlText(q.value(10))));
        tnote->setText(sqlText(q.value(11)));
        ckSn = sqlText(q.value(12));
    }
    q.finish();
    for (QWidget* w : m_amountWidgets)
        w->setVisible(rightSj);
    const bool accounts = isTrue(csXjyh);
    m_yhzhCaption->setVisible(accounts);
    comYhzh->setVisible(accounts);
    tsfje->setFocus();
}

ApproveResult TF_Spxs_Check::btnOKClick()
{
    const StockNotice stock = saleApprovalStockNotice(number, ckSn);
    if (!stock.text.isEmpty()) {
        if (!stock.question) {
            Prompt::info(stock.text, Prompt::kSystemTitle, this);
            return ApproveResult::Failed;
        }
        if (!Prompt::yesNo(stock.text, Prompt::kInfoTitle, this))
            return ApproveResult::Failed;
    }
    SpxsApproval a;
    a.jsfs = comJsfs->currentIndex() < 0 ? 1 : comJsfs->currentIndex();
    a.sfje = tsfje->value();
    a.kmmc = comYhzh->currentText();
    a.note = tnote->text();
    const ApproveOutcome o = tryCheckDjXs(number, &a);
    if (o.result == ApproveResult::Failed) {
        Prompt::error(o.message, Prompt::kSystemTitle, this);
        return o.result;
    }
    if (o.result == ApproveResult::AlreadyApproved)
        Prompt::info(QStringLiteral("销售单“") + number + QStringLiteral("”已经由其他操作员审核。"), Prompt::kSystemTitle, this);
    accept();
    return o.result;
}
