/*
 * Two dialogs that gather the conditions of an advanced document search and run no search
 * themselves. Showing the search dialog resets its fields; the class panel and the partner picker
 * then fill two of them, and the search button sets `dlgResult` before closing, after which the
 * opener reads `conditions()`. The picker is a child dialog that queries suppliers or customers on
 * each keystroke and writes the chosen name straight into the search's partner box. One `Partner`
 * value, fixed at construction, decides labels, columns and SQL in both.
 */
#include "purchase/cgth_zdth_search.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ui/classtree.h"
#include "core/comm.h"
#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

// Serves both as the first entry of the operator box and as the text `conditions()` compares with.
// If the two differed, the label itself would be passed on as an operator's name.
const QString kAllOperators = QStringLiteral("所有操作员");

// Matched by position to the supplier select in `filter()`, so a column added or moved here must
// change there too. The name has to stay second, because `btnOKClick` reads column 1.
const QList<GridColumn> kSupplierColumns = {
    {QStringLiteral("编号"), GridColumn::Text, 60},          {QStringLiteral("供货商名称"), GridColumn::Text, 160},
    {QStringLiteral("联系人"), GridColumn::Text, 60},        {QStringLiteral("联系电话"), GridColumn::Text, 90},
    {QStringLiteral("联系地址"), GridColumn::Text, 140},     {QStringLiteral("供货商类型"), GridColumn::Text, 80},
    {QStringLiteral("所属地区"), GridColumn::Text, 70},      {QStringLiteral("我方应付金额"), GridColumn::Amount, 90},
    {QStringLiteral("默认供货商"), GridColumn::Text, 70},    {QStringLiteral("禁用"), GridColumn::Text, 45},
    {QStringLiteral("备注"), GridColumn::Text, 120},
};

// Follows the customer select in `filter()` by position: the code must stay first for
// `btnModiClick` and the name second for `btnOKClick`.
const QList<GridColumn> kCustomerColumns = {
    {QStringLiteral("客户编号"), GridColumn::Text, 70},      {QStringLiteral("客户名称"), GridColumn::Text, 180},
    {QStringLiteral("联系人"), GridColumn::Text, 70},        {QStringLiteral("联系电话"), GridColumn::Text, 100},
    {QStringLiteral("联系地址"), GridColumn::Text, 200},
};

bool forCustomers(const TF_Cgth_Zdth_Search* s) { return s->partner() == TF_Cgth_Zdth_Search::Partner::Customer; }

