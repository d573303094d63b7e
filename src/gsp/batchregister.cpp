/*
 * Runs two batch registers, goods recalls and loading reviews, with one set of classes steered by
 * a BatchRegister description. The list opens the picker to add: goods chosen there are completed
 * in the batch dialog, staged in the basket and stored together by storeBatchLines. To modify, the
 * list goes straight to the same batch dialog, which then writes the stored record and leaves the
 * basket alone. The descriptions are held by reference throughout, so they must outlive the
 * windows.
 */
#include "gsp/batchregister.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/valuelabels.h"
#include "gsp/gspui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Used both to write the date in line() and to parse it in FormActivate; the two must agree or a
// stored date would be replaced by today on editing.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// BatchPicker copies these fields into m_sortFields in the same order, hidden ones included, so
// position n in both lists means the same column.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 150},        {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90}, {"g_sj", "预设售价", K::Amount, 70, S::SalePrice}, {"kc_sl", "库存数", K::Quantity, 70},
    {"g_sccs", "生产厂商", K::Text, 140}, {"g_jm", "简码", K::Hidden},                 {"id", "id", K::Hidden},
};

// The hidden id and g_sn are what the picker uses to find the staged row and its goods, so they
// must stay in the list.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},       {"ts_dj", "单价", K::Amount, 70, S::SalePrice},
    {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::SalePrice},
    {"t_ph", "生产批号", K::Text, 80},    {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 65},
    {"t_mjph", "灭菌批号", K::Text, 80},  {"gg_name", "规格型号", K::Hidden},     {"color_name", "批准文号", K::Hidden},
    {"id", "id", K::Hidden},              {"g_sn", "g_sn", K::Hidden},
};

const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 130}, {"t_sl", "库存数量", K::Quantity, 70},
    {"t_jhrq", "进货日期", K::Text, 80}, {"t_ph", "产品批号", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 65},
    {"t_scrq", "生产日期", K::Text, 80}, {"t_mjph", "灭菌批号", K::Text, 80},  {"id", "id", K::Hidden},
};

// FormActivate hides the price and the total by position, 2 and 4 counted from 0. Reordering this
// list means changing those numbers.
const QList<GridColumn> kSalesColumns = {
    {"ls_xsrq", "销售日期", K::Text, 80}, {"gl_djh", "单据号", K::Text, 115},    {"ls_dj", "销售单价", K::Amount, 70, S::SalePrice},
    {"ls_sl", "数量", K::Quantity, 60},   {"ls_zje", "总金额", K::Amount, 80, S::SalePrice},
};

// Finds the column by field name, so the column order of the batch select is free. An unknown
// field gives column -1 and thus an empty value rather than an error.
QString cell(const QSqlQueryModel& m, int row, const QString& field)
{
    return sqlText(m.data(m.index(row, m.record().indexOf(field)), Qt::EditRole));
}

// The one switch between the two registers: true for recalls, false for loading reviews. It
// decides which fields the dialog has, the object names and the hidden price columns.
bool recall(const BatchRegister& r) { return r.soldBatchesOnly; }

}  // namespace

// ---- Batch dialog ----

