/*
 * Lets the operator choose which open sale lines an outbound document will ship. The lists come
 * from spckOpenLinesSql for the warehouse and customer in handOff; a chosen line goes through
 * pickRefusal and then through the editor or quickAdd into the basket, and the BasketPicker base
 * later has the basket copied into a pending document or the entry. A whole sale can bypass the
 * basket, which is why that button depends on both basket and entry being empty.
 */
#include "stock/spck_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/ledger/salereturns.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/spck_sele.h"
#include "stock/spckrules.h"

namespace {

using K = GridColumn::Kind;

// Shared by both goods pages, so one gridColumn lookup works whichever page is shown. The hidden
// id is the sale line's key and drives picking.
const QList<GridColumn> kLineColumns = {
    {"id", "id", K::Hidden},                {"gl_djh", "销售单号", K::Text, 120},  {"g_sn", "商品编号", K::Text, 80},
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},     {"gg_name", "规格型号", K::Text, 90},
    {"ls_sl", "销售数量", K::Quantity, 70}, {"ls_cksl", "出库数量", K::Quantity, 70}, {"g_sccs", "生产厂商", K::Text, 140},
};

// Same order as the select list in openBasket, ending with the hidden id of the basket row.
const QList<GridColumn> kBasketColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"ts_sl", "数量", K::Quantity, 60, true}, {"t_ph", "生产批号", K::Text, 90}, {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},   {"t_mjph", "灭菌批号", K::Text, 80},  {"id", "id", K::Hidden},
};

}  // namespace

// findColumns gets the column lists before the grids are built from them. makeSearchRow has to run
// before btnAdd and tkey are adjusted, and makeGoodsPages before the summaries are set on its
// grids.
TF_Spck_Add::TF_Spck_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Spck_Add"));
    setWindowTitle(QStringLiteral("增加商品(商品出库)"));
    resize(980, 640);
    findColumns(kLineColumns, kBasketColumns);

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    QHBoxLayout* search = makeSearchRow(QStringLiteral("输入商品编号或名称查询："));
    btnAdd->setText(QStringLiteral("加入所选商品"));
    btnZdrk = makeButton(this, "btnZdrk", QStringLiteral("整单出库"));
    search->addWidget(btnZdrk);
    body->addLayout(search);
    tkey->setMaxLength(50);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    body->addWidget(makeGoodsPages(kLineColumns, kLineColumns), 3);
    gridGoods->setSummary(gridColumn(kLineColumns, "g_sn"), DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    gridGoods2->setSummary(gridColumn(kLineColumns, "g_sn"), DataGrid::SummaryKind::Count, QStringLiteral("合计"));

    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    connect(btnZdrk, &QPushButton::clicked, this, &TF_Spck_Add::btnZdrkClick);
}

TF_Spck_Sele* TF_Spck_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Spck_Add::lineEditor() { return editor(); }

void TF_Spck_Add::FormActivate()
{
    startPicking();
    setZdrk();
}

// Fills only the page in view; each page has its own model, so the other keeps its last result. On
// the first page the class is passed empty. The call that builds the text also fills params, so it
// must come before openQuery.
void TF_Spck_Add::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    QVariantList params;
    const QString sql = spckOpenLinesSql(handOff.ckSn, handOff.partnerSn, byClass ? selectedClass() : QString(), tkey->text(), &params);
    QSqlQueryModel& m = byClass ? Q_Goods2 : Q_Goods;
    openQuery(m, sql, params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kLineColumns);
}

qint64 TF_Spck_Add::currentSaleLine() const { return currentCell(gridColumn(kLineColumns, "id")).toLongLong(); }

// The sale line's id travels as text in dlgParam; the editor turns it back into a number for a new
// basket row.
void TF_Spck_Add::describeNewLine(HandOff& h) const { h.dlgParam = QString::number(currentSaleLine()); }

// The goods argument is ignored because duplicates are judged by sale line: the same goods on two
// sales are two separate picks, while one sale line may be collected once.
QString TF_Spck_Add::pickRefusal(const QString&) { return spckDuplicateRefusal(currentSaleLine(), handOff.djh); }

// Adds the current line's whole open rest without opening the editor. The checks run from list to
// database: a row must be selected, the sale must still allow shipping, the line must still be
// readable, and the stock must cover it. False means nothing was added.
bool TF_Spck_Add::quickAdd(const QString&)
{
    const qint64 id = currentSaleLine();
    if (id == 0)
        return false;
    // The list may predate another station taking the sale back or returning it whole: say so, as
    // the editor does.
    if (const QString refused = saleTakeRefusal(QStringLiteral("select cast(? as bigint)"), {id}, SaleTaker::Outbound); !refused.isEmpty()) {
        Prompt::info(refused, Prompt::kSystemTitle, this);
        return false;
    }
    const SaleLine l = readSaleLine(id);
    if (l.id == 0)
        return false;
    // zhxs scales the rest to the unit stock is counted in: a rest of 5 with factor 12 needs 60.
    // The small margin absorbs rounding, so a stock of 59.9999999 still passes while 59 is
    // refused.
    if (l.rest() * l.zhxs > physicalStock(l.gSn, handOff.ckSn) + 0.0000005) {
        Prompt::info(QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“加入所选商品”按钮，调整出库数量！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Id 0 stands for a row that does not exist yet, so this adds one; the editor passes the id of
    // the row it changes.
    writeSpckBasketRow(0, l, l.rest());
    setZdrk();
    return true;
}

void TF_Spck_Add::openBasket()
{
    openQuery(Q_Tempspxf, QStringLiteral("select a.g_sn, b.g_name, a.dw_name, a.ts_sl, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, a.id "
                                         "from jxc_tempspxf2 a left join jxc_goods b on b.g_sn=a.g_sn where ")
                  + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
    setZdrk();
}

int TF_Spck_Add::copyToPending(const QString& djh) { return copySpckBasket(djh); }

QString TF_Spck_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    return copySpckBasketToEntry(shown, date, copied);
}

// Must be called after each change to the basket, as the visibility is worked out only here: one
// collected row is enough to hide the button.
void TF_Spck_Add::setZdrk()
{
    if (!btnZdrk)
        return;
    btnZdrk->setVisible(handOff.tab == DocTab::Entry && basketCount() == 0 && docEntryLineCount(spckKind(), handOff.djh) == 0);
}

// Stages the sale of the current row directly into the entry. The tab is checked again here
// because the method is public and can be called without the button.
bool TF_Spck_Add::btnZdrkClick()
{
    const QString sale = currentText(gridColumn(kLineColumns, "gl_djh"));
    if (sale.isEmpty() || handOff.tab != DocTab::Entry)
        return false;
    QString number;
    QString refusal;
    guarded([&] { refusal = stageWholeSale(handOff.djh, handOff.date, sale, &number); });
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    if (number.isEmpty())
        return false;
    // The number is stored in handOff before accept() closes the dialog, so it is in place when
    // the caller carries on.
    handOff.djh = number;
    accept();
    return true;
}
