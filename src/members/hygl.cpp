/*
 * Runs the members' window: a filtered, paged member list with its actions, registers of till
 * purchases and of top-ups, and a birthday list, each on its own tab. Member searches end in
 * run(), which takes criteria from filterRow() or from the advanced dialog's criteria() and keeps
 * them in m_criteria. Actions that may change members call run(m_criteria) again, so the list
 * stays on the user's search. Where one member is meant, the action reads currentSn() before that
 * refresh and hands it to selectMember() after it. Database errors raised inside guarded() become
 * a message.
 */
#include "members/hygl.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/ui/windowregistry.h"
#include "members/dhzp.h"
#include "members/hygl_add.h"
#include "members/hygl_import.h"
#include "members/hyksz.h"
#include "members/hyxf.h"
#include "members/hygl_zz.h"
#include "members/posprinset.h"
#include "members/posreport.h"
#include "members/posreportrules.h"
#include "members/zpgl2.h"
#include "members/smsui.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/fielddialog.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"
#include "platform/listkeys.h"
#include "platform/owneddialog.h"

namespace {

// The ticket number of a purchases row, after the shown and hidden columns of the register.
constexpr int kPurchaseTicketColumn = 16;

// The item text itself is the comparison: figure() passes currentText() on as the operator, so a
// caption changed here changes what the criterion carries.
QComboBox* operatorBox(QWidget* parent, const char* name)
{
    QComboBox* c = makeCombo(parent, name);
    c->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")});
    return c;
}

FigureCriterion figure(const QCheckBox* on, const QComboBox* op, const QLineEdit* value)
{
    return {on->isChecked(), op->currentText(), value->text().trimmed().toDouble()};
}

// The parent is also the connection's context object, so the action is dropped when the page goes.
// The button is returned for callers that must enable it later or bind keys to it.
QPushButton* barButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text, const std::function<void()>& action)
{
    QPushButton* b = makeButton(parent, name, text);
    QObject::connect(b, &QPushButton::clicked, parent, action);
    row->addWidget(b);
    return b;
}

}  // namespace

// ---- advanced search ----

