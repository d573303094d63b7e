/*
 * Two small dialogs that correct one stored figure each: the average cost of a goods, and the
 * quantity of one batch. In both, open() has to come first, because it fills the labels and keeps
 * the key that btnOKClick later writes with. Saving goes through acceptSaved, which receives a
 * lambda returning the refusal text.
 */
#include "stock/kccx_jj.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "stock/kctoolsrules.h"

TF_Kccx_Jj::TF_Kccx_Jj(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Jj"));
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    auto* group = new QGroupBox(QStringLiteral("库存商品信息"), this);
    auto* info = new QGridLayout(group);
    gsn = makeValueLabel(group);
    gname = makeValueLabel(group);
    gkc = makeValueLabel(group);
    gbz = makeValueLabel(group);
    addField(info, 0, 0, QStringLiteral("商品编号："), gsn);
    addField(info, 1, 0, QStringLiteral("商品名称："), gname);
    addField(info, 2, 0, QStringLiteral("仓库名称："), gkc);
    addField(info, 3, 0, QStringLiteral("当前均价："), fieldRow(group, {gbz, new QLabel(QStringLiteral("(元)"), group)}));
    txjj = new CurrencyEdit(this);
    txjj->setObjectName(QStringLiteral("txjj"));
    auto* form = new QGridLayout;
    form->addWidget(group, 0, 0, 1, 2);
    addField(form, 1, 0, QStringLiteral("新均价："), fieldRow(this, {txjj, new QLabel(QStringLiteral("(元)"), this)}));
    auto* note = new QLabel(QStringLiteral("(注意：因为成本均价是由程序累计计算得到，在计算销售利润的时候会用到。所以，成本均价\n"
                                           "不建议经常手动修改。)"),
                            this);
    form->addWidget(note, 2, 0, 1, 2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Kccx_Jj::open(const QString& gSn, const QString& gName, const QString& ckName, const QString& ckSn, double cost)
{
    // The amount edit is set up on each open, before a value is put into it.
    setJeEdit(txjj);
    gsn->setText(gSn);
    gname->setText(gName);
    gkc->setText(ckName);
    gbz->setText(formatJe(cost));
    // The edit starts from the current average, so the user corrects a figure instead of entering
    // one from nothing.
    txjj->setValue(cost);
    m_ckSn = ckSn;
}

bool TF_Kccx_Jj::btnOKClick()
{
    // The goods code is read back from the gsn label, so that label must hold the bare code and no
    // added text. The warehouse code comes from m_ckSn because the dialog shows only its name.
    return acceptSaved([this] { return setAverageCost(gsn->text(), m_ckSn, txjj->value()).refusal; });
}

TF_Kccx_Dphd::TF_Kccx_Dphd(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Dphd"));
    setWindowTitle(QStringLiteral("库存核对-单品核对"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* info = new QGridLayout(group);
    // Holds the addresses of the member pointers, so the loop below can create each label and
    // assign it to its member. The order here is the order of the rows on screen.
    const std::pair<QLabel**, const char*> fields[] = {
        {&gsn, "商品编号："}, {&gname, "商品名称："}, {&dw, "单位："},       {&gg, "规格型号："},   {&sccs, "生产厂商："},
        {&ph, "生产批号："},  {&yxq, "有效期至："},   {&scrq, "生产日期："}, {&mjph, "灭菌批号："},
    };
    int row = 0;
    for (const auto& [label, caption] : fields) {
        *label = makeValueLabel(group);
        addField(info, row++, 0, QString::fromUtf8(caption), *label);
    }
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setDisplayFormat(QStringLiteral("0.00;-0.00"));
    auto* form = new QGridLayout;
    form->addWidget(group, 0, 0, 1, 2);
    addField(form, 1, 0, QStringLiteral("本批次库存："), tsl);
    form->addWidget(new QLabel(QStringLiteral("本批次库存变化将使当前库存发生变化"), this), 2, 0, 1, 2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Kccx_Dphd::open(qint64 batchId)
{
    m_id = batchId;
    // The left join keeps a batch whose goods record is absent: the batch fields still appear and
    // the goods fields come out blank.
    QSqlQuery& q = openSelect(QStringLiteral("select t.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, t.t_ph, t.t_yxq, t.t_scrq, "
                                             "t.t_mjph, t.t_sl from jxc_tkc t left join jxc_goods g on g.g_sn=t.g_sn where t.id=?"),
                              {batchId});
    if (q.next()) {
        // Follows the first nine columns of the select, 0 to 8; column 9 is t_sl and goes to the
        // edit. A column added to the select shifts these positions.
        QLabel* labels[] = {gsn, gname, dw, gg, sccs, ph, yxq, scrq, mjph};
        for (int i = 0; i < 9; ++i)
            labels[i]->setText(q.value(i).toString());
        tsl->setValue(num(q.value(9)));
    }
    // openSelect returns a reference, so the query outlives this method. finish() releases its
    // result set once the values are copied.
    q.finish();
}

bool TF_Kccx_Dphd::btnOKClick()
{
    return acceptSaved([this] {
        // The new quantity replaces the old one for the row kept in m_id. There is no refusal text
        // to pass on here, so a null QString is returned.
        setBatchQuantity(m_id, tsl->value());
        return QString();
    });
}
