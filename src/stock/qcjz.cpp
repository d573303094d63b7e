/*
 * Runs the opening stock window, with the goods above and the chosen warehouse's stock below.
 * Showing the window calls FormActivate, which fills the warehouse combo and loads both lists; a
 * change of warehouse loads them again. Typing in tKey reloads the upper list at once, while the
 * text in tkey2 waits for the next load of the lower one. Adding and changing share one
 * TF_Qcjz_Add dialog, created on first use, and the lists are read again once it is accepted.
 * m_class narrows the lower list to one class until a search clears it.
 */
#include "stock/qcjz.h"

#include <QBrush>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/combos.h"
#include "core/ui/windowregistry.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/qcjz_add.h"

namespace {

using K = GridColumn::Kind;

// gsn is hidden but has a use: Q_Goods colours a row red when it is filled.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 160}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90}, {"g_sccs", "生产厂商", K::Text, 160}, {"g_jj", "g_jj", K::Hidden},
    {"g_bzq", "g_bzq", K::Hidden},       {"gsn", "gsn", K::Hidden},
};

// Hidden fields are still read by name: ggsn decides the green marking and gc_sn feeds
// showClassClick, so they have to stay in the query.
const QList<GridColumn> kStockColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 160},  {"gc_sn", "gc_sn", K::Hidden},
    {"gc_name", "类别", K::Text, 80},      {"dw_name", "单位", K::Text, 45},      {"gg_name", "产品规格", K::Text, 90},
    {"kc_sl", "库存数量", K::Quantity, 70, true}, {"kc_cbj", "成本价", K::Amount, 70},
    {"t_ph", "生产批号", K::Text, 90},     {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},   {"g_jj", "g_jj", K::Hidden},          {"g_bzq", "g_bzq", K::Hidden},
    {"ggsn", "ggsn", K::Hidden},           {"id", "id", K::Hidden},
};

}  // namespace

MarkedRowsModel::MarkedRowsModel(QString markColumn, QColor colour, QObject* parent)
    : PagedQueryModel(parent), m_column(std::move(markColumn)), m_colour(colour)
{
}

// A column the query does not have, as before the first load, means no mark. Any text counts as
// filled, even "0"; null and empty do not. The base class is asked directly, so the value does not
// pass through the override below.
bool MarkedRowsModel::marked(int row) const
{
    const int c = record().indexOf(m_column);
    return c >= 0 && !PagedQueryModel::data(index(row, c)).toString().isEmpty();
}

QVariant MarkedRowsModel::data(const QModelIndex& index, int role) const
{
    // An empty value for unmarked rows lets the view use its normal text colour.
    if (role == Qt::ForegroundRole && index.isValid())
        return marked(index.row()) ? QVariant(QBrush(m_colour)) : QVariant();
    return PagedQueryModel::data(index, role);
}

