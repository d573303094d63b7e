/*
 * Builds the pending tab's widgets and keeps two query models in step: Q_Shdj holds the listed
 * documents and Q_Shsp the goods lines of the current one. A search fills the first model and
 * selects its first row, and each change of current row reloads the second through showLines. The
 * work behind buttons and menus sits in std::function members that are looked up at the moment of
 * the click, so the window may assign them after construction. Cells are read by column position,
 * which is why useColumns and pendingMoney keep column lists, positions and select lists aligned.
 * After a line change the order is recompute, search, then select.
 */
#include "core/doc/pendingtab.h"
#include "core/doc/pendingmoney.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/jsfs.h"
#include "core/db/schema/schema.h"
#include "core/ledger/posting.h"
#include "platform/dbguard.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report/report.h"

namespace {

// Reads the edit role, so the caller gets the model's value and not a text prepared for display.
QVariant cell(const QSqlQueryModel& m, int row, int column) { return m.data(m.index(row, column), Qt::EditRole); }

// Shows `menu` on a right click in the grid, running `prepare` first so that items can be enabled
// for this opening. The menu is also the connection's context object, so the connection ends when
// the menu is destroyed.
void popUpOn(DataGrid* grid, QMenu* menu, const std::function<void()>& prepare)
{
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid->view(), &QWidget::customContextMenuRequested, menu, [=](const QPoint& p) {
        if (prepare)
            prepare();
        // A scroll area reports the click in its viewport's coordinates; mapping from the view
        // itself would shift the menu by the height of the header.
        menu->popup(grid->view()->viewport()->mapToGlobal(p));
    });
}

}  // namespace

// Call this before the setup is handed to the tab, which works on its own copy. A field that a
// list lacks leaves its position as it was, so dateColumn stays 1 unless the date is found
// elsewhere. Names are compared whole: a line column called "a.id" would not be found as "id".
void PendingTabSetup::useColumns(const DocKind& kind, const QList<GridColumn>& documents, const QList<GridColumn>& lines,
                                  const QString& dateField)
{
    columns = documents;
    lineColumns = lines;
    const auto find = [](const QList<GridColumn>& list, const QString& field, int& position) {
        // An empty field name is never looked up; otherwise it could match a column that has no
        // field. The first match wins.
        for (int i = 0; i < list.size() && !field.isEmpty(); ++i)
            if (list.at(i).field == field) {
                position = i;
                return;
            }
    };
    find(documents, dateField.isEmpty() ? kind.head.date : dateField, dateColumn);
    find(documents, kind.head.warehouse, warehouseSnColumn);
    find(documents, kind.partnerName(), partnerColumn);
    find(documents, kind.partnerKey(), partnerSnColumn);
    find(lines, QStringLiteral("id"), lineIdColumn);
    find(lines, QStringLiteral("g_sn"), lineGoodsColumn);
}

