/*
 * Shows the goods on the stock alarm for a chosen warehouse and, below them, the movements of the
 * selected goods between two dates; a second small dialog sets a new minimum stock for one goods.
 * In the main window data runs one way: warehouse and search key fill Q_Goods5, its current row
 * picks the goods, and goods, dates and warehouse fill Q_Jhxsmx. A new search therefore always
 * ends by reloading the movements. Database work in the main window goes through guard, whose
 * result decides whether a follow-up dialog opens.
 */
#include "stock/kcbj.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "stock/kccx_pc.h"
#include "stock/kccxrules.h"
#include "platform/dbguard.h"

namespace {

using K = GridColumn::Kind;

// Given to setupGridColumns once and to applyGridColumns after every search, so both calls must
// keep using the same list.
const QList<GridColumn> kAlarmColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 160}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90}, {"color_name", "color_name", K::Hidden}, {"g_zdkc", "最低库存", K::Quantity, 70},
    {"kc", "当前库存", K::Quantity, 70},  {"g_sccs", "生产厂商", K::Text, 150},
};

const QList<GridColumn> kHistoryColumns = {
    {"id", "id", K::Hidden},
    {"rq", "日期", K::Text, 80},
    {"djh", "单据号", K::Text, 110},
    {"dnote", "说明", K::Text, 80},
    {"ghskh", "供货商/客户", K::Text, 140},
    {"rksl", "入库数", K::Quantity, 70, true},
    {"cksl", "出库数", K::Quantity, 70, true},
    {"dj", "dj", K::Hidden},
    {"zje", "zje", K::Hidden},
    {"ck_sn", "ck_sn", K::Hidden},
    {"ck_name", "仓库", K::Text, 90},
    {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},
    {"g_sn", "g_sn", K::Hidden},
    {"xh", "xh", K::Hidden},
};

}  // namespace

