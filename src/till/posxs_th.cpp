/*
 * Takes back goods from an earlier till sale and settles the money paid out for them. Opening
 * draws a return number, looking up a sale copies its returnable lines under that number, and the
 * grid is read again from the database by number and session mark. Confirming proposes a refund,
 * lets a small dialog check the typed amount, and posts number, sale and refund together. These
 * steps share the number, the mark and the looked-up sale, so the look-up comes before the
 * posting, and a posted return starts over with a fresh number.
 */
#include "till/posxs_th.h"

#include "core/doc/tilllines.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/donenote.h"

namespace {

// The sale number box drops ! " # $ % & ' , ? @ as they are typed.
bool numberSwallows(QChar c)
{
    // The comma is 44 and is swallowed, while the hyphen (45) and the digits (48 to 57) pass.
    const ushort u = c.unicode();
    return (u >= 33 && u <= 39) || u == 44 || u == 63 || u == 64;
}

// Positions in the result of returnLinesSql, so the order has to follow its select list. refresh()
// lays its captions over the first thirteen; cId comes last and is hidden.
enum Column { cGsn, cGname, cDw, cGg, cDj, cXssl, cThsl, cZje, cZczh, cPh, cScrq, cYxq, cMjph, cId };

}  // namespace

TF_Posxs_Thje::TF_Posxs_Thje(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("退货金额"));
    pos_zje = makeValueLabel(this);
    tthje = makeEdit(this, "tthje", 8);
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("商品总额："), fieldRow(this, {new QLabel(QStringLiteral("￥"), this), pos_zje}));
    addField(form, 1, 0, QStringLiteral("退货金额："), tthje);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Posxs_Thje::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Thje::FormActivate()
{
    // The dialog object is used again for later returns, and an empty result is what tells the
    // caller that nothing was confirmed. A refund left from an earlier showing would otherwise
    // count when this one is cancelled.
    result.clear();
    pos_zje->setText(proposed);
    tthje->setText(proposed);
    tthje->setFocus();
    tthje->selectAll();
}

bool TF_Posxs_Thje::btnOKClick()
{
    return acceptSaved([this] {
        // The result is written only when there is no refusal, so a refused amount leaves it empty
        // and nothing gets posted.
        const QString refusal = checkRefund(tthje->text(), proposed, nullptr);
        if (refusal.isEmpty())
            result = tthje->text().trimmed();
        return refusal;
    });
}

TF_Posxs_Th::TF_Posxs_Th(QWidget* parent) : PosLineListDialog(parent, QStringLiteral("商品名称："))
{
    setWindowTitle(QStringLiteral("退货"));
    resize(960, 600);
    auto* head = new QGridLayout;
    gldjh = makeValueLabel(this);
    txsdh = makeEdit(this, "txsdh", 16, numberSwallows);
    pos_xsrq = makeValueLabel(this);
    hy_bh = makeValueLabel(this);
    tspbh = makeEdit(this, "tspbh", 32);
    addField(head, 0, 0, QStringLiteral("退货单号："), gldjh);
    addField(head, 0, 1, QStringLiteral("销售单号(F6)："), txsdh);
    addField(head, 1, 0, QStringLiteral("销售日期："), pos_xsrq);
    addField(head, 1, 1, QStringLiteral("会员编号："), hy_bh);
    addField(head, 2, 0, QStringLiteral("商品编号/名称/简码(F2)："), tspbh, 3);
    // The back office's plain return by goods names no ticket, so the ticket would refund them again here.
    lhint = new QLabel(QStringLiteral("提示：小票退货请在收银台或通过后台“整单退货”办理，后台按商品退货不计入小票。"), this);
    lhint->setObjectName(QStringLiteral("lhint"));
    head->addWidget(lhint, 3, 0, 1, 4);
    // The same model object as the base class's, not a second one.
    Q_Posth = lines;
    // These lambdas read mark when they run. It is still 0 while the window is being built and is
    // set by the caller or by FormActivate().
    layOut(head, tspbh, txsdh,
           {cGname, cXssl, cThsl, cId, QStringLiteral("您确定要删除该退货商品吗？"), [this](qint64 id) { deleteReturnLine(int(id), mark); },
            [this](qint64 id, const QString& typed) { return changeReturnQuantity(int(id), typed, mark); }});
    connect(txsdh, &QLineEdit::returnPressed, this, [this] { lookUpSale(); });
    // Fires on changes made by code as well, so emptying a filled box also reads the grid again.
    connect(tspbh, &QLineEdit::textChanged, this, [this] { filter(); });
    runThje = [](TF_Posxs_Thje& d) { d.exec(); };
}