// Runs work started by a signal or a show event and reports a database error in a message box over
// `w`. Qt does not support exceptions passing through its event loop, so they have to end here.
// Only `DbError` is caught; other exceptions go on.
void guard(QWidget* w, const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, w);
    }
}

}  // namespace

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(QWidget* parent, Partner partner) : KeyedDialog(parent), m_partner(partner)
{
    setObjectName(partner == Partner::Customer ? QStringLiteral("TF_Xsth_Search") : QStringLiteral("TF_Cgth_Zdth_Search"));
    setWindowTitle(QStringLiteral("高级查询"));
    runModal = [](QDialog& d) { return d.exec(); };

    auto* form = new QGridLayout;
    tghs = makeEdit(this, "tghs", 64, isSwallowedKey);
    btnGhs = makeButton(this, "btnGhs", QStringLiteral("…"));
    btnGhs->setFixedWidth(28);
    addField(form, 0, 0, partner == Partner::Customer ? QStringLiteral("客户名称：") : QStringLiteral("供  货  商："),
             fieldRow(this, {tghs, btnGhs}), 3);
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    addField(form, 1, 0, QStringLiteral("开单日期："), tdate1);
    addField(form, 1, 1, QStringLiteral("至："), tdate2);
    comCk = makeCombo(this, "comCk");
    addField(form, 2, 0, QStringLiteral("仓库名称："), comCk, 3);
    comAdmin = makeCombo(this, "comAdmin");
    addField(form, 3, 0, QStringLiteral("操  作  员："), comAdmin, 3);
    tsplb = makeEdit(this, "tsplb", 64, isSwallowedKey);
    // Typing is barred so that the text can't drift from `classSn`: `chooseClass` sets the two
    // together and `FormActivate` clears both.
    tsplb->setReadOnly(true);
    tsplb->installEventFilter(this);
    addField(form, 4, 0, QStringLiteral("商品类别："), tsplb, 3);

    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSearch, btnExit);

    // The class panel floats over the dialog below the class box.
    panelClass = new QFrame(this);
    panelClass->setObjectName(QStringLiteral("panelClass"));
    panelClass->setFrameShape(QFrame::Box);
    panelClass->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(panelClass);
    treeClass = new QTreeWidget(panelClass);
    treeClass->setObjectName(QStringLiteral("treeClass"));
    treeClass->setHeaderHidden(true);
    pv->addWidget(treeClass);
    auto* pb = new QHBoxLayout;
    btnClassOK = makeButton(panelClass, "btnClassOK", QStringLiteral("确定"));
    btnClassExit = makeButton(panelClass, "btnClassExit", QStringLiteral("退出"));
    pb->addStretch();
    pb->addWidget(btnClassOK);
    pb->addWidget(btnClassExit);
    pv->addLayout(pb);
    panelClass->hide();

    // Needs no `guard`, since confirming touches no database.
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnGhs, &QPushButton::clicked, this, [this] { guard(this, [this] { btnGhsClick(); }); });
    connect(btnClassOK, &QPushButton::clicked, this, [this] { chooseClass(); });
    connect(btnClassExit, &QPushButton::clicked, panelClass, &QWidget::hide);
    connect(treeClass, &QTreeWidget::itemDoubleClicked, this, [this] { chooseClass(); });
    connect(treeClass, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // The chosen node stands out in bold red.
        for (QTreeWidgetItem* item : {before, now}) {
            // Either item can be null: there is no previous one at the first selection and no
            // current one when the tree is emptied.
            if (!item)
                continue;
            QFont f = item->font(0);
            f.setBold(item == now);
            item->setFont(0, f);
            item->setForeground(0, item == now ? QColor(Qt::red) : QColor(Qt::black));
        }
    });
}

// The reset hangs on showing and not on construction, so a dialog object that is reused starts
// with fresh lists and empty conditions each time it opens.
void TF_Cgth_Zdth_Search::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    guard(this, [this] { FormActivate(); });
}