TF_Kcbj_Modi::TF_Kcbj_Modi(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcbj_Modi"));
    setWindowTitle(QStringLiteral("修改商品库存下限"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* info = new QGridLayout(group);
    const std::pair<QLabel**, const char*> fields[] = {
        {&gsn, "商品编号："}, {&gname, "商品名称："}, {&ggname, "规格型号："}, {&colorname, "颜　　色："},
        {&gkc, "当前库存："}, {&dwname, "单位："},     {&gzdkc, "库存下限："},  {&gbz, "备注："},
    };
    int row = 0;
    for (const auto& [label, caption] : fields) {
        *label = makeValueLabel(group);
        addField(info, row / 2, row % 2, QString::fromUtf8(caption), *label);
        ++row;
    }
    tsl = makeEdit(this, "tsl", 5);
    // A validator still lets unfinished text such as an empty field or a lone minus sign stand, so
    // btnOKClick parses the text again.
    tsl->setValidator(new QIntValidator(-9999, 99999, tsl));
    tsl->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* form = new QGridLayout;
    form->addWidget(group, 0, 0, 1, 2);
    addField(form, 1, 0, QStringLiteral("新库存下限："), tsl);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Call this before the dialog is run. It catches nothing itself: the caller wraps it in guard and
// does not run the dialog when that returns false. The goods code stays in the gsn label, from
// where btnOKClick takes it when saving.
void TF_Kcbj_Modi::open(const QString& gSn)
{
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn, g_name, gg_name, color_name, g_kc, dw_name, g_zdkc, g_bz from jxc_goods "
                                             "where g_sn=?"),
                              {gSn});
    if (q.next()) {
        gsn->setText(q.value(0).toString());
        gname->setText(q.value(1).toString());
        ggname->setText(q.value(2).toString());
        colorname->setText(q.value(3).toString());
        gkc->setText(formatSl(num(q.value(4))));
        dwname->setText(q.value(5).toString());
        gzdkc->setText(q.value(6).toString());
        gbz->setText(q.value(7).toString());
    }
    // The query is a reference to an object held elsewhere, so its result set is released here and
    // not by a destructor at the end of the scope.
    q.finish();
    // The entry starts at 1, not at the stored minimum, which is shown beside it in gzdkc.
    tsl->setText(QStringLiteral("1"));
}

// Returns false without saving when the text is no whole number; the dialog then stays open with
// the cursor in the field. Otherwise the result is that of acceptSaved.
bool TF_Kcbj_Modi::btnOKClick()
{
    bool whole = false;
    const int minimum = tsl->text().trimmed().toInt(&whole);
    if (!whole) {
        tsl->setFocus();
        return false;
    }
    return acceptSaved([&] {
        setMinimumStock(gsn->text(), minimum);
        return QString();
    });
}

TF_Kcbj::TF_Kcbj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcbj"));
    setWindowTitle(QStringLiteral("库存报警查询"));
    resize(1100, 700);
    // Sub-dialogs and the print preview are started only through these two function members, so
    // replacing one changes how they are shown without touching the click handlers.
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };

    btnModi1 = makeButton(this, "btnModi1", QStringLiteral("修改数量"));
    btn_Kcpc = makeButton(this, "btn_Kcpc", QStringLiteral("库存批次"));
    btn_Prin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Export = makeButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));
    comCk = makeCombo(this, "comCk");
    tkey = makeEdit(this, "tkey", 50, isSwallowedKey);
    btnCx = makeButton(this, "btnCx", QStringLiteral("查询(F2)"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btnModi1, btn_Kcpc, btn_Prin, btn_Export, btn_Exit})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("当前仓库："), this));
    bar->addWidget(comCk);
    bar->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询："), this));
    bar->addWidget(tkey, 1);
    bar->addWidget(btnCx);
    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&Q_Goods5);
    setupGridColumns(cxGrid1, kAlarmColumns);
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品合计："));
    cxGrid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);

    khmsg = new QLabel(this);
    tdate1 = makeDateEdit(this, "tdate1", QDate::currentDate());
    tdate2 = makeDateEdit(this, "tdate2", QDate::currentDate());
    btnSearch1 = makeButton(this, "btnSearch1", QStringLiteral("查询"));
    auto* hbar = new QHBoxLayout;
    hbar->addWidget(new QLabel(QStringLiteral("进货销售明细："), this));
    hbar->addWidget(khmsg);
    hbar->addStretch(1);
    hbar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    hbar->addWidget(tdate1);
    hbar->addWidget(new QLabel(QStringLiteral("至"), this));
    hbar->addWidget(tdate2);
    hbar->addWidget(makePeriodButton(this, tdate1, tdate2, [this] { showHistory(); }));
    hbar->addWidget(btnSearch1);
    cxGrid2 = new DataGrid(this);
    cxGrid2->setModel(&Q_Jhxsmx);
    setupGridColumns(cxGrid2, kHistoryColumns);
    cxGrid2->setSummary(gridColumn(kHistoryColumns, "rq"), DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(bar);
    layout->addWidget(cxGrid1, 3);
    layout->addLayout(hbar);
    layout->addWidget(cxGrid2, 2);

    connect(btnCx, &QPushButton::clicked, this, &TF_Kcbj::search);
    connect(btnSearch1, &QPushButton::clicked, this, &TF_Kcbj::showHistory);
    connect(cxGrid1->view(), &QAbstractItemView::clicked, this, &TF_Kcbj::showHistory);
    connect(btnModi1, &QPushButton::clicked, this, &TF_Kcbj::btnModi1Click);
    connect(btn_Kcpc, &QPushButton::clicked, this, &TF_Kcbj::btnKcpcClick);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Kcbj::btnPrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Kcbj::btnExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list also changes the index; the flag keeps those changes from starting
        // searches of their own.
        if (!m_settingUp)
            search();
    });
}

// Every show event runs FormActivate again, so the warehouse choice, key and dates return to their
// defaults.
void TF_Kcbj::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Kcbj::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        search();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_Kcbj::guard(const std::function<void()>& work) { return tellDbErrors(this, work); }

// A combo without a current item has index -1 and no code to look up, so the text "-1" is handed
// on instead.
QString TF_Kcbj::warehouse() const
{
    return comCk->currentIndex() < 0 ? QStringLiteral("-1") : getComboSn(comCk, comCk->currentIndex());
}

// Reloads the warehouses, clears the key and sets the period from the first of this month to
// today: on 17 May, 1 May to 17 May. It then searches once.
void TF_Kcbj::FormActivate()
{
    m_settingUp = true;
    guard([this] {
        comCk->clear();
        addComboSn(comCk, QStringLiteral("所有仓库"), kComboAllSn);
        QSqlQuery& q = openSelect(QStringLiteral("select ck_name, ck_sn from jxc_ckxx order by id"));
        while (q.next())
            addComboSn(comCk, q.value(0).toString(), q.value(1).toString());
        q.finish();
        comCk->setCurrentIndex(0);
    });
    // Stands outside the guarded work so that it also runs after a reported database error;
    // otherwise the combo would stop reacting.
    m_settingUp = false;
    tkey->clear();
    const QDate today = QDate::currentDate();
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    search();
}

