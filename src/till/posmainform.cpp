/*
 * Runs the cashier's main window, which works on one open sale at a time, known by the number in
 * gldjh together with the till mark m_mark. The sale's lines live in jxc_lsxssp: a scan goes from
 * the code box through the goods search to a stored line, then openGridViewData reads the table
 * again and updateBottomHjje works out the total from it. sale() gathers the state scattered over
 * labels, combos and members into the value that the helpers and dialogs take. FormShow has to log
 * a cashier in before FormActivate draws the mark, takes over left lines and starts the shift, and
 * FormClose clears the lines and ends that shift. Keys reach FormKeyDown through an
 * application-wide event filter, ahead of the focused control.
 */
#include "till/posmainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/xtsd.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/ui/login.h"
#include "core/para.h"
#include "core/rights.h"
#include "core/ui/skin.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"
#include "admin/pwdmodi.h"
#include "members/dhzp.h"
#include "members/posprinset.h"
#include "till/poskeyform.h"
#include "till/posheld.h"
#include "till/posxs_crk.h"
#include "till/posxs_dyxp.h"
#include "till/posxs_jg.h"
#include "till/posxs_login.h"
#include "till/posxs_syymx.h"
#include "till/posxs_th.h"
#include "till/posxs_fk.h"
#include "till/posxs_hb.h"
#include "till/posxs_kx.h"
#include "till/posxs_selehy.h"
#include "till/posxs_xsws.h"
#include "till/zszp.h"
#include "core/doc/tilllines.h"
#include "platform/donenote.h"

namespace {

// Columns of the lines grid, in the order shown; the line's id comes last, hidden.
enum LineColumn { cGsn, cGname, cDw, cGg, cSccs, cDj, cDzl, cDhdj, cSl, cZje, cPzwh, cPh, cScrq, cYxq, cMjph, cId };

// These texts are lookup keys as well as captions: getGnKeyName is asked for the key by the same
// string, so a changed wording must match there too. The payment entry has to stay first, because
// the legend loop adds the fixed F5 label at index 0.
const QStringList kLegendFunctions{QStringLiteral("付款结账"), QStringLiteral("修改折扣"), QStringLiteral("修改数量"),
                                   QStringLiteral("删除当前"), QStringLiteral("删除全部"), QStringLiteral("选择会员"),
                                   QStringLiteral("打开钱箱"), QStringLiteral("挂单"),     QStringLiteral("解挂"),
                                   QStringLiteral("浏览图片"), QStringLiteral("锁定屏幕"), QStringLiteral("赠送赠品"),
                                   QStringLiteral("交班小票")};

QLineEdit* numberEdit(QWidget* parent, const char* name, int maxLength)
{
    QLineEdit* e = makeEdit(parent, name, maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d{0,6}")), e));
    return e;
}

// The code box drops ! " # $ % & ' , ? @ as they are typed.
bool codeBoxSwallows(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 33 && u <= 39) || u == 44 || u == 63 || u == 64;
}

}  // namespace

// One layout serves both the quantity panel and the price panel. The buttons are not connected
// here; the main form does that, since confirming needs the open sale.
PosLinePanel::PosLinePanel(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    gName = new QLabel(this);
    yssl = new QLabel(this);
    spyj = numberEdit(this, "spyj", 8);
    dzl = numberEdit(this, "dzl", 4);
    xsl = numberEdit(this, "xsl", 8);
    addField(g, 0, 0, QStringLiteral("商品名称："), gName);
    addField(g, 1, 0, QStringLiteral("原 数 量："), yssl);
    addField(g, 2, 0, QStringLiteral("商品原价："), spyj);
    addField(g, 3, 0, QStringLiteral("折  扣  率："), dzl);
    addField(g, 4, 0, QStringLiteral("新  数  量："), xsl);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    g->addLayout(row, 5, 0, 1, 2);
    // Out-of-range values are put right as soon as the cashier leaves the box.
    connect(dzl, &QLineEdit::editingFinished, this,
            [this] { dzl->setText(QString::number(normaliseRate(dzl->text().toDouble()), 'f', 2)); });
    connect(xsl, &QLineEdit::editingFinished, this, [this] { xsl->setText(sqlText(normaliseQuantity(xsl->text().toDouble()))); });
    // Starts explicitly hidden, because the form tells whether a panel is open by isHidden().
    hide();
}

