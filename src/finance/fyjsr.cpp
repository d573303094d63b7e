/*
 * Runs the entry form for expenses and income and the window that lists them. Filters pass through
 * the SQL builders into one query model per grid, and row actions read the number, kind or id back
 * from that model, partly from hidden columns. Changes go to rule functions such as saveFyjsr and
 * approveFyjsr, after which the affected list is queried again. The two forms are created once and
 * reused, so openOn has to set the row id and reload the fields before each run. The window itself
 * is reset by FormActivate when it is shown.
 */
#include "finance/fyjsr.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "finance/dept.h"
#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/fyjsrrules.h"
#include "finance/fylx.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

using namespace fyjsrkit;

namespace {

const QString kAllTypes = QStringLiteral("全部项目");
const QString kAllDepts = QStringLiteral("所有部门");
// Nine captions cover columns 0 to 8. The kind in column 9 and the key in column 10 have none, so
// setCaptions hides them while cellText can still read them.
const QStringList kPendingCaptions = {"单据号", "日期", "金额", "部门", "费用类型", "经办人", "操作员", "备注", "账户名称"};
const QStringList kDetailCaptions = {"单据号", "日期", "金额", "部门名称", "费用类型", "经办人", "操作员", "备注", "账户名称"};
// Columns of the lists (fyjsrPendingSql): the number, amount, kind and key.
constexpr int kDjh = 0, kJe = 2, kFlag = 9, kId = 10;

// The item that stands for all types or departments comes back as an empty string, so its marker
// never reaches the SQL builders as if it were a real code.
QString comboCode(const QComboBox* box)
{
    const QString sn = getComboSn(box, box->currentIndex());
    return sn == kComboAllSn ? QString() : sn;
}

}  // namespace

// ---- the dialog ----

TF_Fyjsr_Add::TF_Fyjsr_Add(QWidget* parent, bool income) : KeyedDialog(parent), m_income(income)
{
    setObjectName(income ? QStringLiteral("TF_Fyjsr_Add1") : QStringLiteral("TF_Fyjsr_Add"));
    setWindowTitle(income ? QStringLiteral("收入信息") : QStringLiteral("费用信息"));
    auto* form = new QGridLayout;
    cbType = makeCombo(this, "cbType");
    btnType = makeButton(this, "btnType", QStringLiteral("..."));
    btnType->setFixedWidth(28);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    tJe->setDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    tJe->setMaxInputLength(10);
    cbUser = makeCombo(this, "cbUser");
    cbAccount = makeCombo(this, "cbAccount");
    tNote = makeEdit(this, "tNote", kFyjsrNoteWidth, isSwallowedKey);
    tDate = makeDateEdit(this, "tDate");
    cbDept = makeCombo(this, "cbDept");
    addField(form, 0, 0, income ? QStringLiteral("收入名称：") : QStringLiteral("费用名称："), fieldRow(this, {cbType, btnType}));
    addField(form, 1, 0, income ? QStringLiteral("收入金额：") : QStringLiteral("费用金额："), tJe);
    addField(form, 2, 0, QStringLiteral("经办人："), cbUser);
    // The account is kept with the entry but chosen nowhere: the field stays hidden.
    QLabel* lAccount = addField(form, 3, 0, income ? QStringLiteral("收款账户：") : QStringLiteral("付款账户："), cbAccount);
    lAccount->hide();
    cbAccount->hide();
    addField(form, 4, 0, QStringLiteral("备注："), tNote);
    addField(form, 5, 0, QStringLiteral("发生日期："), tDate);
    addField(form, 6, 0, QStringLiteral("部门名称："), cbDept);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印(F4)"));
    QHBoxLayout* row = layOutOkCancel(form, btnOK, exit);
    row->insertWidget(row->count() - 2, btnPrint);
    bindKey(Qt::Key_F4, btnPrint);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnType, &QPushButton::clicked, this, [this] {
        if (!m_fylx)
            m_fylx = new TF_Fylx(this);
        m_fylx->openFor(m_income);
        runFinanceDialog(*m_fylx);
        // The types may have changed in the dialog, so the combo is reloaded. The earlier choice
        // is not kept: the first type is selected, or index -1 when there is none.
        fillTypes();
        cbType->setCurrentIndex(cbType->count() ? 0 : -1);
    });
    // activated fires only for a choice made by the user, so the setCurrentIndex calls in
    // deptChosen and FormActivate do not run this slot.
    connect(cbDept, qOverload<int>(&QComboBox::activated), this, [this](int i) { deptChosen(i); });
}