// Builds the select expressions and the grid columns of the money part in the same order, one
// column for each expression. Keep them paired when adding one: the grids address cells by
// position, so an unpaired entry would shift what follows. The expressions assume the header table
// under the alias `a`.
PendingMoney pendingMoney(const DocKind& kind, GridColumn::Shown shown, const QString& payableCaption)
{
    using K = GridColumn::Kind;
    const DocColumns& h = kind.head;
    const bool customer = kind.partner == DocPartner::Customer;
    const auto stored = [](const QString& column) { return QStringLiteral("coalesce(a.%1,0)").arg(column); };
    PendingMoney m;
    QStringList select{QStringLiteral("a.") + h.payable, QStringLiteral("a.") + h.paid};
    const QString payable = payableCaption.isEmpty() ? (customer ? QStringLiteral("应收金额") : QStringLiteral("应付金额")) : payableCaption;
    m.columns << GridColumn(h.payable, payable, K::Amount, 85, true, shown)
              << GridColumn(h.paid, customer ? QStringLiteral("实收金额") : QStringLiteral("实付金额"), K::Amount, 85, true, shown);
    // The discount column is found by name: a payable of j_yfje gives j_yhje. A payable without
    // "yfje" comes out unchanged, which counts as no discount, and so does a name the schema's
    // table does not have.
    QString discount = h.payable;
    discount.replace(QStringLiteral("yfje"), QStringLiteral("yhje"));
    const Schema::TableDef* table = Schema::table(kind.header);
    const bool discounted = discount != h.payable && table && table->column(discount);
    if (discounted) {
        select << QStringLiteral("a.") + discount;
        m.columns << GridColumn(discount, QStringLiteral("优惠金额"), K::Amount, 80, true, shown);
    }
    // A header that keeps its settlement, discount and what was paid against it owes what the
    // queries and the posting say it owes.
    const QString prefix = h.payable.chopped(4);
    // With j_yfje the prefix is "j_", so the test asks for the settlement column j_jsfs and for
    // j_hkje. `discounted` stands first because it also proves that `table` is not null.
    const bool settled = discounted && h.settlement == prefix + QStringLiteral("jsfs") && table->column(prefix + QStringLiteral("hkje"));
    // Without the full set of columns the debt is a plain subtraction with nulls read as 0:
    // payable 100, paid 60 and discount 5 leave 35.
    QString owed = settled ? owedSql(QStringLiteral("a."), prefix) : stored(h.payable) + QLatin1Char('-') + stored(h.paid);
    if (discounted && !settled)
        owed += QLatin1Char('-') + stored(discount);
    select << owed + QStringLiteral(" as wfje");
    m.columns << GridColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"), K::Amount, 85, true, shown);
    // The combo's texts; a document without a stored mode keeps the rest open, as its posting does.
    const QStringList modes = jsfsTexts(customer ? QStringLiteral("xs") : QStringLiteral("cg"));
    // A null mode makes the comparison null, not true, so it falls to the else branch and shows
    // the last text. The three values go into one arg call, so a percent sign within a text is not
    // taken for a placeholder.
    select << QStringLiteral("case when a.%1=0 then '%2' else '%3' end as jsfs_text").arg(h.settlement, modes.first(), modes.last());
    m.columns << GridColumn(QStringLiteral("jsfs_text"), QStringLiteral("结算方式"), K::Text, 100);
    // The direction turns over for negated kinds: a customer's sale and a return to a supplier
    // both bring money in, while a purchase receipt and a customer's return pay it out. A kind
    // without an account column gets neither the expression nor the column.
    if (!h.account.isEmpty()) {
        // The account the money went out of or came into, as the entry and approval call it.
        const bool receiving = customer != kind.negated;
        select << QStringLiteral("a.") + h.account;
        m.columns << GridColumn(h.account, receiving ? QStringLiteral("收款账户") : QStringLiteral("付款账户"), K::Text, 70);
    }
    m.select = select.join(QLatin1Char(','));
    return m;
}