BatchLineEditor::BatchLineEditor(const BatchRegister& r, QWidget* parent) : LineEditor(parent), m_r(r)
{
    setObjectName(recall(r) ? QStringLiteral("TF_Ypzhjl_Sele") : QStringLiteral("TF_Zyzdjl_Sele"));
    setWindowTitle(r.lineCaption);
    resize(780, 600);
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;

    auto* g = new QGridLayout;
    addGoodsCard(this, g);
    body->addLayout(g);

    auto* in = new QGridLayout;
    auto currency = [this](const char* name, int places) {
        auto* e = new CurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimalPlaces(places);
        e->setMaxInputLength(14);
        return e;
    };
    tsl = currency("tsl", 6);
    tph = makeEdit(this, "tph", 32);
    tmjph = makeEdit(this, "tmjph", 32);
    lscrq = valueLabel(this, "lscrq");
    lyxq = valueLabel(this, "lyxq");
    tDate = makeDateEdit(this, "tDate");
    tnote = makeEdit(this, "tnote", 64);
    // The left field of a pair uses row and the right one row++, so a pair shares a line and the
    // next one starts below it.
    int row = 0;
    // tdj exists only for recalls, tremark and cbChecker only for loading reviews. The missing
    // ones stay null, and FormActivate and line() test for that.
    if (recall(r)) {
        tdj = currency("tdj", 6);
        addField(in, row, 0, QStringLiteral("退货单价："), tdj);
        addField(in, row++, 1, QStringLiteral("数量："), tsl);
    } else {
        addField(in, row, 0, QStringLiteral("装斗数量："), tsl);
        addField(in, row++, 1, QStringLiteral("装斗日期："), tDate);
    }
    addField(in, row, 0, QStringLiteral("生产批号："), tph);
    addField(in, row++, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(in, row, 0, QStringLiteral("有效期至："), lyxq);
    addField(in, row++, 1, QStringLiteral("生产日期："), lscrq);
    if (recall(r)) {
        addField(in, row, 0, QStringLiteral("召回原因："), tnote);
        addField(in, row++, 1, QStringLiteral("召回日期："), tDate);
    } else {
        tremark = makeEdit(this, "tremark", 64);
        cbChecker = makeCombo(this, "cbChecker");
        addField(in, row, 0, QStringLiteral("质量状况："), tnote);
        addField(in, row++, 1, QStringLiteral("备注："), tremark);
        addField(in, row++, 0, QStringLiteral("复核人："), cbChecker);
    }
    body->addLayout(in);

    pages = new QTabWidget(this);
    auto* batchPage = new QWidget(pages);
    auto* bv = new QVBoxLayout(batchPage);
    bv->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), batchPage));
    gridBatch = listGrid(batchPage, "gridBatch", &Q_Batch, kBatchColumns);
    bv->addWidget(gridBatch);
    pages->addTab(batchPage, QStringLiteral("商品批次信息"));
    if (recall(r)) {
        auto* salesPage = new QWidget(pages);
        auto* sv = new QVBoxLayout(salesPage);
        gridSales = listGrid(salesPage, "gridSales", &Q_Sales, kSalesColumns);
        sv->addWidget(gridSales);
        pages->addTab(salesPage, QStringLiteral("客户消费该商品记录"));
    }
    body->addWidget(pages, 1);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Only a mouse click takes a batch; moving through the grid with the keys leaves the typed
    // line as it is.
    connect(gridBatch->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { takeBatch(i.row()); });
}

// Loads the dialog for the line named by handOff: first the goods card and the lists, then the
// typed fields from defaults, a staged line or a stored record. The dialog is reused, so each
// field must be set again here or it would keep the previous line's value.
void BatchLineEditor::FormActivate()
{
    pages->setCurrentIndex(0);
    const QString gSn = handOff.goodsSn;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,g_kc,g_bz,g_sj from jxc_goods where g_sn=?"),
                              {gSn});
    // Goods that are not found leave the card empty and make the preset price 0; the dialog still
    // opens.
    const bool found = q.next();
    auto text = [&](int c) { return found ? sqlText(q.value(c)) : QString(); };
    lgsn->setText(text(0));
    lgname->setText(text(1));
    lggg->setText(text(2));
    ldw->setText(text(3));
    lsccs->setText(text(4));
    lzczh->setText(text(5));
    lkc->setText(text(6));
    lbz->setText(text(7));
    const double presetPrice = text(8).toDouble();

    QVariantList params;
    openQuery(Q_Batch, batchRowsSql(m_r, &params, gSn), params);
    applyGridColumns(gridBatch, &Q_Batch, kBatchColumns);
    if (gridSales) {
        QVariantList p;
        openQuery(Q_Sales, recentSalesSql(&p, gSn), p);
        applyGridColumns(gridSales, &Q_Sales, kSalesColumns);
        showGridColumn(gridSales, 2, rightSj);
        showGridColumn(gridSales, 4, rightSj);
    }
    if (cbChecker)
        fillPeople(cbChecker);
    // Without the sale price right the field is hidden but still filled, and line() still reads
    // it, so a save by such a user keeps the price instead of writing 0.
    if (tdj)
        tdj->setVisible(rightSj);
    setSlEdit(tsl);

    BatchLine l;
    // A new row takes the first batch through takeBatch, which also sets the quantity. Existing
    // lines skip takeBatch, as it would overwrite their saved batch and quantity; for them the
    // stock label keeps the goods' g_kc rather than the stock of one batch.
    switch (handOff.target) {
    case LineTarget::NewBasketRow:
        tnote->setText(recall(m_r) ? QStringLiteral("质量问题召回") : QString());
        if (tremark)
            tremark->clear();
        if (cbChecker)
            cbChecker->setCurrentIndex(cbChecker->count() > 0 ? 0 : -1);
        if (tdj)
            tdj->setValue(presetPrice);
        tDate->setDate(QDate::currentDate());
        takeBatch(0);
        tsl->setFocus();
        return;
    case LineTarget::BasketRow: l = stagedBatchLine(int(handOff.rowId)); break;
    default: l = storedBatchLine(m_r, int(handOff.rowId)); break;
    }
    if (tdj)
        tdj->setValue(l.price);
    tsl->setValue(l.qty);
    tph->setText(l.ph);
    tmjph->setText(l.mjph);
    lscrq->setText(l.scrq);
    lyxq->setText(l.yxq);
    tnote->setText(l.note);
    if (tremark)
        tremark->setText(l.remark);
    if (cbChecker)
        setPerson(cbChecker, l.checker, false);
    // A date that is empty or does not parse falls back to today.
    const QDate d = QDate::fromString(l.date, kDateFormat);
    tDate->setDate(d.isValid() ? d : QDate::currentDate());
    tsl->setFocus();
}