// Builds the widgets and their connections. The combos, the fonts from the database, the keys and
// the sale itself are loaded later, by FormActivate through setInitValue.
TF_PosMainForm::TF_PosMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("POS终端"));
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(4, 4, 4, 4);
    setCentralWidget(central);

    // Menu bar with the one button.
    auto* menuRow = new QHBoxLayout;
    btnSet = makeButton(central, "btnSet", QStringLiteral("系统功能"));
    menuRow->addWidget(btnSet);
    menuRow->addStretch();
    root->addLayout(menuRow);
    PopupMenu_Set = new QMenu(this);
    auto item = [this](const QString& text, bool enabled, const std::function<void()>& action = {}) {
        QAction* a = PopupMenu_Set->addAction(text);
        a->setEnabled(enabled);
        if (action)
            connect(a, &QAction::triggered, this, action);
        return a;
    };
    item(QStringLiteral("商品列表字体设置(&N)"), true, [this] {
        bool ok = false;
        // The dialog offers a whole font, yet just the point size is taken from it; a chosen
        // family or style has no effect on the grid.
        const QFont f = QFontDialog::getFont(&ok, cxGrid2->view()->font(), this);
        if (ok)
            setFontSize(f.pointSize());
    });
    item(QStringLiteral("打印当前收银员明细(&P)"), true, [this] { openCashierDetail(); });
    item(QStringLiteral("快捷键设置(&Q)"), true, [this] { openKeySettings(); });
    item(QStringLiteral("打印设置(&R)"), true, [this] {
        // The dialogs are made at first use and kept as children of the form, so a second opening
        // meets the same object. Whatever must be fresh has to be set before each run, as startOn
        // does here.
        if (!m_prinSet)
            m_prinSet = new TF_PosPrinSet(this);
        m_prinSet->startOn(QStringLiteral("posxs"), QPrinterInfo::availablePrinterNames());
        runModal(*m_prinSet);
        tbh->setFocus();
    });
    item(QStringLiteral("修改密码(&S)"), true, [this] { openPasswordChange(); });
    item(QStringLiteral("补打小票(&T)"), true, [this] {
        if (!m_dyxp)
            m_dyxp = new TF_Posxs_Dyxp(this);
        runModal(*m_dyxp);
        tbh->setFocus();
    });
    item(QStringLiteral("挂账查询(&U)"), true, [this] { posJG(); });
    item(QStringLiteral("兑换赠品(&V)"), true, [this] {
        if (!m_dhzp)
            m_dhzp = new TF_Dhzp(this);
        m_dhzp->startOn();
        runModal(*m_dhzp);
        tbh->setFocus();
    });
    item(QStringLiteral("入款(&W)"), true, [this] { N7Click(); });
    item(QStringLiteral("出款(&X)"), true, [this] { N8Click(); });
    item(QStringLiteral("顾客退货(&Y)"), true, [this] { N9Click(); });
    item(QStringLiteral("赠送赠品(&G)"), true, [this] { openGiftHandout(); });
    item(QStringLiteral("交班小票(&J)"), true, [this] { openHandover(); });
    item(QStringLiteral("小数位数设置(&D)"), true, [this] { openPaymentDecimals(); });
    item(QStringLiteral("客显设置(&K)"), true, [this] { openPoleDisplay(); });
    item(QStringLiteral("退出(&Z)"), true, [this] { close(); });
    connect(btnSet, &QPushButton::clicked, this,
            [this] { PopupMenu_Set->popup(btnSet->mapToGlobal(QPoint(0, 25))); });

    // Top panel.
    auto* top = new QFrame(central);
    top->setFrameShape(QFrame::StyledPanel);
    auto* tl = new QHBoxLayout(top);
    gldjh = new QLabel(top);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(12);
    gldjh->setFont(bold);
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    pos_Name = new QLabel(top);
    comUser = makeCombo(top, "comUser");
    comCk = makeCombo(top, "comCk");
    compName = new QLabel(top);
    tl->addWidget(new QLabel(QStringLiteral("销售单号："), top));
    tl->addWidget(gldjh);
    tl->addSpacing(16);
    tl->addWidget(new QLabel(QStringLiteral("收银员："), top));
    tl->addWidget(pos_Name);
    tl->addSpacing(16);
    tl->addWidget(new QLabel(QStringLiteral("导    购："), top));
    tl->addWidget(comUser);
    tl->addWidget(new QLabel(QStringLiteral("仓    库："), top));
    tl->addWidget(comCk);
    tl->addStretch();
    tl->addWidget(compName);
    root->addWidget(top);

    // Middle panel: total and code box.
    auto* middle = new QFrame(central);
    middle->setObjectName(QStringLiteral("middle"));
    middle->setFrameShape(QFrame::StyledPanel);
    middle->installEventFilter(this);
    auto* ml = new QHBoxLayout(middle);
    QFont big = font();
    big.setPointSize(22);
    big.setBold(true);
    auto* hjCaption = new QLabel(QStringLiteral("合计金额："), middle);
    hjCaption->setFont(big);
    hjje = new QLabel(QStringLiteral("0"), middle);
    hjje->setFont(big);
    hjje->setStyleSheet(QStringLiteral("color: #c00000;"));
    hjje->setMinimumWidth(180);
    tbh = makeEdit(middle, "tbh", 64, codeBoxSwallows);
    QFont codeFont = font();
    codeFont.setPointSize(16);
    tbh->setFont(codeFont);
    tbh->setMinimumWidth(320);
    tbh->installEventFilter(this);
    connect(tbh, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText does not emit textEdited, so rewriting the text here cannot call this handler
        // again. It does move the cursor to the end, which is why the position is saved and put
        // back for someone typing in the middle of a code.
        const QString upper = t.toUpper();
        if (upper != t) {
            const int pos = tbh->cursorPosition();
            tbh->setText(upper);
            tbh->setCursorPosition(pos);
        }
    });
    connect(tbh, &QLineEdit::returnPressed, this, [this] {
        // Enter on an empty or blank box is dropped, so it does not start a search without a key.
        const QString key = tbh->text().trimmed();
        if (!key.isEmpty())
            setFilterGoods(key);
    });
    btnHelp1 = new QToolButton(middle);
    btnHelp1->setText(QStringLiteral("▼"));
    btnHelp1->setToolTip(QStringLiteral("隐藏快捷键说明"));
    btnHelp2 = new QToolButton(middle);
    btnHelp2->setText(QStringLiteral("▲"));
    btnHelp2->setToolTip(QStringLiteral("显示快捷键说明"));
    connect(btnHelp1, &QToolButton::clicked, this, [this] { btnHelp1Click(); });
    connect(btnHelp2, &QToolButton::clicked, this, [this] { btnHelp2Click(); });
    ml->addWidget(hjCaption);
    ml->addWidget(hjje);
    ml->addStretch();
    ml->addWidget(new QLabel(QStringLiteral("请输入商品编号/条码："), middle));
    ml->addWidget(tbh);
    ml->addWidget(btnHelp1);
    ml->addWidget(btnHelp2);
    root->addWidget(middle);

    // Goods pick panel.
    RzPanel_Goods = new QFrame(central);
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    auto* gl = new QVBoxLayout(RzPanel_Goods);
    cxGrid1 = new QTableView(RzPanel_Goods);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->installEventFilter(this);
    // The twelve columns follow the value list in fillGoodsGrid. Column 6 is the price and column
    // 7 the stock, and both are addressed by number there and in FormActivate, so a new column
    // must go in after them or those numbers must change.
    Q_PosGoods = new QStandardItemModel(0, 12, this);
    Q_PosGoods->setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                           QStringLiteral("商品规格"), QStringLiteral("批准文号"), QStringLiteral("生产厂商"),
                                           QStringLiteral("售价"), QStringLiteral("当前库存"), QStringLiteral("生产批号"),
                                           QStringLiteral("生产日期"), QStringLiteral("有效期至"), QStringLiteral("灭菌批号")});
    cxGrid1->setModel(Q_PosGoods);
    connect(cxGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { selectGoods(i.row()); });
    gl->addWidget(cxGrid1);
    RzPanel_Goods->setMaximumHeight(200);
    RzPanel_Goods->hide();
    root->addWidget(RzPanel_Goods);

    // Lines grid.
    cxGrid2 = new DataGrid(central);
    // A query model is read-only: lines are changed by SQL and then shown by running the query
    // again.
    Q_Posxs = new QSqlQueryModel(this);
    cxGrid2->setModel(Q_Posxs);
    QTableView* v = cxGrid2->view();
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->setVisible(true);
    v->verticalHeader()->setFixedWidth(40);
    // Mouse presses in a table view are delivered to its viewport and not to the view, so this is
    // the object that eventFilter compares with.
    v->viewport()->installEventFilter(this);
    root->addWidget(cxGrid2, 1);

    // Bottom: the member panel while a member is chosen, over the key legend F1 shows and hides.
    auto* memberFrame = new QFrame(central);
    memberFrame->setFrameShape(QFrame::StyledPanel);
    RzPanel_Bottom1 = memberFrame;
    RzPanel_Bottom = new QFrame(central);
    RzPanel_Bottom->setFrameShape(QFrame::StyledPanel);
    auto* bl = new QVBoxLayout(RzPanel_Bottom);
    bl->setContentsMargins(2, 2, 2, 2);
    RzPanel_Bottom2 = new QWidget(RzPanel_Bottom);
    auto* lg = new QGridLayout(RzPanel_Bottom2);
    lg->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < kLegendFunctions.size(); ++i) {
        const QString& fn = kLegendFunctions.at(i);
        auto* caption = new QLabel(fn + QStringLiteral("："), RzPanel_Bottom2);
        auto* key = new QLabel(RzPanel_Bottom2);
        key->setStyleSheet(QStringLiteral("color: #0040a0; font-weight: bold;"));
        legend.insert(fn, key);
        QWidget* cell = key;
        if (i == 0) {
            // The pay key F5 always works beside the configured one.
            cell = new QWidget(RzPanel_Bottom2);
            auto* h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            auto* f5 = new QLabel(QStringLiteral("F5"), cell);
            f5->setStyleSheet(key->styleSheet());
            h->addWidget(f5);
            h->addWidget(key);
            key->setParent(cell);
        }
        // Six entries share a row, each taking a caption column and a key column. Index 7 lands in
        // row 1, columns 2 and 3; the thirteenth entry, index 12, opens row 2.
        lg->addWidget(caption, i / 6, (i % 6) * 2, Qt::AlignRight);
        lg->addWidget(cell, i / 6, (i % 6) * 2 + 1);
    }
    auto* mg = new QGridLayout(RzPanel_Bottom1);
    mg->setContentsMargins(6, 4, 6, 4);
    hy_bh = new QLabel(RzPanel_Bottom1);
    hy_name = new QLabel(RzPanel_Bottom1);
    hl_name = new QLabel(RzPanel_Bottom1);
    hl_zk = new QLabel(RzPanel_Bottom1);
    hy_jf = new QLabel(RzPanel_Bottom1);
    hy_zhye = new QLabel(RzPanel_Bottom1);
    addField(mg, 0, 0, QStringLiteral("会员卡号："), hy_bh);
    addField(mg, 0, 1, QStringLiteral("会员姓名："), hy_name);
    addField(mg, 0, 2, QStringLiteral("会员等级："), hl_name);
    addField(mg, 1, 0, QStringLiteral("会员折扣："), hl_zk);
    addField(mg, 1, 1, QStringLiteral("会员积分："), hy_jf);
    addField(mg, 1, 2, QStringLiteral("卡内余额："), hy_zhye);
    btnClose = makeButton(RzPanel_Bottom1, "btnClose", QStringLiteral("×"));
    btnClose->setToolTip(QStringLiteral("隐藏会员面板,并清空会员信息"));
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    mg->addWidget(btnClose, 0, 6);
    RzPanel_Bottom1->hide();
    bl->addWidget(RzPanel_Bottom2);
    root->addWidget(RzPanel_Bottom1);
    root->addWidget(RzPanel_Bottom);

    // Status bar.
    RzStatusPane_Soft = new QLabel(this);
    clock = new QLabel(this);
    pos_Status = new QLabel(this);
    tillNo = new QLabel(this);
    tillNo->setObjectName(QStringLiteral("tillNo"));
    statusBar()->addWidget(RzStatusPane_Soft, 1);
    // The back office names a till by this number when it records cash for its drawer.
    statusBar()->addPermanentWidget(tillNo);
    statusBar()->addPermanentWidget(clock);
    statusBar()->addPermanentWidget(pos_Status);
    // The label is filled by the timer alone, so the clock stays blank for the first second.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this,
            [this] { clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))); });
    timer->start(1000);

    // Floating panels and the picture.
    RzPanel_Spsl = new PosLinePanel(QStringLiteral("RzPanel_Spsl"), central);
    RzPanel_Xgdj = new PosLinePanel(QStringLiteral("RzPanel_Xgdj"), central);
    for (PosLinePanel* p : {RzPanel_Spsl, RzPanel_Xgdj}) {
        connect(p->btnOK, &QPushButton::clicked, this, [this, p] { confirmPanel(p); });
        connect(p->btnExit, &QPushButton::clicked, this, [this] { hidePanels(); tbh->setFocus(); });
    }
    Image_Pic = new QLabel(central);
    Image_Pic->setFixedSize(221, 161);
    Image_Pic->setScaledContents(true);
    Image_Pic->setFrameShape(QFrame::Box);
    Image_Pic->installEventFilter(this);
    Image_Pic->hide();

    // Dialogs are run through these replaceable members, not by calling exec where they are
    // needed. Apart from the member search, which reports acceptance, the callers learn the
    // outcome from the dialog object afterwards.
    runLogin = [](TF_Login& login) { login.exec(); };
    runSeleHy = [](TF_Posxs_SeleHy& d) { return d.exec() == QDialog::Accepted; };
    runFk = [](TF_Posxs_Fk& d) { d.exec(); };
    runModal = [](QDialog& d) { d.exec(); };

    // Installed on the application because keys go to whichever child has the focus; a filter on
    // the form itself would not see them first.
    qApp->installEventFilter(this);
    resize(1024, 700);
}