TF_Hygl_Gjcx::TF_Hygl_Gjcx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Gjcx"));
    setWindowTitle(QStringLiteral("高级查询"));
    auto* g = new QGridLayout;
    int row = 0;
    // Lays one criterion per grid row, tick box left and inputs right, and lets the box enable or
    // disable its inputs. Only the toggled signal does this, so the inputs stay enabled after
    // construction until FormActivate() toggles the boxes.
    auto line = [&](QCheckBox* box, std::initializer_list<QWidget*> inputs) {
        g->addWidget(box, row, 0);
        g->addWidget(fieldRow(this, inputs), row, 1);
        for (QWidget* w : inputs)
            connect(box, &QCheckBox::toggled, w, &QWidget::setEnabled);
        ++row;
    };
    chkScheme = makeCheckBox(this, "chkScheme", QStringLiteral("优惠方式"));
    comHyyh = makeCombo(this, "comHyyh");
    line(chkScheme, {comHyyh});
    chkPoints = makeCheckBox(this, "chkPoints", QStringLiteral("会员积分"));
    opPoints = operatorBox(this, "opPoints");
    tPoints = makeEdit(this, "tPoints", 5, [](QChar c) { return !c.isDigit(); });
    line(chkPoints, {opPoints, tPoints});
    chkSpent = makeCheckBox(this, "chkSpent", QStringLiteral("累计消费"));
    opSpent = operatorBox(this, "opSpent");
    tSpent = makeEdit(this, "tSpent", 7, [](QChar c) { return !c.isDigit() && c != QLatin1Char('.'); });
    line(chkSpent, {opSpent, tSpent});
    chkBalance = makeCheckBox(this, "chkBalance", QStringLiteral("卡内金额"));
    opBalance = operatorBox(this, "opBalance");
    tBalance = makeEdit(this, "tBalance", 7, [](QChar c) { return !c.isDigit() && c != QLatin1Char('.'); });
    line(chkBalance, {opBalance, tBalance});
    chkBirthday = makeCheckBox(this, "chkBirthday", QStringLiteral("出生日期"));
    birthday1 = makeDateEdit(this, "birthday1");
    birthday2 = makeDateEdit(this, "birthday2");
    line(chkBirthday, {birthday1, birthday2});
    chkJoined = makeCheckBox(this, "chkJoined", QStringLiteral("加入日期"));
    joined1 = makeDateEdit(this, "joined1");
    joined2 = makeDateEdit(this, "joined2");
    line(chkJoined, {joined1, joined2});
    chkExpiry = makeCheckBox(this, "chkExpiry", QStringLiteral("失效日期"));
    expiry1 = makeDateEdit(this, "expiry1");
    expiry2 = makeDateEdit(this, "expiry2");
    line(chkExpiry, {expiry1, expiry2});
    chkIdNumber = makeCheckBox(this, "chkIdNumber", QStringLiteral("证件号码"));
    tIdNumber = makeEdit(this, "tIdNumber", 64, isSwallowedKey);
    line(chkIdNumber, {tIdNumber});
    chkAddress = makeCheckBox(this, "chkAddress", QStringLiteral("联系地址"));
    tAddress = makeEdit(this, "tAddress", 64, isSwallowedKey);
    line(chkAddress, {tAddress});
    auto* ok = makeButton(this, "btnOk", QStringLiteral("确定"));
    auto* cancel = makeButton(this, "btnCancel", QStringLiteral("取消"));
    layOutOkCancel(g, ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Brings the dialog back to a blank search. It has to run before each opening, since the window
// keeps one instance and the last search's ticks and values would still be there.
void TF_Hygl_Gjcx::FormActivate()
{
    fillComboSn(comHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"), {});
    const QDate today = QDate::currentDate();
    // QCheckBox emits toggled only when its state changes. On the first opening the boxes are
    // already clear, so setChecked(false) alone would emit nothing and leave the inputs enabled.
    for (QCheckBox* b : {chkScheme, chkPoints, chkSpent, chkBalance, chkBirthday, chkJoined, chkExpiry, chkIdNumber, chkAddress}) {
        b->setChecked(true);  // so the toggle below disables the inputs
        b->setChecked(false);
    }
    for (QLineEdit* e : {tPoints, tSpent, tBalance, tIdNumber, tAddress})
        e->clear();
    // Starting ranges only, ignored while their boxes are clear. Birthdays span the last 30 years;
    // expiry runs from today to three days ahead, so opened on the 10th it offers the 10th to the
    // 13th.
    birthday1->setDate(today.addYears(-30));
    birthday2->setDate(today);
    joined1->setDate(today);
    joined2->setDate(today);
    expiry1->setDate(today);
    expiry2->setDate(today.addDays(3));
}

// Starts from the caller's criteria, so the key, level and status set there still apply and the
// advanced conditions come on top. Values are copied even when their box is clear; the flag beside
// each one says whether it counts.
MemberCriteria TF_Hygl_Gjcx::criteria(const MemberCriteria& base) const
{
    MemberCriteria c = base;
    c.schemeOn = chkScheme->isChecked();
    c.scheme = getComboSn(comHyyh, comHyyh->currentIndex());
    c.points = figure(chkPoints, opPoints, tPoints);
    c.spent = figure(chkSpent, opSpent, tSpent);
    c.balance = figure(chkBalance, opBalance, tBalance);
    c.birthday = {chkBirthday->isChecked(), birthday1->date(), birthday2->date()};
    c.joined = {chkJoined->isChecked(), joined1->date(), joined2->date()};
    c.expiry = {chkExpiry->isChecked(), expiry1->date(), expiry2->date()};
    c.idNumberOn = chkIdNumber->isChecked();
    c.idNumber = tIdNumber->text();
    c.addressOn = chkAddress->isChecked();
    c.address = tAddress->text();
    return c;
}

// ---- tabs' registers ----

LedgerRegisterSetup memberPurchasesRegister()
{
    // The day the user picks as the end carries no time, while sales have one. The suffix moves
    // the end to the last second of that day, so a sale at 15:00 on it is still found.
    LedgerRegisterSetup s;
    s.periodColumn = QStringLiteral("d.pos_xsrq");
    s.periodCaption = QStringLiteral("查询时间：");
    s.periodEndSuffix = QStringLiteral(" 23:59:59");
    s.keyColumns = {QStringLiteral("a.hy_bh"), QStringLiteral("a.hy_name"), QStringLiteral("a.hy_jm")};
    s.keyCaption = QStringLiteral("会员卡号或姓名：");
    s.keyMaxLength = 32;
    // Column order is a contract with the code below and with receiptClick(). The 13 captions
    // cover columns 0 to 12, then gg_name, hy_jm, s.id and d.gl_djh follow as 13 to 16, and 16 is
    // kPurchaseTicketColumn. The discounted price is price times rate: 20 at 0.8 gives 16. Goods
    // are left-joined so a sold line still shows when its goods row is gone, while a sale without
    // a matching member drops out.
    s.select = QStringLiteral(
        "select d.pos_xsrq as xsrq, a.hy_bh, a.hy_name, s.g_sn, g.g_name, g.dw_name, s.pos_dj as dj, s.pos_dzl as dzl, "
        "s.pos_dj*s.pos_dzl as zhj, s.pos_sl as sl, s.pos_zje as zje, s.a_name, "
        "case d.pos_zffs when 1 then '现金结账' when 2 then '储值卡结账' when 3 then '银行卡结账' when 4 then '代金券结账' "
        "when 5 then '联合结账' when 6 then '计次卡' else '' end as zffs, g.gg_name, a.hy_jm, s.id, d.gl_djh "
        "from jxc_posxssp s join jxc_posxsd d on s.gl_djh=d.gl_djh join jxc_hyxx a on d.hy_sn=a.hy_sn "
        "left join jxc_goods g on s.g_sn=g.g_sn");
    // In SQL a null pos_note compared with <> gives unknown, which would drop the row. coalesce
    // turns it into an empty text, so sales without a note stay listed.
    s.conditions = {QStringLiteral("coalesce(d.pos_note,'')<>'gd'")};
    // Lines of one ticket share its time, so the line id settles their order and keeps paging
    // stable.
    s.orderBy = QStringLiteral("d.pos_xsrq desc, s.id desc");
    s.captions = {"消费日期", "会员卡号", "会员姓名", "商品编号", "商品名称", "单位", "单价", "折扣率", "折后价", "数量", "总金额", "操作员", "付款方式"};
    s.moneyColumns = {10};
    s.countAfterFirstPage = true;
    s.gridName = "cxGrid21";
    return s;
}

LedgerRegisterSetup memberTopUpsRegister()
{
    // Covers top-ups in the same form as the purchases register: the captions name columns 0 to 6,
    // and hy_jm and x.id follow them without a caption.
    LedgerRegisterSetup s;
    s.periodColumn = QStringLiteral("x.xf_rq");
    s.periodCaption = QStringLiteral("查询时间：");
    s.periodEndSuffix = QStringLiteral(" 23:59:59");
    s.keyColumns = {QStringLiteral("a.hy_bh"), QStringLiteral("a.hy_name"), QStringLiteral("a.hy_jm")};
    s.keyCaption = QStringLiteral("会员卡号或姓名：");
    s.keyMaxLength = 32;
    // The amount credited is the payment plus its bonus: 100 paid with 20 extra shows 120, and a
    // null counts as 0. Rows of the type 计次卡续费 show 0 here, though their payment still stands in
    // the column before.
    s.select = QStringLiteral("select x.xf_rq, a.hy_bh, a.hy_name, x.xf_je, "
                              "case when x.xf_zt='计次卡续费' then 0 else coalesce(x.xf_je,0)+coalesce(x.xf_yhje,0) end as sjje, "
                              "x.xf_zt, x.xf_note, a.hy_jm, x.id from jxc_hyxf x join jxc_hyxx a on x.hy_sn=a.hy_sn");
    s.orderBy = QStringLiteral("x.id desc");
    s.captions = {"交费日期", "会员卡号", "会员姓名", "续费金额", "实际存入", "续费类别", "备注"};
    s.moneyColumns = {3, 4};
    s.gridName = "cxGrid3";
    return s;
}

// ---- registry ----

TF_Hygl::TF_Hygl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl"));
    setWindowTitle(QStringLiteral("会员管理"));
    resize(1200, 680);
    // Dialogs opened by the click handlers go through runModal, and ticket reprints through
    // runReport, so both can be replaced from outside. The list prints call previewReport directly
    // and are not affected by runReport.
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };
    auto* outer = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    outer->addWidget(tabs);

    // Members.
    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    auto* filter = new QHBoxLayout;
    comStatus = makeCombo(page1, "comStatus");
    comStatus->addItems({QStringLiteral("所有状态"), QStringLiteral("可用状态"), QStringLiteral("不可用状态")});
    comHyfl = makeCombo(page1, "comHyfl");
    tKey = makeEdit(page1, "tKey", 32, isSwallowedKey);
    filter->addWidget(new QLabel(QStringLiteral("会员状态："), page1));
    filter->addWidget(comStatus);
    filter->addWidget(new QLabel(QStringLiteral("会员等级："), page1));
    filter->addWidget(comHyfl);
    filter->addWidget(new QLabel(QStringLiteral("会员卡号或姓名或电话："), page1));
    filter->addWidget(tKey, 1);
    barButton(page1, filter, "btnSearch", QStringLiteral("查询(F2)"), [this] { searchMembers(); });
    l1->addLayout(filter);
    auto* buttons = new QHBoxLayout;
    // These three buttons are kept in locals because bindListKeys() at the end of the constructor
    // ties the list keys to them.
    QPushButton* add = barButton(page1, buttons, "btnAdd", QStringLiteral("增加会员"), [this] { addClick(); });
    QPushButton* modify = barButton(page1, buttons, "btnModi", QStringLiteral("修改会员"), [this] { modifyClick(); });
    QPushButton* remove = barButton(page1, buttons, "btnDele", QStringLiteral("删除会员"), [this] { deleteClick(); });
    barButton(page1, buttons, "btnImport", QStringLiteral("导入会员"), [this] { importClick(); });
    barButton(page1, buttons, "btnSetting", QStringLiteral("会员设置"), [this] { settingsClick(); });
    barButton(page1, buttons, "btnTopUp", QStringLiteral("储值续费"), [this] { topUpClick(); });
    barButton(page1, buttons, "btnAdvanced", QStringLiteral("高级查询"), [this] { advancedClick(); });
    barButton(page1, buttons, "btnExport", QStringLiteral("导出会员"), [this] { cxGrid1->exportToExcel(QStringLiteral("会员信息"), this); });
    btnGift = barButton(page1, buttons, "btnGift", QStringLiteral("兑换赠品"), [this] { giftClick(); });
    btnGiftStock = barButton(page1, buttons, "btnGiftStock", QStringLiteral("赠品管理"), [this] { giftStockClick(); });
    btnSms = barButton(page1, buttons, "btnSms", QStringLiteral("发送短信"), [this] { smsClick(); });
    barButton(page1, buttons, "btnPrint", QStringLiteral("打印"), [this] { printClick(); });
    barButton(page1, buttons, "btnExit", QStringLiteral("退出"), [this] { close(); });
    buttons->addStretch();
    l1->addLayout(buttons);
    cxGrid1 = new DataGrid(page1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(&Q_Hyxx);
    l1->addWidget(cxGrid1, 1);
    tabs->addTab(page1, QStringLiteral("会员基本信息"));
    // The model has to be told to total column 8 and the grid to show that total; both calls must
    // name the same column. These are positions in memberListSelect(), so a column inserted there
    // shifts them.
    Q_Hyxx.setSummedColumns({8});
    cxGrid1->setSummary(8, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    setJeColumn(cxGrid1->view(), 8);
    setJeColumn(cxGrid1->view(), 9);
    cxGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { modifyClick(); });

    // One menu serves the whole list. It holds no member itself: each action looks up the current
    // row when it is chosen.
    popup = new QMenu(this);
    popup->addAction(QStringLiteral("会员换卡(&S)"), this, [this] { replaceCardClick(); });
    actTransfer = popup->addAction(QStringLiteral("会员转账(&T)"), this, [this] { transferClick(); });
    // Decided once, when the window is built. The gift and message buttons differ: run() decides
    // on them again after each member search.
    actTransfer->setEnabled(isWindowAvailable(QStringLiteral("TF_Hygl_Zz2")));
    actStatus = popup->addAction(QString(), this, [this] { statusClick(); });
    popup->addAction(QStringLiteral("修改会员密码(&V)"), this, [this] { passwordClick(); });
    QMenu* topUpMenu = popup->addMenu(QStringLiteral("会员续费(&W)"));
    topUpMenu->addAction(QStringLiteral("储值续费(&Y)"), this, [this] { topUpClick(); });
    topUpMenu->addAction(QStringLiteral("批量续费(&Z)"), this, [this] { batchClick(); });
    QMenu* pointsMenu = popup->addMenu(QStringLiteral("清除会员积分(&X)"));
    pointsMenu->addAction(QStringLiteral("清除当前会员积分(&Y)"), this, [this] { clearCurrentPoints(); });
    pointsMenu->addAction(QStringLiteral("清除所有会员积分(&Z)"), this, [this] { clearAllPoints(); });
    popup->addSeparator();
    popup->addAction(QStringLiteral("修改会员信息(&Y)"), this, [this] { modifyClick(); });
    popup->addAction(QStringLiteral("删除会员信息(&Z)"), this, [this] { deleteClick(); });
    popup->addAction(QStringLiteral("导出会员手机号(&E)"), this, [this] { mobileClick(); });
    // The status is read from the database at the moment of the click, not from the listed row,
    // which may be older. The caption names the change on offer, so a usable member gets the entry
    // that makes them unusable. A missing value reads as 0 and counts as unusable. Without rows no
    // menu opens, as there is nobody to act on.
    connect(cxGrid1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (Q_Hyxx.totalRows() == 0)
            return;
        const bool usable = getSqlValue(QStringLiteral("select hy_status from jxc_hyxx where hy_sn=?"), {currentSn()}).toInt() != 0;
        actStatus->setText(usable ? QStringLiteral("设置会员状态为“不可用”(&U)") : QStringLiteral("设置会员状态为“可用”(&U)"));
        popup->popup(cxGrid1->view()->viewport()->mapToGlobal(at));
    });

    // Till purchases and top-ups.
    auto registerPage = [this](const QString& caption, const QString& layout, PagedQueryModel* model, const LedgerRegisterSetup& setup,
                               LedgerRegister*& reg, const std::function<void()>& search,
                               const std::function<void(QWidget*, QHBoxLayout*)>& more = {}) {
        // Builds one register tab: buttons above, register below. The register is stored through
        // reg into the window's own pointer, so purchases and topUps are unset until their call
        // has run.
        auto* page = new QWidget(tabs);
        auto* l = new QVBoxLayout(page);
        reg = new LedgerRegister(page, model, setup);
        connect(reg, &LedgerRegister::searchRequested, this, search);
        auto* row = new QHBoxLayout;
        // The button actions outlive this call, so they capture a copy of the pointer. Capturing
        // the reference parameter itself would leave them with a reference to something that ended
        // with the call.
        LedgerRegister* r = reg;
        barButton(page, row, "btnPrint", QStringLiteral("打印"), [this, r, layout] {
            guarded([&] {
                Report report;
                if (r->model().totalRows() == 0 || !loadReportTemplate(report, layout, this))
                    return;
                report.data = pagedReportData(r->model());
                report.setVariable(QStringLiteral("date1"), r->dateFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
                report.setVariable(QStringLiteral("date2"), r->dateTo->date().toString(QStringLiteral("yyyy-MM-dd")));
                previewReport(report, this);
            });
        });
        barButton(page, row, "btnExport", QStringLiteral("导出"), [this, r, caption] { r->grid->exportToExcel(caption, this); });
        // Extra buttons go in here so that they stand between export and exit.
        if (more)
            more(page, row);
        barButton(page, row, "btnExit", QStringLiteral("退出"), [this] { close(); });
        row->addStretch();
        l->addLayout(row);
        l->addWidget(reg, 1);
        tabs->addTab(page, caption);
    };
    // The order of these calls fixes the tab positions, and the currentChanged handler picks its
    // search by position. Adding or moving a tab means changing that handler too.
    registerPage(QStringLiteral("会员消费情况"), QStringLiteral("hyxs"), &Q_Hyxs, memberPurchasesRegister(), purchases, [this] { searchPurchases(); },
                 [this](QWidget* page, QHBoxLayout* row) {
                     btnReceipt = barButton(page, row, "btnReceipt", QStringLiteral("补打小票"), [this] { receiptClick(); });
                     btnReprint = barButton(page, row, "btnReprint", QStringLiteral("按单号补打"), [this] { reprintClick(); });
                     btnPrintSettings = barButton(page, row, "btnPrintSettings", QStringLiteral("打印设置"), [this] { printSettingsClick(); });
                 });
    // Must come after registerPage(), which creates the register. Column 9 is the quantity and 10
    // the amount in memberPurchasesRegister().
    purchases->grid->setSummary(9, DataGrid::SummaryKind::Sum, {}, formatSl);
    Q_Hyxs.setSummedColumns({9, 10});
    registerPage(QStringLiteral("会员续费情况"), QStringLiteral("hyxfqk"), &Q_Hyxf, memberTopUpsRegister(), topUps, [this] { searchTopUps(); });

    // Birthdays.
    auto* page4 = new QWidget(tabs);
    auto* l4 = new QVBoxLayout(page4);
    auto* row4 = new QHBoxLayout;
    tts = new QSpinBox(page4);
    tts->setObjectName(QStringLiteral("tts"));
    // The box accepts negative numbers and 0, but searchBirthdays() replaces them with 10 before
    // it searches.
    tts->setRange(-99, 999);
    row4->addWidget(new QLabel(QStringLiteral("查询还有"), page4));
    row4->addWidget(tts);
    row4->addWidget(new QLabel(QStringLiteral("天过生日的会员"), page4));
    barButton(page4, row4, "btnSearch5", QStringLiteral("查询(F3)"), [this] { searchBirthdays(); });
    barButton(page4, row4, "btnPrint5", QStringLiteral("打印"), [this] {
        guarded([&] {
            Report report;
            if (Q_Hysr.totalRows() == 0 || !loadReportTemplate(report, QStringLiteral("hysr"), this))
                return;
            report.data = pagedReportData(Q_Hysr);
            report.setVariable(QStringLiteral("title"), QStringLiteral("还有") + QString::number(tts->value()) + QStringLiteral("要过生日的会员名单"));
            previewReport(report, this);
        });
    });
    barButton(page4, row4, "btnExport5", QStringLiteral("导出"), [this] { cxGrid5->exportToExcel(QStringLiteral("会员生日提醒"), this); });
    barButton(page4, row4, "btnExit5", QStringLiteral("退出"), [this] { close(); });
    row4->addStretch();
    l4->addLayout(row4);
    cxGrid5 = new DataGrid(page4);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    cxGrid5->setModel(&Q_Hysr);
    l4->addWidget(cxGrid5, 1);
    tabs->addTab(page4, QStringLiteral("会员生日提醒"));

    // Tabs 1 to 3 search again each time they are opened, so they show sales and top-ups booked
    // meanwhile. The birthday tab also returns to 10 days, dropping a number typed earlier. The
    // member list at position 0 is not reloaded, which keeps its search and selection.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            searchPurchases();
        else if (i == 2)
            searchTopUps();
        else if (i == 3) {
            tts->setValue(10);
            searchBirthdays();
        }
    });
    bindKey(Qt::Key_F2, [this] { searchMembers(); });
    bindKey(Qt::Key_F3, [this] { searchPurchases(); });
    bindListKeys(*this, {.add = add, .modify = modify, .remove = remove});
    // Both stay off until run() has found at least one member and the window behind the button is
    // available.
    btnGift->setEnabled(false);
    btnSms->setEnabled(false);
}

