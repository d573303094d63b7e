/*
 * Keeps registers with one row per employee: a list window opens an entry dialog that stores rows
 * for several employees at once, and an edit dialog for one stored row. A StaffRegister, held by
 * reference, supplies the captions, fields and flags that let the same classes serve health
 * checks, training plans and training records. During entry the picks live in the operator's rows
 * of jxc_tempspxf, and saving hands the common field values to storeStaffEntries. The dialogs are
 * created once and reused, so FormActivate must run before each showing.
 */
#include "gsp/staffregister.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"

namespace {

// Shared by StaffFields::load and values, so a date written by one can be read by the other.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

DataGrid* makeList(QWidget* parent, const char* name, QSqlQueryModel* model)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    return g;
}

// Matches captions to columns by position. With 5 captions and 7 columns, columns 5 and 6 are
// hidden but stay in the model, so cell can still read them by name.
void showCaptions(QSqlQueryModel& model, DataGrid* grid, const QStringList& captions)
{
    for (int c = 0; c < model.columnCount(); ++c) {
        if (c < captions.size())
            model.setHeaderData(c, Qt::Horizontal, captions.at(c));
        grid->view()->setColumnHidden(c, c >= captions.size());
    }
    grid->view()->resizeColumnsToContents();
    grid->refreshFooter();
}

// The current row counts only while it is visible, because filtering can hide it. If row 3 is
// current but hidden and row 5 is the first one showing, the result is 5; with no visible row it
// is -1.
int currentRow(const DataGrid* grid)
{
    const QModelIndex i = grid->view()->currentIndex();
    if (i.isValid() && !grid->view()->isRowHidden(i.row()))
        return i.row();
    for (int r = 0; r < grid->view()->model()->rowCount(); ++r)
        if (!grid->view()->isRowHidden(r))
            return r;
    return -1;
}

QString cell(const QSqlQueryModel& m, int row, const QString& field)
{
    // Looking up by field name keeps callers independent of the column order. A name the query
    // lacks gives index -1, and so an invalid QVariant.
    return sqlText(m.data(m.index(row, m.record().indexOf(field)), Qt::EditRole));
}

}  // namespace

// ---- Fields ----

void StaffFields::build(QWidget* parent, const StaffRegister& r, QLayout* into)
{
    auto* form = new QGridLayout;
    // Counts label/box slots, two to a grid row: slot 3 is row 1, second pair.
    int n = 0;
    for (const StaffField& f : r.dates) {
        // The joined name is a temporary that lives until the call ends, so constData is valid
        // only inside this statement.
        QDateEdit* d = makeDateEdit(parent, ("t_" + f.column.toLatin1()).constData());
        m_dates.insert(f.column, d);
        addField(form, n / 2, n % 2, f.caption, d);
        ++n;
    }
    for (const StaffField& f : r.texts) {
        QLineEdit* e = makeEdit(parent, ("t_" + f.column.toLatin1()).constData(), f.maxLength);
        m_texts.insert(f.column, e);
        // A wide text takes a whole row. If n is 3, slot 3 stays empty, the box goes to row 2 and
        // n becomes 6.
        const bool wide = f.maxLength > 32;
        if (wide && n % 2)
            ++n;
        addField(form, n / 2, n % 2, f.caption, e, wide ? 3 : 1);
        n += wide ? 2 : 1;
    }
    // Both dialogs pass a QVBoxLayout; a layout that is not a box layout would not receive the
    // grid.
    if (auto* box = qobject_cast<QBoxLayout*>(into))
        box->addLayout(form);
}

void StaffFields::reset(const StaffRegister& r)
{
    const QDate today = QDate::currentDate();
    // The date u_ydsj starts 30 days ahead and the others start today: on 2024-01-15 it shows
    // 2024-02-14.
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it)
        it.value()->setDate(it.key() == QLatin1String("u_ydsj") ? today.addDays(30) : today);
    for (QLineEdit* e : m_texts)
        e->clear();
    Q_UNUSED(r);
}

void StaffFields::load(const QVariantMap& row)
{
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it) {
        const QDate d = QDate::fromString(row.value(it.key()).toString(), kDateFormat);
        // A missing or unreadable date leaves the box as it was, which is why the edit dialog
        // resets the fields before loading. Texts differ: a missing column empties its box.
        if (d.isValid())
            it.value()->setDate(d);
    }
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.value()->setText(row.value(it.key()).toString());
}

QVariantMap StaffFields::values() const
{
    QVariantMap v;
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it)
        v.insert(it.key(), it.value()->date().toString(kDateFormat));
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        v.insert(it.key(), it.value()->text());
    return v;
}

// ---- Entry ----

