/*
 * Joins a class tree and a goods grid in one dialog, with load() as the single place that runs the
 * goods query. A click on a class loads by class code without a key, and typing in the goods box
 * loads by key without a class, so the two filters are not combined. The class search box only
 * moves the tree's current item and leaves the grid as it is. Each showing passes through
 * FormActivate, which empties both boxes, refills the tree and loads the unfiltered list.
 */
#include "stock/spcx.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/classtree.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/kccxrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The same list goes to the grid's set-up, to its reapplication after each query and to the
// rights, so a change here reaches all three. g_jj alone carries S::Cost.
const QList<GridColumn> kColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150},  {"gc_name", "商品类别", K::Text, 80},
    {"dw_name", "单位", K::Text, 45},     {"gg_name", "产品规格", K::Text, 90},  {"g_bzq", "保质期", K::Text, 50},
    {"g_zdkc", "最低库存", K::Quantity, 70}, {"g_jy", "禁用", K::Text, 40},     {"g_tjsp", "特价商品", K::Text, 60},
    {"g_jj", "预设进价", K::Amount, 70, S::Cost}, {"g_sj", "预设售价", K::Amount, 70}, {"g_jm", "名称简码", K::Text, 70},
    {"g_sptm", "商品条码", K::Text, 100}, {"g_clxs", "拆零系数", K::Text, 60}, {"g_sccs", "生产厂商", K::Text, 150},
    {"g_bz", "备注", K::Text, 100},       {"id", "id", K::Hidden},
};

// Searches all levels of the tree for an item whose text is exactly `name`. Of several equal names
// the first one found is taken; null when there is none.
QTreeWidgetItem* findByName(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Opens the item and then its whole subtree by recursion. The item is dereferenced at once, so
// callers test for null first.
void expandAll(QTreeWidgetItem* item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandAll(item->child(i));
}

}  // namespace

TF_Spcx::TF_Spcx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spcx"));
    setWindowTitle(QStringLiteral("商品查询"));
    resize(1100, 650);
    pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("商品基本信息查询"));

    auto* left = new QGroupBox(QStringLiteral("商品类别"), page);
    tname = makeEdit(left, "tname", 32, isSwallowedKey);
    btnSearch = makeButton(left, "btnSearch", QStringLiteral("查找"));
    DBTreeView = new QTreeWidget(left);
    DBTreeView->setHeaderHidden(true);
    auto* ll = new QVBoxLayout(left);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("类别名称："), left));
    find->addWidget(tname, 1);
    find->addWidget(btnSearch);
    ll->addLayout(find);
    ll->addWidget(DBTreeView, 1);

    auto* right = new QGroupBox(QStringLiteral("商品列表"), page);
    tkey2 = makeEdit(right, "tkey2", 50, isSwallowedKey);
    tkey2->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnSearch2 = makeButton(right, "btnSearch2", QStringLiteral("查询"));
    btn_Exit = makeButton(right, "btn_Exit", QStringLiteral("退出(Esc)"));
    cxGridView = new DataGrid(right);
    cxGridView->setModel(&Q_Goods);
    setupGridColumns(cxGridView, kColumns);
    cxGridView->setSummary(gridColumn(kColumns, "g_name"), DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    cxGridView->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* rl = new QVBoxLayout(right);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询(F6)："), right));
    bar->addWidget(tkey2, 1);
    bar->addWidget(btnSearch2);
    bar->addWidget(btn_Exit);
    rl->addLayout(bar);
    rl->addWidget(cxGridView, 1);

    auto* pl = new QHBoxLayout(page);
    pl->addWidget(left, 1);
    pl->addWidget(right, 3);
    (new QVBoxLayout(this))->addWidget(pages);

    // itemClicked comes from the mouse only. setCurrentItem, as used by findClass and
    // FormActivate, does not raise it, so moving the tree from code loads nothing.
    connect(DBTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { classClicked(item); });
    connect(btnSearch2, &QPushButton::clicked, this, &TF_Spcx::searchGoods);
    // textEdited reports the user's typing but not clear() or setText(), so FormActivate can empty
    // both boxes without starting a search. Each keystroke here runs a new query.
    connect(tkey2, &QLineEdit::textEdited, this, &TF_Spcx::searchGoods);
    connect(tname, &QLineEdit::textEdited, this, [this](const QString& text) { findClass(text.trimmed()); });
    connect(btnSearch, &QPushButton::clicked, this, &TF_Spcx::btnSearchClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Spcx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spcx::keyPressEvent(QKeyEvent* event)
{
    // F6 ends here; other keys go on to QDialog, whose handling of Esc closes the dialog.
    if (event->key() == Qt::Key_F6) {
        tkey2->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Spcx::load(const QString& classSn, const QString& key)
{
    try {
        Q_Goods.setQuery(spcxGoodsQuery(classSn, key));
        // The order is query, columns, rights, repeated on each load, so the rights follow
        // rightCbj as it stands at that moment. When the query throws, both steps are skipped and
        // the message is shown.
        applyGridColumns(cxGridView, &Q_Goods, kColumns);
        applyGridRights(cxGridView, kColumns, GridRights{.cost = rightCbj, .salePrice = true});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Spcx::FormActivate()
{
    pages->setCurrentIndex(0);
    tname->clear();
    tkey2->clear();
    try {
        // A failure here is reported but does not end the method: the null test on the root below
        // covers an empty tree, and the goods list is still loaded.
        fillGoodsClassTree(DBTreeView, true, false);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    if (QTreeWidgetItem* root = DBTreeView->topLevelItem(0)) {
        expandAll(root);
        DBTreeView->setCurrentItem(root);
    }
    // Making the root current raised no click, so the full list has to be asked for explicitly.
    load({}, {});
}

void TF_Spcx::classClicked(QTreeWidgetItem* item)
{
    // The class code travels in the item's UserRole data. Text standing in tkey2 is left there but
    // plays no part in this load.
    if (item)
        load(item->data(0, Qt::UserRole).toString(), {});
}

void TF_Spcx::searchGoods() { load({}, tkey2->text()); }

// Works in two steps: the database turns the typed text into a class name, then the tree is
// searched for that name. Typing "yl" matches mnemonics beginning "YL" or names beginning "yl",
// and the lowest id wins. False also covers empty text, a database error and a name that the tree
// does not hold.
bool TF_Spcx::findClass(const QString& text)
{
    if (text.isEmpty())
        return false;
    QString name;
    try {
        // Mnemonics are matched in either case, as typed pinyin initials are.
        name = getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where (upper(gc_jm) like ? escape '\\' or gc_name like ? "
                                          "escape '\\') and gc_pid<>0 order by id limit 1"),
                           {likePrefix(text.toUpper()), likePrefix(text)});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    QTreeWidgetItem* item = name.isEmpty() ? nullptr : findByName(DBTreeView, name);
    if (!item)
        return false;
    DBTreeView->setCurrentItem(item);
    expandAll(item);
    return true;
}

void TF_Spcx::btnSearchClick()
{
    // An empty box makes findClass return false too, so pressing the button with nothing typed
    // goes to the first class under the root. Without such a class the tree stays where it is.
    if (findClass(tname->text().trimmed()))
        return;
    QTreeWidgetItem* root = DBTreeView->topLevelItem(0);
    if (root && root->childCount() > 0) {
        DBTreeView->setCurrentItem(root->child(0));
        expandAll(root->child(0));
    }
}
