/*
 * Reduces the result of a goods query to one code and asks only when the query gives several
 * different ones. The question goes to the installed hook or, without one, to GoodsChoiceDialog,
 * and both answers pass the same check against the codes offered. The hook and the cancel flag are
 * shared by the whole process, so the flag tells about the latest call only and has to be read
 * before the next one.
 */
#include "core/ui/goodschoice.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"

namespace {

// A static inside the function is built at first use, so a hook can be set at any time without
// depending on the order in which globals are initialised.
GoodsChoiceFn& choiceHook()
{
    static GoodsChoiceFn hook;
    return hook;
}

bool g_cancelled = false;

}  // namespace

void setGoodsChoice(const GoodsChoiceFn& choose) { choiceHook() = choose; }

bool scanChoiceCancelled() { return g_cancelled; }

QString chooseScannedGoods(const QString& sql, const QVariantList& params)
{
    // Reset before the query, so that an empty result for an unknown code is not taken for the
    // cancelling of an earlier scan.
    g_cancelled = false;
    QStringList codes;
    {
        // The inner block destroys the query before a dialog can open, so no result set is held
        // while the user decides.
        QSqlQuery q(dm()->ADOConn());
        openQuery(q, sql, params);
        while (q.next()) {
            // Repeated codes are dropped and the query's order is kept: rows A, B, A offer A and
            // B, and rows A, A need no question.
            const QString code = q.value(0).toString();
            if (!codes.contains(code))
                codes.append(code);
        }
    }
    // value(0) gives an empty string for an empty list, so this covers both no match and a single
    // one.
    if (codes.size() <= 1)
        return codes.value(0);
    QString chosen;
    if (choiceHook()) {
        chosen = choiceHook()(codes);
    } else {
        GoodsChoiceDialog dialog(codes, QApplication::activeWindow());
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.chosen();
    }
    // An answer that was not offered, such as the empty text of a closed dialog, counts as
    // cancelled.
    if (!codes.contains(chosen)) {
        g_cancelled = true;
        return {};
    }
    return chosen;
}

GoodsChoiceDialog::GoodsChoiceDialog(const QStringList& codes, QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("GoodsChoiceDialog"));
    setWindowTitle(QStringLiteral("选择商品"));
    resize(640, 300);
    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("该条码对应多个商品，请选择："), this));
    list = new QTableWidget(int(codes.size()), 5, this);
    list->setObjectName(QStringLiteral("list"));
    list->setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"),
                                     QStringLiteral("单位"), QStringLiteral("生产厂商")});
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    QSqlQuery q(dm()->ADOConn());
    for (int row = 0; row < codes.size(); ++row) {
        // One query for each code keeps the rows in the order of `codes`. A code without a goods
        // row is still listed, with its other cells blank, so it can be chosen.
        openQuery(q, QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs from jxc_goods where g_sn=?"), {codes.at(row)});
        const bool found = q.next();
        for (int c = 0; c < 5; ++c)
            list->setItem(row, c, new QTableWidgetItem(found ? q.value(c).toString() : (c == 0 ? codes.at(row) : QString())));
    }
    list->resizeColumnsToContents();
    // With the first row current from the start, confirming at once takes the first code.
    list->selectRow(0);
    body->addWidget(list, 1);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(list, &QTableWidget::activated, btnOK, &QPushButton::click);
}

// Needs no null test on the item, because the constructor fills column 0 of each row.
QString GoodsChoiceDialog::chosen() const
{
    const int row = list->currentRow();
    return row < 0 ? QString() : list->item(row, 0)->text();
}
