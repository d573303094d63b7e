/*
 * Lists the gift lines members have redeemed and maintains which goods are offered as gifts and at
 * how many points. Opening the window goes through showEvent and FormActivate to searchLines,
 * which fills Q_Lines; the print, export and reversal handlers then work on those loaded rows. The
 * second page keeps two lists, filled together by searchGifts, and passes the chosen goods number
 * to the set-up dialog. That dialog must be given its goods with startOn before it is run, because
 * its save uses the number and mode stored there.
 */
#include "members/zpgl.h"

#include <QDateEdit>
#include <QShowEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/period.h"
#include "members/dhzp.h"
#include "members/sms.h"
#include "members/memberui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/modelcaptions.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"
#include "platform/owneddialog.h"

namespace {

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// ---- set-up dialog ----

TF_Zpgl_Sele::TF_Zpgl_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Zpgl_Sele"));
    setWindowTitle(QStringLiteral("赠品设置"));
    auto* g = new QGridLayout;
    // The entries pair by position with the captions in names, so both lists must keep the same
    // order and length. Pointers to the members are needed because the labels do not exist yet;
    // the loop creates them.
    QLabel** labels[] = {&lblSn, &lblName, &lblModel, &lblUnit, &lblMaker, &lblColour, &lblStock, &lblNote};
    const QStringList names{QStringLiteral("商品编号："), QStringLiteral("商品名称："), QStringLiteral("规格型号："), QStringLiteral("单        位："),
                            QStringLiteral("生产厂商："), QStringLiteral("颜        色："), QStringLiteral("当前库存："), QStringLiteral("备        注：")};
    for (int i = 0; i < names.size(); ++i) {
        *labels[i] = makeValueLabel(this);
        addField(g, i, 0, names.at(i), *labels[i]);
    }
    tPoints = makeEdit(this, "tPoints", 6);
    // With eight captions the loop fills rows 0 to 7, so names.size() puts the points row on row
    // 8, just below them.
    g->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("该商品赠送一件需"), this), tPoints, new QLabel(QStringLiteral("分"), this)}),
                 int(names.size()), 1);
    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

// Returns false when no goods has this number. The number and mode are stored before the lookup
// and the labels then keep their previous texts, so callers must not run the dialog after a false
// result.
bool TF_Zpgl_Sele::startOn(const QString& gSn, bool add)
{
    m_sn = gSn;
    m_add = add;
    // The values are read by position: columns 0 to 5 go to the six labels in array order, 6 is
    // the stock, 7 the note and 8 the points. A change to the select list must be carried into
    // those indexes.
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,g_kc,g_bz,g_zpjf from jxc_goods where g_sn=?"), {gSn});
    const bool found = q.next();
    if (found) {
        QLabel* labels[] = {lblSn, lblName, lblModel, lblUnit, lblMaker, lblColour};
        for (int i = 0; i < 6; ++i)
            labels[i]->setText(q.value(i).toString());
        lblStock->setText(smsNumber(q.value(6).toDouble()));
        lblNote->setText(q.value(7).toString());
        tPoints->setText(smsNumber(q.value(8).toDouble()));
    }
    // The query is held by reference, not owned here, so its result set is released once the
    // values have been copied into the widgets.
    q.finish();
    return found;
}

// Hands over the points as typed, with the number and mode from the last startOn; the message in
// the outcome tells acceptSaved how the save went.
bool TF_Zpgl_Sele::btnOkClick()
{
    return acceptSaved([this] { return setGiftPoints(m_sn, tPoints->text(), m_add).message; });
}

// ---- gift window ----

