/*
 * Builds and runs the dialog for one extra unit of a goods: its name, conversion factor, barcode
 * and prices. The constructor lays out the fields, and prepare() must run before each use, because
 * it stores the mode, context and goods prices that the later steps read. From the mode it either
 * empties the fields or loads one row from the staging or the stored table. While a unit is being
 * staged, a change of factor recomputes every price from the goods prices. Saving collects the
 * fields through input() and passes them to saveGoodsUnit() with the stored mode and context.
 */
#include "masterdata/spxxgl_dw.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "masterdata/dwgl.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {
// Serves both as the extra entry handed to the unit list and as the text the selection handler
// compares with, so the two cannot drift apart.
const QString kNewUnit = QStringLiteral("增加新单位...");
}

TF_Spxxgl_Dw::TF_Spxxgl_Dw(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Dw"));
    setWindowTitle(QStringLiteral("辅助单位设置"));
    setEnterMovesFocus(true);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(8);
    int row = 0;
    // Captures row by reference, so each call moves the shared counter on and the retail price row
    // added by hand below lands after the last one.
    auto add = [&](const QString& label, QWidget* field) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    add(QStringLiteral("单        位："), comDw);
    tZhxs = new QDoubleSpinBox(this);
    tZhxs->setObjectName(QStringLiteral("tZhxs"));
    // With two decimals a factor of one third is held as 0.33, and the prices derived from it use
    // that rounded value.
    tZhxs->setDecimals(2);
    tZhxs->setRange(-999999.99, 999999.99);
    tZhxs->setButtonSymbols(QAbstractSpinBox::NoButtons);
    add(QStringLiteral("转换系数："), tZhxs);
    tSptm = columnEdit(this, "tSptm", QStringLiteral("jxc_goodsdw"), QStringLiteral("g_sptm"));
    add(QStringLiteral("商品条码："), tSptm);
    tJj = goodsMoneyEdit(this, "tJj");
    add(QStringLiteral("预设进价："), tJj);
    tSj = goodsMoneyEdit(this, "tSj");
    add(QStringLiteral("预设售价："), tSj);
    tSj1 = goodsMoneyEdit(this, "tSj1");
    add(QStringLiteral("一级批发价："), tSj1);
    tSj2 = goodsMoneyEdit(this, "tSj2");
    add(QStringLiteral("二级批发价："), tSj2);
    tSj3 = goodsMoneyEdit(this, "tSj3");
    add(QStringLiteral("三级批发价："), tSj3);
    tSj4 = goodsMoneyEdit(this, "tSj4");
    add(QStringLiteral("四级批发价："), tSj4);
    tSj5 = goodsMoneyEdit(this, "tSj5");
    add(QStringLiteral("五级批发价："), tSj5);
    tLsj = goodsMoneyEdit(this, "tLsj");
    auto* lsjLabel = new QLabel(QStringLiteral("零  售  价："), this);
    grid->addWidget(lsjLabel, row, 0);
    grid->addWidget(tLsj, row, 1);
    // The label is kept because prepare() has to hide it together with its field.
    m_lsjRow = lsjLabel;
    ++row;

    auto* help1 = new QLabel(QStringLiteral("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。"), this);
    auto* help2 = new QLabel(QStringLiteral("零售价不参与任何业务，可以打印。"), this);
    for (QLabel* l : {help1, help2})
        l->setStyleSheet(QStringLiteral("color: #1f4e99;"));

    btnOK = makeButton(this, "btnOK", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(help1);
    body->addWidget(help2);
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(tZhxs, &QDoubleSpinBox::valueChanged, this, &TF_Spxxgl_Dw::factorChanged);
    // activated fires only on a choice by the user, so the index changes made in prepare() do not
    // open the unit dialog.
    connect(comDw, &QComboBox::activated, this, [this](int index) {
        if (comDw->itemText(index) == kNewUnit)
            newUnitChosen();
    });
    setMinimumWidth(340);
}

void TF_Spxxgl_Dw::fillUnits()
{
    fillComboBox(comDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("id desc"), QStringLiteral("0"),
                 kNewUnit);
}

void TF_Spxxgl_Dw::prepare(GoodsExtraMode mode, const GoodsExtraContext& context, const GoodsPrices& goodsPrices)
{
    m_mode = mode;
    m_ctx = context;
    m_prices = goodsPrices;
    // Read on every call, so a changed parameter shows at the next opening. A hidden retail price
    // is still loaded here and still returned by input().
    const bool lsj = isTrue(csLsj);
    tLsj->setVisible(lsj);
    m_lsjRow->setVisible(lsj);
    for (CurrencyEdit* e : {tJj, tSj, tSj1, tSj2, tSj3, tSj4, tSj5, tLsj})
        setJeEdit(e);
    try {
        fillUnits();
        // Filling in the factor must not run factorChanged(), which belongs to changes made by the
        // user.
        const QSignalBlocker block(tZhxs);
        // A new unit starts with factor 1 and zero prices; the goods prices come in once the
        // factor is changed.
        if (mode == GoodsExtraMode::StageAdd || mode == GoodsExtraMode::StoredAdd) {
            comDw->setCurrentIndex(-1);
            tZhxs->setValue(1);
            tSptm->clear();
            for (CurrencyEdit* e : {tJj, tSj, tSj1, tSj2, tSj3, tSj4, tSj5, tLsj})
                e->setValue(0);
            return;
        }
        // Only a staged row being modified lives in the staging table; rowId is an id in whichever
        // table is picked here.
        const QString table = mode == GoodsExtraMode::StageModify ? QStringLiteral("jxc_goodsdwtmp") : QStringLiteral("jxc_goodsdw");
        QSqlQuery q(dm()->ADOConn());
        openQuery(q, QStringLiteral("select dw_name, g_zhxs, g_sptm, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj from ")
                         + table + QStringLiteral(" where id=?"),
                  {context.rowId});
        if (!q.next())
            return;
        // A unit name missing from the list gives -1, which leaves the box with no selection.
        comDw->setCurrentIndex(comDw->findText(q.value(0).toString()));
        tZhxs->setValue(q.value(1).toDouble());
        tSptm->setText(q.value(2).toString());
        // The order must match the price columns of the select, which start at column 3: tSj2 at
        // index 3 reads column 6, g_sj2.
        const QList<CurrencyEdit*> prices{tJj, tSj, tSj1, tSj2, tSj3, tSj4, tSj5, tLsj};
        for (int i = 0; i < prices.size(); ++i)
            prices.at(i)->setValue(q.value(3 + i).toDouble());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Spxxgl_Dw::factorChanged()
{
    // In the other modes the prices on screen stand on their own and a new factor leaves them
    // alone.
    if (m_mode != GoodsExtraMode::StageAdd)
        return;
    // With factor 12 a goods price of 2.5 becomes 30. Prices typed by hand before the change are
    // overwritten.
    const double f = tZhxs->value();
    tJj->setValue(f * m_prices.jj);
    tSj->setValue(f * m_prices.sj);
    tSj1->setValue(f * m_prices.sj1);
    tSj2->setValue(f * m_prices.sj2);
    tSj3->setValue(f * m_prices.sj3);
    tSj4->setValue(f * m_prices.sj4);
    tSj5->setValue(f * m_prices.sj5);
    tLsj->setValue(f * m_prices.lsj);
}

void TF_Spxxgl_Dw::newUnitChosen()
{
    // Clears the selection first, so the entry's own text cannot be taken by input() as a unit
    // name.
    comDw->setCurrentIndex(-1);
    // Created at first use and reused afterwards; as a child of this dialog it is deleted with it.
    if (!m_dwgl)
        m_dwgl = new TF_Dwgl(this);
    runModal(*m_dwgl);
}

GoodsUnitInput TF_Spxxgl_Dw::input() const
{
    GoodsUnitInput in;
    in.dw = comDw->currentText();
    in.zhxs = tZhxs->value();
    in.sptm = tSptm->text();
    in.jj = tJj->value();
    in.sj = tSj->value();
    in.sj1 = tSj1->value();
    in.sj2 = tSj2->value();
    in.sj3 = tSj3->value();
    in.sj4 = tSj4->value();
    in.sj5 = tSj5->value();
    in.lsj = tLsj->value();
    return in;
}

bool TF_Spxxgl_Dw::btnOKClick()
{
    // The fields are read inside the callback, at the moment the save runs.
    return acceptSaved([&] { return saveGoodsUnit(m_mode, m_ctx, input()); });
}