// Defined here because deleting a dialog through a unique_ptr needs its complete type, which the
// includes above supply.
TF_Hygl::~TF_Hygl() = default;

// Runs one user action and shows a DbError as a message. The rest of the step is skipped but what
// it already did stands: if toggling a status succeeds and the refresh after it fails, the status
// is changed and the list still old. Other exceptions pass through.
void TF_Hygl::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// A spontaneous show comes from the window system, for example on restoring a minimised window.
// Skipping it keeps the user's filters and list; a show made by the program starts afresh.
void TF_Hygl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TF_Hygl::FormActivate()
{
    guarded([&] {
        tabs->blockSignals(true);
        tabs->setCurrentIndex(0);
        tabs->blockSignals(false);
        const QDate today = QDate::currentDate();
        purchases->reset(today);
        // Set after reset(), so today stands whatever start date reset() chose. The top-ups
        // register keeps the one reset() gives it.
        purchases->dateFrom->setDate(today);
        topUps->reset(today);
        // The filter boxes are put back before searchMembers(), which reads them through
        // filterRow(). Searching first would list members by the filters of the last visit.
        tKey->clear();
        fillComboSn(comHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"),
                    QStringLiteral("所有等级"));
        comHyfl->setCurrentIndex(0);
        comStatus->setCurrentIndex(0);
        searchMembers();
    });
}

