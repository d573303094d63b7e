#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTableView>
#include <stdexcept>

#include "core/doc/gridcolumns.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// One column of each class, a key column and a column a parameter hides.
const QList<GridColumn> kColumns = {
    {"g_name", "商品名称", K::Text, 150},   {"jh_dj", "单价", K::Amount, 70, S::Cost},
    {"ls_dj", "售价", K::Amount, 70, S::SalePrice},   {"jh_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"jh_dzl", "折扣", K::Rate, 45, S::Discount},     {"gl_lr", "利润", K::Amount, 80, true, S::Profit},
    {"db_zje", "总金额", K::Amount, 80, true, S::Value}, {"ls_lsj", "零售价", K::Amount, 65},
    {"id", "id", K::Hidden},
};

QList<bool> hidden(const DataGrid& grid)
{
    QList<bool> h;
    for (int c = 0; c < kColumns.size(); ++c)
        h << grid.view()->isColumnHidden(c);
    return h;
}

TEST(GridColumns, RightsHideTheColumnsOfTheirClassesOnly)
{
    struct Case {
        const char* name;
        GridRights rights;
        QList<bool> hidden;  // g_name, jh_dj, ls_dj, jh_taxje, jh_dzl, gl_lr, db_zje, ls_lsj, id
    };
    const Case cases[] = {
        {"none", {}, {false, true, true, true, true, true, true, true, true}},
        {"cost", {.cost = true}, {false, false, true, true, true, true, true, true, true}},
        {"sale price and tax", {.salePrice = true, .tax = true}, {false, true, false, false, true, true, true, true, true}},
        {"discount, profit, value", {.discount = true, .profit = true, .value = true},
         {false, true, true, true, false, false, false, true, true}},
        {"all", {true, true, true, true, true, true}, {false, false, false, false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(2, kColumns.size());
        DataGrid grid;
        grid.setModel(&model);
        setupGridColumns(&grid, kColumns);
        // A column the parameters hid keeps hidden whatever the rights allow.
        showGridColumn(&grid, gridColumn(kColumns, "ls_lsj"), false);
        // Allowing everything first: the rights must hide again what they showed.
        applyGridRights(&grid, kColumns, {true, true, true, true, true, true});
        applyGridRights(&grid, kColumns, c.rights);
        applyGridColumns(&grid, &model, kColumns);
        EXPECT_EQ(hidden(grid), c.hidden);
        // A reopened model forgets hidden columns; the grid remembers what the rights decided.
        model.setColumnCount(0);
        model.setColumnCount(kColumns.size());
        applyGridColumns(&grid, &model, kColumns);
        EXPECT_EQ(hidden(grid), c.hidden);
    }
}

TEST(GridColumns, ColumnsAreFoundByTheirSelectNames)
{
    EXPECT_EQ(gridColumn(kColumns, "g_name"), 0);
    EXPECT_EQ(gridColumn(kColumns, "jh_taxje"), 3);
    EXPECT_EQ(gridColumn(kColumns, "id"), 8);
    // A name that is not there, or none, is a mistake in the window.
    const QList<GridColumn> unnamed = {{"商品名称", K::Text, 150}};
    EXPECT_THROW(gridColumn(kColumns, "jh_tax"), std::logic_error);
    EXPECT_THROW(gridColumn(kColumns, "G_NAME"), std::logic_error);
    EXPECT_THROW(gridColumn(unnamed, ""), std::logic_error);
}

}  // namespace