TF_Zpgl::TF_Zpgl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Zpgl"));
    setWindowTitle(QStringLiteral("赠品管理"));
    resize(1000, 640);
    runModal = [](QDialog& d) { return d.exec(); };
    auto* outer = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    tMember = makeEdit(page1, "tMember", 32, isSwallowedKey);
    tGift = makeEdit(page1, "tGift", 32, isSwallowedKey);
    // The two edits have to exist before this call, which places them beside the period and ties
    // searchLines to the list. The date edits, grid and search button come back in the result and
    // are kept below.
    const PeriodList lines = addPeriodList(page1, l1, {{QStringLiteral("会员卡号或姓名："), tMember}, {QStringLiteral("赠品名称或编号："), tGift}},
                                           "cxGrid1", &Q_Lines, [this] { searchLines(); });
    date1 = lines.date1;
    date2 = lines.date2;
    grid = lines.grid;
    QPushButton* search = lines.search;
    auto* reverse = makeButton(page1, "btnDelete", QStringLiteral("删除"));
    auto* redeem = makeButton(page1, "btnRedeem", QStringLiteral("兑换赠品"));
    auto* exportButton = makeButton(page1, "btnExport", QStringLiteral("导出"));
    auto* print = makeButton(page1, "btnPrint", QStringLiteral("打印"));
    auto* exit = makeButton(page1, "btnExit", QStringLiteral("退出"));
    l1->addWidget(fieldRow(page1, {new QWidget(page1), reverse, redeem, exportButton, print, exit}));
    tabs->addTab(page1, QStringLiteral("赠品管理"));

    auto* page2 = new QWidget(tabs);
    auto* l2 = new QHBoxLayout(page2);
    auto* left = new QVBoxLayout;
    tCandidate = makeEdit(page2, "tCandidate", 32, isSwallowedKey);
    left->addWidget(new QLabel(QStringLiteral("当前可用商品"), page2));
    left->addWidget(fieldRow(page2, {new QWidget(page2), new QLabel(QStringLiteral("编号或名称："), page2), tCandidate}));
    gridCandidates = new DataGrid(page2);
    gridCandidates->setObjectName(QStringLiteral("cxGrid2"));
    gridCandidates->setModel(&Q_Candidates);
    left->addWidget(gridCandidates, 1);
    auto* add = makeButton(page2, "btnAdd", QStringLiteral("添加"));
    left->addWidget(fieldRow(page2, {new QWidget(page2), add}));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选赠品列表"), page2));
    gridGifts = new DataGrid(page2);
    gridGifts->setObjectName(QStringLiteral("cxGrid3"));
    gridGifts->setModel(&Q_Gifts);
    right->addWidget(gridGifts, 1);
    auto* modify = makeButton(page2, "btnModi", QStringLiteral("修改"));
    auto* revoke = makeButton(page2, "btnRevoke", QStringLiteral("撤销赠品"));
    right->addWidget(fieldRow(page2, {new QWidget(page2), modify, revoke}));
    l2->addLayout(left, 1);
    l2->addLayout(right, 1);
    tabs->addTab(page2, QStringLiteral("赠品设置"));

    connect(reverse, &QPushButton::clicked, this, [this] { reverseClick(); });
    connect(redeem, &QPushButton::clicked, this, [this] { redeemClick(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportClick(); });
    connect(print, &QPushButton::clicked, this, [this] { printClick(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(tCandidate, &QLineEdit::textChanged, this, [this] { searchGifts(); });
    connect(add, &QPushButton::clicked, this, [this] { addGiftClick(); });
    connect(gridCandidates->view(), &QTableView::doubleClicked, this, [this] { addGiftClick(); });
    connect(modify, &QPushButton::clicked, this, [this] { modifyGiftClick(); });
    connect(gridGifts->view(), &QTableView::doubleClicked, this, [this] { modifyGiftClick(); });
    connect(revoke, &QPushButton::clicked, this, [this] { revokeGiftClick(); });
    // Loads the gift lists on each switch to the second page. Since FormActivate goes back to page
    // 0, the first switch after a reopening reads them again.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            searchGifts();
    });
    bindKey(Qt::Key_F2, search);
}

// Defined here rather than in the header because destroying the unique_ptr to TF_Dhzp needs the
// complete type, which the header only forward-declares.
TF_Zpgl::~TF_Zpgl() = default;

// The add and modify handlers call this twice, first to fill the dialog and then to run it, so
// both calls must yield the same object.
TF_Zpgl_Sele& TF_Zpgl::setUpDialog() { return ownedDialog(m_setUp, this); }

TF_Dhzp& TF_Zpgl::redemption() { return ownedDialog(m_redemption, this); }

// Spontaneous show events come from the window system, for example when a minimized window is
// restored; skipping them keeps the operator's dates and search texts.
void TF_Zpgl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

// Dates and texts are set before the search because searchLines reads them from the widgets.
// Opened on the 17th, the list covers the 1st to the 17th.
void TF_Zpgl::FormActivate()
{
    tabs->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
    tMember->clear();
    tGift->clear();
    searchLines();
}

// The inner joins mean a line is listed only if its slip, member, goods and warehouse rows all
// exist.
void TF_Zpgl::searchLines()
{
    QString sql = QStringLiteral("select h.gl_djh,m.hy_bh,m.hy_name,a.g_sn,g.g_name,a.dh_sl,a.dh_jf,h.dh_dhrq,c.ck_name,h.a_name,a.id "
                                 "from jxc_dhzp a join jxc_dhd h on h.gl_djh=a.gl_djh join jxc_hyxx m on m.hy_sn=h.hy_sn "
                                 "join jxc_goods g on g.g_sn=a.g_sn join jxc_ckxx c on c.ck_sn=h.ck_sn "
                                 "where h.dh_dhrq>=? and h.dh_dhrq<=?");
    // The end bound carries the last second of the day, so a line stamped 18:30 on the end date
    // still falls inside the period.
    QVariantList params{day(date1->date()), day(date2->date()) + QStringLiteral(" 23:59:59")};
    // Both texts narrow the list: a text in one box alone filters by it alone.
    const QString member = filterStr(tMember->text().trimmed());
    // The brackets keep the "or" inside the date range. Values are bound by position, so the two
    // placeholders need two entries, appended after the two dates.
    if (!member.isEmpty()) {
        sql += QStringLiteral(" and (m.hy_bh like ? escape '\\' or m.hy_name like ? escape '\\')");
        params << likeContains(member) << likeContains(member);
    }
    const QString gift = filterStr(tGift->text().trimmed());
    // Three placeholders, three entries in the same order. The third is upper-cased to match
    // upper(g_jm), so that column is searched without regard to case.
    if (!gift.isEmpty()) {
        sql += QStringLiteral(" and (a.g_sn like ? escape '\\' or g.g_name like ? escape '\\' or upper(g.g_jm) like ? escape '\\')");
        params << likeContains(gift) << likeContains(gift) << likeContains(gift.toUpper());
    }
    openQuery(Q_Lines, sql + QStringLiteral(" order by a.id desc"), params);
    // QSqlQueryModel may load a large result in portions; fetching to the end makes rowCount and
    // the report data cover the whole result.
    while (Q_Lines.canFetchMore())
        Q_Lines.fetchMore();
    // The ten captions belong to columns 0 to 9. The final 10 is the index of a.id, the line key
    // that reverseClick reads.
    showListCaptions(Q_Lines, grid,
                     {QStringLiteral("兑换单据号"), QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("赠品编号"), QStringLiteral("赠品名称"),
                      QStringLiteral("数量"), QStringLiteral("兑换积分"), QStringLiteral("兑换日期"), QStringLiteral("仓库名称"), QStringLiteral("操作员")},
                     10);
}

// An empty list or a declined question returns the untouched default outcome. A database error is
// shown and returned as the message, and the list is then not reloaded.
GiftOutcome TF_Zpgl::reverseClick()
{
    GiftOutcome o;
    if (Q_Lines.rowCount() == 0)
        return o;
    // The key is taken before the question is asked, so the answer applies to the line that was
    // focused at the click.
    const qint64 id = currentRowKey(grid, Q_Lines, 10);
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该兑换商品信息吗！"), Prompt::kInfoTitle, this))
        return o;
    try {
        o = reverseRedeemedLine(id);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        o.message = e.message();
        return o;
    }
    if (!o.ok())
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    // Reached after a refusal as well as a success, so the list shows the current state either
    // way.
    searchLines();
    return o;
}

// The dialog is prepared before it runs, and the list is reloaded whatever its result.
void TF_Zpgl::redeemClick()
{
    TF_Dhzp& d = redemption();
    d.startOn();
    runModal(d);
    searchLines();
}

// Prints the rows already in Q_Lines without querying again. The report columns refer to fields by
// the names selected in searchLines, so renaming one there means changing it here too.
Report TF_Zpgl::linesReport() const
{
    ListReport setup;
    setup.title = QStringLiteral("兑换赠品信息");
    setup.leftNote = QStringLiteral("统计日期：[date1]至[date2]");
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.columns = {{"操作员", "a_name", 14},   {"会员名称", "hy_name", 18}, {"兑换日期", "dh_dhrq", 16}, {"会员编号", "hy_bh", 16},
                     {"赠品编号", "g_sn", 16}, {"赠品名称", "g_name", 30}, {"赠品数量", "dh_sl", 12, 0, true}, {"仓库名称", "ck_name", 16}};
    setup.footer = {QStringLiteral("记录数：[ROWS]")};
    Report report = buildListReport(setup);
    report.data = reportData(Q_Lines);
    // Our report variables are plain texts: the dates print as they read, without quotes.
    report.setVariable(QStringLiteral("date1"), date1->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setVariable(QStringLiteral("date2"), date2->date().toString(QStringLiteral("yyyy-MM-dd")));
    return report;
}

void TF_Zpgl::printClick()
{
    if (Q_Lines.rowCount() > 0)
        previewReport(linesReport(), this);
}

void TF_Zpgl::exportClick()
{
    if (Q_Lines.rowCount() > 0)
        grid->exportToExcel(QStringLiteral("兑换赠品信息"), this);
}

// Splits the goods marked by g_iszp into two lists: g_sy = 0 gives the candidates, any other value
// the chosen gifts. The typed text narrows the candidates alone, and this runs on every change of
// that text.
void TF_Zpgl::searchGifts()
{
    QString sql = QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name from jxc_goods "
                                 "where g_iszp<>0 and g_sy=0 and g_jy=0 and g_sn<>'00000000'");
    QVariantList params;
    const QString key = filterStr(tCandidate->text().trimmed());
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (upper(g_jm) like ? escape '\\' or g_name like ? escape '\\' or g_sn like ? escape '\\')");
        params << likeContains(key.toUpper()) << likeContains(key) << likeContains(key);
    }
    openQuery(Q_Candidates, sql + QStringLiteral(" order by g_sn"), params);
    setModelCaptions(Q_Candidates, {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("批准文号")});
    openQuery(Q_Gifts, QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_zpjf from jxc_goods "
                                      "where g_iszp<>0 and g_sy<>0 and g_jy=0 and g_sn<>'00000000' order by g_sn"));
    setModelCaptions(Q_Gifts, {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("批准文号"),
                       QStringLiteral("所需积分")});
}

