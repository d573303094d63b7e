/*
 * Provides the list, picker, quantity and edit windows for maintenance records of stock batches,
 * with one set of classes serving whichever MaintenanceMember supplies the captions, columns and
 * result fields. The list creates its picker and edit dialog on first use and keeps them, so
 * FormActivate must run before each showing to reload their contents. In the picker a batch first
 * becomes a row of jxc_tempspxf, and saving then writes the staged batches with one shared date,
 * warehouse, staff name and set of results. The windows hold the member by reference, so it must
 * outlive them.
 */
#include "gsp/yhjl.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/valuelabels.h"
#include "gsp/gspui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

using K = GridColumn::Kind;

// Used both to write entry dates and to parse stored ones; its ten characters match the left(10)
// cut in the edit dialog.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Both goods pages use this one list, so a column index found in it by field name fits either
// grid. currentBatch reads g_sn, t_ph, t_mjph, t_yxq and t_scrq through it, so those fields must
// stay.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90},  {"kc_sl", "库存数量", K::Quantity, 70}, {"t_ph", "生产批号", K::Text, 80},
    {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 65},    {"t_mjph", "灭菌批号", K::Text, 80},
    {"g_sccs", "生产厂商", K::Text, 140},  {"id", "id", K::Hidden},
};

// Built per member because the quantity heading is the member's own. The field names have to match
// the select in openBasket, and the picker looks up its id and goods columns here.
QList<GridColumn> stagedColumns(const MaintenanceMember& m)
{
    return {{"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
            {"dw_name", "单位", K::Text, 45},       {QStringLiteral("ts_sl"), m.quantityCaption, K::Quantity, 70, true},
            {"t_ph", "生产批号", K::Text, 80},      {"t_scrq", "生产日期", K::Text, 80},
            {"t_yxq", "有效期至", K::Text, 65},     {"t_mjph", "灭菌批号", K::Text, 80},
            {"id", "id", K::Hidden}};
}

CurrencyEdit* quantityEdit(QWidget* parent)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QStringLiteral("tsl"));
    e->setDecimalPlaces(2);
    e->setMaxInputLength(9);
    e->setDisplayFormat(QStringLiteral("0.00;-0.00"));
    return e;
}

// Matches the whole text, case included. With no match in a filled box the result is index 0 when
// firstWhenMissing is set, otherwise -1 (nothing selected); an empty box ends at -1 either way.
void selectByText(QComboBox* box, const QString& text, bool firstWhenMissing)
{
    const int i = box->findText(text);
    box->setCurrentIndex(i >= 0 ? i : (firstWhenMissing && box->count() > 0 ? 0 : -1));
}

}  // namespace

// ---- Result boxes ----

void MaintenanceBoxes::build(QWidget* parent, const MaintenanceMember& m, QGridLayout* into, int firstRow)
{
    int i = 0;
    // Fields fill two columns, left to right. With firstRow 2 and three results the boxes land at
    // (2,0), (2,1) and (3,0), and a remark follows at (3,1). The order of m.results is also the
    // order show() and results() rely on.
    for (const MaintenanceResult& r : m.results) {
        auto* e = makeEdit(parent, r.column.toLatin1().constData(), r.width);
        boxes << e;
        addField(into, firstRow + i / 2, i % 2, r.caption, e);
        ++i;
    }
    // tbz stays null for a member without a remark column, which is why the other methods test it
    // before use.
    if (!m.remarkColumn.isEmpty()) {
        tbz = makeEdit(parent, "tbz", 64);
        addField(into, firstRow + i / 2, i % 2, QStringLiteral("备注："), tbz);
    }
}

void MaintenanceBoxes::clear()
{
    for (QLineEdit* e : boxes)
        e->clear();
    if (tbz)
        tbz->clear();
}

void MaintenanceBoxes::show(const MaintenanceEntry& e)
{
    // value(i) yields an empty string past the end of the list, so a record with fewer results
    // than boxes blanks the extra ones instead of leaving old text there.
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(e.results.value(i));
    if (tbz)
        tbz->setText(e.remark);
}

QStringList MaintenanceBoxes::results() const
{
    QStringList r;
    for (const QLineEdit* e : boxes)
        r << e->text();
    return r;
}

QString MaintenanceBoxes::remark() const { return tbz ? tbz->text() : QString(); }

// ---- Quantity dialog ----