MemberCriteria TF_Hygl::filterRow() const
{
    MemberCriteria c;
    c.key = tKey->text();
    const QString level = getComboSn(comHyfl, comHyfl->currentIndex());
    // The "all levels" entry carries a marker instead of a level's number. It becomes an empty
    // level here, so the marker is not looked for as if it were a real level.
    c.level = level == kComboAllSn ? QString() : level;
    // Depends on the order in which the constructor fills the box: 1 is usable, 2 unusable. The
    // other positions, including -1 for no selection, mean all.
    c.status = comStatus->currentIndex() == 1 ? MemberStatusFilter::Usable
               : comStatus->currentIndex() == 2 ? MemberStatusFilter::Unusable
                                                : MemberStatusFilter::All;
    return c;
}

// The one place that fills the member list. The criteria are stored before the query runs, so
// later refreshes repeat this search even when it fails here. Header texts, hidden columns and
// footer follow setQuery() because they depend on the columns and rows it brings.
void TF_Hygl::run(const MemberCriteria& criteria)
{
    m_criteria = criteria;
    const SqlCondition c = memberCondition(criteria);
    // A typed key leaves a few members, found in one pass together with their count; the whole
    // registry is paged straight off its index instead.
    const bool keyed = !criteria.key.trimmed().isEmpty();
    Q_Hyxx.setCountedWithFirstPage(keyed);
    // The condition's text is appended straight after the fixed where clause, so it must bring its
    // own leading "and". Its parameters are bound by position and have to keep the order of their
    // marks in the text. Both sort orders put the highest id first.
    Q_Hyxx.setQuery(memberListSelect() + memberListFrom(), memberListWhere() + c.sql, keyed ? QStringLiteral("id desc") : QStringLiteral("a.id desc"),
                    c.params);
    for (int i = 0; i < kMemberListCaptions.size(); ++i)
        Q_Hyxx.setHeaderData(i, Qt::Horizontal, kMemberListCaptions.at(i));
    // Columns past the captions are for the code only. The first of them holds the member's hy_sn,
    // which currentSn() reads although the user never sees it.
    for (int i = kMemberListCaptions.size(); i < Q_Hyxx.columnCount(); ++i)
        cxGrid1->view()->setColumnHidden(i, true);
    cxGrid1->refreshFooter();
    // Both act on the members listed: a redemption for the selected one, messages to some of them.
    const bool listed = Q_Hyxx.totalRows() > 0;
    btnGift->setEnabled(listed && isWindowAvailable(QStringLiteral("TF_Dhzp")));
    btnSms->setEnabled(listed && isWindowAvailable(QStringLiteral("TF_Sms")));
}