// Lays out the tab and wires it up. `hook` captures the address of a hook member, not its content,
// so a hook assigned later is still found and one left empty does nothing.
DocPendingTab::DocPendingTab(const DocKind& kind, const PendingTabSetup& setup, bool partnerIsCustomer, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_setup(setup), m_customer(partnerIsCustomer)
{
    setObjectName(QStringLiteral("cxTab2"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    QToolButton* partner2Dots = nullptr;
    if (setup.partnerFilter) {
        top->addWidget(new QLabel(setup.partner, this));
        tpartner2 = makeEdit(this, "tpartner2", 0, isSwallowedKey);
        top->addWidget(tpartner2);
        partner2Dots = new QToolButton(this);
        partner2Dots->setObjectName(QStringLiteral("btnSelePartner2"));
        partner2Dots->setText(QStringLiteral("…"));
        partner2Dots->setFocusPolicy(Qt::NoFocus);
        top->addWidget(partner2Dots);
        chkAllPartners = makeCheckBox(this, "chkAllPartners", setup.allPartners);
        top->addWidget(chkAllPartners);
        top->addSpacing(12);
    } else {
        // Set to null explicitly because the members have no initialisers; search, printList and
        // allPartnersClick test tpartner2 to learn whether the filter exists.
        tpartner2 = nullptr;
        chkAllPartners = nullptr;
    }
    top->addWidget(new QLabel(setup.searchCaption, this));
    tkey2 = makeEdit(this, "tkey2", 0, isSwallowedKey);
    top->addWidget(tkey2, 1);
    btnSearch2 = makeButton(this, "btnSearch2", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch2);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnModiDate = makeButton(this, "btnModiDate", setup.redateCaption);
    btnDelDj = makeButton(this, "btnDelDj", QStringLiteral("删除单据"));
    QPushButton* btnCheck = makeButton(this, "btnCheck", QStringLiteral("审核"));
    btnCheckAll = makeButton(this, "btnCheckAll", QStringLiteral("审核全部"));
    btnPrintList = makeButton(this, "btnPrintList", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit2 = makeButton(this, "btnExit2", QStringLiteral("退出"));
    for (QPushButton* b : {btnView, btnModiDate, btnDelDj, btnCheck, btnCheckAll, btnPrintList, btnExport})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnExit2);
    v->addLayout(bar);
    auto* note = new QLabel(setup.note, this);
    note->setStyleSheet(QStringLiteral("color:#0000c0;"));
    note->setWordWrap(true);
    v->addWidget(note);

    gridShdj = new DataGrid(this);
    gridShdj->setObjectName(QStringLiteral("gridShdj"));
    gridShdj->setModel(&Q_Shdj);
    setupGridColumns(gridShdj, setup.columns);
    v->addWidget(gridShdj, 3);

    auto* mid = new QHBoxLayout;
    mid->addWidget(new QLabel(setup.linesPartner, this));
    lShPartner = new QLabel(this);
    lShPartner->setObjectName(QStringLiteral("lShPartner"));
    lShPartner->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    mid->addWidget(lShPartner, 1);
    btnAddSp = makeButton(this, "btnAddSp", QStringLiteral("新增商品"));
    btnModiSp = makeButton(this, "btnModiSp", QStringLiteral("修改商品"));
    btnDelSp = makeButton(this, "btnDelSp", QStringLiteral("删除商品"));
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
        mid->addWidget(b);
    // The kind creates these buttons and the tab becomes their parent, so it deletes them. The
    // same buttons therefore cannot serve two tabs.
    for (QPushButton* b : setup.lineButtons) {
        b->setParent(this);
        mid->addWidget(b);
    }
    v->addLayout(mid);

    gridShsp = new DataGrid(this);
    gridShsp->setObjectName(QStringLiteral("gridShsp"));
    gridShsp->setModel(&Q_Shsp);
    setupGridColumns(gridShsp, setup.lineColumns);
    v->addWidget(gridShsp, 2);

    // The partner filter floats over the tab below its box; a tab without the filter has none.
    panelPartner2 = nullptr;
    if (setup.partnerFilter) {
        panelPartner2 = new PartnerLookupPanel(setup.filter, QStringLiteral("panelPartner2"), this);
        panelPartner2->resize(640, 280);
        panelPartner2->onChoose = [this] { run([this] { choosePartnerFilter(); }); };
        // textEdited fires for the operator's typing but not for setText, so choosePartnerFilter
        // and allPartnersClick can fill the box without opening the panel again.
        connect(tpartner2, &QLineEdit::textEdited, this, [this](const QString& t) { run([this, t] { showPartnerFilter(t); }); });
        connect(panelPartner2->search, &QLineEdit::textEdited, this, [this](const QString& t) { run([this, t] { panelPartner2->filter(t); }); });
        connect(partner2Dots, &QToolButton::clicked, this, [this] { run([this] { showPartnerFilter({}); }); });
        // clicked, not toggled: showPartnerFilter clears the tick from code, which must not start
        // a search. Unticking by hand does nothing either.
        connect(chkAllPartners, &QCheckBox::clicked, this, [this](bool on) {
            if (on)
                run([this] { allPartnersClick(); });
        });
    }

    // Each button calls its hook when it is set.
    const auto hook = [this](std::function<void()>* f) { return [this, f] { run([f] { if (*f) (*f)(); }); }; };
    connect(btnSearch2, &QPushButton::clicked, this, [this] { run([this] { search(); }); });
    connect(btnPrintList, &QPushButton::clicked, this, [this] { run([this] { printList(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { run([this] { exportList(); }); });
    connect(btnView, &QPushButton::clicked, this, hook(&view));
    connect(btnModiDate, &QPushButton::clicked, this, hook(&redate));
    connect(btnDelDj, &QPushButton::clicked, this, hook(&remove));
    connect(btnCheck, &QPushButton::clicked, this, hook(&approve));
    connect(btnCheckAll, &QPushButton::clicked, this, hook(&approveAll));
    connect(btnAddSp, &QPushButton::clicked, this, hook(&addLine));
    connect(btnModiSp, &QPushButton::clicked, this, hook(&modifyLine));
    connect(btnDelSp, &QPushButton::clicked, this, hook(&removeLine));
    // Goes round run, so the guard is not wrapped about the window's exit hook.
    connect(btnExit2, &QPushButton::clicked, this, [this] {
        if (exit)
            exit();
    });
    // A Qt view gets a new selection model whenever its model is set, so this connection has to
    // come after setModel above. Setting another model later would silently cut it off.
    connect(gridShdj->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { run([this] { showLines(); }); });
    connect(gridShdj->view(), &QTableView::doubleClicked, this, hook(&view));
    connect(gridShsp->view(), &QTableView::doubleClicked, this, hook(&modifyLine));

    auto* listMenu = new QMenu(this);
    QAction* dateAct = nullptr;
    const std::initializer_list<std::pair<QString, std::function<void()>*>> items = {
        {setup.menu.approve, &approve}, {setup.menu.view, &view}, {setup.menu.remove, &remove}, {setup.menu.redate, &redate}};
    for (const auto& [text, work] : items) {
        if (text.isEmpty())
            continue;
        QAction* a = listMenu->addAction(text, this, hook(work));
        // Remembered so that the pop-up handler can enable it each time; it stays null when the
        // setup leaves the caption empty.
        if (work == &redate)
            dateAct = a;
    }
    if (!setup.menu.exportExcel.isEmpty())
        listMenu->addAction(setup.menu.exportExcel, this, [this] { run([this] { exportList(); }); });
    // The right is read at each opening, not once at construction. The lambda copies dateAct, so
    // it must be created after the loop has set it.
    popUpOn(gridShdj, listMenu, [dateAct] {
        if (dateAct)
            dateAct->setEnabled(rightModiDate);
    });
    auto* lineMenu = new QMenu(this);
    lineMenu->addAction(QStringLiteral("增加商品(&X)"), this, hook(&addLine));
    lineMenu->addAction(QStringLiteral("修改商品(&Y)"), this, hook(&modifyLine));
    lineMenu->addAction(QStringLiteral("删除商品(&Z)"), this, hook(&removeLine));
    // The menu follows the add button, whose state showLines sets: with no current document the
    // line menu opens disabled.
    popUpOn(gridShsp, lineMenu, [this, lineMenu] { lineMenu->setEnabled(btnAddSp->isEnabled()); });
}

// Runs the work inside the window's guard where one is set. Without a guard an exception from the
// work goes on to the caller.
void DocPendingTab::run(const std::function<void()>& work)
{
    if (guard)
        guard(work);
    else
        work();
}

// Gives -1 for a grid without model or rows. With rows but no current index it gives 0, so the
// first row stands in: a list of three documents with none selected answers as if the first were.
int DocPendingTab::currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Loads the list by the texts now in the boxes. listSql writes the statement and fills `params`
// with the values it binds; a setup must provide it, as it is called without a test.
void DocPendingTab::search()
{
    QVariantList params;
    const QString sql = m_setup.listSql(tpartner2 ? tpartner2->text() : QString(), tkey2->text(), &params);
    openQuery(Q_Shdj, sql, params);
    applyGridColumns(gridShdj, &Q_Shdj, m_setup.columns);
    if (Q_Shdj.rowCount() > 0)
        gridShdj->view()->selectRow(0);
    // Called directly as well as through the row signal, because an empty list selects no row and
    // would otherwise leave the previous document's lines on show.
    showLines();
}

QString DocPendingTab::field(int column) const
{
    const int row = currentRow(gridShdj);
    return row < 0 ? QString() : sqlText(cell(Q_Shdj, row, column));
}

// The number has to be the list's first column; useColumns does not look for it.
QString DocPendingTab::currentNumber() const { return field(0); }

// Makes the listed document with this number current. When it is not in the list the current row
// stays where it was, and its lines are loaded again.
void DocPendingTab::select(const QString& number)
{
    // Asked for before the loop although its result is dropped: QSqlQueryModel can load rows in
    // batches, and its rowCount tells only those loaded so far.
    gridShdj->recordCount();
    for (int r = 0; r < Q_Shdj.rowCount(); ++r) {
        if (sqlText(cell(Q_Shdj, r, 0)) == number) {
            gridShdj->view()->selectRow(r);
            break;
        }
    }
    showLines();
}

QStringList DocPendingTab::numbers()
{
    gridShdj->recordCount();
    QStringList list;
    for (int r = 0; r < Q_Shdj.rowCount(); ++r)
        list << sqlText(cell(Q_Shdj, r, 0));
    return list;
}

// Brings the lower half in line with the current document. With none, the lines and the partner's
// name are emptied, so nothing of an earlier document can be taken for current.
void DocPendingTab::showLines()
{
    const QString n = currentNumber();
    const bool any = !n.isEmpty();
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
        b->setEnabled(any);
    if (!any) {
        Q_Shsp.clear();
        lShPartner->clear();
        return;
    }
    lShPartner->setText(field(m_setup.partnerColumn));
    openQuery(Q_Shsp, m_setup.linesSql, {n});
    applyGridColumns(gridShsp, &Q_Shsp, m_setup.lineColumns);
}

int DocPendingTab::currentLineRow() const { return currentRow(gridShsp); }

// 0 stands for no line; check for it before using the id.
qint64 DocPendingTab::currentLineId() const
{
    const int row = currentLineRow();
    return row < 0 ? 0 : cell(Q_Shsp, row, m_setup.lineIdColumn).toLongLong();
}

// Unlike currentLineId this makes no test of the row, so rule out currentLineRow's -1 first.
QString DocPendingTab::lineGoods(int row) const { return sqlText(cell(Q_Shsp, row, m_setup.lineGoodsColumn)); }

HandOff DocPendingTab::handOff() const
{
    HandOff h;
    h.tab = DocTab::Pending;
    h.target = LineTarget::PendingLine;
    h.partnerSn = field(m_setup.partnerSnColumn);
    h.ckSn = field(m_setup.warehouseSnColumn);
    h.djh = currentNumber();
    h.date = field(m_setup.dateColumn);
    return h;
}

// The number is read before the search, because the search moves to the first row. With the third
// document current, search goes to the first and select brings the third back; if it no longer
// fits the filter, the first stays.
void DocPendingTab::refreshAfterLineChange(bool wrote)
{
    const QString n = currentNumber();
    if (n.isEmpty())
        return;
    // A change its document refuses (a return's refund above its source's) is told, not thrown out of the event loop.
    if (wrote)
        tellDbErrors(this, [&] { recompute(n); });
    search();
    select(n);
}

// m_setup.remove is the kind's rule, not the button's hook `remove`. The list is not refreshed
// here.
void DocPendingTab::deleteDocument(const QString& number)
{
    if (m_setup.remove)
        m_setup.remove(number);
    else
        docDeletePending(m_kind, number);
}

// The kit's deletion is handed recompute to bring the document's amounts up to date. A kind's own
// removeLine gets no such callback, so the amounts are its own task.
bool DocPendingTab::deleteLine(qint64 id, const QString& number)
{
    if (m_setup.removeLine)
        return m_setup.removeLine(id, number);
    return docDeletePendingLine(m_kind, id, number, [this](const QString& n) { recompute(n); });
}

void DocPendingTab::recompute(const QString& number)
{
    if (m_setup.recompute)
        m_setup.recompute(number);
}

void DocPendingTab::printList()
{
    if (Q_Shdj.rowCount() == 0 || !btnPrintList->isEnabled())
        return;
    // Works on a copy, so the time and the count of this print do not stay in the setup.
    ListReport setup = m_setup.list;
    setup.rightNote = QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (m_setup.listCount)
        setup.footer = {QStringLiteral("记录数：") + QString::number(Q_Shdj.rowCount())};
    Report list = buildListReport(setup);
    QVariantList params;
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, m_setup.listSql(tpartner2 ? tpartner2->text() : QString(), tkey2->text(), &params), params);
    list.data = ReportData::fromQuery(q);
    if (runReport)
        runReport(list);
}

void DocPendingTab::exportList()
{
    if (exportGrid)
        exportGrid(gridShdj, m_setup.exportTitle);
}

// Typing in the partner box, or the dots button with an empty text, means one partner is wanted,
// so the tick for all partners goes first.
void DocPendingTab::showPartnerFilter(const QString& text)
{
    if (!panelPartner2)
        return;
    chkAllPartners->setChecked(false);
    panelPartner2->showUnder(tpartner2, this, text);
}

void DocPendingTab::choosePartnerFilter()
{
    const int row = panelPartner2 ? panelPartner2->currentRow() : -1;
    if (row < 0)
        return;
    // Column 1 of the panel's grid holds the name, so the list is filtered by name text, not by
    // the partner's code.
    tpartner2->setText(panelPartner2->text(row, 1));
    panelPartner2->hide();
    search();
}

// The kind's wording for all partners goes into the box, and search hands it to listSql as the
// partner text.
void DocPendingTab::allPartnersClick()
{
    if (!tpartner2)
        return;
    tpartner2->setText(m_kind.allPartners());
    panelPartner2->hide();
    search();
}

void DocPendingTab::showOptionalColumns(bool freight, bool sourceNumber)
{
    for (int c : m_setup.freightColumns)
        showGridColumn(gridShdj, c, freight);
    if (m_setup.sourceNumberColumn >= 0)
        showGridColumn(gridShdj, m_setup.sourceNumberColumn, sourceNumber);
}

void DocPendingTab::showColumnsFor(const GridRights& rights)
{
    applyGridRights(gridShdj, m_setup.columns, rights);
    applyGridRights(gridShsp, m_setup.lineColumns, rights);
}