StaffEntryDialog::StaffEntryDialog(const StaffRegister& r, QWidget* parent) : KeyedDialog(parent), m_r(r)
{
    setWindowTitle(r.addCaption);
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("查询员工列表"), this);
    auto* lv = new QVBoxLayout(left);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("请输入员工编号或名称查询员工："), left));
    tKey = makeEdit(left, "tKey", 32, isSwallowedKey);
    searchRow->addWidget(tKey, 1);
    btnAdd = makeButton(left, "btnAdd", QStringLiteral("加入所选员工"));
    searchRow->addWidget(btnAdd);
    lv->addLayout(searchRow);
    gridStaff = makeList(left, "gridStaff", &Q_Staff);
    lv->addWidget(gridStaff, 1);
    auto* right = new QGroupBox(QStringLiteral("所选员工"), this);
    auto* rv = new QVBoxLayout(right);
    gridPicked = makeList(right, "gridPicked", &Q_Picked);
    rv->addWidget(gridPicked, 1);
    btnDel = makeButton(right, "btnDel", QStringLiteral("删除(Del)"));
    rv->addWidget(btnDel, 0, Qt::AlignRight);
    top->addWidget(left, 3);
    top->addWidget(right, 2);
    body->addLayout(top, 1);
    auto* panel = new QGroupBox(r.fieldsCaption, this);
    auto* pv = new QVBoxLayout(panel);
    fields.build(panel, r, pv);
    body->addWidget(panel);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnSave, btnExit);
    bindKey(Qt::Key_F8, btnAdd);
    bindKey(Qt::Key_Delete, btnDel);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(gridStaff->view(), &QTableView::doubleClicked, this, [this] { btnAddClick(); });
    // textEdited fires for typing only, so clearing tKey in FormActivate does not run the filter.
    connect(tKey, &QLineEdit::textEdited, this, [this](const QString& t) { filterCandidates(t); });
    resize(980, 640);
}

