/*
 * Lists, adds, changes and deletes the regions of jxc_zone, and offers the same list as a floating
 * panel beside a region box. The full window and the panel share the helpers at the top: openZones
 * runs the filtered query and dresses the grid, currentColumn reads the current row, selectByName
 * finds a region. In the window, an edit panel serves both adding and modifying, with m_mode
 * telling btnOkClick which one it is. The panel filters by the text of its region box and writes
 * the chosen name back into it.
 */
#include "masterdata/zone.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/partnerrules.h"
#include "core/ui/masterlist.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

// Captions of the first four columns of the select in openZones, in the same order. The two
// columns after them are hidden and need none.
const QStringList& zoneCaptions()
{
    static const QStringList captions{QStringLiteral("编号"), QStringLiteral("所属地区"), QStringLiteral("简码"), QStringLiteral("默认选择")};
    return captions;
}

// Regions whose code, name or mnemonic holds the text, in id order.
void openZones(QSqlQueryModel& model, DataGrid* grid, const QString& typed)
{
    ListFilter f;
    // One typed text is looked for in the three columns at once; the cleaned text travels in
    // f.params rather than in the SQL string.
    f.addContainsAny({QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_jm")}, filterStr2(typed.trimmed()));
    openQuery(model,
              QStringLiteral("select z_sn, z_name, z_jm, case when z_default<>0 then '√' else '' end as z_defaulttext, z_default, id "
                             "from jxc_zone")
                  + f.whereClause() + QStringLiteral(" order by id"),
              f.params);
    // QSqlQueryModel may load rows in batches, and rowCount() counts just those loaded. Without
    // this loop the row count and the search of selectByName could miss the later regions of a
    // long list.
    while (model.canFetchMore())
        model.fetchMore();
    // Headers can be set only after the query has run, because the model refuses a section it has
    // no column for.
    for (int c = 0; c < zoneCaptions().size(); ++c)
        model.setHeaderData(c, Qt::Horizontal, zoneCaptions().at(c));
    // z_default and id stay in the model for currentColumn to read: the grid shows the tick text,
    // while the edit panel needs the number and saving needs the id.
    grid->view()->setColumnHidden(4, true);
    grid->view()->setColumnHidden(5, true);
    grid->view()->resizeColumnsToContents();
    // Room for the record count the footer shows under the first column.
    grid->view()->setColumnWidth(0, qMax(grid->view()->columnWidth(0), 100));
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    // Selecting the first row also makes it current, so modifying, deleting or choosing works at
    // once without a click.
    if (model.rowCount() > 0)
        grid->view()->selectRow(0);
    grid->refreshFooter();
}

// One whole row can be selected at a time and cells cannot be edited in place, so changes go
// through the edit panel. The grid only points at the model, which is a member of the owning
// window or panel.
DataGrid* makeZoneGrid(QWidget* parent, QSqlQueryModel* model)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("cxGridZone"));
    grid->setModel(model);
    QTableView* view = grid->view();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    return grid;
}

// Finds the column by name, so it also reaches hidden ones: "id" gives column 5. Without a current
// row, or with an unknown column, the result is an empty string.
QString currentColumn(const DataGrid* grid, const QSqlQueryModel& model, const char* column)
{
    const QModelIndex at = grid->view()->currentIndex();
    const int col = model.record().indexOf(QString::fromLatin1(column));
    if (!at.isValid() || col < 0)
        return {};
    return sqlText(model.data(model.index(at.row(), col), Qt::EditRole));
}

// Compares the whole name in column 1, not a part of it. When nothing matches, the current row
// stays as it was.
bool selectByName(DataGrid* grid, const QSqlQueryModel& model, const QString& name)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (sqlText(model.data(model.index(r, 1), Qt::EditRole)) == name) {
            grid->view()->selectRow(r);
            return true;
        }
    return false;
}

}  // namespace

// ---- TF_Zone ----