// Builds the widgets and connections but loads no data; both lists stay empty until the window is
// shown.
TF_Qcjz::TF_Qcjz(QWidget* parent)
    : QDialog(parent), Q_Goods(QStringLiteral("gsn"), Qt::red), Q_Stock(QStringLiteral("ggsn"), QColor(0, 128, 0))
{
    setObjectName(QStringLiteral("TF_Qcjz"));
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    resize(1000, 660);
    runModal = [](QDialog& d) { return d.exec(); };

    auto* top = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    auto* topLayout = new QVBoxLayout(top);
    tKey = makeEdit(top, "tKey", 64, isSwallowedKey);
    btnAdd = makeButton(top, "btnAdd", QStringLiteral("增加到仓库(F2)"));
    auto* topRow = new QHBoxLayout;
    topRow->addWidget(new QLabel(QStringLiteral("商品编号或名称："), top));
    topRow->addWidget(tKey, 1);
    topRow->addWidget(btnAdd);
    topLayout->addLayout(topRow);
    gridGoods = new DataGrid(top);
    gridGoods->setModel(&Q_Goods);
    setupGridColumns(gridGoods, kGoodsColumns);
    gridGoods->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品合计："));
    topLayout->addWidget(gridGoods, 1);

    auto* bottom = new QGroupBox(QStringLiteral("库存商品"), this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    comCkxx = makeCombo(bottom, "comCkxx");
    tkey2 = makeEdit(bottom, "tkey2", 64, isSwallowedKey);
    btnModi = makeButton(bottom, "btnModi", QStringLiteral("修改数量或成本价(F3)"));
    btnSearch = makeButton(bottom, "btnSearch", QStringLiteral("商品查询(F4)"));
    btnExit = makeButton(bottom, "btnExit", QStringLiteral("退出(Esc)"));
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(new QLabel(QStringLiteral("选择仓库："), bottom));
    bottomRow->addWidget(comCkxx);
    bottomRow->addWidget(new QLabel(QStringLiteral("商品相关信息："), bottom));
    bottomRow->addWidget(tkey2, 1);
    for (QPushButton* b : {btnModi, btnSearch, btnExit})
        bottomRow->addWidget(b);
    bottomLayout->addLayout(bottomRow);
    gridStock = new DataGrid(bottom);
    gridStock->setModel(&Q_Stock);
    gridStock->setToolTip(QStringLiteral("文字为绿色的商品，表示已经发生过业务。"));
    setupGridColumns(gridStock, kStockColumns);
    gridStock->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    bottomLayout->addWidget(gridStock, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top, 1);
    layout->addWidget(bottom, 1);

    stockMenu = new QMenu(this);
    stockMenu->addAction(QStringLiteral("修改数量或成本价(&W)"), this, [this] { btnModiClick(); });
    stockMenu->addAction(QStringLiteral("显示该类别商品(&X)"), this, [this] { showClassClick(); });
    stockMenu->addAction(QStringLiteral("删除该商品(&Y)"), this, [this] { deleteClick(); });
    // searchClick clears the class as well, so with the text gone the whole stock of the warehouse
    // is listed.
    stockMenu->addAction(QStringLiteral("显示所有商品(&Z)"), this, [this] {
        tkey2->clear();
        searchClick();
    });
    gridStock->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table view reports the position relative to its viewport, so it is mapped from there;
    // mapping from the view itself would shift the menu by the headers.
    connect(gridStock->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { stockMenu->popup(gridStock->view()->viewport()->mapToGlobal(p)); });

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { searchClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridGoods->view(), &QTableView::doubleClicked, this, [this] { btnAddClick(); });
    connect(gridStock->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
    connect(tKey, &QLineEdit::textChanged, this, [this] { loadGoods(); });
    connect(comCkxx, &QComboBox::currentIndexChanged, this, [this] { comCkxxChange(); });
}

QString TF_Qcjz::ckSn() const { return getComboSn(comCkxx, comCkxx->currentIndex()); }

// Falls back to the first row when none is current, so callers check rowCount first. A field
// missing from the query gives an empty string.
QString TF_Qcjz::stockValue(const char* field) const
{
    const int row = gridStock->view()->currentIndex().isValid() ? gridStock->view()->currentIndex().row() : 0;
    const int c = Q_Stock.record().indexOf(QLatin1String(field));
    return c < 0 ? QString() : sqlText(Q_Stock.data(Q_Stock.index(row, c)));
}

bool TF_Qcjz::FormActivate()
{
    // Filling the combo and setting its index emit currentIndexChanged. The flag keeps
    // comCkxxChange from loading the lists for a half-filled combo; they are loaded once below.
    m_loading = true;
    fillComboSn(comCkxx, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
    comCkxx->setCurrentIndex(comCkxx->count() > 0 ? 0 : -1);
    m_loading = false;
    // Opening stock needs a warehouse to belong to. The warehouse window is offered, and deleted
    // here after use, but the result is false even if one was added in it.
    if (comCkxx->count() == 0) {
        Prompt::info(QStringLiteral("没有仓库信息，需要先添加仓库信息！"), Prompt::kSystemTitle, this);
        if (QDialog* w = createWindow(QStringLiteral("TF_Ckgl"), this)) {
            runModal(*w);
            delete w;
        }
        return false;
    }
    // A class chosen during an earlier showing must not narrow the fresh list.
    m_class.clear();
    loadGoods();
    loadStock();
    return true;
}

// The search text and the class stay in force, so the same selection is shown for the new
// warehouse.
void TF_Qcjz::comCkxxChange()
{
    if (m_loading)
        return;
    loadGoods();
    loadStock();
}

// Depends on the warehouse as well as on the key, because the red marks tell what that warehouse
// already stocks.
void TF_Qcjz::loadGoods()
{
    Q_Goods.setQuery(openingGoodsQuery(ckSn(), tKey->text()));
    applyGridColumns(gridGoods, &Q_Goods, kGoodsColumns);
}

void TF_Qcjz::loadStock()
{
    Q_Stock.setQuery(openingStockQuery(ckSn(), tkey2->text(), m_class));
    applyGridColumns(gridStock, &Q_Stock, kStockColumns);
}

void TF_Qcjz::btnAddClick()
{
    if (Q_Goods.rowCount() == 0)
        return;
    // Without a current row the first one is taken, so the button works right after a search.
    const int row = gridGoods->view()->currentIndex().isValid() ? gridGoods->view()->currentIndex().row() : 0;
    // Read by position: openingGoodsQuery has to return the goods code as its first column.
    const QString gSn = sqlText(Q_Goods.data(Q_Goods.index(row, 0)));
    // Asks the database instead of the red mark, since the list may have been loaded before
    // another workstation added the goods.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn()}).isValid()) {
        Prompt::info(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"), Prompt::kSystemTitle, this);
        return;
    }
    // Created once and owned by this window; the openFor methods set it up for each use.
    if (!addDialog)
        addDialog = new TF_Qcjz_Add(this);
    addDialog->openForAdd(gSn, ckSn(), comCkxx->currentText());
    // Both lists change: the goods turns red above and appears below. After a cancel nothing was
    // saved, so neither is read again.
    if (runModal(*addDialog) == QDialog::Accepted) {
        loadGoods();
        loadStock();
    }
}

void TF_Qcjz::btnModiClick()
{
    if (Q_Stock.rowCount() == 0)
        return;
    const QString gSn = stockValue("g_sn");
    // Checked afresh at the click, for this goods in this warehouse; the green colour may be older
    // than the latest business.
    if (openingHadBusiness(gSn, ckSn())) {
        Prompt::info(QStringLiteral("该商品发生过业务，不能修改建账信息！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!addDialog)
        addDialog = new TF_Qcjz_Add(this);
    addDialog->openForChange(gSn, ckSn(), comCkxx->currentText(), stockValue("kc_sl").toDouble(), stockValue("t_ph"),
                             stockValue("t_mjph"), stockValue("t_scrq"), stockValue("t_yxq"));
    // The goods was already stocked, so its mark above stays the same and the lower list alone is
    // reloaded.
    if (runModal(*addDialog) == QDialog::Accepted)
        loadStock();
}

// Unlike btnModiClick this does not ask openingHadBusiness; the warning leaves that check to the
// user.
void TF_Qcjz::deleteClick()
{
    if (Q_Stock.rowCount() == 0)
        return;
    if (!Prompt::yesNoNoFirst(QStringLiteral("您在删除之前请确认该商品没有发生过：\r\n\r\n进货、销售、拆分捆绑、报损报溢、调拨、等任何业务，\r\n\r\n"
                                             "否则将会导致数据不准确！\r\n\r\n请您慎重使用！"),
                              Prompt::kInfoTitle, this))
        return;
    try {
        deleteOpening(stockValue("g_sn"), ckSn());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Reloaded after a failure too, so the lists show what the database really holds.
    loadGoods();
    loadStock();
}

void TF_Qcjz::searchClick()
{
    m_class.clear();
    loadStock();
}

void TF_Qcjz::showClassClick()
{
    if (Q_Stock.rowCount() == 0)
        return;
    // Taken before loadStock replaces the rows it is read from.
    const QString cls = stockValue("gc_sn");
    // Old search text would otherwise narrow the class further.
    tkey2->clear();
    m_class = cls;
    loadStock();
}

void TF_Qcjz::keyPressEvent(QKeyEvent* event)
{
    // The keys go through click(), so they take the same path as the mouse and do nothing while a
    // button is disabled. Keys not listed keep the dialog's usual handling.
    switch (event->key()) {
    case Qt::Key_F2: btnAdd->click(); return;
    case Qt::Key_F3: btnModi->click(); return;
    case Qt::Key_F4: btnSearch->click(); return;
    case Qt::Key_Escape: btnExit->click(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// The lists are loaded anew at each showing. The reject is put off to the event loop, so the
// window is not closed while it is still handling its own show event.
void TF_Qcjz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a warehouse the warehouse window was shown instead; this one closes.
    if (!FormActivate())
        QTimer::singleShot(0, this, &QDialog::reject);
}