// Everything is cleared before the row is checked, so a bad row cannot leave an earlier batch
// behind. With no batches, takeBatch(0) finds 0 >= 0 and returns with empty fields, stock 0 and
// quantity 0. With a batch, the quantity becomes 1 even if another had been typed.
void BatchLineEditor::takeBatch(int row)
{
    tph->clear();
    tmjph->clear();
    lyxq->clear();
    lscrq->clear();
    tsl->setValue(0);
    lkc->setText(QStringLiteral("0"));
    if (row < 0 || row >= Q_Batch.rowCount())
        return;
    tph->setText(cell(Q_Batch, row, QStringLiteral("t_ph")));
    tmjph->setText(cell(Q_Batch, row, QStringLiteral("t_mjph")));
    lyxq->setText(cell(Q_Batch, row, QStringLiteral("t_yxq")));
    lscrq->setText(cell(Q_Batch, row, QStringLiteral("t_scrq")));
    lkc->setText(cell(Q_Batch, row, QStringLiteral("t_sl")));
    tsl->setValue(1);
}

// Collects the fields for checking and saving. Fields the register lacks come out as price 0 or
// empty text.
BatchLine BatchLineEditor::line() const
{
    BatchLine l;
    l.gSn = handOff.goodsSn;
    l.price = tdj ? tdj->value() : 0;
    l.qty = tsl->value();
    l.ph = tph->text();
    l.mjph = tmjph->text();
    l.scrq = lscrq->text();
    l.yxq = lyxq->text();
    l.note = tnote->text();
    l.remark = tremark ? tremark->text() : QString();
    l.checker = cbChecker ? cbChecker->currentText() : QString();
    l.date = tDate->date().toString(kDateFormat);
    return l;
}