void TF_Hygl::searchMembers()
{
    guarded([&] { run(filterRow()); });
}

// Searches by the given criteria alone; what stands in the filter row is not added.
void TF_Hygl::searchAdvanced(const MemberCriteria& criteria)
{
    guarded([&] { run(criteria); });
}

// Returns the hy_sn of the current row, of the first row when none is current, and an empty text
// for an empty list. With n captions the shown columns are 0 to n-1, so column n is the first
// hidden one. Callers treat an empty result as nothing to do.
QString TF_Hygl::currentSn() const
{
    if (Q_Hyxx.totalRows() == 0)
        return {};
    const QModelIndex at = cxGrid1->view()->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    return Q_Hyxx.data(Q_Hyxx.index(row, kMemberListCaptions.size())).toString();
}

// Picks the row by the same rule as currentSn(), so both name the same member; the card number is
// column 0.
QString TF_Hygl::currentCard() const
{
    if (Q_Hyxx.totalRows() == 0)
        return {};
    const QModelIndex at = cxGrid1->view()->currentIndex();
    return Q_Hyxx.data(Q_Hyxx.index(at.isValid() ? at.row() : 0, 0)).toString();
}

// Returns false and leaves the selection alone when the member is not in the list, as after being
// made unusable while only usable members are shown. An action started then with no current row
// falls to the first row.
bool TF_Hygl::selectMember(const QString& sn)
{
    const int row = Q_Hyxx.rowOf(QStringLiteral("hy_sn"), sn);
    if (row < 0)
        return false;
    cxGrid1->view()->setCurrentIndex(Q_Hyxx.index(row, 0));
    return true;
}