void StaffEntryDialog::FormActivate()
{
    tKey->clear();
    fields.reset(m_r);
    try {
        openQuery(Q_Staff, staffCandidatesSql(m_r));
        // QSqlQueryModel may load a large result in batches. Fetching to the end lets
        // filterCandidates, which loops to rowCount, reach the later rows too.
        while (Q_Staff.canFetchMore())
            Q_Staff.fetchMore();
        showCaptions(Q_Staff, gridStaff, m_r.pickerCaptions);
        // Drops picks left from an earlier entry before readPicked, so the right-hand list starts
        // empty and old picks cannot be saved with new ones.
        execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
        readPicked();
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

void StaffEntryDialog::readPicked()
{
    // Runs after the code here changes the basket, since the grid and pickedCount see only what
    // this query last read.
    openQuery(Q_Picked, pickedStaffSql(m_r), basketOwner());
    showCaptions(Q_Picked, gridPicked, m_r.pickerCaptions);
}

int StaffEntryDialog::pickedCount() const
{
    return Q_Picked.rowCount();
}

void StaffEntryDialog::filterCandidates(const QString& typed)
{
    // Matches the trimmed key anywhere in any of four columns, ignoring case: "ab" finds the
    // mnemonic "ZAB". An empty key shows every row. Rows are hidden, not removed, so grid row
    // numbers still index Q_Staff directly.
    const QString k = typed.trimmed().toUpper();
    const QStringList fieldsSearched{QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn"), QStringLiteral("u_gw")};
    for (int r = 0; r < Q_Staff.rowCount(); ++r) {
        bool shown = k.isEmpty();
        for (const QString& f : fieldsSearched)
            shown = shown || cell(Q_Staff, r, f).toUpper().contains(k);
        gridStaff->view()->setRowHidden(r, !shown);
    }
}

bool StaffEntryDialog::btnAddClick()
{
    const int row = currentRow(gridStaff);
    if (row < 0)
        return false;
    // Carries both a refusal from pickStaff and a database error, so either is told once below and
    // gives false.
    QString refusal;
    try {
        refusal = pickStaff(m_r, cell(Q_Staff, row, QStringLiteral("u_sn")), cell(Q_Staff, row, QStringLiteral("id2")).toInt());
        readPicked();
    } catch (const DbError& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

bool StaffEntryDialog::btnDelClick()
{
    const int row = currentRow(gridPicked);
    // With no row the test stops before the question is asked.
    if (row < 0 || !Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        return false;
    try {
        // The pick is removed by its own id in the basket query, not by the employee's code.
        unpickStaff(cell(Q_Picked, row, QStringLiteral("id")).toInt());
        readPicked();
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

bool StaffEntryDialog::btnSaveClick()
{
    bool stored = false;
    try {
        // Read once before settleRule, so whatever attempts it makes store the same values.
        const QVariantMap v = fields.values();
        stored = settleRule([&](const QStringList& agreed) { return storeStaffEntries(m_r, v, agreed); },
                            [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                            [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
        // Reread whether or not the rows were stored, so the picks shown match the basket table.
        readPicked();
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // accept does not go through reject, so a stored entry closes without the question about
    // unsaved picks.
    if (stored)
        accept();
    return stored;
}

void StaffEntryDialog::reject()
{
    // QDialog sends Esc and the window's close button through reject, so this question covers
    // those ways out. With no picks the window closes at once.
    if (pickedCount() > 0) {
        switch (Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this)) {
        case Prompt::Answer::Yes:
            // A refused save keeps the window and its picks, as Cancel does.
            btnSaveClick();
            // After a successful save the dialog has already been accepted; going on to
            // KeyedDialog::reject would follow that with a rejection.
            return;
        case Prompt::Answer::No:
            try {
                execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
                readPicked();
            } catch (const DbError& e) {
                Prompt::info(e.message(), Prompt::kSystemTitle, this);
                // The picks could not be dropped, so the window stays open.
                return;
            }
            break;
        default: return;
        }
    }
    KeyedDialog::reject();
}

// ---- Edit ----

StaffEditDialog::StaffEditDialog(const StaffRegister& r, QWidget* parent) : KeyedDialog(parent), m_r(r)
{
    setWindowTitle(r.modiCaption);
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    fields.build(this, r, body);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void StaffEditDialog::FormActivate()
{
    // Must come before load, which skips unreadable dates; otherwise a date from the entry edited
    // before would remain in its box.
    fields.reset(m_r);
    try {
        // The caller sets id before FormActivate. The same id later tells updateStaffEntry which
        // row to write.
        fields.load(staffEntry(m_r, id));
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

bool StaffEditDialog::btnSaveClick()
{
    return acceptSaved([this] { return updateStaffEntry(m_r, id, fields.values()); });
}

// ---- List ----

namespace {

// The lambdas capture r by reference and run long after this function returns, so the register
// must outlive the list window.
GspRegisterSetup listSetup(const QString& objectName, const StaffRegister& r)
{
    GspRegisterSetup s;
    s.objectName = objectName;
    s.caption = r.listCaption;
    s.periodCaption = r.periodCaption;
    s.keyCaption = QStringLiteral("员工信息：");
    s.toYearEnd = r.linksPlan || r.fromPlans;
    s.query = [&r](const QString& from, const QString& to, const QString& key) { return staffListQuery(r, from, to, key); };
    s.captions = r.listCaptions;
    s.remove = [&r](int id) { deleteStaffEntry(r, id); };
    s.printTitle = r.printTitle;
    s.printPeriodCaption = QStringLiteral("查询日期：");
    // Captions and fields are paired by index, so printFields needs at least as many entries as
    // printCaptions. The first column gets 14.0 and the others 20.0.
    for (int i = 0; i < r.printCaptions.size(); ++i)
        s.printColumns.emplace_back(r.printCaptions.at(i), r.printFields.at(i), i == 0 ? 14.0 : 20.0);
    if (!r.linksPlan && !r.fromPlans) {
        // The health check prints the one examination.
        s.printButton = QStringLiteral("查看单据");
        s.printRow = [&r](int id, Report& report) {
            QSqlQueryModel one;
            // Reads the row afresh by id, with the employee's details. The inner join gives no row
            // when either the examination or the employee is gone, and then the report is left
            // untouched and the result is false.
            openQuery(one, QStringLiteral("select a.*,b.u_name,b.u_sex,b.u_gw,b.u_duty,b.u_jszc from jxc_ygtjb a join jxc_yghmc b "
                                          "on a.u_sn=b.u_sn where a.id=?"),
                      {id});
            if (one.rowCount() == 0)
                return false;
            QList<QPair<QString, QString>> pairs;
            for (int i = 0; i < r.printCaptions.size(); ++i)
                pairs << qMakePair(r.printCaptions.at(i), cell(one, 0, r.printFields.at(i)));
            report = recordReport(r.printTitle, pairs);
            return true;
        };
    }
    return s;
}

}  // namespace

StaffRegisterList::StaffRegisterList(const QString& objectName, const StaffRegister& r, QWidget* parent)
    : GspRegisterList(listSetup(objectName, r), parent), m_r(r)
{
}

void StaffRegisterList::btnAddClick()
{
    if (!entry) {
        entry = new StaffEntryDialog(m_r, this);
        entry->setObjectName(objectName() + QStringLiteral("_Add"));
    }
    // Resets the fields and empties the basket before the reused dialog is shown.
    entry->FormActivate();
    runModal(*entry);
    // Searches again whatever the dialog returned, unlike btnModiClick, which does so only after
    // Accepted.
    guarded([this] { search(); });
}

void StaffRegisterList::btnModiClick()
{
    const int id = currentId();
    // Stops here when the list has no usable current id, before a dialog is created.
    if (id <= 0)
        return;
    if (!edit) {
        edit = new StaffEditDialog(m_r, this);
        edit->setObjectName(objectName() + QStringLiteral("_Modi"));
    }
    // Set before FormActivate, which loads the row by this id.
    edit->id = id;
    edit->FormActivate();
    if (runModal(*edit) == QDialog::Accepted)
        guarded([this] { search(); });
}

// The three windows share one class and differ in object name and register. The list and its
// dialogs keep a reference to the register, so these functions must return objects that outlive
// the window.
QDialog* makeYgtjjl(QWidget* parent) { return new StaffRegisterList(QStringLiteral("TF_Ygtjjl"), healthCheckRegister(), parent); }
QDialog* makeYgpxjh(QWidget* parent) { return new StaffRegisterList(QStringLiteral("TF_Ygpxjh"), trainingPlanRegister(), parent); }
QDialog* makeYgpxjl(QWidget* parent) { return new StaffRegisterList(QStringLiteral("TF_Ygpxjl"), trainingRecordRegister(), parent); }
