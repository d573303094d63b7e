#include "purchase/importsource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

QList<GridColumn> sourceColumns(const QString& amount)
{
    return {{QStringLiteral("单据号"), GridColumn::Text, 110},
            {QStringLiteral("供货商名称"), GridColumn::Text, 160},
            {QStringLiteral("开单日期"), GridColumn::Text, 85},
            {QStringLiteral("入库仓库"), GridColumn::Text, 90},
            {amount, GridColumn::Amount, 90, true},
            {QStringLiteral("审核人"), GridColumn::Text, 70},
            {QStringLiteral("审核时间"), GridColumn::Text, 85},
            {QStringLiteral("经办人"), GridColumn::Text, 70},
            {QStringLiteral("操作员"), GridColumn::Text, 70},
            {QStringLiteral("备注"), GridColumn::Text, 160}};
}

const QList<GridColumn>& lineColumns()
{
    static const QList<GridColumn> columns = {{QStringLiteral("商品编号"), GridColumn::Text, 80},
                                              {QStringLiteral("商品名称"), GridColumn::Text, 150},
                                              {QStringLiteral("单位"), GridColumn::Text, 45},
                                              {QStringLiteral("产品规格"), GridColumn::Text, 90},
                                              {QStringLiteral("药剂类型"), GridColumn::Text, 70},
                                              {QStringLiteral("数量"), GridColumn::Quantity, 70, true},
                                              {QStringLiteral("单价"), GridColumn::Amount, 70},
                                              {QStringLiteral("折扣"), GridColumn::Rate, 50},
                                              {QStringLiteral("金额"), GridColumn::Amount, 80, true},
                                              {QStringLiteral("税率"), GridColumn::Rate, 50},
                                              {QStringLiteral("含税单价"), GridColumn::Amount, 70},
                                              {QStringLiteral("税额"), GridColumn::Amount, 70, true},
                                              {QStringLiteral("总金额"), GridColumn::Amount, 80, true}};
    return columns;
}

}  // namespace

ImportSourceDialog::ImportSourceDialog(const QString& caption, QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(caption);
    resize(900, 600);
    auto* body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("收货仓库："), this));
    comCk = makeCombo(this, "comCk");
    comCk->setMinimumWidth(130);
    top->addWidget(comCk);
    top->addWidget(new QLabel(QStringLiteral("供货商/单据号："), this));
    tkey = makeEdit(this, "tkey", 32, isSwallowedKey);
    top->addWidget(tkey, 1);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnOK, btnExport, btnExit})
        top->addWidget(b);
    body->addLayout(top);

    gridDj = new DataGrid(this);
    gridDj->setObjectName(QStringLiteral("gridDj"));
    gridDj->setModel(&Q_Dj);
    gridDj->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDj->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDj->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(gridDj, 3);

    auto* detail = new QHBoxLayout;
    ldetail = new QLabel(QStringLiteral("单据的详细信息："), this);
    ldjh = new QLabel(this);
    ldjh->setObjectName(QStringLiteral("ldjh"));
    ldjh->setStyleSheet(QStringLiteral("color:#c00000;"));
    detail->addWidget(ldetail);
    detail->addWidget(ldjh, 1);
    body->addLayout(detail);

    gridSp = new DataGrid(this);
    gridSp->setObjectName(QStringLiteral("gridSp"));
    gridSp->setModel(&Q_Sp);
    gridSp->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setupGridColumns(gridSp, lineColumns());
    body->addWidget(gridSp, 2);
    setLayout(body);

    // Keys: F2 searches, Esc leaves; "确定" has no key of its own.
    setOkCancelButtons(nullptr, btnExit);
    bindKey(Qt::Key_F2, btnSearch);
    auto guarded = [this](const std::function<void()>& work) {
        try {
            work();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    };
    connect(btnSearch, &QPushButton::clicked, this, [=, this] { guarded([this] { search(); }); });
    connect(btnOK, &QPushButton::clicked, this, [=, this] { guarded([this] { btnOKClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [=, this] { guarded([this] { btnExportClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridDj->view(), &QTableView::clicked, this, [=, this] { guarded([this] { showLines(); }); });
    connect(gridDj->view(), &QTableView::doubleClicked, this, [=, this] { guarded([this] { btnOKClick(); }); });
}

void ImportSourceDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    try {
        FormActivate();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void ImportSourceDialog::FormActivate()
{
    if (!m_columnsSet) {
        setupGridColumns(gridDj, sourceColumns(amountCaption()));
        m_columnsSet = true;
    }
    fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    tkey->clear();
    result = {};
    search();
}

void ImportSourceDialog::search()
{
    QVariantList params;
    const QString ck = comCk->currentIndex() >= 0 ? getComboSn(comCk, comCk->currentIndex()) : QStringLiteral("-1");
    openQuery(Q_Dj, importSourcesSql(importKind(), ck, tkey->text(), &params), params);
    applyGridColumns(gridDj, &Q_Dj, sourceColumns(amountCaption()));
    if (Q_Dj.rowCount() > 0)
        gridDj->view()->selectRow(0);
    showLines();
}

QString ImportSourceDialog::selectedSource() const
{
    if (Q_Dj.rowCount() == 0)
        return {};
    const QModelIndex i = gridDj->view()->currentIndex();
    return sqlText(Q_Dj.data(Q_Dj.index(i.isValid() ? i.row() : 0, 0), Qt::EditRole));
}

void ImportSourceDialog::selectSource(const QString& number)
{
    for (int r = 0; r < Q_Dj.rowCount(); ++r)
        if (sqlText(Q_Dj.data(Q_Dj.index(r, 0), Qt::EditRole)) == number) {
            gridDj->view()->selectRow(r);
            gridDj->view()->setCurrentIndex(Q_Dj.index(r, 0));
        }
    showLines();
}

void ImportSourceDialog::showLines()
{
    const QString source = selectedSource();
    if (source.isEmpty()) {
        Q_Sp.clear();
        ldjh->clear();
        return;
    }
    const QModelIndex i = gridDj->view()->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    ldjh->setText(source + QStringLiteral(" ") + sqlText(Q_Dj.data(Q_Dj.index(row, 3), Qt::EditRole)));
    QVariantList params;
    openQuery(Q_Sp, importLinesSql(importKind(), source, &params), params);
    applyGridColumns(gridSp, &Q_Sp, lineColumns());
}

bool ImportSourceDialog::btnOKClick()
{
    const QString source = selectedSource();
    if (source.isEmpty())
        return false;
    result = importSource(importKind(), source, handOff.djh, handOff.date);
    Q_Dj.clear();
    Q_Sp.clear();
    accept();
    return true;
}

bool ImportSourceDialog::btnExportClick()
{
    if (Q_Dj.rowCount() == 0)
        return false;
    return gridDj->exportToExcel(windowTitle(), this);
}

TF_Cgd_Import::TF_Cgd_Import(QWidget* parent) : ImportSourceDialog(QStringLiteral("导入采购计划单"), parent)
{
    setObjectName(QStringLiteral("TF_Cgd_Import"));
}

ImportKind TF_Cgd_Import::importKind() const
{
    return modeFlag == QLatin1String("cgd") ? ImportKind::PlanToOrder : ImportKind::PlanToReceipt;
}

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent) : ImportSourceDialog(QStringLiteral("导入采购订单"), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Import"));
}