// The hy_sn is taken first because run() replaces the rows; a row number kept across it could
// point at somebody else.
void TF_Hygl::statusClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        toggleMemberStatus(sn);
        run(m_criteria);
        selectMember(sn);
    });
}

// An empty list ends the method before the question is put, thanks to the order of the two tests.
// The same order of steps as in statusClick() follows.
void TF_Hygl::clearCurrentPoints()
{
    const QString sn = currentSn();
    if (sn.isEmpty() || !Prompt::yesNoNoFirst(QStringLiteral("您确定要清除该会员的积分吗？"), Prompt::kInfoTitle, this))
        return;
    guarded([&] {
        clearPoints(sn);
        run(m_criteria);
        selectMember(sn);
    });
}

void TF_Hygl::clearAllPoints()
{
    if (Q_Hyxx.totalRows() == 0)
        return;
    // The count comes from the list's total, not from the rows loaded so far, so the user agrees
    // to the full number.
    if (!Prompt::yesNoNoFirst(QStringLiteral("您确定要清除当前") + QString::number(Q_Hyxx.totalRows()) + QStringLiteral("会员的积分吗？"),
                              Prompt::kInfoTitle, this))
        return;
    // Every member the search selects, loaded into the list or not.
    guarded([&] {
        // Uses the criteria of the list on screen, not the filter boxes as they stand now. If 120
        // members are listed and a key is typed without searching, those 120 are still the ones
        // selected, matching the question.
        clearPoints(m_criteria);
        run(m_criteria);
    });
}

// Has two stages: settleRule() puts memberDeletionCheck()'s questions and refusals to the user,
// and only then is deleteMember() called. That call can still refuse, for instance when something
// changed while a question was open, so its outcome is shown too. The list is refreshed in either
// case.
void TF_Hygl::deleteClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        // A member with business is refused before the question is put.
        if (!settleRule([&](const QStringList& agreed) { return memberDeletionCheck(sn, agreed); },
                        [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                        [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); }))
            return;
        const MemberOutcome o = deleteMember(sn);
        if (!o.ok())
            Prompt::info(o.message, Prompt::kSystemTitle, this);
        run(m_criteria);
    });
}