TF_PosMainForm::~TF_PosMainForm()
{
    // The application object may already be gone when the form is destroyed, and qApp is then
    // null.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Returns false when the login dialog ends the program or leaves no cashier name, and the caller
// must then not go on to FormActivate, which starts a shift and a sale.
bool TF_PosMainForm::FormShow()
{
    RzStatusPane_Soft->setText(softBrand + QStringLiteral("软件"));
    // loginMode is state shared with the login dialog. It is set before the dialog runs and
    // emptied right after, so it does not linger for later code.
    loginMode = QStringLiteral("PosLogin");
    if (!m_login)
        m_login = new TF_Login(this);
    runLogin(*m_login);
    loginMode.clear();
    if (m_login->endsProgram() || adminName.isEmpty())
        return false;
    writeLog(QStringLiteral("登录POS系统"));
    return true;
}

void TF_PosMainForm::FormActivate()
{
    if (m_started)
        return;
    // Set before the work starts: a message box shown below can activate the window again when it
    // closes, and that second activation must not repeat the start-up.
    m_started = true;
    loadSysPara();
    m_mark = drawTillMark();
    // A database failure in this step is shown and the start goes on. The steps that follow have
    // no such handler, so a DbError raised in them leaves this method.
    try {
        delOldGd();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // The month is passed as year and month; on 5 March 2024 the text is "2024-03".
    initKcjs(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    for (auto it = legend.begin(); it != legend.end(); ++it)
        it.value()->setText(getGnKeyName(it.key()));
    RzStatusPane_Soft->setText(softBrand + QStringLiteral("软件"));
    // A shift its killed session left goes on: what that session took is handed over with it.
    m_shift = posShiftStartAgain();
    tillNo->setText(QStringLiteral("收银台：") + QString::number(m_shift.station));
    compName->setText(companyJc);
    setWindowTitle(softBrand + kProductTitle + QStringLiteral("POS终端 ") + softVersion);
    devices.setPoscs();
    devices.ComKxInit();
    // The sale a session of this till left open when it went down is this one's, with its member.
    const PosLeftSale left = posTakeLeftLines(m_mark);
    // With no left sale the number is empty, and setInitValue draws a new one and clears the
    // member.
    setInitValue(left.djh);
    // This has to come after setInitValue, which empties the balance and hides the member panel.
    if (!left.member.hyBh.isEmpty()) {
        showMember(left.member);
        showBottomAfterChoice();
    }
    // The picture is placed once, from the window's size at this moment: at 1024 by 700 it sits at
    // (784, 350). Resizing the window later does not move it.
    Image_Pic->move(width() - 240, height() - 350);
    for (PosLinePanel* p : {RzPanel_Spsl, RzPanel_Xgdj})
        p->xsl->setMaxLength(8);
    QTableView* v = cxGrid2->view();
    for (int c : {int(cDj), int(cDhdj), int(cZje)})
        setJeColumn(v, c);
    setSlColumn(v, cSl);
    setJeColumn(cxGrid1, 6);
}

// Tells the cashier that this till now works under another number and begins a shift for it. The
// sale's number and mark stay as they are; just the lines still found under them remain on screen.
void TF_PosMainForm::stationMoved(int from, int to)
{
    // The open sale went with the mark to the program that took it: the screen shows what is still
    // this session's, and the cashier is told where the rest is.
    const bool hadLines = hasLines();
    try {
        openGridViewData(gldjh->text());
        updateBottomHjje();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // hadLines was taken before the grid was read again, so the sentence about goods left behind
    // appears only if there were lines and now there are none. Otherwise it is empty and the
    // message closes up around it.
    const QString left = hadLines && !hasLines() ? QStringLiteral("未结账的商品留在收银台%1，").arg(from) : QString();
    Prompt::warning(QStringLiteral("收银台%1已由另一个收银程序使用，本收银台改为%2号，%3交班从现在算起。").arg(from).arg(to).arg(left),
                    Prompt::kSystemTitle, this);
    // If the new shift cannot be started, m_shift keeps its old value and the status bar goes on
    // showing that shift's station.
    try {
        m_shift = posShiftStartNow();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tillNo->setText(QStringLiteral("收银台：") + QString::number(m_shift.station));
}

// Takes a snapshot of the screen; the values are positional and must keep the order of PosSale's
// fields. Changing the returned object does not touch the widgets, so a caller that lets a helper
// alter it must copy the result back, as selectGoods does with the number.
PosSale TF_PosMainForm::sale() const
{
    const QString number = gldjh->text();
    return {number,        m_mark, getComboSn(comCk, comCk->currentIndex()), hy_bh->text(), hl_zk->text(),
            getComboSn(comUser, comUser->currentIndex()), m_total, memberBalance};
}

// Counts the rows of the last query and does not ask the database, so its answer is as old as the
// last openGridViewData. Code that changes lines must run that before relying on this.
bool TF_PosMainForm::hasLines() const { return Q_Posxs->rowCount() > 0; }

// Falls back to the last row when the grid has no current one, and gives 0 for a sale without
// lines.
int TF_PosMainForm::currentLineId() const
{
    const QModelIndex cur = cxGrid2->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : Q_Posxs->rowCount() - 1;
    return row < 0 ? 0 : Q_Posxs->data(Q_Posxs->index(row, cId)).toInt();
}

void TF_PosMainForm::showMember(const PosMember& m)
{
    hy_bh->setText(m.hyBh);
    hy_name->setText(m.hyName);
    hy_jf->setText(m.hyJf);
    hl_name->setText(m.hlName);
    hl_zk->setText(m.hlZk);
    hy_zhye->setText(m.hyZhje);
    // The balance is also kept outside the label, because showBottomAfterChoice decides by it
    // whether the member panel is shown and sale() passes it on.
    memberBalance = m.hyZhje;
}

// Clears the labels alone. memberBalance is left as it was, so callers that drop the member have
// to clear it themselves.
void TF_PosMainForm::clearMember()
{
    for (QLabel* l : {hy_bh, hy_name, hl_name, hl_zk, hy_jf, hy_zhye})
        l->clear();
}

// Puts the screen at the start of a sale. An empty number means a new sale: a number is drawn and
// the member cleared. A given number takes up an existing sale, and the member labels are then
// left for the caller to settle.
void TF_PosMainForm::setInitValue(const QString& number)
{
    devices.setMoneyValue(QStringLiteral("0.00"));
    memberBalance.clear();
    QString n = number;
    if (n.isEmpty()) {
        n = posOpeningNumber();
        clearMember();
    }
    gldjh->setText(n);
    showTotal(QStringLiteral("0"));
    RzPanel_Bottom->show();
    RzPanel_Bottom1->hide();
    btnHelp1->show();
    btnHelp2->hide();
    // The first row decides the grid's size. No row, or text that is not a positive number, gives
    // 14 points.
    const QString size = getSqlValue(QStringLiteral("select font_size from jxc_posfont order by id"));
    QFont f = cxGrid2->view()->font();
    f.setPointSize(size.toInt() > 0 ? size.toInt() : 14);
    cxGrid2->view()->setFont(f);
    pos_Status->setText(QStringLiteral("待销售状态"));
    pos_Name->setText(adminName);
    tbh->setFocus();
    RzPanel_Goods->hide();

    // The chosen assistant is remembered by name before the combo is refilled, so the choice
    // carries over from one sale to the next as long as that name is still in the list.
    const QString shown = comUser->currentText();
    fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     QStringLiteral("where u_xs<>0"), {});
    if (!shown.isEmpty() && comUser->findText(shown) >= 0) {
        comUser->setCurrentIndex(comUser->findText(shown));
    } else if (comUser->count() == 0) {
        // Without any assistant the set-up stops here, before the warehouses, the keys and the
        // sale's lines are loaded.
        Prompt::info(QStringLiteral("请添加营业员信息！"), Prompt::kSystemTitle, this);
        return;
    } else {
        comUser->setCurrentIndex(0);
    }

    // The full warehouse list is given unless csCgyh is "1" and the role differs from 100001. In
    // that case only warehouses whose ck_asn contains the user's number are offered: for a user
    // numbered 0012 the pattern is %0012%.
    if (csCgyh != QLatin1String("1") || roleSn == QLatin1String("100001"))
        fillComboSn(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
    else
        fillComboSnAll(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                       QStringLiteral("where ck_asn like ?"), {}, {QStringLiteral("%") + adminSn + QStringLiteral("%")});
    if (comCk->count() == 0) {
        Prompt::info(QStringLiteral("请添加仓库信息！"), Prompt::kSystemTitle, this);
        return;
    }
    // The default is the lowest-id warehouse with ck_pos set. If its name is not in the list, as
    // can happen with the restricted one, findText gives -1 and the first entry is used.
    const int own = comCk->findText(getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_pos<>0 order by id")));
    comCk->setCurrentIndex(own >= 0 ? own : 0);
    // The previous sale may have locked the combo; updateBottomHjje locks it again below if the
    // sale taken up has lines.
    comCk->setEnabled(true);
    loadKey();
    openGridViewData(n);
    // A sale taken up again (started again, recalled) is shown at what its lines come to.
    if (hasLines())
        updateBottomHjje();
}

void TF_PosMainForm::loadKey() { keys.load(); }

// Reads the sale's lines anew, selected by number and mark. The left join keeps a line whose goods
// record is missing, with its goods columns empty. Ordering by id puts the newest line last, which
// the selection below and currentLineId count on.
void TF_PosMainForm::openGridViewData(const QString& number)
{
    // The select list must match LineColumn item for item, as the columns are addressed by those
    // numbers throughout. The bound values come from posLinesOf, in the order of the placeholders
    // that posLinesWhere writes.
    openQuery(*Q_Posxs,
              QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.g_sccs,a.ls_dj,a.ls_dzl,a.ls_dhdj,a.ls_sl,a.ls_zje,"
                             "b.color_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id from jxc_lsxssp a left join jxc_goods b on "
                             "a.g_sn=b.g_sn where ")
                  + posLinesWhere(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
              posLinesOf({number, m_mark}));
    // QSqlQueryModel loads long results in blocks and rowCount tells just what is loaded. Fetching
    // to the end makes the row count and the choice of the last row right for a long sale as well.
    while (Q_Posxs->canFetchMore())
        Q_Posxs->fetchMore();
    const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                               QStringLiteral("规格型号"), QStringLiteral("生产厂商"), QStringLiteral("单价"),
                               QStringLiteral("折扣"),     QStringLiteral("折后价"),   QStringLiteral("数量"),
                               QStringLiteral("金额"),     QStringLiteral("批准文号"), QStringLiteral("生产批号"),
                               QStringLiteral("生产日期"), QStringLiteral("有效期至"), QStringLiteral("灭菌批号")};
    // The captions stop one short of the columns: the id has none, since it is hidden.
    for (int c = 0; c < captions.size(); ++c)
        Q_Posxs->setHeaderData(c, Qt::Horizontal, captions.at(c));
    QTableView* v = cxGrid2->view();
    v->setColumnHidden(cId, true);
    const bool discounts = isTrue(csJhzk);
    v->setColumnHidden(cDzl, !discounts);
    v->setColumnHidden(cDhdj, !discounts);
    cxGrid2->setSummary(cGname, DataGrid::SummaryKind::Count);
    cxGrid2->setSummary(cSl, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatSl(x); });
    cxGrid2->setSummary(cZje, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatJeFooter(x); });
    // An open sale has a few lines: the columns fit their contents.
    v->resizeColumnsToContents();
    // Selecting the newest line makes the delete, quantity and price keys act on what was scanned
    // last, unless the cashier picks another row.
    if (Q_Posxs->rowCount() > 0)
        v->setCurrentIndex(Q_Posxs->index(Q_Posxs->rowCount() - 1, 0));
}

void TF_PosMainForm::showTotal(const QString& total)
{
    m_total = total;
    // The sale keeps "no lines" as an empty total; the screen shows a sale of nothing as 0.
    hjje->setText(total.isEmpty() ? QStringLiteral("0") : total);
}

// Call it after openGridViewData: the status text and the warehouse lock depend on the row count.
// The warehouse can be changed only while the sale has no lines. The customer display is given the
// label's text, so it gets "0" where m_total is empty.
void TF_PosMainForm::updateBottomHjje()
{
    showTotal(posTotal(sale()));
    const bool lines = hasLines();
    pos_Status->setText(lines ? QStringLiteral("销售状态") : QStringLiteral("待销售状态"));
    comCk->setEnabled(!lines);
    devices.setMoneyValue(hjje->text());
}

// A plainer total than updateBottomHjje: the sum of the line amounts without goods number
// 00000000. It leaves the status, the warehouse lock and the customer display alone. With no
// matching lines the sum is null, and an empty result is shown as 0.
void TF_PosMainForm::updateBottomJe()
{
    const QString total = getSqlValue(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where g_sn<>'00000000' and ") + posLinesWhere(),
                                      posLinesOf(sale()));
    showTotal(total.isEmpty() ? QStringLiteral("0") : total);
}

void TF_PosMainForm::delCurrRec()
{
    if (!hasLines())
        return;
    tbh->clear();
    // The id placeholder comes first in the statement, so its value must lead the list. Adding the
    // sale's own condition means an id from another sale, or the 0 of an empty grid, deletes
    // nothing.
    execSql(QStringLiteral("delete from jxc_lsxssp where id=? and ") + posLinesWhere(), QVariantList{currentLineId()} + posLinesOf(sale()));
    openGridViewData(gldjh->text());
    updateBottomHjje();
}

void TF_PosMainForm::delAllRec()
{
    if (!hasLines())
        return;
    tbh->clear();
    if (Prompt::yesNo(QStringLiteral("您确定要删除所有信息吗！"), Prompt::kInfoTitle, this)) {
        execSql(QStringLiteral("delete from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale()));
        openGridViewData(gldjh->text());
    }
    // Runs after either answer, so the total and status are refreshed even when the lines were
    // kept.
    updateBottomHjje();
}

// Takes payment for the open sale. Without lines nothing happens; a stock shortage either stops
// the payment or needs the cashier's consent, depending on csKc. The sale stays open unless the
// payment dialog reports a paid number.
void TF_PosMainForm::posFk()
{
    if (!hasLines())
        return;
    const PosSale s = sale();
    // An empty text means there is enough stock. Otherwise the text itself is shown: as a refusal
    // when csKc is off, or as a question whose default answer is no when it is on.
    const QString shortage = checkTkcsl(s.djh, s.ckSn, QStringLiteral("XS"));
    if (!shortage.isEmpty()) {
        if (!isTrue(csKc)) {
            Prompt::info(shortage, Prompt::kSystemTitle, this);
            return;
        }
        if (!Prompt::yesNoNoFirst(shortage, Prompt::kInfoTitle, this))
            return;
    }
    // With dkqx set the drawer opens before the payment dialog appears, so it opens even if the
    // payment is then cancelled.
    if (devices.dkqx)
        devices.openQx();
    if (!m_fk)
        m_fk = new TF_Posxs_Fk(this);
    // The shortage the cashier accepted goes along with the sale, as a list of one entry, or an
    // empty list when stock was sufficient.
    m_fk->setSale(s, shortage.isEmpty() ? QStringList{} : QStringList{shortage});
    // The purchase message finishes after the next sale has started; a failure shows here.
    m_fk->smsFailed = [this](const QString& text) { RzStatusPane_Soft->setText(text); };
    runFk(*m_fk);
    // The dialog's exec result is not looked at; a non-empty paid number is the sign of success.
    // The status text must be set after setInitValue, which writes the waiting status into the
    // same label.
    if (!m_fk->paid().djh.isEmpty()) {
        setInitValue({});
        // The change stays in sight while the cashier hands it over, until the next scan.
        pos_Status->setText(QStringLiteral("找零：") + m_fk->paid().change);
    }
}

// The balance text stands for the presence of a member: "0" shows the panel, an empty text hides
// it.
void TF_PosMainForm::showBottomAfterChoice()
{
    RzPanel_Bottom1->setVisible(!memberBalance.isEmpty());
    RzPanel_Bottom->show();
    btnHelp1->show();
    btnHelp2->hide();
}

void TF_PosMainForm::posHy()
{
    if (!m_seleHy)
        m_seleHy = new TF_Posxs_SeleHy(this);
    // Cancelling keeps the member shown before, balance included.
    const QString before = memberBalance;
    // The dialog is kept between uses, so it is given the present sale each time before it runs.
    m_seleHy->sale = sale();
    if (runSeleHy(*m_seleHy)) {
        const PosMember& m = m_seleHy->chosen;
        // An accepted dialog can also mean that the member was taken off the sale. The balance is
        // emptied too, so that showBottomAfterChoice hides the panel.
        if (m.removed) {
            clearMember();
            memberBalance.clear();
        } else {
            showMember(m);
        }
    } else {
        memberBalance = before;
    }
    showBottomAfterChoice();
    // The lines are read again before the total is worked out, so anything the dialog changed in
    // the stored sale is shown.
    openGridViewData(gldjh->text());
    updateBottomHjje();
}

// Rows go in with the order of the vector, so a grid row number is also the index into m_goods
// that selectGoods uses; the grid must not be sorted on its own.
void TF_PosMainForm::fillGoodsGrid(const std::vector<PosGoods>& rows)
{
    // removeRows keeps the columns and their headers, which clear() would take away.
    Q_PosGoods->removeRows(0, Q_PosGoods->rowCount());
    for (const PosGoods& r : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : QVariantList{r.gSn, r.gName, r.dwname, r.ggName, r.colorName, r.sccs, r.sj, r.tSl, r.tPh, r.tScrq,
                                              r.tYxq, r.tMjph})
            items << new QStandardItem(v.toString());
        // The price replaces its text with the original value, keeping its type for the column's
        // formatting. Stock is written with two decimals, so 3.5 reads 3.50.
        items[6]->setData(r.sj, Qt::DisplayRole);
        items[7]->setData(QString::number(r.tSl, 'f', 2), Qt::DisplayRole);
        Q_PosGoods->appendRow(items);
    }
}

// Looks the key up in the chosen warehouse. A single match is added to the sale at once; with
// several, the focus goes to the pick list, where Enter or a double click chooses.
void TF_PosMainForm::setFilterGoods(const QString& key)
{
    // Emptied before anything can fail, so the next scan does not get appended to this one.
    tbh->clear();
    if (comCk->count() == 0) {
        Prompt::info(QStringLiteral("请添加仓库信息！"), Prompt::kSystemTitle, this);
        return;
    }
    // The result is kept in a member because selectGoods needs the full record later, not just the
    // texts in the grid.
    m_goods = findPosGoods(sale(), key);
    fillGoodsGrid(m_goods);
    if (m_goods.empty()) {
        Prompt::info(QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"), Prompt::kSystemTitle, this);
        return;
    }
    RzPanel_Goods->show();
    cxGrid1->setCurrentIndex(Q_PosGoods->index(0, 0));
    if (m_goods.size() == 1)
        selectGoods(0);
    else
        cxGrid1->setFocus();
}

// Adds the goods of that row to the sale. A negative row stands for the current one, or the first
// if there is none. Returns false with the sale unchanged on screen when the row is outside
// m_goods, the cashier declines expired goods or the database refuses.
bool TF_PosMainForm::selectGoods(int row)
{
    if (row < 0)
        row = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().row() : 0;
    if (row < 0 || row >= int(m_goods.size()))
        return false;
    const PosGoods& r = m_goods[size_t(row)];
    if (isExpired(r) && !Prompt::yesNo(QStringLiteral("该药品已过期，是否继续销售？"), Prompt::kInfoTitle, this))
        return false;
    PosSale s = sale();
    try {
        addPosLine(s, r);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // The number is taken back from s, in case addPosLine changed it, and must be on the label
    // before the total is worked out, because sale() reads it from there.
    gldjh->setText(s.djh);
    openGridViewData(s.djh);
    RzPanel_Goods->hide();
    comCk->setEnabled(false);
    updateBottomHjje();
    tbh->setFocus();
    return true;
}

// Fills and shows either panel for the current line. Callers have made sure that there is a line,
// so row is never -1 here.
void TF_PosMainForm::openPanel(PosLinePanel* panel, QWidget* anchor)
{
    const int id = currentLineId();
    const QModelIndex cur = cxGrid2->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : Q_Posxs->rowCount() - 1;
    const QPoint at = anchor->mapTo(centralWidget(), QPoint(0, 0));
    // The panel opens below its anchor by one row height plus 60, but no lower than 600. With rows
    // 30 high and the anchor at 40, that is 130.
    panel->move(at.x(), std::min(at.y() + cxGrid2->view()->verticalHeader()->defaultSectionSize() + 60, 600));
    panel->gName->setText(Q_Posxs->data(Q_Posxs->index(row, cGname)).toString());
    const QString sl = sqlText(Q_Posxs->data(Q_Posxs->index(row, cSl)));
    panel->yssl->setText(sl);
    panel->spyj->setText(sqlText(Q_Posxs->data(Q_Posxs->index(row, cDj))));
    panel->dzl->setText(sqlText(Q_Posxs->data(Q_Posxs->index(row, cDzl))));
    panel->xsl->setText(sl);
    // The line's id is stored on the panel, so confirming changes the line the panel was opened
    // for and not whichever row is current by then.
    panel->setProperty("lineId", id);
    panel->adjustSize();
    panel->show();
    panel->raise();
    updateBottomJe();
}

void TF_PosMainForm::posYxsp()
{
    // Just one of the two panels may be open. isHidden() tells whether the panel itself was hidden
    // and does not depend on the window being visible, unlike isVisible().
    if (!hasLines() || !RzPanel_Xgdj->isHidden())
        return;
    openPanel(RzPanel_Spsl, comCk);
    // The right to change prices is off for either spelling, "0" or "False", and on for any other
    // value. Without it the panel still opens, but only the quantity can be edited.
    const bool mayPrice = csPosdj != QLatin1String("0") && csPosdj != QLatin1String("False");
    RzPanel_Spsl->spyj->setEnabled(mayPrice);
    RzPanel_Spsl->dzl->setEnabled(mayPrice);
    RzPanel_Spsl->xsl->setFocus();
    RzPanel_Spsl->xsl->selectAll();
}

// Unlike the quantity panel, this one does not open at all without the price right, and the
// cashier is told so even when the sale has no lines.
void TF_PosMainForm::posXgdj()
{
    if (csPosdj == QLatin1String("0") || csPosdj == QLatin1String("False")) {
        Prompt::info(QStringLiteral("您不能修改商品单价！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!hasLines() || !RzPanel_Spsl->isHidden())
        return;
    openPanel(RzPanel_Xgdj, comUser);
    RzPanel_Xgdj->dzl->setFocus();
    RzPanel_Xgdj->dzl->selectAll();
}

// Stores the panel's values in the line it was opened for. An empty answer from changePosLine is
// success; a refusal or a database error is shown, and the panel stays open with what was typed so
// that it can be corrected.
bool TF_PosMainForm::confirmPanel(PosLinePanel* panel)
{
    const double p = panel->spyj->text().toDouble();
    // The form takes Enter and F5 before the edit box sees them, so the correction on leaving the
    // box may not have run yet. Rate and quantity are therefore normalised here again.
    const double d = normaliseRate(panel->dzl->text().toDouble());
    const double q = normaliseQuantity(panel->xsl->text().toDouble());
    QString refusal;
    try {
        refusal = changePosLine(sale(), panel->property("lineId").toInt(), p, d, q);
    } catch (const DbError& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    openGridViewData(gldjh->text());
    updateBottomHjje();
    hidePanels();
    tbh->setFocus();
    return true;
}

void TF_PosMainForm::hidePanels()
{
    RzPanel_Spsl->hide();
    RzPanel_Xgdj->hide();
}

// Looks beside the executable for picture/<goods number>.jpg, so goods A100 need picture/A100.jpg.
// Without a file an empty frame is shown; clicking the picture closes it.
void TF_PosMainForm::dispPic()
{
    if (!hasLines())
        return;
    // Otherwise goods without a file would appear with the picture of the goods shown before.
    Image_Pic->clear();
    const QModelIndex cur = cxGrid2->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : Q_Posxs->rowCount() - 1;
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("picture/") + Q_Posxs->data(Q_Posxs->index(row, cGsn)).toString()
                                       + QStringLiteral(".jpg"));
    if (QFile::exists(file))
        Image_Pic->setPixmap(QPixmap(file));
    Image_Pic->show();
    Image_Pic->raise();
}

void TF_PosMainForm::btnHelp1Click()
{
    RzPanel_Bottom->hide();
    btnHelp2->show();
    btnHelp1->hide();
}

void TF_PosMainForm::btnHelp2Click()
{
    RzPanel_Bottom->show();
    btnHelp1->show();
    btnHelp2->hide();
}

void TF_PosMainForm::btnCloseClick()
{
    if (hasLines()) {
        Prompt::info(QStringLiteral("正在销售商品，不能隐藏会员信息！"), Prompt::kSystemTitle, this);
        return;
    }
    RzPanel_Bottom1->hide();
    memberBalance.clear();
    clearMember();
}

// Ignores a size of 0 or less, which includes the -1 Qt reports for a font sized in pixels. The
// screen changes only after the size has been stored.
void TF_PosMainForm::setFontSize(int points)
{
    if (points <= 0)
        return;
    // The table is emptied and refilled in one transaction, so a failed insert leaves the former
    // size in place.
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_posfont"));
        execSql(QStringLiteral("insert into jxc_posfont (font_size) values (?)"), {QString::number(points)});
    });
    QFont f = cxGrid2->view()->font();
    f.setPointSize(points);
    cxGrid2->view()->setFont(f);
}

// Returns true when the key has been used, and eventFilter then keeps it from the focused control;
// false lets it pass on as ordinary typing. The order of the tests matters: an open panel takes
// F5, Enter and Esc before they can mean payment or leaving.
bool TF_PosMainForm::FormKeyDown(int k)
{
    // An open quantity or price panel: Esc closes it, Enter or F5 confirms it.
    const auto panelKey = [&](PosLinePanel* panel) {
        if (panel->isHidden())
            return false;
        if (k == kVkEsc) {
            hidePanels();
            tbh->setFocus();
            return true;
        }
        if (k == kVkF5 || k == kVkEnter) {
            // The key counts as used even if the change is refused, so it does not travel on to
            // the edit box or to the payment step.
            confirmPanel(panel);
            return true;
        }
        return false;
    };
    if (panelKey(RzPanel_Spsl))
        return true;
    if (k == kVkF1) {
        if (RzPanel_Bottom->isHidden())
            btnHelp2Click();
        else
            btnHelp1Click();
        return true;
    }
    if (panelKey(RzPanel_Xgdj))
        return true;
    if (k == kVkEsc) {
        // Goes through closeEvent, which asks the cashier first, so the window may well stay open.
        close();
        return true;
    }
    // Turned away here so that a key without a code cannot match a function whose configured key
    // is 0.
    if (k == 0)
        return false;
    // The sale's own keys, first match first; after a dialog the code box has the focus again,
    // so the next scan lands there.
    const auto focusCode = [this] {
        tbh->clear();
        tbh->setFocus();
    };
    const auto pay = [this, focusCode] {
        if (hasLines())
            posFk();
        focusCode();
    };
    // The table is built anew for each key press, so it uses the values loadKey read last. When
    // two functions share a key the earlier entry wins: deleting the line comes before payment,
    // for example.
    const std::pair<int, std::function<void()>> steps[] = {
        {keys.sc, [this] { if (hasLines()) delCurrRec(); }},
        {keys.qq, [this] { if (hasLines()) delAllRec(); }},
        {keys.gd, [this] { posGD(); }},
        {keys.jg, [this] { posJG(); }},
        {keys.xgsl,
         [this] {
             if (hasLines()) {
                 tbh->clear();
                 posYxsp();
             }
         }},
        {keys.xgzk,
         [this] {
             if (csPosdj == QLatin1String("0") || csPosdj == QLatin1String("False")) {
                 Prompt::info(QStringLiteral("您不能修改商品单价！"), Prompt::kSystemTitle, this);
                 return;
             }
             if (hasLines()) {
                 tbh->clear();
                 posXgdj();
             }
         }},
        {keys.xzhy,
         [this, focusCode] {
             posHy();
             focusCode();
         }},
        {keys.fk1, pay},
        {keys.fk, pay},
        {keys.lockit,
         [this] {
             tbh->clear();
             runKept(m_xtsd);
         }},
        {keys.qx,
         [this] {
             tbh->clear();
             devices.openQx();
         }},
        {keys.lltp,
         [this] {
             tbh->clear();
             if (hasLines())
                 dispPic();
         }},
        {keys.zszp, [this] { openGiftHandout(); }},
        {keys.hb, [this] { openHandover(); }},
    };
    for (const auto& [key, step] : steps)
        if (k == key) {
            step();
            return true;
        }
    return false;
}

void TF_PosMainForm::posGD()
{
    tbh->clear();
    if (!hasLines())
        return;
    // The values are positional: number, warehouse, assistant, member card and mark. The first two
    // combos pass their stored numbers, not the names on show.
    const PosHoldResult r = holdPosSale({gldjh->text(), getComboSn(comCk, comCk->currentIndex()),
                                         getComboSn(comUser, comUser->currentIndex()), hy_bh->text(), m_mark});
    if (!r.refusal.isEmpty()) {
        Prompt::info(r.refusal, Prompt::kSystemTitle, this);
        // The stored lines are read again after a refusal, so the screen matches the table and not
        // what was there before the attempt.
        openGridViewData(gldjh->text());
        updateBottomHjje();
        return;
    }
    // Told in passing: a box here would take the cashier's next key.
    Prompt::done(QStringLiteral("挂单成功！"), this);
    // The held number is a ticket number now, so the new sale draws one above it.
    setInitValue({});
}

// Takes up a held sale. It is refused while the present sale has lines, as the screen can carry
// just one.
void TF_PosMainForm::posJG()
{
    tbh->clear();
    if (hasLines()) {
        Prompt::info(QStringLiteral("系统处于销售状态，不能解挂！"), Prompt::kSystemTitle, this);
        return;
    }
    memberBalance.clear();
    if (!m_jg)
        m_jg = new TF_Posxs_Jg(this);
    // The dialog is reused, so the last result has to be wiped; otherwise cancelling would look
    // like recalling the former sale once more.
    m_jg->recalled = {};
    m_jg->mark = m_mark;
    runModal(*m_jg);
    const TF_Posxs_Jg::Recalled taken = m_jg->recalled;
    if (!taken.djh.isEmpty()) {
        setInitValue(taken.djh);
        // setInitValue keeps the member labels when it is given a number, so the previous
        // customer's details must be removed before those of the held sale are shown.
        clearMember();
        if (!taken.hySn.isEmpty())
            showMember(heldSaleMember(taken.hySn));
    }
    // setInitValue has already loaded the lines, but before the member was known. The total is
    // worked out again now that sale() carries the member's card and discount.
    openGridViewData(gldjh->text());
    updateBottomHjje();
    showBottomAfterChoice();
    tbh->setFocus();
}

// Asks for another person's approval, which counts as given when the dialog comes back with a
// name. The result is cleared beforehand so that an earlier approval is not taken for a new one.
bool TF_PosMainForm::authorise(const QString& caption)
{
    if (!m_auth)
        m_auth = new TF_Posxs_Login(this);
    m_auth->result = {};
    m_auth->setWindowTitle(caption);
    runModal(*m_auth);
    return !m_auth->result.name.isEmpty();
}

// Runs a dialog behind an approval. The dialog is passed as a function, so it is made and filled
// in only after approval and can read the approver's name from m_auth.
void TF_PosMainForm::runAuthorised(const QString& caption, const std::function<QDialog*()>& dialog)
{
    if (authorise(caption))
        runModal(*dialog());
    // The approval covers a single run: it is wiped here whether it was granted or not, so the
    // next request has to ask again.
    m_auth->result = {};
    tbh->setFocus();
}

// dialog is a reference to the form's own pointer, so the object created on the first call is
// stored in m_rk or m_ck and used again on the next one.
void TF_PosMainForm::runCashDialog(const QString& caption, TF_Posxs_Crk*& dialog, PosCashKind kind)
{
    runAuthorised(caption, [&]() -> QDialog* {
        // The cast gives both branches of the conditional a common type, since the two dialog
        // classes are siblings under TF_Posxs_Crk.
        if (!dialog)
            dialog = kind == PosCashKind::In ? static_cast<TF_Posxs_Crk*>(new TF_Posxs_Rk(this)) : new TF_Posxs_Ck(this);
        dialog->authoriser = m_auth->result.name;
        return dialog;
    });
}

void TF_PosMainForm::N7Click() { runCashDialog(QStringLiteral("入款-柜长授权"), m_rk, PosCashKind::In); }

void TF_PosMainForm::N8Click() { runCashDialog(QStringLiteral("出款-柜长授权"), m_ck, PosCashKind::Out); }

void TF_PosMainForm::N9Click()
{
    runAuthorised(QStringLiteral("退货-柜长授权"), [this]() -> QDialog* {
        if (!m_th)
            m_th = new TF_Posxs_Th(this);
        m_th->mark = m_mark;
        return m_th;
    });
}

void TF_PosMainForm::openKeySettings()
{
    if (!m_posKey) {
        m_posKey = new TF_PosKey(this);
        // Lets the settings dialog renew the legend on this screen while it is still open. It is
        // set once, as the dialog is kept.
        m_posKey->refreshLegend = [this] {
            for (auto it = legend.begin(); it != legend.end(); ++it)
                it.value()->setText(getGnKeyName(it.key()));
        };
    }
    runModal(*m_posKey);
    // The key codes are read again after the dialog, so new settings work without a restart.
    loadKey();
    tbh->setFocus();
}

template <class D>
void TF_PosMainForm::runKept(D*& dialog)
{
    if (!dialog)
        dialog = new D(this);
    runModal(*dialog);
    tbh->setFocus();
}

void TF_PosMainForm::openCashierDetail() { runKept(m_syymx); }

void TF_PosMainForm::openPasswordChange() { runKept(m_pwd); }

void TF_PosMainForm::openGiftHandout()
{
    tbh->clear();
    // Made here and not left to runKept, because the mark has to be set on the object before it
    // runs.
    if (!m_zszp)
        m_zszp = new TF_Zszp(this);
    m_zszp->mark = m_mark;
    runKept(m_zszp);
}

// Hands the shift over and then offers to leave. It requires a sale without lines, so the close at
// the end goes straight to the exit question and skips the one about unsaved goods.
void TF_PosMainForm::openHandover()
{
    tbh->clear();
    if (hasLines()) {
        Prompt::info(QStringLiteral("系统处于销售状态，不能换班！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!m_hb)
        m_hb = new TF_Posxs_Hb(this);
    m_hb->shift = m_shift;
    runModal(*m_hb);
    if (!m_hb->confirmed()) {
        tbh->setFocus();
        return;
    }
    // The shift is handed over and ends where the next begins; a cashier who stays on at the exit
    // question works that one.
    posShiftHandedOver(m_shift, m_hb->handover());
    m_shift = posShiftStartNow();
    close();
}

void TF_PosMainForm::openPaymentDecimals() { runKept(m_xsws); }

void TF_PosMainForm::openPoleDisplay()
{
    if (!m_kx)
        m_kx = new TF_Posxs_Kx(this);
    m_kx->current = devices.kxjk;
    runModal(*m_kx);
    // The settings row is what the till runs on: read again, the display shows the total at once.
    devices.setPoscs();
    devices.ComKxInit();
    devices.setMoneyValue(hjje->text());
    tbh->setFocus();
}

// Returning true stops an event from reaching its target. Only handled keys are stopped; focus
// changes and mouse presses are acted on and then passed along.
bool TF_PosMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !m_closing) {
        // Filters on the application also see objects that are not widgets, for which the cast
        // gives null. A key its widget ignores is offered to the parents in turn, so the
        // comparison with the focus widget below picks out the first delivery.
        auto* w = qobject_cast<QWidget*>(watched);
        // Every key reaches the screen before the focused control, once, and only while no dialog is up.
        const bool mine = w && w->window() == this && QApplication::activeModalWidget() == nullptr
                          && (w == QApplication::focusWidget() || (!QApplication::focusWidget() && w == this));
        if (mine) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int vk = vkFromQtKey(key->key(), key->modifiers());
            // Enter in the pick list chooses the current goods, but an open panel has the first
            // claim on it and gets it through FormKeyDown.
            if (watched == cxGrid1 && vk == kVkEnter && !!RzPanel_Spsl->isHidden() && !!RzPanel_Xgdj->isHidden()) {
                selectGoods();
                return true;
            }
            if (FormKeyDown(vk))
                return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == tbh) {
        // Giving the code box the focus puts the pick list and both panels away. Code that opens
        // one of them must therefore move the focus elsewhere afterwards, as posYxsp and posXgdj
        // do.
        RzPanel_Goods->hide();
        hidePanels();
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == cxGrid2->view()->viewport()) {
            hidePanels();
        } else if (watched->objectName() == QLatin1String("middle")) {
            hidePanels();
            tbh->setFocus();
        } else if (watched == Image_Pic) {
            Image_Pic->hide();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true once leaving is confirmed and the till's state has been cleared. Choosing to save
// runs the payment, and the exit question follows whether or not it went through; a no there keeps
// the sale as it stands.
bool TF_PosMainForm::FormClose()
{
    if (hasLines()) {
        // Both questions answer Enter with 否: a scan's Enter after a stray Esc keeps the till and
        // the sale; its lines go only once leaving is confirmed.
        const Prompt::Answer a = Prompt::yesNoCancelNoFirst(QStringLiteral("所选商品还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return false;
        if (a == Prompt::Answer::Yes)
            posFk();
    }
    if (!Prompt::yesNoNoFirst(QStringLiteral("是否要退出POS系统？"), Prompt::kInfoTitle, this))
        return false;
    // sale() is read afresh here because a payment just made has started a new sale under another
    // number. Lines that were not paid for are dropped at this point.
    execSql(QStringLiteral("delete from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale()));
    // The till at work no longer: a back-office entry written from now on is not this drawer's.
    posShiftEnd(m_shift);
    memberBalance.clear();
    writeLog(QStringLiteral("退出POS系统"));
    return true;
}

void TF_PosMainForm::closeEvent(QCloseEvent* event)
{
    // Once leaving is settled, a further close event, such as one that quitting can bring about,
    // is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    bool ends = false;
    try {
        ends = FormClose();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        // After a database failure the window closes all the same, so a cashier is not held in a
        // program that has lost its database.
        ends = true;
    }
    if (!ends) {
        event->ignore();
        return;
    }
    // Set before quitting, as it also makes eventFilter stop acting on keys during shutdown.
    m_closing = true;
    event->accept();
    QCoreApplication::quit();
}