MaintenanceQuantityDialog::MaintenanceQuantityDialog(const MaintenanceMember& m, QWidget* parent) : LineEditor(parent), m_m(m)
{
    setObjectName(m.objectName + QStringLiteral("_Sele"));
    setWindowTitle(m.dialogCaption);
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* g = new QGridLayout(goods);
    addGoodsCard(goods, g);
    body->addWidget(goods);

    auto* in = new QGridLayout;
    lph = valueLabel(this, "lph");
    lyxq = valueLabel(this, "lyxq");
    lscrq = valueLabel(this, "lscrq");
    lmjph = valueLabel(this, "lmjph");
    tsl = quantityEdit(this);
    addField(in, 0, 0, QStringLiteral("生产批号："), lph);
    addField(in, 0, 1, QStringLiteral("有效期至："), lyxq);
    addField(in, 1, 0, QStringLiteral("生产日期："), lscrq);
    addField(in, 1, 1, QStringLiteral("灭菌批号："), lmjph);
    addField(in, 2, 0, QStringLiteral("养护数量："), tsl);
    body->addLayout(in);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

// Loads the dialog for one of two cases. A new line takes batch number and expiry from the
// hand-off and starts at quantity 1; a basket row is reread from staging by its id. The batch then
// selects the stock row that supplies the goods card and the stock on hand.
void MaintenanceQuantityDialog::FormActivate()
{
    const bool staged = handOff.target == LineTarget::BasketRow;
    QString ph = handOff.ph, yxq = handOff.yxq, mjph, scrq;
    double quantity = 1;
    if (staged) {
        // If the staged row no longer exists, the hand-off values and quantity 1 set above remain
        // in force.
        QSqlQuery& s = openSelect(QStringLiteral("select ts_sl,t_ph,t_yxq,t_mjph,t_scrq from jxc_tempspxf where id=?"), {handOff.rowId});
        if (s.next()) {
            quantity = s.value(0).toDouble();
            ph = sqlText(s.value(1));
            yxq = sqlText(s.value(2));
            mjph = sqlText(s.value(3));
            scrq = sqlText(s.value(4));
        }
        s.finish();
    }
    // Goods number alone would not single out a batch, so warehouse, batch number and expiry are
    // compared too. coalesce makes a NULL in stock compare as an empty text, since NULL never
    // equals anything in SQL. Only the first matching row is read.
    QSqlQuery& q = openSelect(QStringLiteral("select b.g_sn,b.g_name,b.gg_name,b.dw_name,b.g_sccs,b.color_name,a.t_sl,b.g_bz,a.t_mjph,a.t_scrq "
                                             "from jxc_tkc a join jxc_goods b on a.g_sn=b.g_sn "
                                             "where a.ck_sn=? and a.g_sn=? and coalesce(a.t_ph,'')=? and coalesce(a.t_yxq,'')=?"),
                              {handOff.ckSn, handOff.goodsSn, ph, yxq});
    const bool found = q.next();
    // Guards against reading a query that has no row: the card then shows blanks, the handed-over
    // goods number and a stock of 0.
    auto text = [&](int c) { return found ? sqlText(q.value(c)) : QString(); };
    lgsn->setText(found ? text(0) : handOff.goodsSn);
    lgname->setText(text(1));
    lggg->setText(text(2));
    ldw->setText(text(3));
    lsccs->setText(text(4));
    lzczh->setText(text(5));
    lkc->setText(formatSl(found ? q.value(6).toDouble() : 0));
    lbz->setText(text(7));
    // A staged row keeps the sterilisation batch and production date it was staged with; only a
    // new line takes them from stock. They must be read before finish() ends the query.
    if (!staged) {
        mjph = text(8);
        scrq = text(9);
    }
    q.finish();
    // These labels are more than display: btnOkClick rebuilds the batch from their text, so they
    // must carry the plain values without decoration.
    lph->setText(ph);
    lyxq->setText(yxq);
    lmjph->setText(mjph);
    lscrq->setText(scrq);
    tsl->setValue(quantity);
    tsl->setFocus();
}

// Rebuilds the batch from the hand-off, the labels and the typed quantity, then stages it through
// writeWhereAsked. Returns true only after the dialog has been accepted.
bool MaintenanceQuantityDialog::btnOkClick()
{
    MaintenanceBatch b{.gSn = handOff.goodsSn, .ph = lph->text(), .mjph = lmjph->text(), .yxq = lyxq->text(), .scrq = lscrq->text(),
                       .quantity = tsl->value()};
    QString refusal;
    try {
        // The batches live only in the operator's staging: every target stages.
        const auto stage = [&](qint64 id) {
            // Only a basket row passes its id on, so that row is the one addressed; for other
            // targets the id belongs to something else and 0 is sent instead.
            refusal = stageMaintenanceBatch(b, handOff.target == LineTarget::BasketRow ? id : 0);
            // A refusal arrives as text, not as an exception. Throwing it leaves writeWhereAsked
            // at once and shares the catch below, which shows the message and keeps the dialog
            // open.
            if (!refusal.isEmpty())
                throw DbError(refusal);
        };
        writeWhereAsked({.line = [&](qint64 id, const QString&) { stage(id); }, .basket = stage});
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}

// ---- Picker ----

MaintenancePicker::MaintenancePicker(const MaintenanceMember& m, QWidget* parent) : BasketPicker(parent), m_m(m)
{
    setObjectName(m.objectName + QStringLiteral("_Add"));
    setWindowTitle(m.pickerCaption);
    resize(980, 700);
    // The base class works on the staging through this table name and these column positions. The
    // positions come from the same lists the grids are given, so reordering a list needs no change
    // here.
    m_basketTable = QStringLiteral("jxc_tempspxf");
    const QList<GridColumn> staged = stagedColumns(m);
    m_basketIdColumn = gridColumn(staged, "id");
    m_basketGoodsColumn = gridColumn(staged, "g_sn");
    m_goodsColumn = gridColumn(kBatchColumns, "g_sn");

    auto* body = new QVBoxLayout;
    auto* search = new QGroupBox(QStringLiteral("查询商品列表"), this);
    auto* sv = new QVBoxLayout(search);
    sv->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), search));
    sv->addLayout(makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品：")));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    sv->addWidget(makeGoodsPages(kBatchColumns, kBatchColumns, GoodsLists::Paged));
    gridGoods->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    gridGoods2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    body->addWidget(search, 3);
    auto* chosen = new QGroupBox(QStringLiteral("所选商品"), this);
    auto* cv = new QVBoxLayout(chosen);
    cv->addWidget(makeBasketGrid(staged));
    gridBasket->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    body->addWidget(chosen, 2);
    addBasketMenu();

    auto* panel = new QGroupBox(m.panel, this);
    auto* pg = new QGridLayout(panel);
    comCk = makeCombo(panel, "comCk");
    tDate = makeDateEdit(panel, "tDate");
    comStaff = makeCombo(panel, "comStaff");
    addField(pg, 0, 0, m.warehouseLabel, comCk);
    addField(pg, 0, 1, m.dateLabel, tDate);
    addField(pg, 1, 0, m.staffLabel, comStaff);
    // Rows 0 and 1 hold warehouse, date and staff, so the result boxes start at row 2.
    results.build(panel, m, pg, 2);
    body->addWidget(panel);
    layOutBasketButtons(body);
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnExit->setText(QStringLiteral("退出(Esc)"));
    setEnterMovesFocus(true);
    // activated fires only when the user picks an entry, not when code sets the index, so the
    // lists are rebuilt here just for a choice made by hand.
    connect(comCk, &QComboBox::activated, this, [this] { guarded([this] { buildLists(); }); });
}

