/*
 * Hands out gifts against one till sale. Opening draws a handout number, the sale number is looked
 * up, and gift codes add lines that are stored at once under the number and the session mark. The
 * grid and the figures in seen are read back from those stored lines, and saving passes the
 * figures on together with the sale and the shortages already agreed to. Closing without saving
 * drops the lines.
 */
#include "till/zszp.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>

#include "core/comm.h"
#include "core/doc/tilllines.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"

namespace {

// Follows the select list of handoutLinesSql(); a column moved there has to move here.
enum Column { cSn, cName, cKc, cSl, cId };

}  // namespace

TF_Zszp::TF_Zszp(QWidget* parent) : PosLineListDialog(parent, QStringLiteral("赠品名称："))
{
    setObjectName(QStringLiteral("TF_Zszp"));
    setWindowTitle(QStringLiteral("赠送赠品"));
    resize(720, 520);
    auto* head = new QGridLayout;
    gldjh = makeValueLabel(this);
    txsdh = makeEdit(this, "txsdh", 16, isSwallowedKey);
    pos_yfje = makeValueLabel(this);
    tzpbh = makeEdit(this, "tzpbh", 32, isSwallowedKey);
    addField(head, 0, 0, QStringLiteral("赠送单号："), gldjh);
    addField(head, 0, 1, QStringLiteral("销售单号(F6)："), txsdh);
    addField(head, 1, 0, QStringLiteral("销售金额："), pos_yfje);
    addField(head, 1, 1, QStringLiteral("赠品编号/简码(F2)："), tzpbh);
    Q_Zszp = lines;
    // A gift line has one quantity, so cSl fills both places where the return window gives the
    // sold and the returned quantity.
    layOut(head, tzpbh, txsdh,
           {cName, cSl, cSl, cId, QStringLiteral("您确定要删除赠品信息吗！"), [this](qint64 id) { deleteHandoutLine(id, mark); },
            [this](qint64 id, const QString& typed) { return changeHandoutQuantity(id, typed, mark); }});
    connect(txsdh, &QLineEdit::returnPressed, this, [this] { lookUpSale(); });
    connect(tzpbh, &QLineEdit::returnPressed, this, [this] { addGift(); });
}

void TF_Zszp::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Zszp::FormActivate()
{
    sale = {};
    // A yes to an empty stock holds for one handout and must not carry over to the next.
    takenShort.clear();
    try {
        // Opened on its own, the window is a session of its own.
        if (mark == 0)
            mark = drawTillMark();
        number = newHandoutNumber(mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    gldjh->setText(number);
    txsdh->clear();
    tzpbh->clear();
    pos_yfje->clear();
    RzPanel_Sl->hide();
    refresh();
    txsdh->setFocus();
}

void TF_Zszp::refresh()
{
    QVariantList params;
    const QString sql = handoutLinesSql(number, params, mark);
    // Read before the rows: a line changed between the two reads leaves these figures older than
    // the grid, never newer than what the cashier saw.
    seen = handoutFigures(number, mark);
    openQuery(*Q_Zszp, sql, params);
    while (Q_Zszp->canFetchMore())
        Q_Zszp->fetchMore();
    const QStringList captions{QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("库存数量"), QStringLiteral("赠送数量")};
    for (int c = 0; c < captions.size(); ++c)
        Q_Zszp->setHeaderData(c, Qt::Horizontal, captions.at(c));
    QTableView* v = grid->view();
    v->setColumnHidden(cId, true);
    setSlColumn(v, cKc);
    setSlColumn(v, cSl);
    grid->setSummary(cSn, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    grid->setSummary(cSl, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatSl(x); });
    // Lines come in order of id, so the last row is the newest and a gift just added becomes the
    // current line.
    if (Q_Zszp->rowCount() > 0)
        v->setCurrentIndex(Q_Zszp->index(Q_Zszp->rowCount() - 1, 0));
}

bool TF_Zszp::lookUpSale()
{
    const HandoutSaleLookup found = findHandoutSale(txsdh->text());
    if (!found.refusal.isEmpty()) {
        Prompt::info(found.refusal, Prompt::kSystemTitle, this);
        // Only the sale is forgotten. Gift lines already entered stay under their number and can
        // go with another sale.
        sale = {};
        txsdh->clear();
        pos_yfje->clear();
        txsdh->setFocus();
        return false;
    }
    sale = found.sale;
    txsdh->setText(sale.djh);
    pos_yfje->setText(formatJe(sale.yfje));
    tzpbh->setFocus();
    return true;
}

bool TF_Zszp::addGift()
{
    if (!sale.found()) {
        Prompt::info(QStringLiteral("请先输入销售单号！"), Prompt::kSystemTitle, this);
        txsdh->setFocus();
        return false;
    }
    const GiftItem g = findGiftItem(tzpbh->text());
    tzpbh->clear();
    if (!g.found()) {
        Prompt::info(QStringLiteral("没有该赠品信息,请重新你输入赠品编号！"), Prompt::kSystemTitle, this);
        tzpbh->setFocus();
        return false;
    }
    // Looks at the recorded stock alone, which entering lines does not lower. With 1 in stock a
    // second piece raises no question here; saveHandout() adds up the lines and asks then.
    if (g.stock <= 5e-7) {
        if (!Prompt::yesNoNoFirst(QStringLiteral("该商品库存为0或负数，要继续吗？"), Prompt::kInfoTitle, this)) {
            tzpbh->setFocus();
            return false;
        }
        takenShort.insert(g.sn);
    }
    try {
        // Keeps the number the line was really written under, as the grid and the saving go by it.
        number = addHandoutLine(number, g.sn, mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    gldjh->setText(number);
    refresh();
    tzpbh->setFocus();
    return true;
}

bool TF_Zszp::btnOkClick()
{
    if (Q_Zszp->rowCount() == 0)
        return false;
    if (!sale.found()) {
        Prompt::info(QStringLiteral("请先输入销售单号！"), Prompt::kSystemTitle, this);
        txsdh->setFocus();
        return false;
    }
    // Saving may stop for a question; meanwhile the button must not start a second save.
    btnOk->setEnabled(false);
    QString saved;
    const bool done = settleRule([&](const QStringList& agreed) { return saveHandout(number, mark, seen, sale.djh, takenShort, agreed, &saved); },
                                 [this](const QString& q) { return Prompt::yesNoNoFirst(q, Prompt::kInfoTitle, this); },
                                 [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
    btnOk->setEnabled(true);
    if (!done) {
        // Brings the grid and seen up to date, so the next attempt goes by the lines as they are
        // now.
        refresh();
        return false;
    }
    lastSaved = saved;
    Prompt::info(QStringLiteral("赠品赠送完成！"), Prompt::kSystemTitle, this);
    FormActivate();
    return true;
}

bool TF_Zszp::closeAsked()
{
    try {
        dropHandoutLines(number, mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // A failed drop is told but does not keep the window open.
    refresh();
    return true;
}
