/*
 * Edits the company data and the system and POS parameters in one tabbed dialog. Apart from the
 * company fields, the pages are driven by the table in controls(): the constructor builds one
 * widget per entry and files it in m_controls under its column name, FormActivate fills the
 * widgets from loadSettings, and settings() reads them back into a SysSettings. btnOKClick checks
 * and confirms that snapshot before saveSettings gets it. An ordinary new parameter therefore
 * needs just a table entry, while a new Kind must be handled in building, loading and reading
 * alike.
 */
#include "admin/xtcs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// Decides which widget a column gets, how its stored text is shown and which type of value is
// saved. The three places must agree, since the widgets are later cast by Kind without a check.
enum class Kind {
    Bit,     // yes/no column, ticked when isTrue
    Flag,    // integer 1 or 0, ticked only for "1"
    Choice,  // index of the chosen item
    Digit,   // one digit
    Prefix,  // two digits, stored as the number's text ("02" -> "2")
    Tax,     // percent with 4 decimals
};

// Names the layout an entry goes into. The first two lie on the system page, the other four on the
// POS page. It says nothing about the table the column belongs to; that is Control::pos.
enum Place { SysCheck, SysChoice, PosCheck, PosChoice, Scale, Drawer };

// Entries are initialised by position, so the order of these fields matters: an entry that sets
// only hidden or pos must still pass {} for items and after. The column name doubles as the
// widget's object name and its key in m_controls, so it must be unique across both tables.
struct Control {
    const char* column;
    Kind kind;
    QString caption;
    Place place;
    QStringList items = {};
    QString after = {};  // text after the control
    bool hidden = false;
    bool pos = false;    // a column of jxc_poscs
};

// A choice is stored as its index, here 0 for the amount due and 1 for zero. Reordering the items
// of any choice would change the meaning of values already saved.
const QStringList kFirstOrZero = {QStringLiteral("应付金额"), QStringLiteral("零")};

