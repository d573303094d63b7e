/*
 * Lists the day's sale tickets, shows the lines of the chosen one and previews its receipt.
 * FormActivate reloads the upper grid on each showing, selects its first row and calls showLines,
 * which fills the lower grid; a click on a ticket calls showLines for that row. Printing takes the
 * ticket number from the current row through currentDjh and leaves the content to fillReceipt.
 */
#include "till/posxs_dyxp.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "till/posxp.h"

TF_Posxs_Dyxp::TF_Posxs_Dyxp(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("补打当天小票"));
    resize(820, 560);
    auto* body = new QVBoxLayout;
    gridTickets = new DataGrid(this);
    Q_PosDyxp = new QSqlQueryModel(this);
    gridTickets->setModel(Q_PosDyxp);
    gridTickets->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click anywhere in a row stands for the whole ticket, as only the row number is used.
    gridTickets->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    Label1 = new QLabel(QStringLiteral("单据的详细信息"), this);
    gridLines = new DataGrid(this);
    Q_PosDyxp2 = new QSqlQueryModel(this);
    gridLines->setModel(Q_PosDyxp2);
    gridLines->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(gridTickets, 3);
    body->addWidget(Label1);
    body->addWidget(gridLines, 2);
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印F5"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出Esc"));
    layOutOkCancel(body, btnPrint, btnExit);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(gridTickets->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { showLines(i.row()); });
}

void TF_Posxs_Dyxp::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Dyxp::FormActivate()
{
    // The bare day is the lower bound and the same day with 23:59:59 the upper one, so a ticket of
    // any second of today falls between them.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    openQuery(*Q_PosDyxp,
              QStringLiteral("select a.gl_djh,a.pos_xsrq,b.hy_bh,b.hy_name,a.pos_yfje,a.a_name from jxc_posxsd a left join jxc_hyxx b "
                             "on a.hy_sn=b.hy_sn where a.pos_xsrq>=? and a.pos_xsrq<=? order by a.id desc"),
              {today, today + QStringLiteral(" 23:59:59")});
    // Captions go by position, so a change to the select's columns must change this list and the
    // money column 4, pos_yfje, along with it.
    const QStringList captions{QStringLiteral("销售单号"), QStringLiteral("销售时间"), QStringLiteral("会员编号"),
                               QStringLiteral("会员姓名"), QStringLiteral("应收金额"), QStringLiteral("操作员")};
    for (int c = 0; c < captions.size(); ++c)
        Q_PosDyxp->setHeaderData(c, Qt::Horizontal, captions.at(c));
    setJeColumn(gridTickets->view(), 4);
    if (Q_PosDyxp->rowCount() > 0)
        gridTickets->view()->setCurrentIndex(Q_PosDyxp->index(0, 0));
    // Called for an empty list as well, to clear lines left from an earlier showing.
    showLines(0);
}

QString TF_Posxs_Dyxp::currentDjh() const
{
    const QModelIndex cur = gridTickets->view()->currentIndex();
    // Without a current row the first ticket counts. In an empty list the row count 0 is not above
    // row 0, so the result is an empty string, which btnPrintClick takes as nothing to print.
    const int row = cur.isValid() ? cur.row() : 0;
    return Q_PosDyxp->rowCount() > row ? Q_PosDyxp->data(Q_PosDyxp->index(row, 0)).toString() : QString();
}

void TF_Posxs_Dyxp::showLines(int row)
{
    // Comes before the row is used, since FormActivate passes 0 even when there are no tickets.
    if (Q_PosDyxp->rowCount() == 0) {
        Q_PosDyxp2->clear();
        Label1->setText(QStringLiteral("单据的详细信息"));
        return;
    }
    const QString djh = Q_PosDyxp->data(Q_PosDyxp->index(row, 0)).toString();
    Label1->setText(QStringLiteral("单据 ") + djh + QStringLiteral(" 的详细信息"));
    // The discounted price is worked out in the query: 10.00 with a pos_dzl of 0.9 gives 9.00.
    // Lines with g_sn '00000000' are kept here, though fillReceipt leaves them out, so the grid
    // can show a row that the receipt has not.
    openQuery(*Q_PosDyxp2,
              QStringLiteral("select a.g_sn,b.g_name,a.pos_dj,a.pos_dzl,a.pos_dj*a.pos_dzl as dhdj,a.pos_sl,a.pos_zje from jxc_posxssp a "
                             "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? order by a.id"),
              {djh});
    const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("折扣"),
                               QStringLiteral("折后单价"), QStringLiteral("数量"), QStringLiteral("金额")};
    for (int c = 0; c < captions.size(); ++c)
        Q_PosDyxp2->setHeaderData(c, Qt::Horizontal, captions.at(c));
    // Unit price, discounted price and amount; the discount in column 3 and the quantity in column
    // 5 are not money.
    for (int c : {2, 4, 6})
        setJeColumn(gridLines->view(), c);
}

bool TF_Posxs_Dyxp::btnPrintClick()
{
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return false;
    Report report;
    QString error;
    // A template that cannot be read ends here with its reason, before a preview opens.
    if (!fillReceipt(report, djh, &error)) {
        Prompt::error(error, Prompt::kSystemTitle, this);
        return false;
    }
    previewReport(report, this);
    return true;
}