void MaintenancePicker::FormActivate()
{
    {
        // Keeps comCk silent while it is refilled, when its index passes through values nobody
        // chose.
        const QSignalBlocker b(comCk);
        fillOperatorWarehouses(comCk);
        // Falls back to the first warehouse when the default is not among the operator's; with
        // none at all the box stays unselected and warehouse() returns an empty string.
        selectByText(comCk, getDefaultCkName(), true);
        // Lifts the lock openBasket may have set during an earlier showing. It comes before
        // startPicking so that a lock set from then on is kept.
        comCk->setEnabled(true);
    }
    fillPeople(comStaff);
    comStaff->setCurrentIndex(comStaff->count() > 0 ? 0 : -1);
    tDate->setDate(QDate::currentDate());
    results.clear();
    startPicking();
}

QString MaintenancePicker::warehouse() const { return comCk->currentIndex() >= 0 ? getComboSn(comCk, comCk->currentIndex()) : QString(); }

// Reads the widgets afresh on every call; basketMayGo checks one such snapshot and copyToPending
// saves another.
MaintenanceEntry MaintenancePicker::entry() const
{
    return {.date = tDate->date().toString(kDateFormat), .ckSn = warehouse(), .staff = comStaff->currentText(),
            .results = results.results(), .remark = results.remark()};
}