// This and the accessors below hand out dialogs held in members of this window, so a dialog can
// serve many clicks. Callers therefore prepare it with startOn(), editMember() or FormActivate()
// where it has to forget the last member.
TF_Hygl_Add& TF_Hygl::addDialog() { return ownedDialog(m_add, this); }

TF_Hygl_Modi& TF_Hygl::modiDialog() { return ownedDialog(m_modi, this); }

TF_Hyxf& TF_Hygl::topUpDialog() { return ownedDialog(m_topUp, this); }

TF_Hyxf_pl& TF_Hygl::batchDialog() { return ownedDialog(m_batch, this); }

TF_Hyksz& TF_Hygl::settingsDialog() { return ownedDialog(m_settings, this); }

TF_Dhzp& TF_Hygl::giftDialog() { return ownedDialog(m_gift, this); }

TF_Sms& TF_Hygl::smsDialog() { return ownedDialog(m_sms, this); }

TF_Hygl_Zz& TF_Hygl::passwordPrompt() { return ownedDialog(m_password, this); }

TF_Hygl_Zz2& TF_Hygl::transferDialog() { return ownedDialog(m_transfer, this); }

TF_Zpgl2& TF_Hygl::giftStockDialog() { return ownedDialog(m_giftStock, this); }

// Built on the first request and then kept. The input's length is taken from the gl_djh column, so
// it follows the table; the callers reach this inside guarded(), where a database error is
// reported.
FieldDialog& TF_Hygl::reprintDialog()
{
    if (!m_reprint)
        m_reprint = std::make_unique<FieldDialog>(this, "TF_Hygl_Bd", QStringLiteral("按单号补打"), QStringLiteral("单据号："),
                                                  columnWidth(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh")), isSwallowedKey);
    return *m_reprint;
}

TF_PosPrinSet& TF_Hygl::printSettingsDialog() { return ownedDialog(m_printSettings, this); }

void TF_Hygl::giftStockClick()
{
    guarded([&] { runModal(giftStockDialog()); });
}

// The register lists sold lines, but the whole ticket is printed: the hidden ticket number of the
// current line is enough, whichever of its lines is selected. Without a current number nothing
// happens.
void TF_Hygl::receiptClick()
{
    const QString djh = purchases->currentText(kPurchaseTicketColumn);
    if (djh.isEmpty())
        return;
    guarded([&] {
        Report report;
        if (posTicketReport(memberReceiptPrint(djh), report, this))
            runReport(report);
    });
}

void TF_Hygl::reprintClick()
{
    guarded([&] {
        FieldDialog& d = reprintDialog();
        d.startOn();
        // The text returned is a refusal for the dialog to show; an empty one means there is
        // nothing to refuse. Input is trimmed and put in capitals first, so " ab12 " is looked up
        // as "AB12". When posTicketReport() yields no report, nothing is printed and no refusal is
        // returned either.
        d.confirm = [this, &d](const QString& typed) {
            const QString djh = typed.trimmed().toUpper();
            if (djh.isEmpty())
                return QStringLiteral("请输入单据号！");
            // An empty template name is how memberDocumentPrint() reports a number it has no
            // document for, so it is tested before a report is built.
            const PosTicketPrint print = memberDocumentPrint(djh);
            if (print.templateName.isEmpty())
                return QStringLiteral("该单据不存在！");
            Report report;
            if (posTicketReport(print, report, &d))
                runReport(report);
            return QString();
        };
        runModal(d);
    });
}

void TF_Hygl::printSettingsClick()
{
    guarded([&] {
        TF_PosPrinSet& d = printSettingsDialog();
        // The printer names are read at each opening, so a printer added while the window was open
        // is offered.
        d.startOn(QStringLiteral("hygl"), QPrinterInfo::availablePrinterNames());
        runModal(d);
    });
}

// Starts the redemption on the current member's card. The list is read again whatever way the
// dialog was left, because a redemption posted in it has already lowered the points.
void TF_Hygl::giftClick()
{
    guarded([&] {
        TF_Dhzp& d = giftDialog();
        d.startOn(currentCard());
        runModal(d);
        run(m_criteria);
    });
}

void TF_Hygl::smsClick()
{
    if (Q_Hyxx.totalRows() == 0)
        return;
    guarded([&] { runModal(smsDialog()); });
}

// Runs through three gates in order: a balance above 0, the member's password, then the transfer
// itself. Leaving at one of the first two ends the action with nothing moved and the list as it
// was.
void TF_Hygl::transferClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        // The balance is asked of the database, since the listed figure may be older. A missing
        // value reads as 0 and is refused as well.
        if (getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?"), {sn}).toDouble() <= 0) {
            Prompt::info(kTransferEmptyText, Prompt::kSystemTitle, this);
            return;
        }
        TF_Hygl_Zz& prompt = passwordPrompt();
        if (!prompt.startOn(sn))
            return;
        runModal(prompt);
        if (!prompt.passed())
            return;
        TF_Hygl_Zz2& d = transferDialog();
        if (!d.startOn(sn))
            return;
        runModal(d);
        run(m_criteria);
        selectMember(sn);
    });
}