// Brings every condition back to its default. The period runs from the first day of last month to
// today: on 15 March it starts on 1 February, and on 10 January on 1 December of the year before,
// as `addMonths` crosses the year.
void TF_Cgth_Zdth_Search::FormActivate()
{
    const QDate today = QDate::currentDate();
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tdate2->setDate(today);
    fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
    fillComboSn(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QStringLiteral("a_sn"), QStringLiteral("id"),
                kAllOperators);
    // With an empty list the index is -1, which `conditions()` turns into an empty warehouse code.
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
    fillGoodsClassTree(treeClass, true, false);
    // Runs after the tree is filled, because the icon depends on the children: a class without any
    // gets the file icon, the others the folder.
    for (QTreeWidgetItemIterator it(treeClass); *it; ++it)
        (*it)->setIcon(0, style()->standardIcon((*it)->childCount() == 0 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    tsplb->clear();
    tghs->clear();
    tghs->setFocus();
    panelClass->hide();
    // Without this, a dialog reopened and left with Esc would still carry the "1" of an earlier
    // search, and the query window would take it as confirmed.
    dlgResult.clear();
    classSn.clear();
}

// The result is set before `accept()`, so it is in place when the modal call returns to the
// opener.
void TF_Cgth_Zdth_Search::btnSearchClick()
{
    dlgResult = QStringLiteral("1");
    accept();
}

void TF_Cgth_Zdth_Search::showClassPanel()
{
    // The dialog is short: the panel covers the fields beside the class box from the top.
    const QPoint at = tsplb->mapTo(this, QPoint(0, 0));
    // Starts at the class box's left edge, is at least 220 wide and leaves 4 pixels free at top
    // and bottom: in a dialog 300 high the panel is 292 high.
    panelClass->setGeometry(at.x(), 4, qMax(tsplb->width(), 220), height() - 8);
    panelClass->raise();
    panelClass->show();
    treeClass->setFocus();
}

// Takes the visible name from the node's text and the code from its user data. With no current
// node the panel just closes and the earlier choice stays.
void TF_Cgth_Zdth_Search::chooseClass()
{
    const QTreeWidgetItem* item = treeClass->currentItem();
    if (item) {
        tsplb->setText(item->text(0));
        classSn = item->data(0, Qt::UserRole).toString();
    }
    panelClass->hide();
}

void TF_Cgth_Zdth_Search::btnGhsClick()
{
    // Created at the first click and kept for later ones; this dialog is its parent and deletes
    // it. Reuse leaves no old filter behind, as the picker's own show event clears and refills it.
    if (!m_ghsSele)
        m_ghsSele = new TF_Cgth_Zdth_Search_GhsSele(this);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_ghsSele->move(origin.x() - 80, origin.y() + 45);
    runModal(*m_ghsSele);
}

TF_Cgth_Zdth_Search::Conditions TF_Cgth_Zdth_Search::conditions() const
{
    Conditions c;
    c.date1 = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.date2 = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.keyword = tghs->text().trimmed();
    // The index is tested first because an empty box has no entry to ask for a code. The code "-1"
    // is turned into an empty one, which stands for all warehouses.
    const QString ck = comCk->currentIndex() >= 0 ? getComboSn(comCk, comCk->currentIndex()) : QString();
    c.ckSn = ck == QLatin1String("-1") ? QString() : ck;
    // Unlike the warehouse, the operator is handed on by the displayed name, not by a code.
    c.operatorName = comAdmin->currentText() == kAllOperators ? QString() : comAdmin->currentText();
    c.classSn = classSn;
    return c;
}

// A press of any mouse button in the class box opens the panel. The event is still passed to the
// base class, whose key handling for the edits relies on the same filter.
bool TF_Cgth_Zdth_Search::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tsplb && event->type() == QEvent::MouseButtonPress)
        showClassPanel();
    return KeyedDialog::eventFilter(watched, event);
}

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(TF_Cgth_Zdth_Search* search) : KeyedDialog(search), m_search(search)
{
    const bool customers = forCustomers(search);
    setObjectName(customers ? QStringLiteral("TF_Xsth_Search_KhSele") : QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"));
    setWindowTitle(customers ? QStringLiteral("选择客户") : QStringLiteral("选择供货商"));
    resize(760, 380);
    auto* body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(customers ? QStringLiteral("查找客户(F2)：") : QStringLiteral("查找供货商(F2)："), this));
    tkey = makeEdit(this, "tkey", 64, isSwallowedKey);
    tkey->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    top->addWidget(tkey, 1);
    body->addLayout(top);
    gridGhs = new DataGrid(this);
    gridGhs->setObjectName(QStringLiteral("gridGhs"));
    gridGhs->setModel(&Q_Ghsxx);
    gridGhs->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridGhs->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    setupGridColumns(gridGhs, customers ? kCustomerColumns : kSupplierColumns);
    body->addWidget(gridGhs, 1);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    // Only customers can be edited from here; for suppliers `btnModi` stays null, which
    // `btnModiClick` tests.
    if (customers) {
        btnModi = makeButton(this, "btnModi", QStringLiteral("修改(F9)"));
        auto* row = new QHBoxLayout;
        row->addWidget(btnModi);
        row->addStretch();
        body->addLayout(row);
        bindKey(Qt::Key_F9, [this] { guard(this, [this] { btnModiClick(); }); });
        connect(btnModi, &QPushButton::clicked, this, [this] { guard(this, [this] { btnModiClick(); }); });
    }
    layOutOkCancel(body, btnOK, btnExit);
    bindKey(Qt::Key_F2, [this] { tkey->setFocus(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(gridGhs->view(), &QTableView::doubleClicked, this, [this] { btnOKClick(); });
    connect(tkey, &QLineEdit::textChanged, this, [this] { guard(this, [this] { filter(); }); });
}

void TF_Cgth_Zdth_Search_GhsSele::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    guard(this, [this] { FormActivate(); });
}

// The blocker keeps `clear()` from starting a query through `textChanged`. The explicit `filter()`
// is needed anyway, since clearing an already empty box emits no signal, and this way the list is
// loaded exactly once.
void TF_Cgth_Zdth_Search_GhsSele::FormActivate()
{
    const QSignalBlocker b(tkey);
    tkey->clear();
    filter();
}

// Rebuilds the list from the typed text. `containsAnyCondition` returns the condition and fills
// `params` with its values, so it has to run before `openQuery`. An empty condition is left out,
// which lists everything.
void TF_Cgth_Zdth_Search_GhsSele::filter()
{
    QVariantList params;
    if (forCustomers(m_search)) {
        const QString found = containsAnyCondition({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                                                    QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")},
                                                   tkey->text().trimmed(), params);
        openQuery(Q_Ghsxx,
                  QStringLiteral("select kh_sn,kh_name,kh_lxr,kh_tele,kh_address from jxc_khxx where kh_forbid=0")
                      + (found.isEmpty() ? QString() : QStringLiteral(" and ") + found) + QStringLiteral(" order by id"),
                  params);
        applyGridColumns(gridGhs, &Q_Ghsxx, kCustomerColumns);
        return;
    }
    // The customer select already has a `where` and joins the search with `and`; this one has
    // none, so the search brings its own `where`. Disabled suppliers are listed too, with a mark
    // in their column.
    const QString found = containsAnyCondition({QStringLiteral("a.ghs_name"), QStringLiteral("a.ghs_jm"), QStringLiteral("a.ghs_sn"),
                                                QStringLiteral("a.ghs_tele"), QStringLiteral("a.ghs_address")},
                                               tkey->text().trimmed(), params);
    openQuery(Q_Ghsxx,
              QStringLiteral("select a.ghs_sn,a.ghs_name,a.ghs_lxr,a.ghs_tele,a.ghs_address,a.gt_name,a.z_name,a.ghs_lwje,"
                             "case when a.ghs_default<>0 then '是' else '' end,case when a.ghs_forbid<>0 then '是' else '' end,"
                             "a.ghs_note from jxc_ghsxx a left join jxc_user b on a.u_sn=b.u_sn")
                  + (found.isEmpty() ? QString() : QStringLiteral(" where ") + found) + QStringLiteral(" order by a.id"),
              params);
    applyGridColumns(gridGhs, &Q_Ghsxx, kSupplierColumns);
}

// Does nothing for suppliers, for an empty list or while no `modifyCustomer` is set. Afterwards
// the query runs again with the same search text, so the edited data shows; a customer who no
// longer matches drops out of the list.
void TF_Cgth_Zdth_Search_GhsSele::btnModiClick()
{
    if (!btnModi || Q_Ghsxx.rowCount() == 0 || !m_search->modifyCustomer)
        return;
    const QModelIndex i = gridGhs->view()->currentIndex();
    m_search->modifyCustomer(sqlText(Q_Ghsxx.data(Q_Ghsxx.index(i.isValid() ? i.row() : 0, 0), Qt::EditRole)));
    filter();
}

// Copies the name of the current row, or of the first row if none is current, so typing a search
// and pressing F5 is enough. An empty list returns false and leaves the picker open.
bool TF_Cgth_Zdth_Search_GhsSele::btnOKClick()
{
    if (Q_Ghsxx.rowCount() == 0)
        return false;
    const QModelIndex i = gridGhs->view()->currentIndex();
    m_search->tghs->setText(sqlText(Q_Ghsxx.data(Q_Ghsxx.index(i.isValid() ? i.row() : 0, 1), Qt::EditRole)));
    accept();
    return true;
}