void MaintenancePicker::buildLists()
{
    // No warehouse: nothing is offered (an operator bound to none has no batches to look after).
    const bool byClass = !shownClass().isNull();
    // The test is for a null class, not an empty one: any non-null class goes to the second page.
    // The model of the other page is cleared at the end, so it cannot keep batches of a previous
    // warehouse or search.
    PagedQueryModel& m = byClass ? P_Goods2 : P_Goods;
    m.setQuery(maintenanceBatchesQuery(m_m, warehouse(), byClass ? shownClass() : QString(), tkey->text()));
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kBatchColumns);
    (byClass ? P_Goods : P_Goods2).clear();
}

MaintenanceQuantityDialog* MaintenancePicker::editor()
{
    if (!m_editor) {
        m_editor = new MaintenanceQuantityDialog(m_m, this);
        // Forwards to the picker's runModal at the time of the call, so replacing that hook later
        // also affects an editor already created.
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

// The batch on the current grid row, with quantity 1 as the amount for adding without the dialog.
// The same goods can appear on several rows with different batch numbers, so the callers use this
// instead of a goods number.
MaintenanceBatch MaintenancePicker::currentBatch() const
{
    return {.gSn = currentText(gridColumn(kBatchColumns, "g_sn")), .ph = currentText(gridColumn(kBatchColumns, "t_ph")),
            .mjph = currentText(gridColumn(kBatchColumns, "t_mjph")), .yxq = currentText(gridColumn(kBatchColumns, "t_yxq")),
            .scrq = currentText(gridColumn(kBatchColumns, "t_scrq")), .quantity = 1};
}

// Hands over what MaintenanceQuantityDialog::FormActivate needs to find the stock row again: batch
// number, expiry and warehouse.
void MaintenancePicker::describeNewLine(HandOff& h) const
{
    const MaintenanceBatch b = currentBatch();
    h.ph = b.ph;
    h.yxq = b.yxq;
    h.ckSn = warehouse();
}

QString MaintenancePicker::pickRefusal(const QString&) { return maintenanceStagedRefusal(currentBatch()); }

// Stages the current batch at quantity 1 without opening the dialog. The basket is reloaded only
// on success; a refusal is shown and returns false.
bool MaintenancePicker::quickAdd(const QString&)
{
    const QString refusal = stageMaintenanceBatch(currentBatch());
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    openBasket();
    return true;
}

void MaintenancePicker::openBasket()
{
    const QList<GridColumn> staged = stagedColumns(m_m);
    // The owner values from basketOwner() are bound to the condition built by basketRows. The
    // newest staged row comes first, and the inner join drops rows whose goods number is not in
    // jxc_goods.
    openQuery(Q_Tempspxf, QStringLiteral("select a.g_sn,b.g_name,b.dw_name,a.ts_sl,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,b.color_name "
                                         "from jxc_tempspxf a join jxc_goods b on a.g_sn=b.g_sn where ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, staged);
    // The records of one save share a warehouse: once a batch is staged the warehouse stays
    // chosen until the picker opens again, even when the staged rows are deleted.
    if (Q_Tempspxf.rowCount() > 0)
        comCk->setEnabled(false);
}

// Checks the entry before asking, so the user is not made to confirm a save that would be refused.
// Answering no also returns false.
bool MaintenancePicker::basketMayGo()
{
    const QString refusal = maintenanceSaveRefusal(m_m, entry());
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    return Prompt::yesNo(m_m.saveQuestion, Prompt::kInfoTitle, this);
}

int MaintenancePicker::copyToPending(const QString&)
{
    // The results are cleared only once the save has returned; if it throws, the typed texts stay
    // for another try. Date and staff are kept either way.
    const int n = saveMaintenanceRecords(m_m, entry());
    results.clear();
    return n;
}

// Saving has no separate entry document here, so this runs the same save as copyToPending and
// returns the shown number unchanged. copied is written unconditionally and must not be null.
QString MaintenancePicker::copyToEntry(const QString& shown, const QString&, int* copied)
{
    *copied = copyToPending(shown);
    return shown;
}

// ---- Edit dialog ----

MaintenanceEditDialog::MaintenanceEditDialog(const MaintenanceMember& m, QWidget* parent) : KeyedDialog(parent), m_m(m)
{
    setObjectName(m.objectName + QStringLiteral("_Modi"));
    setWindowTitle(m.modiCaption);
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* g = new QGridLayout;
    comCk = makeCombo(this, "comCk");
    // The warehouse is for display only; btnSaveClick leaves it out of the entry it sends.
    comCk->setEnabled(false);
    tDate = makeDateEdit(this, "tDate");
    comStaff = makeCombo(this, "comStaff");
    tsl = quantityEdit(this);
    addField(g, 0, 0, m.warehouseLabel, comCk);
    addField(g, 0, 1, m.dateLabel, tDate);
    addField(g, 1, 0, m.staffLabel, comStaff);
    addField(g, 1, 1, m.quantityCaption + QStringLiteral("："), tsl);
    results.build(this, m, g, 2);
    body->addLayout(g);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

// Expects id to be set beforehand. The combo boxes are filled first, because the stored warehouse
// and staff are then selected in them.
void MaintenanceEditDialog::FormActivate()
{
    fillOperatorWarehouses(comCk);
    fillPeople(comStaff);
    try {
        const MaintenanceRecord r = storedMaintenanceRecord(m_m, id);
        // Without a match the box is left unselected, rather than showing the first warehouse as
        // if it were the record's.
        selectByText(comCk, r.ckName, false);
        setPerson(comStaff, r.entry.staff, false);
        tsl->setValue(r.quantity);
        // Drops a time part: "2024-03-05 00:00:00" becomes "2024-03-05". A date that is empty or
        // does not parse is shown as today.
        const QDate d = QDate::fromString(r.entry.date.left(10), kDateFormat);
        tDate->setDate(d.isValid() ? d : QDate::currentDate());
        results.show(r.entry);
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

bool MaintenanceEditDialog::btnSaveClick()
{
    return acceptSaved([this] {
        const MaintenanceEntry e{.date = tDate->date().toString(kDateFormat), .staff = comStaff->currentText(), .results = results.results(),
                                 .remark = results.remark()};
        return updateMaintenanceRecord(m_m, id, e, tsl->value());
    });
}

// ---- List ----

namespace {

GspRegisterSetup listSetup(const MaintenanceMember& m)
{
    GspRegisterSetup s;
    s.objectName = m.objectName;
    s.caption = m.listCaption;
    s.periodCaption = m.dateLabel;
    s.keyCaption = QStringLiteral("商品信息：");
    // The lambda refers to the member itself, not a copy, and is kept in the setup, so the member
    // has to live as long as the list.
    s.query = [&m](const QString& from, const QString& to, const QString& key) { return maintenanceListQuery(m, from, to, key); };
    s.captions = maintenanceListCaptions(m);
    s.quantityColumns = {4};
    s.remove = [&m](int id) { deleteMaintenanceRecord(m, id); };
    s.printTitle = m.listCaption;
    for (const auto& [caption, field] : maintenancePrintColumns(m)) {
        // The quantity is recognised by its field name t_sl; it alone gets the narrower width and
        // two decimals.
        const bool quantity = field == QLatin1String("t_sl");
        s.printColumns.emplace_back(caption, field, quantity ? 10.0 : 14.0, quantity ? 2 : -1, false);
    }
    return s;
}

}  // namespace

// The base is built from the parameter m because base classes are initialised before members, when
// m_m is not yet bound.
MaintenanceRegisterList::MaintenanceRegisterList(const MaintenanceMember& m, QWidget* parent) : GspRegisterList(listSetup(m), parent), m_m(m) {}

MaintenancePicker* MaintenanceRegisterList::pickerWindow()
{
    if (!m_picker) {
        m_picker = new MaintenancePicker(m_m, this);
        // Passes the list's runModal down; the picker passes it on to its quantity dialog, so one
        // hook governs all three levels.
        m_picker->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_picker;
}

// Needs no runModal hook of its own, since btnModiClick runs this dialog through the list's.
MaintenanceEditDialog* MaintenanceRegisterList::editWindow()
{
    if (!m_edit)
        m_edit = new MaintenanceEditDialog(m_m, this);
    return m_edit;
}

void MaintenanceRegisterList::btnAddClick() { addThrough(pickerWindow()); }

void MaintenanceRegisterList::btnModiClick()
{
    const int id = currentId();
    // Without a valid current record there is nothing to edit, and no dialog is created.
    if (id <= 0)
        return;
    MaintenanceEditDialog* d = editWindow();
    // The dialog is reused, so the id must be set before FormActivate, which loads the record by
    // it.
    d->id = id;
    d->FormActivate();
    // The list is searched again only after a save; cancelling leaves it as it is.
    if (runModal(*d) == QDialog::Accepted)
        guarded([this] { search(); });
}

// The parent owns the new window; with a null parent the caller has to delete it.
QDialog* makeMaintenanceRegister(const MaintenanceMember& m, QWidget* parent) { return new MaintenanceRegisterList(m, parent); }
