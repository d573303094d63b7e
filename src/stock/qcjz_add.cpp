/*
 * Takes the opening quantity, cost, batch and dates of one goods in one warehouse. The caller
 * starts with openForAdd or openForChange, which set the mode and load the goods; btnOKClick then
 * gathers the fields through entry() and passes them to addOpening or changeOpening. The same
 * dialog object is opened again and again, so the goods, the warehouse and m_bzq are those of the
 * latest opening.
 */
#include "stock/qcjz_add.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"

TF_Qcjz_Add::TF_Qcjz_Add(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Qcjz_Add"));
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    auto* goods = new QGroupBox(QStringLiteral("商品情况"), this);
    auto* g = new QGridLayout(goods);
    for (QLabel** l : {&lblSn, &lblName, &lblDw, &lblGg, &lblCk, &lblSccs})
        *l = makeValueLabel(goods);
    addField(g, 0, 0, QStringLiteral("商品编号："), lblSn);
    addField(g, 0, 1, QStringLiteral("商品名称："), lblName);
    addField(g, 1, 0, QStringLiteral("单        位："), lblDw);
    addField(g, 1, 1, QStringLiteral("产品规格："), lblGg);
    addField(g, 2, 0, QStringLiteral("存入仓库："), lblCk);
    addField(g, 2, 1, QStringLiteral("生产厂商："), lblSccs);

    auto* form = new QGridLayout;
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    setSlEdit(tsl);
    tcbj = new CurrencyEdit(this);
    tcbj->setObjectName(QStringLiteral("tcbj"));
    setJeEdit(tcbj);
    tph = makeEdit(this, "tph", 32);
    tmjph = makeEdit(this, "tmjph", 32);
    tdate1 = makeDateEdit(this, "tdate1");
    tyxq = makeDateEdit(this, "tyxq");
    // Just the display is cut to the month; the date held, and passed on by entry(), still has a
    // day.
    tyxq->setDisplayFormat(QStringLiteral("yyyy-MM"));
    addField(form, 0, 0, QStringLiteral("期初数量："), tsl);
    addField(form, 0, 1, QStringLiteral("成  本  价："), fieldRow(this, {tcbj, new QLabel(QStringLiteral("(元)"), this)}));
    addField(form, 1, 0, QStringLiteral("产品批号："), tph);
    addField(form, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(form, 2, 0, QStringLiteral("生产日期："), tdate1);
    addField(form, 2, 1, QStringLiteral("有效期至："), fieldRow(this, {tyxq, new QLabel(QStringLiteral("月"), this)}));
    auto* notes = new QLabel(QStringLiteral("说明：成本价格在计算利润时会用到，建议您正确填写！\n"
                                            "如果不输入批号，则有效期会自动设置为“0000-00”。"),
                             this);
    form->addWidget(notes, 3, 0, 1, 4);

    auto* body = new QVBoxLayout;
    body->addWidget(goods);
    body->addLayout(form);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // A new production date replaces the expiry, also one set by hand. m_bzq is read when the
    // signal arrives, so it has to belong to the goods shown by then.
    connect(tdate1, &QDateEdit::dateChanged, this, [this](const QDate& d) { tyxq->setDate(openingExpiry(d, m_bzq)); });
}

// Has to run before the dates are set, because it loads the m_bzq that openingExpiry works with.
void TF_Qcjz_Add::showGoods(const QString& gSn)
{
    m_gSn = gSn;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn, g_name, dw_name, gg_name, g_sccs, g_jj, g_bzq from jxc_goods where g_sn=?"), {gSn});
    if (q.next()) {
        lblSn->setText(q.value(0).toString());
        lblName->setText(q.value(1).toString());
        lblDw->setText(q.value(2).toString());
        lblGg->setText(q.value(3).toString());
        lblSccs->setText(q.value(4).toString());
        tcbj->setValue(q.value(5).toDouble());
        m_bzq = q.value(6).toInt();
    }
    q.finish();
}

void TF_Qcjz_Add::openForAdd(const QString& gSn, const QString& ckSn, const QString& ckName)
{
    adding = true;
    m_ckSn = ckSn;
    m_ckName = ckName;
    showGoods(gSn);
    lblCk->setText(ckName);
    tph->clear();
    tmjph->clear();
    tdate1->setDate(QDate::currentDate());
    // Set explicitly because setDate emits dateChanged only when the date changes. If the dialog
    // already showed today, the handler would not run and the expiry of the previous goods would
    // remain.
    tyxq->setDate(openingExpiry(QDate::currentDate(), m_bzq));
}

void TF_Qcjz_Add::openForChange(const QString& gSn, const QString& ckSn, const QString& ckName, double sl, const QString& ph,
                                const QString& mjph, const QString& scrq, const QString& yxq)
{
    adding = false;
    m_ckSn = ckSn;
    m_ckName = ckName;
    showGoods(gSn);
    lblCk->setText(ckName);
    tsl->setValue(sl);
    tph->setText(ph);
    tmjph->setText(mjph);
    {
        // Without the blocker the handler would compute an expiry from the production date; here
        // the stored one counts, set right after.
        const QSignalBlocker quiet(tdate1);
        tdate1->setDate(openingProductionDate(scrq));
    }
    tyxq->setDate(openingExpiryDate(yxq));
}

// The values are given by position, so their order has to match the fields of OpeningEntry. The
// codes come from the opening call, not from the labels.
OpeningEntry TF_Qcjz_Add::entry() const
{
    return {m_gSn, m_ckSn, m_ckName, tsl->value(), tcbj->value(), tph->text(), tmjph->text(), tdate1->date(), tyxq->date()};
}

bool TF_Qcjz_Add::btnOKClick()
{
    // The mode set at opening decides which rule saves the entry; both receive the same fields.
    return acceptSaved([this] {
        if (adding)
            addOpening(entry());
        else
            changeOpening(entry());
        return QString();
    });
}