void TF_Kcbj::search()
{
    guard([this] {
        Q_Goods5.setQuery(kcbjAlarmQuery(warehouse(), tkey->text()));
        applyGridColumns(cxGrid1, &Q_Goods5, kAlarmColumns);
        // Selecting the first row in code does not emit clicked, which is why showHistory is
        // called explicitly below.
        if (Q_Goods5.rowCount() > 0)
            cxGrid1->view()->setCurrentIndex(Q_Goods5.index(0, 0));
    });
    showHistory();
}

// Gives the goods code of the current row, or an empty string when no row is current or the index
// lies past the end of the result. Column 0 of the alarm query must stay the code, and column 1
// the name that showHistory reads.
QString TF_Kcbj::currentGoods() const
{
    const int row = cxGrid1->view()->currentIndex().row();
    return row < 0 || row >= Q_Goods5.rowCount() ? QString() : Q_Goods5.data(Q_Goods5.index(row, 0)).toString();
}

// The row is used only once currentGoods has returned a code, which proves it in range. Without
// goods the caption and the movements are emptied, so nothing remains from an earlier selection.
void TF_Kcbj::showHistory()
{
    const QString g = currentGoods();
    const int row = cxGrid1->view()->currentIndex().row();
    khmsg->setText(g.isEmpty() ? QString() : Q_Goods5.data(Q_Goods5.index(row, 1)).toString());
    guard([&] {
        if (g.isEmpty())
            Q_Jhxsmx.clear();
        else
            Q_Jhxsmx.setQuery(kcbjHistoryQuery(g, day(tdate1->date()), day(tdate2->date()), warehouse()));
        applyGridColumns(cxGrid2, &Q_Jhxsmx, kHistoryColumns);
    });
}

void TF_Kcbj::btnModi1Click()
{
    const QString g = currentGoods();
    // The minimum is kept on the goods row and saved by goods code alone, not by warehouse, so it
    // can be changed only while all warehouses are selected.
    if (warehouse() != kComboAllSn || g.isEmpty())
        return;
    TF_Kcbj_Modi dialog(this);
    if (!guard([&] { dialog.open(g); }))
        return;
    runModal(dialog);
    // Runs even after a cancel; a changed minimum can alter the list, and the selection returns to
    // the first row.
    search();
}

// Unlike the minimum, batches can be opened under any warehouse choice. The list is not searched
// again afterwards.
void TF_Kcbj::btnKcpcClick()
{
    const QString g = currentGoods();
    if (g.isEmpty())
        return;
    TF_Kccx_Pc dialog(this);
    if (guard([&] { dialog.open(g, comCk->currentText(), warehouse()); }))
        runModal(dialog);
}

void TF_Kcbj::btnPrinClick()
{
    if (Q_Goods5.rowCount() == 0)
        return;
    guard([this] {
        ListReport setup;
        setup.title = QStringLiteral("库存报警商品");
        setup.leftNote = QStringLiteral("打印日期：[DATE]");
        setup.rightNote = QStringLiteral("当前仓库：[ckName]");
        // Keeps the decimals of the stock column within 0 to 6: a setting of 8 prints 6. The
        // minimum prints with 0, as the edit dialog takes whole numbers only.
        const int sl = qBound(0, slDigits, 6);
        setup.columns = {{"商品编号", "g_sn", 20},     {"商品名称", "g_name", 40}, {"单位", "dw_name", 10},
                         {"商品规格", "gg_name", 24},  {"生产厂商", "g_sccs", 36}, {"库存下限", "g_zdkc", 16, 0},
                         {"当前库存", "kc", 16, sl}};
        Report report = buildListReport(setup);
        report.data = pagedReportData(Q_Goods5);
        // Fills the [ckName] mark in the right-hand note; the two names must match.
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        runReport(report);
    });
}

// Does nothing on an empty list, as with printing.
void TF_Kcbj::btnExportClick()
{
    if (Q_Goods5.rowCount() > 0)
        cxGrid1->exportToExcel(windowTitle(), this);
}