void TF_Hygl::addClick()
{
    guarded([&] {
        TF_Hygl_Add& d = addDialog();
        d.FormActivate();
        runModal(d);
        // Goes by the saved hy_sn, not by the dialog's result, so a new member shows up even when
        // the dialog was closed some other way after saving. The new member can only be selected
        // if the current search covers them.
        if (!d.savedSn().isEmpty()) {
            run(m_criteria);
            selectMember(d.savedSn());
        }
    });
}

// editMember() loads the member and may decline, in which case no dialog opens. The list is read
// again only after an accepted change, so cancelling keeps the scroll position and the selection.
void TF_Hygl::modifyClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        TF_Hygl_Modi& d = modiDialog();
        if (!d.editMember(sn))
            return;
        if (runModal(d) == QDialog::Accepted) {
            run(m_criteria);
            selectMember(sn);
        }
    });
}

void TF_Hygl::topUpClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        TF_Hyxf& d = topUpDialog();
        if (!d.startOn(sn))
            return;
        if (runModal(d) == QDialog::Accepted) {
            run(m_criteria);
            selectMember(sn);
        }
    });
}

void TF_Hygl::batchClick()
{
    guarded([&] {
        TF_Hyxf_pl& d = batchDialog();
        d.FormActivate();
        runModal(d);
        // Refreshed without asking for the dialog's result, since top-ups may have been booked
        // before it was closed.
        run(m_criteria);
    });
}

// The dialog lives for this one call. The member is found again by hy_sn and not by card number,
// because the card number is what has just changed.
void TF_Hygl::replaceCardClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        TF_Hygl_Hk d(this);
        if (d.startOn(sn) && runModal(d) == QDialog::Accepted) {
            run(m_criteria);
            selectMember(sn);
        }
    });
}

void TF_Hygl::passwordClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        TF_Hygl_Pwd d(this);
        if (d.startOn(sn))
            runModal(d);
    });
}

void TF_Hygl::mobileClick()
{
    if (Q_Hyxx.totalRows() == 0)
        return;
    TF_Hygl_Mobile d(this);
    d.FormActivate();
    runModal(d);
}

void TF_Hygl::settingsClick()
{
    guarded([&] {
        TF_Hyksz& d = settingsDialog();
        d.FormActivate();
        runModal(d);
    });
}

// Like a batch top-up, an import refreshes the list whatever the dialog returns. Imported members
// outside the current search do not appear until it is changed.
void TF_Hygl::importClick()
{
    guarded([&] {
        TF_Hygl_Import d(this);
        d.FormActivate();
        runModal(d);
        run(m_criteria);
    });
}

// The dialog is created on first use and blanked at each opening, so old conditions do not come
// back. The filter row serves as the base: with a level chosen there, the advanced conditions
// search within that level. run() keeps the combined criteria, so later refreshes repeat them
// until searchMembers() goes back to the filter row alone.
void TF_Hygl::advancedClick()
{
    if (!m_advanced)
        m_advanced = std::make_unique<TF_Hygl_Gjcx>(this);
    guarded([&] {
        m_advanced->FormActivate();
        if (runModal(*m_advanced) == QDialog::Accepted)
            run(m_advanced->criteria(filterRow()));
    });
}

void TF_Hygl::printClick()
{
    if (Q_Hyxx.totalRows() == 0)
        return;
    guarded([&] {
        Report report;
        if (!loadReportTemplate(report, QStringLiteral("hyxx"), this))
            return;
        // Takes its rows from the list's own model, so the print follows the search on screen and
        // not filters changed since.
        report.data = pagedReportData(Q_Hyxx);
        previewReport(report, this);
    });
}

void TF_Hygl::searchPurchases()
{
    purchases->searchTold();
}

void TF_Hygl::searchTopUps()
{
    topUps->searchTold();
}

void TF_Hygl::searchBirthdays()
{
    guarded([&] {
        // Writes the replacement back into the box, so that the number shown, the search and the
        // printed title agree: -5 becomes 10 in all three.
        if (tts->value() <= 0)
            tts->setValue(10);
        // Takes today's date at each search, so a window left open overnight counts from the new
        // day. The condition is appended to a where clause already begun, so its text has to open
        // with its own "and".
        const SqlCondition c = birthdayCondition(QDate::currentDate(), tts->value());
        Q_Hysr.setQuery(QStringLiteral("select a.hy_bh, a.hy_name, a.hy_sr, a.hy_sex, a.hy_tele, a.hy_mobile, a.hy_email, a.hy_address, "
                                       "a.hy_note, a.id from jxc_hyxx a"),
                        QStringLiteral(" where a.hy_sn<>'100001'") + c.sql, QStringLiteral("a.id"), c.params);
        const QStringList captions{"会员编号", "会员姓名", "出生日期", "性别", "联系电话", "手机", "Email", "联系地址", "备注"};
        for (int i = 0; i < captions.size(); ++i)
            Q_Hysr.setHeaderData(i, Qt::Horizontal, captions.at(i));
        // The nine captions cover columns 0 to 8; column 9 is the id, selected but of no use to
        // the reader. A column added to the select before it moves this number.
        cxGrid5->view()->setColumnHidden(9, true);
        cxGrid5->refreshFooter();
    });
}