TF_Zone::TF_Zone(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Zone"));
    setWindowTitle(QStringLiteral("基本资料设置"));
    resize(560, 440);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("所属地区设置"));

    tSearch = makeEdit(page, "tSearch", 0, isSwallowedKey);
    grid = makeZoneGrid(page, &model);
    btnAdd = makeButton(page, "btnAdd", QStringLiteral("添加"));
    btnModi = makeButton(page, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(page, "btnDel", QStringLiteral("删除"));
    btnExit = makeButton(page, "btnExit", QStringLiteral("退出"));

    panelEdit = new QFrame(page);
    panelEdit->setObjectName(QStringLiteral("panelEdit"));
    panelEdit->setFrameShape(QFrame::StyledPanel);
    tName = columnEdit(panelEdit, "tName", QStringLiteral("jxc_zone"), QStringLiteral("z_name"), true);
    chkDefault = new QCheckBox(QStringLiteral("默认选择"), panelEdit);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    btnOk = makeButton(panelEdit, "btnOk", QStringLiteral("确定"));
    btnPanelExit = makeButton(panelEdit, "btnPanelExit", QStringLiteral("退出"));
    auto* panelRow = new QHBoxLayout(panelEdit);
    panelRow->addWidget(new QLabel(QStringLiteral("所属地区："), panelEdit));
    panelRow->addWidget(tName, 1);
    panelRow->addWidget(chkDefault);
    panelRow->addWidget(btnOk);
    panelRow->addWidget(btnPanelExit);
    // The edit panel stays out of sight until adding or modifying asks for it.
    panelEdit->hide();

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入地区信息查询："), page));
    searchRow->addWidget(tSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnExit})
        buttons->addWidget(b);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(searchRow);
    pageLayout->addWidget(grid, 1);
    pageLayout->addWidget(panelEdit);
    pageLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    // The list is queried again at each change of the search text.
    connect(tSearch, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_Escape, btnExit);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnPanelExit, &QPushButton::clicked, this, [this] { btnPanelExitClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void TF_Zone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Brings a reused window back to its starting state at every show: no edit under way, no search
// text, the full list.
void TF_Zone::FormActivate()
{
    m_mode = Mode::None;
    showPanel(false);
    // Clearing the box would otherwise emit textChanged and run the query once more before the
    // refresh below.
    const QSignalBlocker block(tSearch);
    tSearch->clear();
    refresh();
}

void TF_Zone::refresh()
{
    try {
        openZones(model, grid, tSearch->text());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

int TF_Zone::rowCount() const
{
    return model.rowCount();
}

bool TF_Zone::selectZone(const QString& name)
{
    return selectByName(grid, model, name);
}

// An empty text converts to 0, so 0 stands for "no current row" and btnOkClick relies on that.
qint64 TF_Zone::currentId() const
{
    return currentColumn(grid, model, "id").toLongLong();
}

// While the edit panel is open, adding and modifying are disabled, so the mode of a running edit
// cannot be switched by those buttons.
void TF_Zone::showPanel(bool visible)
{
    panelEdit->setVisible(visible);
    btnAdd->setEnabled(!visible);
    btnModi->setEnabled(!visible);
}

void TF_Zone::btnAddClick()
{
    m_mode = Mode::Add;
    tName->clear();
    chkDefault->setChecked(false);
    showPanel(true);
    tName->setFocus();
}

void TF_Zone::btnModiClick()
{
    // A double click on the grid arrives here without going through the button, so the disabled
    // state has to be tested by hand. Otherwise it would overwrite what is being typed in the open
    // panel.
    if (model.rowCount() == 0 || !btnModi->isEnabled())
        return;
    m_mode = Mode::Modi;
    tName->setText(currentColumn(grid, model, "z_name"));
    chkDefault->setChecked(currentColumn(grid, model, "z_default").toInt() != 0);
    showPanel(true);
    tName->setFocus();
}

// A refusal text from saveZone keeps the panel open with the typed values, so the user can correct
// them. An empty refusal means the region was saved.
bool TF_Zone::btnOkClick()
{
    if (m_mode == Mode::None)
        return false;
    // For saveZone, id 0 means a new region. A modification without a current row must stop here,
    // as it would otherwise go through as an addition.
    const qint64 id = m_mode == Mode::Modi ? currentId() : 0;
    if (m_mode == Mode::Modi && id == 0)
        return false;
    try {
        const QString refusal = saveZone(tName->text(), chkDefault->isChecked(), id);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        showPanel(false);
        // The reload keeps the search text. If the saved name does not fit it, the region is not
        // listed, selectByName finds nothing and the first row stays selected.
        openZones(model, grid, tSearch->text());
        selectByName(grid, model, filterStr2(tName->text().trimmed()));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

void TF_Zone::btnPanelExitClick()
{
    showPanel(false);
}

// Asks zoneDeleteRefusal first, so the user is not asked to confirm a deletion that is then turned
// down. deleteZone can still refuse afterwards, and both reasons are shown by the same prompt
// below.
void TF_Zone::btnDelClick()
{
    if (model.rowCount() == 0)
        return;
    // Taken before the confirmation is shown, so the row deleted is the one that was current when
    // the button was pressed.
    const qint64 id = currentId();
    try {
        QString refusal = zoneDeleteRefusal(currentColumn(grid, model, "z_name"));
        if (refusal.isEmpty()) {
            if (!Prompt::yesNo(QStringLiteral("您确定要删除当前地区吗！"), Prompt::kSystemTitle, this))
                return;
            refusal = deleteZone(id);
        }
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        openZones(model, grid, tSearch->text());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// ---- ZonePanel ----

ZonePanel::ZonePanel(QLineEdit* regionBox, const QString& tag, QWidget* parent) : QFrame(parent), m_box(regionBox), m_tag(tag)
{
    setObjectName(QStringLiteral("panelZone"));
    setFrameShape(QFrame::Box);
    // A child widget does not paint a background by default; without this the controls it covers
    // would show through the floating panel.
    setAutoFillBackground(true);
    grid = makeZoneGrid(this, &model);
    btnAdd = makeButton(this, "btnZoneAdd", QStringLiteral("添加(F8)"));
    btnOk = makeButton(this, "btnZoneOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnZoneExit", QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnOk, btnExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    hide();

    m_box->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
    m_box->setToolTip(QStringLiteral("不存在的地区保存后会自动加入"));
    // The panel follows the typing only while it is shown; showPanel runs the query itself when it
    // opens.
    connect(m_box, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { hidePanel(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnOkClick(); });
}

void ZonePanel::showPanel()
{
    refresh();
    // Floats over the dialog just below the region box (above it when there is no room).
    QWidget* host = parentWidget();
    // At least 380 wide, or 40 more than the box: a box of 200 gives 380, one of 400 gives 440.
    resize(qMax(m_box->width() + 40, 380), 230);
    // For a host 500 high and a 24 high box at y 300, the panel would start at 326 and end at 556.
    // It therefore goes above the box, to 300 - 230 - 2 = 68. Likewise a 380 wide panel at x 300
    // in a host 600 wide moves left to 220.
    QPoint at = m_box->mapTo(host, QPoint(0, m_box->height() + 2));
    if (at.y() + height() > host->height())
        at.setY(qMax(0, m_box->mapTo(host, QPoint(0, 0)).y() - height() - 2));
    if (at.x() + width() > host->width())
        at.setX(qMax(0, host->width() - width()));
    move(at);
    show();
    // Brings the panel in front of its sibling widgets, which could otherwise cover it.
    raise();
}

void ZonePanel::hidePanel()
{
    hide();
}

void ZonePanel::refresh()
{
    try {
        openZones(model, grid, m_box->text());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

int ZonePanel::rowCount() const
{
    return model.rowCount();
}

bool ZonePanel::selectZone(const QString& name)
{
    return selectByName(grid, model, name);
}

// With no region listed, the typed text stays in the box and the panel just closes, which is how a
// new region name can be entered.
void ZonePanel::btnOkClick()
{
    if (model.rowCount() > 0) {
        const QString name = currentColumn(grid, model, "z_name");
        // The panel is still visible here, so an unblocked setText would run the query again for a
        // list about to be hidden. Other listeners to the box's textChanged are not told of this
        // change either.
        const QSignalBlocker block(m_box);
        m_box->setText(name);
    }
    hidePanel();
}

void ZonePanel::btnAddClick()
{
    // Created on first use and then kept. It belongs to the top-level window, not to this panel.
    if (!m_zone)
        m_zone = new TF_Zone(window());
    m_zone->exec();
    // Regions may have been added or changed meanwhile. The list is still filtered by the region
    // box, so a new one appears only if it fits that text.
    refresh();
}

// The panel is the context object of the connection, so the connection ends when the panel is
// destroyed.
QPushButton* makeZoneButton(QWidget* parent, ZonePanel* panel)
{
    QPushButton* b = makeButton(parent, "btnZone", QStringLiteral("..."));
    b->setFixedWidth(28);
    QObject::connect(b, &QPushButton::clicked, panel, [panel] { panel->showPanel(); });
    return b;
}