void TF_Posxs_Th::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Th::FormActivate()
{
    // Without this the next posting could still carry the sale of the previous return.
    sale = {};
    try {
        // Opened on its own, the window is a session of its own.
        if (mark == 0)
            mark = drawTillMark();
        returnNo = newReturnNumber(mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    gldjh->setText(returnNo);
    txsdh->clear();
    tspbh->clear();
    pos_xsrq->clear();
    hy_bh->clear();
    RzPanel_Sl->hide();
    // Needed even after the clearing above: a box that was already empty reports no change, and
    // the grid would keep its old lines.
    refresh();
    txsdh->setFocus();
}

void TF_Posxs_Th::refresh()
{
    QVariantList params;
    const QString sql = returnLinesSql(returnNo, tspbh->text(), params, mark);
    openQuery(*Q_Posth, sql, params);
    // The model may load a long result in batches. Fetching to the end makes rowCount() the real
    // number of lines.
    while (Q_Posth->canFetchMore())
        Q_Posth->fetchMore();
    const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                               QStringLiteral("规格型号"), QStringLiteral("单价"),     QStringLiteral("销售数量"),
                               QStringLiteral("退货数量"), QStringLiteral("总金额"),   QStringLiteral("批准文号"),
                               QStringLiteral("生产批号"), QStringLiteral("生产日期"), QStringLiteral("有效期至"),
                               QStringLiteral("灭菌批号")};
    // The model refuses a caption for a column it does not have, so the captions follow the query.
    for (int c = 0; c < captions.size(); ++c)
        Q_Posth->setHeaderData(c, Qt::Horizontal, captions.at(c));
    QTableView* v = grid->view();
    v->setColumnHidden(cId, true);
    setJeColumn(v, cDj);
    setJeColumn(v, cZje);
    setSlColumn(v, cXssl);
    setSlColumn(v, cThsl);
    grid->setSummary(cGsn, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    if (Q_Posth->rowCount() > 0 && !v->currentIndex().isValid())
        v->setCurrentIndex(Q_Posth->index(0, 0));
}

bool TF_Posxs_Th::lookUpSale()
{
    // A miss overwrites the member too, so no earlier sale stays behind the emptied boxes.
    sale = findReturnSale(txsdh->text());
    if (!sale.found()) {
        Prompt::info(QStringLiteral("该销售单不存在！"), Prompt::kSystemTitle, this);
        txsdh->clear();
        pos_xsrq->clear();
        hy_bh->clear();
        txsdh->setFocus();
        return false;
    }
    hy_bh->setText(sale.hyBh);
    pos_xsrq->setText(sale.xsrq);
    QString nothingLeft;
    try {
        // A sale with nothing left leaves no lines of an earlier look-up behind either.
        nothingLeft = nothingLeftToReturn(sale.djh);
        if (nothingLeft.isEmpty())
            copyReturnLines(returnNo, sale, mark);
        else
            dropReturnLines(returnNo, mark);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    gldjh->setText(returnNo);
    refresh();
    // The message waits until the grid has been read again, so the cashier sees it over the list
    // as it now stands.
    if (!nothingLeft.isEmpty()) {
        Prompt::info(nothingLeft, Prompt::kSystemTitle, this);
        txsdh->setFocus();
        txsdh->selectAll();
        return false;
    }
    return true;
}

void TF_Posxs_Th::filter()
{
    refresh();
}

bool TF_Posxs_Th::btnOkClick()
{
    if (Q_Posth->rowCount() == 0)
        return false;
    if (!m_thje)
        m_thje = new TF_Posxs_Thje(this);
    // Worked out from the stored lines at this moment, so changed quantities are in it. It must be
    // set before the dialog runs, which copies it into its boxes when shown.
    m_thje->proposed = proposedRefund(returnNo, mark);
    // Cleared here as well because runThje can be replaced by a function that never shows the
    // dialog, and then its own clearing does not run.
    m_thje->result.clear();
    runThje(*m_thje);
    if (m_thje->result.isEmpty())
        return false;
    const PosReturnResult r = postPosReturn(returnNo, sale, m_thje->result, mark);
    if (!r.refusal.isEmpty()) {
        Prompt::info(r.refusal, Prompt::kSystemTitle, this);
        return false;
    }
    lastPosted = r.djh;
    Prompt::done(QStringLiteral("退货成功：") + r.djh, this);
    // The return is already posted here; this only informs. The limit keeps rounding residue
    // quiet: 0.0000003 is not told, 0.01 is.
    if (r.shortfall > 5e-7)
        Prompt::info(QStringLiteral("会员储值余额不足，少扣回储值") + formatJe(r.shortfall) + QStringLiteral("元！"),
                     Prompt::kSystemTitle, this);
    FormActivate();
    return true;
}

bool TF_Posxs_Th::closeAsked()
{
    if (Q_Posth->rowCount() == 0)
        return true;
    switch (Prompt::yesNoCancel(QStringLiteral("列表中有退货商品，是否退货？"), Prompt::kInfoTitle, this)) {
    case Prompt::Answer::Yes:
        // The window closes only if the return was posted; a cancelled or refused refund keeps it
        // open with its lines.
        return btnOkClick();
    case Prompt::Answer::No:
        dropReturnLines(returnNo, mark);
        refresh();
        return true;
    default:
        return false;
    }
}
