/*
 * Collects the conditions for a stock search and turns them into a StockListQuery. FormActivate
 * resets the inputs and loads the warehouses and suppliers, so it has to run before the dialog is
 * used. The supplier comes from a panel inside the dialog whose grid reads Q_Ghsxx: typing refills
 * that model, and picking a row stores the code in ghsSn. query() reads the live widgets, so the
 * dialog must still exist when it is called.
 */
#include "stock/kccx_cx.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "platform/grid.h"

namespace {

const QList<GridColumn> kSupplierColumns = {
    {QStringLiteral("编号"), GridColumn::Text, 70},
    {QStringLiteral("供货商名称"), GridColumn::Text, 220},
};

}  // namespace

TF_Kccx_Cx::TF_Kccx_Cx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Cx"));
    setWindowTitle(QStringLiteral("查找"));
    resize(420, 260);
    comCk = makeCombo(this, "comCk");
    tGhs = makeEdit(this, "tGhs", 64, isSwallowedKey);
    btnGhs = makeButton(this, "btnGhs", QStringLiteral("..."));
    btnGhs->setFixedWidth(28);
    comKc = makeCombo(this, "comKc");
    comKc->addItems({QString(), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")});
    tkc = makeEdit(this, "tkc", 12);
    // A whole number only: anything else cannot be typed.
    tkc->setValidator(new QIntValidator(-999999999, 999999999, tkc));

    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("仓库名称："), comCk, 2);
    form->addWidget(new QLabel(QStringLiteral("查询此供货商所供商品的供货情况"), this), 1, 1, 1, 2);
    addField(form, 2, 0, QStringLiteral("供货商："), fieldRow(this, {tGhs, btnGhs}), 2);
    addField(form, 3, 0, QStringLiteral("库存量："), fieldRow(this, {comKc, tkc}), 2);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &TF_Kccx_Cx::btnOkClick);

    RzPanel_Ghs = new QFrame(this);
    RzPanel_Ghs->setObjectName(QStringLiteral("RzPanel_Ghs"));
    RzPanel_Ghs->setFrameShape(QFrame::Box);
    RzPanel_Ghs->setAutoFillBackground(true);
    ghsGrid = new DataGrid(RzPanel_Ghs);
    ghsGrid->setModel(&Q_Ghsxx);
    setupGridColumns(ghsGrid, kSupplierColumns);
    ghsGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* panelOk = makeButton(RzPanel_Ghs, "btnGhsOk", QStringLiteral("确定"));
    auto* panelExit = makeButton(RzPanel_Ghs, "btnGhsExit", QStringLiteral("退出"));
    auto* pl = new QVBoxLayout(RzPanel_Ghs);
    pl->addWidget(ghsGrid, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch(1);
    pb->addWidget(panelOk);
    pb->addWidget(panelExit);
    pl->addLayout(pb);
    RzPanel_Ghs->resize(360, 200);
    RzPanel_Ghs->hide();
    connect(panelOk, &QPushButton::clicked, this, &TF_Kccx_Cx::chooseSupplier);
    connect(panelExit, &QPushButton::clicked, RzPanel_Ghs, &QWidget::hide);
    connect(ghsGrid->view(), &QAbstractItemView::doubleClicked, this, &TF_Kccx_Cx::chooseSupplier);
    connect(btnGhs, &QPushButton::clicked, this, [this] {
        // The panel is a child of the dialog, so the lower left corner of tGhs is mapped to dialog
        // coordinates. The list is shown as last loaded; nothing is queried here.
        RzPanel_Ghs->move(tGhs->mapTo(this, QPoint(0, tGhs->height())));
        RzPanel_Ghs->show();
        RzPanel_Ghs->raise();
    });
    // textEdited fires for typing but not for setText or clear. chooseSupplier can therefore write
    // the name into tGhs without filtering again and reopening the panel it is about to hide.
    connect(tGhs, &QLineEdit::textEdited, this, &TF_Kccx_Cx::filterSuppliers);
}

void TF_Kccx_Cx::FormActivate()
{
    confirmed = false;
    ghsSn.clear();
    tGhs->clear();
    tkc->clear();
    comKc->setCurrentIndex(0);
    RzPanel_Ghs->hide();
    fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    // An empty text loads all suppliers and leaves the panel hidden, so btnGhs has a full list to
    // show before anything is typed.
    filterSuppliers({});
    tGhs->setFocus();
}

void TF_Kccx_Cx::filterSuppliers(const QString& text)
{
    QString where;
    QVariantList params;
    // The key and the columns are both upper-cased, so case does not matter: " ab " becomes "AB".
    // The one key is bound three times, once for each placeholder in the where clause.
    const QString key = text.trimmed().toUpper();
    if (!key.isEmpty()) {
        where = QStringLiteral(" where upper(coalesce(ghs_name,'')) like ? escape '\\' or upper(coalesce(ghs_jm,'')) like ? "
                               "escape '\\' or upper(coalesce(ghs_sn,'')) like ? escape '\\'");
        params << likeContains(key) << likeContains(key) << likeContains(key);
    }
    openQuery(Q_Ghsxx, QStringLiteral("select ghs_sn, ghs_name from jxc_ghsxx") + where + QStringLiteral(" order by ghs_sn"), params);
    applyGridColumns(ghsGrid, &Q_Ghsxx, kSupplierColumns);
    if (!text.isEmpty()) {
        RzPanel_Ghs->move(tGhs->mapTo(this, QPoint(0, tGhs->height())));
        RzPanel_Ghs->show();
        RzPanel_Ghs->raise();
    }
}

void TF_Kccx_Cx::chooseSupplier()
{
    // Without a current row the index is invalid and row() is -1; the panel then stays open and
    // the earlier choice stands.
    const int row = ghsGrid->view()->currentIndex().row();
    if (row < 0)
        return;
    // Columns 0 and 1 are ghs_sn and ghs_name, in the order of the select in filterSuppliers.
    // Changing that select means changing these numbers.
    ghsSn = Q_Ghsxx.data(Q_Ghsxx.index(row, 0)).toString();
    tGhs->setText(Q_Ghsxx.data(Q_Ghsxx.index(row, 1)).toString());
    RzPanel_Ghs->hide();
}

void TF_Kccx_Cx::btnOkClick()
{
    // Set before accept(), so that code reacting to the dialog's closing already sees it.
    confirmed = true;
    accept();
}

StockListQuery TF_Kccx_Cx::query() const
{
    const QString comparison = tkc->text().trimmed().isEmpty() ? QString() : comKc->currentText();
    return kccxSearchQuery(getComboSn(comCk, comCk->currentIndex()), ghsSn, comparison, tkc->text().toDouble());
}