// Without a current row the first one counts as focused; an empty model gives an empty string,
// which the callers take as nothing to do. Column 0 must remain g_sn in both selects.
QString TF_Zpgl::focusedSn(DataGrid* g, QSqlQueryModel& model) const
{
    if (model.rowCount() == 0)
        return {};
    const QModelIndex at = g->view()->currentIndex();
    return model.data(model.index(at.isValid() ? at.row() : 0, 0)).toString();
}

// Serves the button and a double click. The dialog is filled by startOn before it is shown, and
// the lists are reloaded only if it was accepted.
void TF_Zpgl::addGiftClick()
{
    const QString sn = focusedSn(gridCandidates, Q_Candidates);
    if (sn.isEmpty() || !setUpDialog().startOn(sn, true))
        return;
    if (runModal(setUpDialog()) == QDialog::Accepted)
        searchGifts();
}

// Same course as adding, but it takes the goods from the chosen gifts and passes false for the
// mode.
void TF_Zpgl::modifyGiftClick()
{
    const QString sn = focusedSn(gridGifts, Q_Gifts);
    if (sn.isEmpty() || !setUpDialog().startOn(sn, false))
        return;
    if (runModal(setUpDialog()) == QDialog::Accepted)
        searchGifts();
}

// The empty check comes first, so no question appears when there is no gift to revoke.
void TF_Zpgl::revokeGiftClick()
{
    const QString sn = focusedSn(gridGifts, Q_Gifts);
    if (sn.isEmpty() || !Prompt::yesNo(QStringLiteral("您确定要撤销该赠品信息吗！"), Prompt::kInfoTitle, this))
        return;
    revokeGift(sn);
    searchGifts();
}