// Offers only the types of this form's direction: fy_fx is 1 for income and 0 for expenses. The
// name serves as both text and code.
void TF_Fyjsr_Add::fillTypes()
{
    fillComboSnWhere(cbType, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QStringLiteral("fy_lx"), QStringLiteral("id"),
                     QStringLiteral("where fy_fx=?"), {}, {m_income ? 1 : 0});
}

void TF_Fyjsr_Add::fillDepts()
{
    fillComboSn(cbDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"), QStringLiteral("id"), {});
    addComboSn(cbDept, kNewDeptItem, kNewDeptItem);
}

// Acts only on the extra item that fillDepts appends, recognised by its code. It is deselected
// before the department dialog runs, so it is not left standing as the department of the entry.
void TF_Fyjsr_Add::deptChosen(int index)
{
    if (getComboSn(cbDept, index) != kNewDeptItem)
        return;
    cbDept->setCurrentIndex(-1);
    if (!m_dept)
        m_dept = new TF_Dept(this);
    runFinanceDialog(*m_dept);
    fillDepts();
    // Filling an empty combo makes Qt select its first item, so the selection is cleared once more
    // and the user picks the department.
    cbDept->setCurrentIndex(-1);
}

// The id has to be stored first, since FormActivate reads it to choose between an empty form and a
// loaded row.
void TF_Fyjsr_Add::openOn(qint64 rowId)
{
    m_rowId = rowId;
    FormActivate();
}

// Clears what the previous entry left in the reused form, above all its number, which would
// otherwise go into the next save. The combos are refilled before a row is loaded because its
// names are looked up among their items.
void TF_Fyjsr_Add::FormActivate()
{
    saved.clear();
    m_djh.clear();
    fillTypes();
    fillComboSnWhere(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     QStringLiteral("where u_name<>''"), {});
    fillComboSn(cbAccount, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    fillDepts();
    if (m_rowId == 0) {
        for (QComboBox* box : {cbType, cbUser, cbAccount, cbDept})
            box->setCurrentIndex(box->count() ? 0 : -1);
        tNote->clear();
        tJe->setValue(0);
        tDate->setDate(QDate::currentDate());
        return;
    }
    // Left joins keep the row even when its user or department is gone. The name is then null, and
    // a name that findText cannot match leaves the combo at -1, without a choice.
    QSqlQuery& q = openSelect(QStringLiteral("select a.gl_djh, b.u_name, c.de_name, a.fy_kmmc, a.fy_lx, a.fy_note, a.fy_je, a.fy_rq from jxc_yyfy a "
                                             "left join jxc_user b on a.u_sn=b.u_sn left join jxc_dept c on a.de_sn=c.de_sn where a.id=?"),
                              {m_rowId});
    if (q.next()) {
        m_djh = q.value(0).toString();
        cbUser->setCurrentIndex(cbUser->findText(q.value(1).toString()));
        cbDept->setCurrentIndex(cbDept->findText(q.value(2).toString()));
        cbAccount->setCurrentIndex(cbAccount->findText(q.value(3).toString()));
        cbType->setCurrentIndex(cbType->findText(q.value(4).toString()));
        tNote->setText(q.value(5).toString());
        // The expense form flips the sign of the stored amount: -120.5 in the row shows as 120.5.
        // An income of 120.5 is shown unchanged.
        tJe->setValue(m_income ? q.value(6).toDouble() : -q.value(6).toDouble());
        // Ten characters are the length of yyyy-MM-dd, so a time behind the date is cut off; with
        // it the text would not match the format.
        tDate->setDate(QDate::fromString(q.value(7).toString().left(10), QStringLiteral("yyyy-MM-dd")));
    }
    q.finish();
}

// The number is empty for a new entry. User and department go in as codes, type and account as
// text, and m_income carries the direction. The callback reports success as an empty string and a
// failure as its message; saved is set only on success.
bool TF_Fyjsr_Add::btnOKClick()
{
    const FyjsrEntry e{m_income, m_djh, day(tDate), cbType->currentText(), tJe->value(), getComboSn(cbUser, cbUser->currentIndex()),
                       getComboSn(cbDept, cbDept->currentIndex()), cbAccount->currentText(), tNote->text()};
    return acceptSaved([&] {
        const FinanceOutcome o = saveFyjsr(e);
        if (o.ok)
            saved = o.djh;
        return o.ok ? QString() : o.message;
    });
}

QMap<QString, QString> TF_Fyjsr_Add::voucher() const
{
    QMap<QString, QString> v = fyjsrVoucher(m_income, tJe->value(), adminName, cbUser->currentText(), cbType->currentText(),
                                            cbAccount->currentText(), tNote->text().trimmed());
    // insert replaces a value already held under rq, so the printed date is the one the form
    // shows.
    v.insert(QStringLiteral("rq"), day(tDate));
    return v;
}

void TF_Fyjsr_Add::btnPrintClick() { printVoucher(voucher(), this); }

// ---- the window ----

TF_Fyjsr::TF_Fyjsr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Fyjsr"));
    setWindowTitle(QStringLiteral("费用及收入"));
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    // The widget parameters are references to pointers, so each call fills the window's own
    // members. Both pages reuse the same object names, so a lookup by name has to start from the
    // page and not from the window.
    auto filterRow = [&](QWidget* page, QDateEdit*& from, QDateEdit*& to, QComboBox*& type, QComboBox*& dept, const std::function<void()>& query) {
        auto* row = new QHBoxLayout;
        from = makeDateEdit(page, "tdate1");
        to = makeDateEdit(page, "tdate2");
        type = makeCombo(page, "comFylx");
        dept = makeCombo(page, "comDept");
        row->addWidget(new QLabel(QStringLiteral("查询日期："), page));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("至"), page));
        row->addWidget(to);
        row->addWidget(makePeriodButton(page, from, to, query));
        row->addWidget(new QLabel(QStringLiteral("项目类型："), page));
        row->addWidget(type);
        row->addWidget(new QLabel(QStringLiteral("部门名称："), page));
        row->addWidget(dept);
        auto* q = makeButton(page, "btnQuery", QStringLiteral("查询(F2)"));
        connect(q, &QPushButton::clicked, this, query);
        row->addWidget(q);
        return row;
    };

    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    QHBoxLayout* f1 = filterRow(page1, tdate11, tdate12, comFylx1, comDept1, [this] { searchPending(); });
    f1->addStretch();
    l1->addLayout(f1);
    auto* b1 = new QHBoxLayout;
    addRowButton(page1, b1, "btnAddFy", QStringLiteral("增加费用"), [this] { btnAddClick(false); });
    addRowButton(page1, b1, "btnAddSr", QStringLiteral("增加收入"), [this] { btnAddClick(true); });
    addRowButton(page1, b1, "btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addRowButton(page1, b1, "btnDele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    btnCheck = addRowButton(page1, b1, "btnCheck", QStringLiteral("审核"), [this] { btnCheckClick(); });
    addRowButton(page1, b1, "btnVoucher1", QStringLiteral("查看单据"), [this] { btnVoucherClick(); });
    addRowButton(page1, b1, "btnPrint1", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addRowButton(page1, b1, "btnExport1", QStringLiteral("导出"), [this] { btnExportClick(); });
    addRowButton(page1, b1, "btnExit1", QStringLiteral("退出"), [this] { close(); });
    b1->addStretch();
    l1->addLayout(b1);
    grid1 = makeGrid(page1, "grid1", &Q_Fysr2);
    l1->addWidget(grid1, 1);
    tabs->addTab(page1, QStringLiteral("费用及收入"));

    auto* page2 = new QWidget(tabs);
    auto* l2 = new QVBoxLayout(page2);
    QHBoxLayout* f2 = filterRow(page2, tdate21, tdate22, comFylx2, comDept2, [this] { searchApproved(); });
    rbSummary = new QRadioButton(QStringLiteral("汇总表"), page2);
    rbDetail = new QRadioButton(QStringLiteral("明细表"), page2);
    f2->addWidget(rbSummary);
    f2->addWidget(rbDetail);
    f2->addStretch();
    l2->addLayout(f2);
    auto* b2 = new QHBoxLayout;
    btnUnCheck = addRowButton(page2, b2, "btnUnCheck", QStringLiteral("取消审核"), [this] { btnUnCheckClick(); });
    addRowButton(page2, b2, "btnVoucher2", QStringLiteral("查看单据"), [this] { btnVoucherClick(); });
    addRowButton(page2, b2, "btnPrint2", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addRowButton(page2, b2, "btnExport2", QStringLiteral("导出"), [this] { btnExportClick(); });
    addRowButton(page2, b2, "btnExit2", QStringLiteral("退出"), [this] { close(); });
    b2->addStretch();
    l2->addLayout(b2);
    grid2 = makeGrid(page2, "grid2", &Q_Fysr1);
    grid3 = makeGrid(page2, "grid3", &Q_DhxsHZ);
    l2->addWidget(grid2, 1);
    l2->addWidget(grid3, 1);
    tabs->addTab(page2, QStringLiteral("费用及收入统计"));

    for (DataGrid* g : {grid1, grid2}) {
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
        g->setSummary(kJe, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
        setJeColumn(g->view(), kJe);
    }
    grid3->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    grid3->setSummary(2, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    setJeColumn(grid3->view(), 2);

    connect(grid1->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
    m_menu1 = new QMenu(this);
    m_menu1->addAction(QStringLiteral("审核(&Z)"), this, [this] { btnCheckClick(); });
    m_menu2 = new QMenu(this);
    m_menu2->addAction(QStringLiteral("取消审核(&Z)"), this, [this] { btnUnCheckClick(); });
    // The signal arrives only because makeGrid sets the custom context menu policy. Its position
    // is in viewport coordinates, hence the mapping through the viewport.
    connect(grid1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (Q_Fysr2.rowCount())
            m_menu1->popup(grid1->view()->viewport()->mapToGlobal(p));
    });
    connect(grid2->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (Q_Fysr1.rowCount())
            m_menu2->popup(grid2->view()->viewport()->mapToGlobal(p));
    });
    // clicked, unlike toggled, is not emitted by setChecked, so FormActivate can select the detail
    // mode without starting a search here.
    for (QRadioButton* rb : {rbSummary, rbDetail})
        connect(rb, &QRadioButton::clicked, this, [this] {
            grid2->setVisible(rbDetail->isChecked());
            grid3->setVisible(rbSummary->isChecked());
            searchApproved();
        });
    // Connected after both pages are added: the first addTab already emits currentChanged, and a
    // search at that point would read dates and combos that FormActivate has not filled yet.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) { i == 0 ? searchPending() : searchApproved(); });
}

void TF_Fyjsr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Returning from a dialog of its own is no new activation.
    if (!event->spontaneous())
        FormActivate();
}

void TF_Fyjsr::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        tabs->currentIndex() == 0 ? searchPending() : searchApproved();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sets the period from the first of this month to today and reloads the filter combos. This comes
// before the two searches at the end, which read those fields.
void TF_Fyjsr::FormActivate()
{
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {tdate11, tdate21})
        d->setDate(QDate(today.year(), today.month(), 1));
    for (QDateEdit* d : {tdate12, tdate22})
        d->setDate(today);
    for (QComboBox* c : {comFylx1, comFylx2})
        fillComboSn(c, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QStringLiteral("fy_lx"), QStringLiteral("id"), kAllTypes);
    for (QComboBox* c : {comDept1, comDept2})
        fillComboSn(c, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"), QStringLiteral("id"), kAllDepts);
    // One right governs both approving and taking back. The click slots test the enabled state of
    // the buttons again, so that state has to follow the right, and the menu actions are kept in
    // step.
    const bool may = checkRight(QStringLiteral("rcgl"), 12);
    btnCheck->setEnabled(may);
    btnUnCheck->setEnabled(may);
    m_menu1->actions().first()->setEnabled(may);
    m_menu2->actions().first()->setEnabled(may);
    // setChecked emits no clicked signal, so the two grids are switched by hand.
    rbDetail->setChecked(true);
    grid2->show();
    grid3->hide();
    // The statistics tab is set up in detail mode; the window opens on the waiting entries.
    const QSignalBlocker block(tabs);
    // The tab widget's signals are blocked here, so the change starts no search of its own and
    // each list is queried once below.
    tabs->setCurrentIndex(0);
    searchApproved();
    searchPending();
}

void TF_Fyjsr::searchPending()
{
    run(Q_Fysr2, fyjsrPendingSql({day(tdate11), day(tdate12), comboCode(comFylx1), comboCode(comDept1)}), this);
    setCaptions(Q_Fysr2, grid1, kPendingCaptions);
    // setCaptions shows every captioned column again, so the account name has to be hidden after
    // each search, not once at construction.
    grid1->view()->setColumnHidden(8, true);
}

// Refreshes only the view that is chosen. Detail and summary have separate models, so the other
// one keeps its earlier rows until its radio button is clicked, which searches again.
void TF_Fyjsr::searchApproved()
{
    const FyjsrFilter f{day(tdate21), day(tdate22), comboCode(comFylx2), comboCode(comDept2)};
    if (rbSummary->isChecked()) {
        run(Q_DhxsHZ, fyjsrSummarySql(f), this);
        setCaptions(Q_DhxsHZ, grid3, {QStringLiteral("部门名称"), QStringLiteral("项目名称"), QStringLiteral("总金额"), QStringLiteral("附加说明")});
        return;
    }
    run(Q_Fysr1, fyjsrDetailSql(f), this);
    setCaptions(Q_Fysr1, grid2, kDetailCaptions);
    grid2->view()->setColumnHidden(8, true);
}

// Success is silent, and so is a failure that brings no message.
void TF_Fyjsr::told(const FinanceOutcome& o)
{
    if (!o.ok && !o.message.isEmpty())
        Prompt::info(o.message, Prompt::kSystemTitle, this);
}

// d refers to the member itself, so a new form is stored there and later calls return it. The
// direction is fixed at construction, which is why each direction needs its own form.
TF_Fyjsr_Add* TF_Fyjsr::dialog(bool income)
{
    TF_Fyjsr_Add*& d = income ? m_sr : m_fy;
    if (!d)
        d = new TF_Fyjsr_Add(this, income);
    return d;
}

void TF_Fyjsr::btnAddClick(bool income)
{
    // Approval on saving happens inside the save, by the number it drew.
    TF_Fyjsr_Add* d = dialog(income);
    d->openOn(0);
    runFinanceDialog(*d);
    searchPending();
}

void TF_Fyjsr::btnModiClick()
{
    if (Q_Fysr2.rowCount() == 0)
        return;
    // Kind 1 opens the expense form and kind 2 the income form. A row of another kind has no form
    // and is left alone.
    const QString flag = cellText(Q_Fysr2, grid1, kFlag);
    if (flag != QLatin1String("1") && flag != QLatin1String("2"))
        return;
    TF_Fyjsr_Add* d = dialog(flag == QLatin1String("2"));
    d->openOn(cellText(Q_Fysr2, grid1, kId).toLongLong());
    runFinanceDialog(*d);
    searchPending();
}

void TF_Fyjsr::btnDeleClick()
{
    if (Q_Fysr2.rowCount() == 0 || cellText(Q_Fysr2, grid1, kFlag).isEmpty())
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该信息吗！"), Prompt::kInfoTitle, this))
        return;
    told(deleteFyjsr(cellText(Q_Fysr2, grid1, kDjh)));
    searchPending();
}

void TF_Fyjsr::btnCheckClick()
{
    // The button's enabled state stands for the right, so the test also covers calls that do not
    // come from the button.
    if (Q_Fysr2.rowCount() == 0 || !btnCheck->isEnabled())
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要审核当前信息吗！"), Prompt::kInfoTitle, this))
        return;
    told(approveFyjsr(cellText(Q_Fysr2, grid1, kDjh)));
    searchPending();
}

// Works on the detail list only, since the summary has no row for a single entry. A row must also
// be of kind 1 or 2, and the entry is passed on by its number, not its id.
void TF_Fyjsr::btnUnCheckClick()
{
    if (rbSummary->isChecked() || Q_Fysr1.rowCount() == 0 || !btnUnCheck->isEnabled())
        return;
    const QString flag = cellText(Q_Fysr1, grid2, kFlag);
    if (flag != QLatin1String("1") && flag != QLatin1String("2"))
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要取消审核当前信息吗！"), Prompt::kInfoTitle, this))
        return;
    told(reverseFyjsr(cellText(Q_Fysr1, grid2, kDjh)));
    searchApproved();
}

// Looks the voucher up by row id from the grid of the current tab. The summary is refused because
// its rows are totals, and an empty result from fyjsrVoucherOf previews nothing.
void TF_Fyjsr::btnVoucherClick()
{
    qint64 id = 0;
    if (tabs->currentIndex() == 0) {
        if (Q_Fysr2.rowCount() == 0)
            return;
        id = cellText(Q_Fysr2, grid1, kId).toLongLong();
    } else {
        if (rbSummary->isChecked() || Q_Fysr1.rowCount() == 0)
            return;
        id = cellText(Q_Fysr1, grid2, kId).toLongLong();
    }
    const auto values = fyjsrVoucherOf(id);
    if (!values.isEmpty())
        printVoucher(values, this);
}

void TF_Fyjsr::btnPrintClick()
{
    // Captions and fields are paired by position. The {1} in the calls below points into these
    // lists, not into the grid columns: index 1 is fy_je, the amount.
    const QStringList detailFields = {"fy_rq", "fy_je", "u_name", "fy_note", "a_name", "de_name", "fy_sc"};
    const QStringList detailCaptions = {"日期", "金额", "经办人", "备注", "操作员", "部门", "摘要"};
    auto period = [](QDateEdit* a, QDateEdit* b) { return QStringLiteral("统计日期：") + quotedDay(a) + QStringLiteral(" 至 ") + quotedDay(b); };
    if (tabs->currentIndex() == 0) {
        if (Q_Fysr2.rowCount() == 0)
            return;
        previewList(this, QStringLiteral("待审核费用及收入明细表"), period(tdate11, tdate12), detailCaptions, detailFields, {1},
                    QStringLiteral("金额合计：[sum(data.fy_je)]"), Q_Fysr2);
    } else if (rbDetail->isChecked()) {
        if (Q_Fysr1.rowCount() == 0)
            return;
        previewList(this, QStringLiteral("费用及收入明细表"), period(tdate21, tdate22), detailCaptions, detailFields, {1},
                    QStringLiteral("金额合计：[sum(data.fy_je)]"), Q_Fysr1);
    } else {
        if (Q_DhxsHZ.rowCount() == 0)
            return;
        // The columns are picked by field name, so their order may differ from the grid, where the
        // department comes first. Index 1 is again the amount, here fyje.
        previewList(this, QStringLiteral("费用及收入统计表"), period(tdate21, tdate22), {"类别名称", "总金额", "部门名称", "附加说明"},
                    {"fy_lx", "fyje", "de_name", "fy_note"}, {1}, QStringLiteral("金额合计：[sum(data.fyje)]"), Q_DhxsHZ);
    }
}

void TF_Fyjsr::btnExportClick()
{
    // The grid follows the tab first and the radio buttons second; an empty grid is not exported.
    DataGrid* g = tabs->currentIndex() == 0 ? grid1 : rbSummary->isChecked() ? grid3 : grid2;
    if (g->recordCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}