// Checks the line, writes it and closes only after the write has succeeded. A refusal or a
// database error returns false and leaves the dialog open with the typed values.
bool BatchLineEditor::btnOKClick()
{
    const BatchLine l = line();
    try {
        QStringList agreed;
        const bool passes = settleRule(
            [&](const QStringList& a) {
                // Remembers the answers passed to the latest check, so the write below gets the
                // same agreements the line passed with.
                agreed = a;
                return checkBatchLine(l, a);
            },
            [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
            [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
        if (!passes)
            return false;
        // The hand-off decides which function runs: the first updates a stored record, the second
        // stages a basket row. Both take the line read at the top, so what is written is what was
        // checked.
        writeWhereAsked({.line = [&](qint64 id, const QString&) { updateBatchRecord(m_r, int(id), l, agreed); },
                         .basket = [&](qint64 id) { stageBatchLine(m_r, l, int(id), agreed); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}

// ---- Picker ----

BatchPicker::BatchPicker(const BatchRegister& r, QWidget* parent) : BasketPicker(parent), m_r(r)
{
    setObjectName(recall(r) ? QStringLiteral("TF_Ypzhjl_Add") : QStringLiteral("TF_Zyzdjl_Add"));
    setWindowTitle(r.pickerCaption);
    resize(900, 640);
    // Positions are looked up by name, so the column tables can be reordered without touching
    // these.
    m_basketIdColumn = gridColumn(kBasketColumns, "id");
    m_basketGoodsColumn = gridColumn(kBasketColumns, "g_sn");
    m_goodsColumn = gridColumn(kGoodsColumns, "g_sn");
    for (const GridColumn& c : kGoodsColumns)
        m_sortFields << c.field;
    m_showSortOrder = true;

    auto* body = new QVBoxLayout;
    body->addLayout(makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品：")));
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns, GoodsLists::Paged), 3);
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    addBasketMenu();
    layOutBasketButtons(body);
}

void BatchPicker::FormActivate()
{
    startPicking();
    const GridRights rights{.salePrice = rightSj};
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, kGoodsColumns, rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
    // This comes after the rights are applied, so the price columns end up hidden even for a user
    // who may see sale prices.
    if (!recall(m_r)) {
        // A loading review has no price.
        for (const char* f : {"g_sj"}) {
            showGridColumn(gridGoods, gridColumn(kGoodsColumns, f), false);
            showGridColumn(gridGoods2, gridColumn(kGoodsColumns, f), false);
        }
        for (const char* f : {"ts_dj", "ts_zje"})
            showGridColumn(gridBasket, gridColumn(kBasketColumns, f), false);
    }
}

void BatchPicker::buildLists()
{
    // Only the page in sight is read; a tab change rebuilds the lists.
    const bool byClass = !shownClass().isNull();
    // A null class means the search page is in sight; an empty text that is not null would count
    // as a class. The search text applies to both pages, and the list out of sight is cleared.
    PagedQueryModel& m = byClass ? P_Goods2 : P_Goods;
    m.setQuery(batchGoodsQuery(m_r, byClass ? shownClass() : QString(), tkey->text(), m_sortField, m_sortDesc));
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kGoodsColumns);
    (byClass ? P_Goods : P_Goods2).clear();
}

void BatchPicker::openBasket()
{
    openQuery(Q_Tempspxf, stagedBatchSql(), basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

// Made on first use and then kept, with the picker as its owner. Its own dialogs are run through
// the picker's runModal, so whoever sets that hook controls the nested dialogs too.
BatchLineEditor* BatchPicker::editor()
{
    if (!m_editor) {
        m_editor = new BatchLineEditor(m_r, this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

// Stores the staged lines directly as records, just as copyToPending does. There is no entry
// document to fill, so the shown number goes back unchanged and the count is returned through
// copied.
QString BatchPicker::copyToEntry(const QString& shown, const QString&, int* copied)
{
    *copied = storeBatchLines(m_r);
    return shown;
}

// ---- List ----

namespace {

GspRegisterSetup listSetup(const QString& objectName, const BatchRegister& r)
{
    GspRegisterSetup s;
    s.objectName = objectName;
    s.caption = r.listCaption;
    s.periodCaption = r.periodCaption;
    s.keyCaption = QStringLiteral("商品信息：");
    // The lambdas keep a reference to r and run long after this function has returned, so r must
    // not be a temporary.
    s.query = [&r](const QString& from, const QString& to, const QString& key) { return batchListQuery(r, from, to, key); };
    s.captions = r.listCaptions;
    s.remove = [&r](int id) { deleteBatchRecord(r, id); };
    s.printTitle = r.printTitle;
    // Captions and fields are parallel lists: printFields needs at least as many entries as
    // printCaptions.
    for (int i = 0; i < r.printCaptions.size(); ++i) {
        const QString f = r.printFields.at(i);
        const bool figure = f == QLatin1String("t_sl") || f == QLatin1String("t_zje") || f == QLatin1String("t_dj");
        // For example t_sl gets width 10, 2 decimals and the last flag set; t_dj gets the same
        // width and decimals but no flag; a text such as t_ph gets 16, -1 and no flag.
        s.printColumns.emplace_back(r.printCaptions.at(i), f, figure ? 10.0 : 16.0, figure ? 2 : -1, f != QLatin1String("t_dj") && figure);
    }
    // The columns are found by their caption text, so a caption changed in the register
    // description must be changed here too, or indexOf gives -1.
    s.quantityColumns = {int(r.listCaptions.indexOf(recall(r) ? QStringLiteral("数量") : QStringLiteral("装斗数量")))};
    if (recall(r))
        s.moneyColumns = {int(r.listCaptions.indexOf(QStringLiteral("总金额")))};
    return s;
}

}  // namespace

BatchRegisterList::BatchRegisterList(const QString& objectName, const BatchRegister& r, QWidget* parent)
    : GspRegisterList(listSetup(objectName, r), parent), m_r(r)
{
}

// Made on first use and kept. btnModiClick calls it as well, just to reach the batch dialog, so
// the picker can exist without having been shown.
BatchPicker* BatchRegisterList::pickerWindow()
{
    if (!picker) {
        picker = new BatchPicker(m_r, this);
        picker->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return picker;
}

void BatchRegisterList::btnAddClick() { addThrough(pickerWindow()); }

// Opens the current record in the batch dialog without staging it. EntryLine with the record's id
// makes the dialog load and later update that record; the list is searched again only when the
// edit was confirmed.
void BatchRegisterList::btnModiClick()
{
    const int id = currentId();
    if (id <= 0)
        return;
    HandOff h;
    h.target = LineTarget::EntryLine;
    h.goodsSn = currentText(QStringLiteral("g_sn"));
    h.rowId = id;
    if (pickerWindow()->editor()->edit(h))
        guarded([this] { search(); });
}

// These two functions bind a window name to its register description; everything that differs
// between the windows follows from that pair.
QDialog* makeYpzhjl(QWidget* parent) { return new BatchRegisterList(QStringLiteral("TF_Ypzhjl"), recallRegister(), parent); }
QDialog* makeZyzdjl(QWidget* parent) { return new BatchRegisterList(QStringLiteral("TF_Zyzdjl"), loadingRegister(), parent); }