// Built on the first call and shared afterwards. The order of entries sets their position within
// each place. Hidden entries are still loaded and saved, so the stored value of such a column
// survives an OK. Some entries shown on the POS page, such as cs_posdj, leave pos false and so
// belong to the xtcs values.
const QList<Control>& controls()
{
    static const QList<Control> list = {
        {"cs_cgdj", Kind::Choice, QStringLiteral("采购进货、采购退货的单价显示为："), SysChoice,
         {QStringLiteral("平均进价"), QStringLiteral("最近进价"), QStringLiteral("预设进价")}},
        {"cs_xgdj", Kind::Bit, QStringLiteral("销售时允许修改销售单价"), SysCheck},
        {"cs_kc", Kind::Bit, QStringLiteral("库存为零时允许采购退货、销售"), SysCheck},
        {"cs_ysdh", Kind::Bit, QStringLiteral("采购进货或销售时有原始单号"), SysCheck},
        {"cs_spbh", Kind::Bit, QStringLiteral("增加商品基本信息时商品自动编号"), SysCheck},
        {"cs_ct", Kind::Bit, QStringLiteral("采购退货时只能退该供货商供应的商品"), SysCheck},
        {"cs_xt", Kind::Bit, QStringLiteral("销售退货时只能退向该客户销售过的商品"), SysCheck},
        {"cs_shdj", Kind::Bit, QStringLiteral("单据保存后直接审核(选中后审核权限将被忽略)"), SysCheck},
        {"cs_posdj", Kind::Bit, QStringLiteral("POS前端允许修改单价和折扣"), PosCheck},
        {"cs_kp", Kind::Bit, QStringLiteral("启用开票记录功能"), SysCheck},
        {"cs_hs", Kind::Bit, QStringLiteral("启用商品含税功能(采购、销售类单据)"), SysCheck},
        {"cs_spck", Kind::Bit, QStringLiteral("启用商品出库功能"), SysCheck},
        {"cs_sprk", Kind::Bit, QStringLiteral("启用商品入库功能"), SysCheck, {}, {}, true},
        {"cs_lsj", Kind::Bit, QStringLiteral("启用商品销售零售价"), SysCheck},
        {"cs_jhzk", Kind::Bit, QStringLiteral("启用商品折扣功能"), SysCheck},
        {"cs_fzdw", Kind::Bit, QStringLiteral("启用商品辅助单位、一品多码功能"), SysCheck},
        {"cs_kddy", Kind::Bit, QStringLiteral("启用快递单打印功能(只打印销售单)"), SysCheck},
        {"cs_spcz", Kind::Bit, QStringLiteral("启用商品出租功能"), SysCheck, {}, {}, true},
        {"cs_tjcyjf", Kind::Bit, QStringLiteral("特价商品参与积分"), PosCheck},
        {"cs_xjyh", Kind::Bit, QStringLiteral("启用现金银行功能"), SysCheck},
        {"cs_poshooktoday", Kind::Bit, QStringLiteral("POS前端仅保存当天挂单信息"), PosCheck},
        {"cs_barcode", Kind::Bit, QStringLiteral("销售处方药时给出提醒"), SysCheck},
        {"cs_zerocost", Kind::Bit, QStringLiteral("启用单据收款功能"), SysCheck},
        {"cs_barunique", Kind::Bit, QStringLiteral("启用单据付款功能"), SysCheck},
        {"cs_posfkws", Kind::Digit, QStringLiteral("POS端结账小数位数："), PosChoice},
        {"cs_cbjs", Kind::Digit, QStringLiteral("系统数量小数位数："), SysChoice},
        {"cs_xsws", Kind::Digit, QStringLiteral("系统金额小数位数："), SysChoice},
        {"cs_xsdj", Kind::Choice, QStringLiteral("销售时默认销售价格显示为："), SysChoice,
         {QStringLiteral("预设售价"), QStringLiteral("该客户上次售价")}},
        {"cs_xsjgts", Kind::Choice, QStringLiteral("应收应付与实收实付之间的差额用"), SysChoice,
         {QStringLiteral("平摊法"), QStringLiteral("优惠商品")}, QStringLiteral("平衡")},
        {"cs_activatets", Kind::Choice, QStringLiteral("支付方式默认为"), SysChoice,
         {QStringLiteral("实付结算"), QStringLiteral("余额记帐")}},
        {"cs_tax", Kind::Tax, QStringLiteral("默认税率："), SysChoice, {}, QStringLiteral("%")},
        {"cs_sms", Kind::Bit, QStringLiteral("会员充值、消费时自动发短信"), SysCheck},
        {"cs_dbdj", Kind::Choice, QStringLiteral("库存调拨单价使用"), SysChoice, {QStringLiteral("成本均价"), QStringLiteral("预设售价")}},
        {"cs_cgje", Kind::Choice, QStringLiteral("采购进货实付金额默认为"), SysChoice, kFirstOrZero},
        {"cs_xsje", Kind::Choice, QStringLiteral("商品销售实收金额默认为"), SysChoice, {QStringLiteral("应收金额"), QStringLiteral("零")}},
        {"cs_djsh", Kind::Choice, QStringLiteral("运费、包装费默认由"), SysChoice,
         {QStringLiteral("收货方支付"), QStringLiteral("发货方支付")}},
        {"cs_employ", Kind::Bit, QStringLiteral("采购时显示当前供货商历史信息"), SysCheck},
        {"cs_activate", Kind::Bit, QStringLiteral("销售时显示当前客户历史信息"), SysCheck},
        {"cs_tmzdsc", Kind::Bit, QStringLiteral("选择商品时，双击商品可以自动选择"), SysCheck},
        {"cs_cgyh", Kind::Flag, QStringLiteral("操作员与仓库绑定"), SysCheck},
        {"cs_xsyh", Kind::Flag, QStringLiteral("商品销售时业务员与客户绑定"), SysCheck},
        {"cs_employts", Kind::Flag, QStringLiteral("打印销售单商品不同批次商品合并打印"), SysCheck},

        {"pos_tmlx", Kind::Choice, QStringLiteral("条码类型："), Scale,
         {QStringLiteral("无"), QStringLiteral("数量(13位)"), QStringLiteral("金额(13位)"), QStringLiteral("数量+金额(18位)"),
          QStringLiteral("数量+单价(18位)"), QStringLiteral("金额+数量(18位)"), QStringLiteral("单价+数量(18位)")},
         {}, false, true},
        {"pos_jzqz", Kind::Prefix, QStringLiteral("计重商品前缀："), Scale, {}, {}, false, true},
        {"pos_jsqz", Kind::Prefix, QStringLiteral("计数商品前缀："), Scale, {}, {}, false, true},
        {"pos_jews", Kind::Digit, QStringLiteral("金额小数位数："), Scale, {}, {}, false, true},
        {"pos_djws", Kind::Digit, QStringLiteral("单价小数位数："), Scale, {}, {}, false, true},
        {"pos_zlws", Kind::Digit, QStringLiteral("重量小数位数："), Scale, {}, {}, false, true},
        {"pos_qxjk", Kind::Choice, QStringLiteral("钱箱接口："), Drawer,
         {QStringLiteral("无"), QStringLiteral("接小票机USB"), QStringLiteral("接小票机LPT ")}, {}, false, true},
        {"pos_jkzl", Kind::Choice, QStringLiteral("钱箱指令："), Drawer,
         {QStringLiteral("无"), QStringLiteral("2,77"), QStringLiteral("27,112,0,128,128"), QStringLiteral("7,28")}, {}, true, true},
        {"pos_dkqx", Kind::Bit, QStringLiteral("结帐时自动打开钱箱"), Drawer, {}, {}, false, true},
        {"pos_kxjk", Kind::Choice, QStringLiteral("客显接口："), Drawer,
         {QStringLiteral("无"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
          QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8")},
         {}, false, true},
    };
    return list;
}

const QString kOutboundQuestion = QStringLiteral(
    "正常情况不需要【启用商品出库功能】，只有在仓库独立管理时才可以考虑启用本功能。\n\n"
    "启用商品出库功能后，商品销售不会改变库存数量，必须经过【商品出库】操作才会改变库存数量。\n\n"
    "不了解本功能工作过程的用户【不要启用商品出库功能】，以免增加您的工作量。\n\n"
    "确认启用商品出库功能吗？");

}  // namespace

TF_Xtcs::TF_Xtcs(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Xtcs"));
    setWindowTitle(QStringLiteral("系统设置"));

    auto* body = new QVBoxLayout;
    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    body->addWidget(pageControl, 1);

    // ---- 公司信息 ----
    auto* companyPage = new QWidget(pageControl);
    auto* companyGrid = new QGridLayout(companyPage);
    tName = columnEdit(companyPage, "tName", QStringLiteral("jxc_company"), QStringLiteral("c_name"));
    tJc = makeEdit(companyPage, "tJc", 16);
    tTele = columnEdit(companyPage, "tTele", QStringLiteral("jxc_company"), QStringLiteral("c_tele"));
    // The address column holds 128; 100 are kept.
    tAddress = makeEdit(companyPage, "tAddress", qMin(100, columnWidth(QStringLiteral("jxc_company"), QStringLiteral("c_address"))));
    tName->setMinimumWidth(360);
    addField(companyGrid, 0, 0, QStringLiteral("公司全名："), tName);
    addField(companyGrid, 1, 0, QStringLiteral("公司简名："), tJc);
    addField(companyGrid, 2, 0, QStringLiteral("联系电话："), tTele);
    addField(companyGrid, 3, 0, QStringLiteral("联系地址："), tAddress);
    companyGrid->setRowStretch(4, 1);
    pageControl->addTab(companyPage, QStringLiteral("公司信息"));

    // ---- 系统参数 and POS参数 ----
    auto* sysPage = new QWidget(pageControl);
    auto* sysBox = new QVBoxLayout(sysPage);
    auto* sysChecks = new QGridLayout;
    auto* sysChoices = new QGridLayout;
    sysBox->addLayout(sysChecks);
    sysBox->addSpacing(8);
    sysBox->addLayout(sysChoices);
    sysBox->addStretch();
    auto* posPage = new QWidget(pageControl);
    auto* posBox = new QVBoxLayout(posPage);
    auto* posChecks = new QGridLayout;
    auto* posChoices = new QGridLayout;
    auto* scale = new QGroupBox(QStringLiteral("条码秤参数"), posPage);
    auto* scaleGrid = new QGridLayout(scale);
    auto* drawer = new QGroupBox(QStringLiteral("钱箱参数"), posPage);
    auto* drawerGrid = new QGridLayout(drawer);
    posBox->addLayout(posChecks);
    posBox->addLayout(posChoices);
    auto* groups = new QHBoxLayout;
    groups->addWidget(scale);
    groups->addWidget(drawer);
    posBox->addLayout(groups);
    posBox->addStretch();

    // Each Place needs an entry here: value() would return a null grid for a missing one, and the
    // loop below uses the pointer unchecked.
    QHash<Place, QGridLayout*> grids{{SysCheck, sysChecks}, {SysChoice, sysChoices}, {PosCheck, posChecks},
                                     {PosChoice, posChoices}, {Scale, scaleGrid}, {Drawer, drawerGrid}};
    QHash<Place, int> counts;
    for (const Control& c : controls()) {
        QWidget* page = c.place == SysCheck || c.place == SysChoice ? sysPage : posPage;
        QGridLayout* grid = grids.value(c.place);
        QWidget* w = nullptr;
        // Numbers the entries within their place, starting from the 0 that the hash creates. Check
        // boxes and labelled fields share the count, so they never land on the same row in the
        // drawer group: pos_qxjk takes 0, the hidden pos_jkzl 1, pos_dkqx 2 and pos_kxjk 3.
        const int n = counts[c.place]++;
        if (c.kind == Kind::Bit || c.kind == Kind::Flag) {
            auto* box = makeCheckBox(page, c.column, c.caption);
            w = box;
            // System check boxes fill two columns from left to right: number 4 goes to row 2,
            // column 0, and number 5 beside it. Elsewhere a box takes a row of its own and spans
            // the label and field columns.
            if (c.place == SysCheck)
                grid->addWidget(box, n / 2, n % 2);
            else
                grid->addWidget(box, n, 0, 1, 2);
        } else {
            if (c.kind == Kind::Choice) {
                auto* combo = makeCombo(page, c.column);
                combo->addItems(c.items);
                w = combo;
            } else {
                // Nine characters are just enough for 9999.0000, the top of the validator's range
                // with all four decimals.
                auto* edit = makeEdit(page, c.column, c.kind == Kind::Tax ? 9 : c.kind == Kind::Prefix ? 2 : 1);
                if (c.kind == Kind::Tax)
                    edit->setValidator(new QDoubleValidator(0, 9999, 4, edit));
                else
                    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
                edit->setMaximumWidth(c.kind == Kind::Tax ? 90 : 40);
                w = edit;
            }
            // System choices stand two to a row, three grid columns apart: number 5 lands in row 2
            // with its label in column 3 and its field in column 4. Column 2 stays empty as the
            // gap between the pairs.
            const int row = c.place == SysChoice ? n / 2 : n;
            const int col = c.place == SysChoice ? (n % 2) * 3 : 0;
            auto* label = new QLabel(c.caption, page);
            grid->addWidget(label, row, col, Qt::AlignRight);
            if (c.after.isEmpty()) {
                grid->addWidget(w, row, col + 1, Qt::AlignLeft);
            } else {
                // Field and trailing text are wrapped into one widget so that they fill a single
                // cell; a further column would break the step of three.
                QWidget* pair = fieldRow(page, {w, new QLabel(c.after, page)});
                grid->addWidget(pair, row, col + 1, Qt::AlignLeft);
            }
            if (c.hidden)
                label->hide();
        }
        if (c.hidden)
            w->hide();
        // Stores the control itself, not the wrapper around it, because loading and reading cast
        // this pointer to the check box, combo box or line edit.
        m_controls.insert(QLatin1String(c.column), w);
    }
    sysChoices->setColumnMinimumWidth(2, 24);
    pageControl->addTab(sysPage, QStringLiteral("系统参数"));
    pageControl->addTab(posPage, QStringLiteral("POS参数"));

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Xtcs::showEvent(QShowEvent* event)
{
    // Reloading on each showing drops edits left over from a cancelled one.
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Xtcs::FormActivate()
{
    pageControl->setCurrentIndex(0);
    SysSettings s;
    try {
        s = loadSettings();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setText(s.company.name);
    tJc->setText(s.company.jc);
    tTele->setText(s.company.tele);
    tAddress->setText(s.company.address);
    // A column absent from the loaded values yields an empty text, which ends as an unticked box,
    // the first choice, a tax of 0.0000 or an empty field.
    for (const Control& c : controls()) {
        const QString text = (c.pos ? s.poscs : s.xtcs).value(QLatin1String(c.column)).toString();
        QWidget* w = m_controls.value(QLatin1String(c.column));
        switch (c.kind) {
        case Kind::Bit:
            // The test for empty text keeps a column without a value unticked, whatever isTrue
            // makes of an empty string.
            static_cast<QCheckBox*>(w)->setChecked(isTrue(text) && !text.isEmpty());
            break;
        case Kind::Flag:
            static_cast<QCheckBox*>(w)->setChecked(text == QLatin1String("1"));
            break;
        case Kind::Choice: {
            auto* combo = static_cast<QComboBox*>(w);
            // Text that is no number converts to 0, and an index outside the list also falls back
            // to the first item: a stored 9 with three items shows item 0. Pressing OK then saves
            // that 0.
            const int i = text.toInt();
            combo->setCurrentIndex(i >= 0 && i < combo->count() ? i : 0);
            break;
        }
        case Kind::Tax:
            // Fixed to four decimals to match the validator, so a stored 13 appears as 13.0000.
            static_cast<QLineEdit*>(w)->setText(QString::number(text.toDouble(), 'f', 4));
            break;
        case Kind::Digit:
        case Kind::Prefix:
            static_cast<QLineEdit*>(w)->setText(text);
            break;
        }
    }
    // Remembered once the boxes show the stored values, so that btnOKClick can tell switching the
    // function on from finding it on already.
    m_spckAtOpen = static_cast<QCheckBox*>(control(QStringLiteral("cs_spck")))->isChecked();
    m_sprkAtOpen = static_cast<QCheckBox*>(control(QStringLiteral("cs_sprk")))->isChecked();
}

// Takes the state from the widgets alone, hidden ones included, so each column in controls() gets
// a value whether or not the user touched it. Nothing is validated or written here.
SysSettings TF_Xtcs::settings() const
{
    SysSettings s;
    s.company = {tName->text(), tJc->text(), tTele->text(), tAddress->text()};
    for (const Control& c : controls()) {
        const QWidget* w = m_controls.value(QLatin1String(c.column));
        QVariant v;
        switch (c.kind) {
        case Kind::Bit:
        case Kind::Flag:
            // Both kinds are saved as 1 or 0; they differ only in which stored texts count as
            // ticked when loading.
            v = static_cast<const QCheckBox*>(w)->isChecked() ? 1 : 0;
            break;
        case Kind::Choice:
            // A combo box without a selection reports -1, which is saved as 0, the first item.
            v = qMax(0, static_cast<const QComboBox*>(w)->currentIndex());
            break;
        case Kind::Digit:
            // An empty field passes the validator and converts to 0, so clearing a digit saves
            // zero decimals.
            v = static_cast<const QLineEdit*>(w)->text().toInt();
            break;
        case Kind::Prefix:
            // Going through a number drops the leading zero, and turning it back into text keeps
            // the value a string, unlike Digit. An empty prefix becomes "0".
            v = QString::number(static_cast<const QLineEdit*>(w)->text().toInt());
            break;
        case Kind::Tax:
            v = static_cast<const QLineEdit*>(w)->text().toDouble();
            break;
        }
        (c.pos ? s.poscs : s.xtcs).insert(QLatin1String(c.column), v);
    }
    return s;
}

bool TF_Xtcs::btnOKClick()
{
    // The snapshot is taken before the question below. That is sound because a "no" leaves without
    // saving, and the next OK reads the widgets afresh.
    const SysSettings s = settings();
    // Comes first so that refused company data neither raises the question nor reaches the save.
    if (const QString r = companyRefusal(s.company); !r.isEmpty()) {
        Prompt::info(r, Prompt::kSystemTitle, this);
        return false;
    }
    auto* spck = static_cast<QCheckBox*>(control(QStringLiteral("cs_spck")));
    // Asked only when the function is being switched on: with it on at opening, or off now, the
    // save goes ahead directly. A "no" unticks the box and keeps the dialog open with the other
    // edits intact, so OK has to be pressed again to save them.
    if (spck->isChecked() && !m_spckAtOpen && !Prompt::yesNo(kOutboundQuestion, Prompt::kInfoTitle, this)) {
        spck->setChecked(false);
        return false;
    }
    // The refusal text is handed back to acceptSaved, where an empty one means success.
    // loadSysPara runs only after a save that was not refused, so that it loads the new values
    // rather than the old ones.
    return acceptSaved([&] {
        const QString refusal = saveSettings(s);
        if (refusal.isEmpty())
            loadSysPara();
        return refusal;
    });
}
