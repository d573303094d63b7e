/*
 * Builds and runs the dialog in which one goods record is entered or changed, with its auxiliary
 * units and extra barcodes on a second tab. The constructor creates the widgets and wires them;
 * each show then calls FormActivate, while prepareView, fillLists, resetFields and openExtras
 * bring settings, lists, defaults and grids into the form. Leaving the fields, data flows through
 * input() into a GoodsInput, which checkBeforeSave judges before a save. The answer of stored()
 * decides whether the second tab works on the rows of a saved goods or on staged rows of one still
 * being added. Helper dialogs are created on first use and kept, and each reports back by
 * refilling a list, the picture or a grid.
 */
#include "masterdata/goodsrecord.h"

#include "platform/datebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "masterdata/dwgl.h"
#include "masterdata/goodsclass.h"
#include "masterdata/gspcs.h"
#include "masterdata/hjxx.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_pic.h"
#include "masterdata/spxxgl_tm.h"
#include "masterdata/tym.h"
#include "masterdata/yjlx.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

QLabel* helpLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #1f4e99;"));
    return l;
}

// The width follows a fixed length of eight characters rather than the longest item, so refilling
// a list from the database with long names does not push the grid of fields apart.
QComboBox* fixedList(QWidget* parent, const char* name, const QStringList& items = {})
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setMinimumContentsLength(8);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    keepDateWhole(d);
    return d;
}

// A field with a small "..." button beside it.
QWidget* withButton(QWidget* field, QPushButton*& button, const char* name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(field, 1);
    button = new QPushButton(QStringLiteral("…"), box);
    button->setObjectName(QLatin1String(name));
    // Without this a button in a dialog may become the default one and be pressed by Enter.
    // Together with NoFocus below it keeps Enter and Tab moving from field to field, past the
    // small button.
    button->setAutoDefault(false);
    button->setFixedWidth(26);
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
    return box;
}

// Captions of the first eleven columns selected for Q_GoodsDw in openExtras, in the same order.
// The size of this list is also used there as the index of the hidden id column (11), so a column
// added to the select needs its caption here at the same place.
const QStringList kExtraUnitCaptions{QStringLiteral("单位名称"), QStringLiteral("转换系数"), QStringLiteral("商品条码"),
                                     QStringLiteral("预设进价"), QStringLiteral("预设售价"), QStringLiteral("零售价"),
                                     QStringLiteral("一级价格"), QStringLiteral("二级价格"), QStringLiteral("三级价格"),
                                     QStringLiteral("四级价格"), QStringLiteral("五级价格")};

}  // namespace

// The match is exact and case sensitive. A text that is not in the list gives index -1, which
// leaves the box with nothing selected, so a caller that would rather keep the present choice has
// to look for the text first, as fillLists does.
void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

GoodsRecordForm::GoodsRecordForm(const char* objectName, const QString& caption, const QString& tag, QWidget* parent)
    : KeyedDialog(parent), m_tag(tag)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setEnterMovesFocus(true);

    pages = new QTabWidget(this);
    tabBase = new QWidget(pages);
    tabExtra = new QWidget(pages);
    pages->addTab(tabBase, QStringLiteral("商品基本信息"));
    pages->addTab(tabExtra, QStringLiteral("辅助单位/一品多码"));

    // ---- first tab ----
    QWidget* t = tabBase;
    tClass = makeEdit(t, "tClass", 0);
    tClass->setReadOnly(true);
    tSn = columnEdit(t, "tSn", QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), true);
    tName = columnEdit(t, "tName", QStringLiteral("jxc_goods"), QStringLiteral("g_name"), true);
    tJc = columnEdit(t, "tJc", QStringLiteral("jxc_goods"), QStringLiteral("g_jc"), true);
    comTym = fixedList(t, "comTym");
    tSptm = columnEdit(t, "tSptm", QStringLiteral("jxc_goods"), QStringLiteral("g_sptm"), true);
    tYwm = columnEdit(t, "tYwm", QStringLiteral("jxc_goods"), QStringLiteral("g_ywm"), true);
    comDw = fixedList(t, "comDw");
    tGg = columnEdit(t, "tGg", QStringLiteral("jxc_goods"), QStringLiteral("gg_name"), true);
    comGsp = fixedList(t, "comGsp");
    comYjlx = fixedList(t, "comYjlx");
    comQxlx = fixedList(t, "comQxlx", {QStringLiteral("无"), QStringLiteral("一类"), QStringLiteral("二类"), QStringLiteral("三类")});
    comHj = fixedList(t, "comHj");
    comYhlx = fixedList(t, "comYhlx", {QStringLiteral("不养护"), QStringLiteral("一般养护"), QStringLiteral("重点养护")});
    tZxgg = columnEdit(t, "tZxgg", QStringLiteral("jxc_goods"), QStringLiteral("g_zxgg"), true);
    tScxkz = columnEdit(t, "tScxkz", QStringLiteral("jxc_goods"), QStringLiteral("g_scxkz"), true);
    comZcsb = fixedList(t, "comZcsb", {QStringLiteral("有"), QStringLiteral("无")});
    // Editable, so a text other than the two choices can be entered; input() therefore reads the
    // text and not the index.
    comZcsb->setEditable(true);
    bindColumn(comZcsb, QStringLiteral("jxc_goods"), QStringLiteral("g_zcsb"));
    tBzq = new QSpinBox(t);
    tBzq->setObjectName(QStringLiteral("tBzq"));
    // A spin box clamps what setValue gives it to its range without a word: a shelf life of 12000
    // months would show, and be read back by input(), as 9999. The same goes for the other ranges
    // set below.
    tBzq->setRange(0, 9999);
    tBzq->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tZdkc = new QSpinBox(t);
    tZdkc->setObjectName(QStringLiteral("tZdkc"));
    tZdkc->setRange(0, 999999);
    tZdkc->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tZone = columnEdit(t, "tZone", QStringLiteral("jxc_goods"), QStringLiteral("g_zone"), true);
    comTclb = fixedList(t, "comTclb", {QStringLiteral("不提成"), QStringLiteral("按金额提成"), QStringLiteral("按比例提成"),
                                      QStringLiteral("按利润提成")});
    lTc = new QLabel(QStringLiteral("提成金额："), t);
    lTc->setObjectName(QStringLiteral("lTc"));
    // Holds an amount or a percentage, depending on the kind chosen in comTclb. QSpinBox knows
    // whole numbers only, so neither can have a fraction.
    tTc = new QSpinBox(t);
    tTc->setObjectName(QStringLiteral("tTc"));
    tTc->setRange(0, 999999);
    tTc->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lPercent = new QLabel(QStringLiteral("%"), t);
    tSccs = columnEdit(t, "tSccs", QStringLiteral("jxc_goods"), QStringLiteral("g_sccs"), true);
    tBz = columnEdit(t, "tBz", QStringLiteral("jxc_goods"), QStringLiteral("g_bz"), true);
    tZczh = columnEdit(t, "tZczh", QStringLiteral("jxc_goods"), QStringLiteral("g_zczh"), true);
    dZczrq = dateEdit(t, "dZczrq");
    // The approval number is tied to the column color_name, which its name does not suggest; the
    // specification above is likewise in gg_name.
    tPzwh = columnEdit(t, "tPzwh", QStringLiteral("jxc_goods"), QStringLiteral("color_name"), true);
    dPzwhrq = dateEdit(t, "dPzwhrq");
    tGmp = columnEdit(t, "tGmp", QStringLiteral("jxc_goods"), QStringLiteral("g_gmp"), true);
    dGmprq = dateEdit(t, "dGmprq");
    tCztj = columnEdit(t, "tCztj", QStringLiteral("jxc_goods"), QStringLiteral("g_cztj"), true);
    tJj = goodsMoneyEdit(t, "tJj");
    tSj = goodsMoneyEdit(t, "tSj");
    tSj1 = goodsMoneyEdit(t, "tSj1");
    tSj2 = goodsMoneyEdit(t, "tSj2");
    tSj3 = goodsMoneyEdit(t, "tSj3");
    tSj4 = goodsMoneyEdit(t, "tSj4");
    tSj5 = goodsMoneyEdit(t, "tSj5");
    tLsj = goodsMoneyEdit(t, "tLsj");
    tXzsl = new QDoubleSpinBox(t);
    tXzsl->setObjectName(QStringLiteral("tXzsl"));
    tXzsl->setDecimals(2);
    tXzsl->setRange(0, 9999.99);
    tXzsl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    chkCl = new QCheckBox(QStringLiteral("该商品可拆零"), t);
    chkCl->setObjectName(QStringLiteral("chkCl"));
    tClxs = new QDoubleSpinBox(t);
    tClxs->setObjectName(QStringLiteral("tClxs"));
    tClxs->setDecimals(2);
    tClxs->setRange(0, 999999.99);
    tClxs->setButtonSymbols(QAbstractSpinBox::NoButtons);
    chkZp = new QCheckBox(QStringLiteral("该商品可作为赠品"), t);
    chkCf = new QCheckBox(QStringLiteral("处方药"), t);
    chkSykz = new QCheckBox(QStringLiteral("首营控制"), t);
    chkJk = new QCheckBox(QStringLiteral("进口药品"), t);
    chkDwpz = new QCheckBox(QStringLiteral("低温品种"), t);
    chkDzjgm = new QCheckBox(QStringLiteral("采集电子监管码"), t);
    chkZp->setObjectName(QStringLiteral("chkZp"));
    chkCf->setObjectName(QStringLiteral("chkCf"));
    chkSykz->setObjectName(QStringLiteral("chkSykz"));
    chkJk->setObjectName(QStringLiteral("chkJk"));
    chkDwpz->setObjectName(QStringLiteral("chkDwpz"));
    chkDzjgm->setObjectName(QStringLiteral("chkDzjgm"));
    btnPic = makeButton(t, "btnPic", QStringLiteral("点击查看或上传照片"));
    imgPic = new QLabel(t);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFrameShape(QFrame::StyledPanel);
    // The fixed size is also the frame into which loadPicture scales, so the layout stays put
    // whatever picture is shown.
    imgPic->setFixedSize(170, 150);
    imgPic->setAlignment(Qt::AlignCenter);

    QPushButton *btnTym = nullptr, *btnDw = nullptr, *btnGsp = nullptr, *btnYjlx = nullptr, *btnHj = nullptr;
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(6);
    int row = 0, col = 0;
    // Places a label and its field in the next of three pairs per row, that is six grid columns.
    // The label goes to column col*2 and the field takes the rest of its span: the manufacturer,
    // put at col 1 with span 2, has its label in column 2 and its field over columns 3 to 5.
    // Reaching three pairs starts a new row, so a span must fit into what is left of the current
    // one.
    auto put = [&](const QString& label, QWidget* field, int span = 1) {
        auto* l = new QLabel(label, t);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(l, row, col * 2);
        fields->addWidget(field, row, col * 2 + 1, 1, span * 2 - 1);
        col += span;
        if (col >= 3) {
            col = 0;
            ++row;
        }
    };
    put(QStringLiteral("所属类别："), withButton(tClass, btnClass, "btnClass", t));
    // The class is chosen, never typed: its "…" takes the focus and a key in the field opens it.
    btnClass->setFocusPolicy(Qt::StrongFocus);
    tClass->installEventFilter(this);
    put(QStringLiteral("商品编号："), tSn);
    put(QStringLiteral("商品名称："), tName);
    put(QStringLiteral("商品简称："), tJc);
    put(QStringLiteral("通  用  名："), withButton(comTym, btnTym, "btnTym", t));
    put(QStringLiteral("商品条码："), tSptm);
    put(QStringLiteral("英文名："), tYwm);
    put(QStringLiteral("单        位："), withButton(comDw, btnDw, "btnDw", t));
    put(QStringLiteral("规格型号："), tGg);
    put(QStringLiteral("药品类型："), withButton(comGsp, btnGsp, "btnGsp", t));
    put(QStringLiteral("药剂类型："), withButton(comYjlx, btnYjlx, "btnYjlx", t));
    put(QStringLiteral("器械类型："), comQxlx);
    put(QStringLiteral("所在库位："), withButton(comHj, btnHj, "btnHj", t));
    put(QStringLiteral("养护类型："), comYhlx);
    put(QStringLiteral("装箱规格："), tZxgg);
    put(QStringLiteral("生产许可证："), tScxkz);
    put(QStringLiteral("注册商标："), comZcsb);
    auto* bzqBox = new QWidget(t);
    auto* bzqRow = new QHBoxLayout(bzqBox);
    bzqRow->setContentsMargins(0, 0, 0, 0);
    bzqRow->addWidget(tBzq, 1);
    bzqRow->addWidget(new QLabel(QStringLiteral("月"), bzqBox));
    put(QStringLiteral("有  效  期："), bzqBox);
    put(QStringLiteral("库存下限："), tZdkc);
    put(QStringLiteral("药品产地："), tZone);
    put(QStringLiteral("提成比例："), comTclb);
    // The commission value's label changes with the kind, so it is placed by hand.
    fields->addWidget(lTc, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* tcBox = new QWidget(t);
    auto* tcRow = new QHBoxLayout(tcBox);
    tcRow->setContentsMargins(0, 0, 0, 0);
    tcRow->addWidget(tTc, 1);
    tcRow->addWidget(lPercent);
    // Takes the first pair of the current row without put, which works because the 21 fields
    // before it fill seven rows exactly and leave col at 0. The col = 1 that follows tells put
    // that the pair is taken. Adding or removing a field above shifts this, and the commission
    // would then share a cell with another field.
    fields->addWidget(tcBox, row, 1);
    col = 1;
    put(QStringLiteral("生产厂商："), tSccs, 2);
    put(QStringLiteral("备        注："), tBz, 3);
    put(QStringLiteral("注册证号："), tZczh);
    put(QStringLiteral("注册证有效期："), dZczrq);
    put(QStringLiteral("批准文号："), tPzwh);
    put(QStringLiteral("批准文有效期："), dPzwhrq);
    put(QStringLiteral("GMP证号："), tGmp);
    put(QStringLiteral("GMP有效期："), dGmprq);
    put(QStringLiteral("储藏条件："), tCztj);
    for (int c : {1, 3, 5})
        fields->setColumnStretch(c, 1);

    auto* priceBox = new QGroupBox(QStringLiteral("价格"), t);
    auto* prices = new QGridLayout(priceBox);
    prices->setHorizontalSpacing(6);
    const QList<QPair<QString, QWidget*>> priceFields{
        {QStringLiteral("预设进价："), tJj},    {QStringLiteral("预设售价："), tSj},    {QStringLiteral("一级批发价："), tSj1},
        {QStringLiteral("二级批发价："), tSj2}, {QStringLiteral("三级批发价："), tSj3}, {QStringLiteral("四级批发价："), tSj4},
        {QStringLiteral("五级批发价："), tSj5}};
    // Four pairs to a row: the seventh price (i = 6) lands in row 1, columns 4 and 5, which leaves
    // columns 6 and 7 of that row for the retail price. That one is placed separately because
    // prepareView needs its label to hide both together.
    for (int i = 0; i < priceFields.size(); ++i) {
        auto* l = new QLabel(priceFields.at(i).first, priceBox);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        prices->addWidget(l, i / 4, (i % 4) * 2);
        prices->addWidget(priceFields.at(i).second, i / 4, (i % 4) * 2 + 1);
    }
    lLsj = new QLabel(QStringLiteral("零  售  价："), priceBox);
    lLsj->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prices->addWidget(lLsj, 1, 6);
    prices->addWidget(tLsj, 1, 7);
    auto* help = new QHBoxLayout;
    help->addWidget(helpLabel(QStringLiteral("不同级别的客户对应不同的批发价格。零级别的客户使用预设售价。"), priceBox));
    help->addStretch();
    help->addWidget(helpLabel(QStringLiteral("零售价不参与任何业务，可以打印。"), priceBox));
    prices->addLayout(help, 2, 0, 1, 8);

    auto* limits = new QHBoxLayout;
    limits->addWidget(new QLabel(QStringLiteral("该药品每次最多可销售："), t));
    limits->addWidget(tXzsl);
    limits->addWidget(helpLabel(QStringLiteral("0表示无限制"), t));
    limits->addSpacing(20);
    limits->addWidget(chkCl);
    limits->addWidget(new QLabel(QStringLiteral("拆零系数："), t));
    limits->addWidget(tClxs);
    limits->addWidget(helpLabel(QStringLiteral("拆零系数是该商品拆零后的个数"), t));
    limits->addStretch();
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {chkZp, chkCf, chkSykz, chkJk, chkDwpz, chkDzjgm})
        checks->addWidget(c);
    checks->addStretch();

    auto* picColumn = new QVBoxLayout;
    picColumn->addWidget(imgPic);
    picColumn->addWidget(btnPic);
    picColumn->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addSpacing(8);
    top->addLayout(picColumn);
    auto* baseLayout = new QVBoxLayout(tabBase);
    baseLayout->addLayout(top);
    baseLayout->addWidget(priceBox);
    baseLayout->addLayout(limits);
    baseLayout->addLayout(checks);
    baseLayout->addStretch();

    // ---- class chooser, over the first tab ----
    pnlClass = new QFrame(tabBase);
    pnlClass->setObjectName(QStringLiteral("pnlClass"));
    pnlClass->setFrameShape(QFrame::Panel);
    pnlClass->setFrameShadow(QFrame::Raised);
    pnlClass->setAutoFillBackground(true);
    classTree = new GoodsClassTree(pnlClass);
    btnClassOp = makeButton(pnlClass, "btnClassOp", QStringLiteral("操作"));
    btnClassOK = makeButton(pnlClass, "btnClassOK", QStringLiteral("确认"));
    btnClassExit = makeButton(pnlClass, "btnClassExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnClassOp, btnClassOK, btnClassExit})
        b->setMinimumWidth(60);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(btnClassOp);
    panelButtons->addStretch();
    panelButtons->addWidget(btnClassOK);
    panelButtons->addWidget(btnClassExit);
    auto* panelLayout = new QVBoxLayout(pnlClass);
    panelLayout->addWidget(classTree, 1);
    panelLayout->addLayout(panelButtons);
    pnlClass->hide();

    // ---- second tab ----
    auto* dwBox = new QGroupBox(QStringLiteral("辅助单位设置"), tabExtra);
    auto* tmBox = new QGroupBox(QStringLiteral("一品多码设置"), tabExtra);
    // The grid and its three buttons are handed back through reference parameters, so the members
    // are unset until this call and the connections to them must come after it.
    addExtraGrid(gridDw, Q_GoodsDw, QStringLiteral("单位和条码不能重复，否则保存时将自动删除。"), btnDwAdd, btnDwModi, btnDwDel,
                 dwBox);
    addExtraGrid(gridTm, Q_GoodsTmp, QStringLiteral("条码不能重复，否则保存时将自动删除。"), btnTmAdd, btnTmModi, btnTmDel, tmBox);
    auto* extraLayout = new QHBoxLayout(tabExtra);
    extraLayout->addWidget(dwBox, 3);
    extraLayout->addWidget(tmBox, 1);

    btnOK = makeButton(this, "btnOK", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* body = new QVBoxLayout;
    body->addWidget(pages, 1);
    layOutOkCancel(body, btnOK, btnExit);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnClass, &QPushButton::clicked, this, &GoodsRecordForm::showClassPanel);
    connect(btnClassOK, &QPushButton::clicked, this, [this] { classOKClick(); });
    connect(btnClassExit, &QPushButton::clicked, pnlClass, &QWidget::hide);
    connect(btnClassOp, &QPushButton::clicked, this, [this] {
        // The menu is prepared before it is shown. popup() expects screen coordinates, hence
        // mapToGlobal of the button's lower left corner.
        classTree->preparePopup();
        classTree->popup->popup(btnClassOp->mapToGlobal(QPoint(0, btnClassOp->height())));
    });
    connect(classTree, &QTreeWidget::itemDoubleClicked, this, [this] { classOKClick(); });
    // The class chooser confirms with Enter, though Enter moves on in the rest of the dialog.
    confirmOnEnter(classTree, btnClassOK);
    // The node is remembered as soon as it is activated in the tree, ahead of any confirmation,
    // and is what barcodeRule works with. The class that input() hands over is a separate pair,
    // m_gcCid and m_gcSn, set by classChosen.
    connect(classTree, &GoodsClassTree::nodeActivated, this, [this](int node) { m_classNode = QString::number(node); });
    // textEdited is sent for typing but not for setText, so filling the code from a record does
    // not replace that record's barcode.
    connect(tSn, &QLineEdit::textEdited, this, &GoodsRecordForm::barcodeRule);
    // activated is sent for a choice by the user and not for setCurrentIndex. Code that sets the
    // kind itself has to call tclbChanged as well, and before it sets tTc, since tclbChanged puts
    // that value to 0.
    connect(comTclb, &QComboBox::activated, this, &GoodsRecordForm::tclbChanged);
    // toggled, unlike the signal used for comTclb, is also sent when setChecked changes the state
    // from code, but not when the box already had that state.
    connect(chkCl, &QCheckBox::toggled, this, &GoodsRecordForm::splitChanged);
    connect(btnPic, &QPushButton::clicked, this, &GoodsRecordForm::picClick);
    connect(btnTym, &QPushButton::clicked, this, [this] { openPicker(GoodsAttr::GenericName); });
    connect(btnDw, &QPushButton::clicked, this, [this] { openPicker(GoodsAttr::Unit); });
    connect(btnGsp, &QPushButton::clicked, this, [this] { openPicker(GoodsAttr::GspCategory); });
    connect(btnYjlx, &QPushButton::clicked, this, [this] { openPicker(GoodsAttr::DosageForm); });
    connect(btnHj, &QPushButton::clicked, this, [this] { openPicker(GoodsAttr::Location); });
    connect(btnDwAdd, &QPushButton::clicked, this, &GoodsRecordForm::dwAddClick);
    connect(btnDwModi, &QPushButton::clicked, this, &GoodsRecordForm::dwModiClick);
    connect(btnDwDel, &QPushButton::clicked, this, [this] { dwDelClick(); });
    connect(gridDw->view(), &QTableView::doubleClicked, this, &GoodsRecordForm::dwModiClick);
    connect(btnTmAdd, &QPushButton::clicked, this, &GoodsRecordForm::tmAddClick);
    connect(btnTmModi, &QPushButton::clicked, this, &GoodsRecordForm::tmModiClick);
    connect(btnTmDel, &QPushButton::clicked, this, [this] { tmDelClick(); });
    connect(gridTm->view(), &QTableView::doubleClicked, this, &GoodsRecordForm::tmModiClick);

    resize(940, 640);
}

// Sets up one grid of the second tab over its query model, with a note and the add, modify and
// delete buttons beneath. Both grids give their buttons the same object names, so a search by name
// has to start from the surrounding box.
void GoodsRecordForm::addExtraGrid(DataGrid*& grid, QSqlQueryModel& model, const QString& note, QPushButton*& add,
                                   QPushButton*& modi, QPushButton*& del, QWidget* box)
{
    grid = new DataGrid(box);
    grid->setModel(&model);
    // Rows are changed through the unit and barcode dialogs, not in the cells, and so a double
    // click is free to open the dialog for the row.
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->view()->verticalHeader()->setVisible(false);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数:"));
    add = makeButton(box, "btnAdd", QStringLiteral("增加"));
    modi = makeButton(box, "btnModi", QStringLiteral("修改"));
    del = makeButton(box, "btnDel", QStringLiteral("删除"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(modi);
    buttons->addWidget(del);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(grid, 1);
    layout->addWidget(helpLabel(note, box));
    layout->addLayout(buttons);
}

// The form can be shown again after it was closed, so what must be fresh for each goods belongs in
// FormActivate and not in the constructor, which runs once.
void GoodsRecordForm::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// QDialog comes here on accept, on reject and on closing the window, so the cleanup covers each of
// these ways out. Clearing the models lets go of their result sets and leaves the grids empty
// until openExtras runs again; the class panel is hidden so that the next show does not begin with
// it open.
void GoodsRecordForm::done(int result)
{
    Q_GoodsDw.clear();
    Q_GoodsTmp.clear();
    pnlClass->hide();
    KeyedDialog::done(result);
}

void GoodsRecordForm::showError(const QString& text)
{
    Prompt::error(text, Prompt::kSystemTitle, this);
}

// Applies the system settings to the form. They are read here and not in the constructor, so a
// changed setting shows the next time this runs: csFzdw decides on the second tab, csLsj on the
// retail price with its label.
void GoodsRecordForm::prepareView()
{
    pages->setCurrentIndex(0);
    pages->setTabVisible(1, isTrue(csFzdw));
    pnlClass->hide();
    const bool lsj = isTrue(csLsj);
    lLsj->setVisible(lsj);
    tLsj->setVisible(lsj);
    for (CurrencyEdit* e : {tJj, tSj, tSj1, tSj2, tSj3, tSj4, tSj5, tLsj})
        setJeEdit(e);
}

// Refills the five lists that come from the database. Nothing is caught here, in contrast to
// onOffer, so an error thrown while filling goes on to the caller.
void GoodsRecordForm::fillLists()
{
    fillCxComboBox(comDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("id"), QStringLiteral("0"), {});
    fillCxComboBox(comYjlx, QStringLiteral("jxc_yjlx"), QStringLiteral("g_yjlx"), QStringLiteral("id"), QStringLiteral("0"), {});
    // The generic name chosen before is read ahead of the refill and selected again if it is still
    // listed. The test matters: selectText with a name that has gone would blank the box instead
    // of leaving the choice made by the filling.
    const QString tym = comTym->currentText();
    fillCxComboBox(comTym, QStringLiteral("jxc_tym"), QStringLiteral("g_tym"), QStringLiteral("id"), QStringLiteral("0"), {});
    if (comTym->findText(tym) >= 0)
        selectText(comTym, tym);
    fillCxComboBox(comHj, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"), QStringLiteral("id"), QStringLiteral("0"), {});
    fillCxComboBox(comGsp, QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_name"), QStringLiteral("id"), QStringLiteral("0"), {});
}

// Puts the fields back to the defaults of a new goods. The class (tClass, m_gcCid, m_gcSn) and the
// generic name are left alone, so a caller that wants them empty has to see to it. The lists must
// be filled before, because an empty one can only be set to no choice (-1).
void GoodsRecordForm::resetFields()
{
    for (QLineEdit* e : {tSn, tName, tJc, tSptm, tYwm, tGg, tZxgg, tScxkz, tZone, tSccs, tBz, tZczh, tPzwh, tGmp, tCztj})
        e->clear();
    for (QComboBox* c : {comDw, comGsp, comYjlx, comHj, comQxlx, comYhlx, comZcsb})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    comZcsb->setEditText(QStringLiteral("有"));
    // In months, as the label beside the field says: two years.
    tBzq->setValue(24);
    tZdkc->setValue(0);
    comTclb->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not send activated; without it the value, its
    // label and the percent sign would stay as the previous goods left them.
    tclbChanged(0);
    // Five years ahead. addMonths falls back to the last day of a shorter month: 2024-02-29 gives
    // 2029-02-28.
    const QDate later = QDate::currentDate().addMonths(60);
    for (QDateEdit* d : {dZczrq, dPzwhrq, dGmprq})
        d->setDate(later);
    for (CurrencyEdit* e : {tJj, tSj, tSj1, tSj2, tSj3, tSj4, tSj5, tLsj})
        e->setValue(0);
    tXzsl->setValue(0);
    chkCl->setChecked(false);
    tClxs->setValue(0);
    // Set outright, since chkCl sends no toggled when it was already off, as on the first use of
    // the form, where the factor field starts out enabled.
    tClxs->setEnabled(false);
    for (QCheckBox* c : {chkZp, chkCf, chkSykz, chkJk, chkDwpz, chkDzjgm})
        c->setChecked(false);
    loadPicture({});
}

// An empty name and a file that cannot be read as a picture both end in a null pixmap and clear
// the frame. Otherwise the picture is fitted into the 170 by 150 label with its proportions kept:
// 1700 by 1000 becomes 170 by 100, and smaller pictures are enlarged the same way.
void GoodsRecordForm::loadPicture(const QString& fileName)
{
    const QPixmap picture = fileName.isEmpty() ? QPixmap() : QPixmap(fileName);
    if (picture.isNull())
        imgPic->clear();
    else
        imgPic->setPixmap(picture.scaled(imgPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Answers whether saving may go on; it writes nothing itself. A refusal from goodsInputRefusal is
// final and is shown to the user, while a barcode already in use is put as a question that the
// user may answer with yes. The question is asked after the refusals, so nobody has to decide on
// input that is turned down anyway.
bool GoodsRecordForm::checkBeforeSave(const GoodsInput& in, bool codeLast, const QString& ownSn)
{
    if (const QString refusal = goodsInputRefusal(in, codeLast); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        // With no class given the focus goes to the class field, where the next key opens the
        // chooser.
        if (in.className.trimmed().isEmpty())
            tClass->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString other = barcodeUsedBy(in.sptm, ownSn);
    return other.isEmpty() || Prompt::yesNo(barcodeUsedQuestion(other), Prompt::kSystemTitle, this);
}

// Copies the form into a GoodsInput without trimming or checking, so blanks around a text are
// still in it. The class comes from two sources: its number and code from the members set by
// classChosen, its name from the read-only field.
GoodsInput GoodsRecordForm::input() const
{
    GoodsInput in;
    in.gcCid = m_gcCid;
    in.gcSn = m_gcSn;
    in.className = tClass->text();
    in.sn = tSn->text();
    in.name = tName->text();
    in.jc = tJc->text();
    in.tym = comTym->currentText();
    in.sptm = tSptm->text();
    in.ywm = tYwm->text();
    in.dw = comDw->currentText();
    in.gg = tGg->text();
    in.gsp = comGsp->currentText();
    in.yjlx = comYjlx->currentText();
    in.qxlx = comQxlx->currentText();
    in.hj = comHj->currentText();
    in.yhlx = comYhlx->currentText();
    in.zxgg = tZxgg->text();
    in.scxkz = tScxkz->text();
    in.zcsb = comZcsb->currentText();
    in.bzq = tBzq->value();
    in.zdkc = tZdkc->value();
    in.zone = tZone->text();
    // The index, not the text, is the kind: 0 none, 1 by amount, 2 by ratio, 3 by profit. The
    // order of the items in the constructor is therefore part of the data, and tc on the next line
    // means an amount or a percentage according to it.
    in.tclb = comTclb->currentIndex();
    in.tc = tTc->value();
    in.sccs = tSccs->text();
    in.bz = tBz->text();
    in.zczh = tZczh->text();
    in.zczrq = dZczrq->date();
    in.pzwh = tPzwh->text();
    in.pzwhrq = dPzwhrq->date();
    in.gmp = tGmp->text();
    in.gmprq = dGmprq->date();
    in.cztj = tCztj->text();
    in.jj = tJj->value();
    in.sj = tSj->value();
    in.sj1 = tSj1->value();
    in.sj2 = tSj2->value();
    in.sj3 = tSj3->value();
    in.sj4 = tSj4->value();
    in.sj5 = tSj5->value();
    in.lsj = tLsj->value();
    in.xzsl = tXzsl->value();
    in.canSplit = chkCl->isChecked();
    // Handed over even when splitting is off, because unticking chkCl disables the factor but
    // keeps its number. Whoever uses clxs has to look at canSplit first.
    in.clxs = tClxs->value();
    in.iszp = chkZp->isChecked();
    in.iscf = chkCf->isChecked();
    in.sykz = chkSykz->isChecked();
    in.isjk = chkJk->isChecked();
    in.dwpz = chkDwpz->isChecked();
    in.dzjgm = chkDzjgm->isChecked();
    return in;
}

// Turns a key pressed in the read-only class field into opening the chooser. Shift is not among
// the modifiers tested, so Shift with a letter opens it too, while Ctrl+C goes through and copies
// the class name.
bool GoodsRecordForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tClass && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        // Moving on, leaving, the dialog's function keys and bare modifiers keep their meaning.
        const bool passes = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35)
                            || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
                            || k->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
        if (!passes) {
            showClassPanel();
            // The key is swallowed here; it served to open the panel and must not act on the field
            // as well.
            return true;
        }
    }
    return KeyedDialog::eventFilter(watched, event);
}

void GoodsRecordForm::showClassPanel()
{
    if (classTree->topLevelItemCount() == 0) {
        Prompt::info(QStringLiteral("请添加商品类别！"), Prompt::kSystemTitle, this);
        return;
    }
    // Under the class field, wide enough for the tree.
    const QPoint at = tClass->mapTo(tabBase, QPoint(0, tClass->height() + 2));
    // The place is worked out anew at each opening, in coordinates of tabBase, the panel's parent.
    // The height is 380 or what is left under the field, less a margin of 4: with the panel's top
    // at 40, a tab 560 high gives 380 and one 300 high gives 256.
    pnlClass->setGeometry(at.x(), at.y(), 300, std::min(380, tabBase->height() - at.y() - 4));
    pnlClass->raise();
    pnlClass->show();
    classTree->setFocus();
}

// Takes over the class selected in the tree, from the button, a double click or Enter. With no
// selection, on the root, or when goodsClass finds no such class (cid 0), it returns false and
// leaves both the panel and the present class as they are.
bool GoodsRecordForm::classOKClick()
{
    if (!classTree->currentItem() || classTree->currentIsRoot())
        return false;
    const GoodsClassRow c = goodsClass(classTree->currentNode());
    if (c.cid == 0)
        return false;
    classChosen(c.cid, c.sn, c.name);
    // Chosen by keyboard in the panel: typing goes on at the code, not on whatever follows the panel.
    const bool fromPanel = pnlClass->isAncestorOf(focusWidget());
    // The focus had to be looked up before this line: hiding the panel moves the focus off a
    // widget inside it, and the test would then no longer tell where the user was.
    pnlClass->hide();
    if (fromPanel)
        tSn->setFocus(Qt::TabFocusReason);
    // The barcode depends on the class node as well as on the code, so a change of class has to
    // work it out again just as typing a code does.
    barcodeRule();
    return true;
}

void GoodsRecordForm::classChosen(int cid, const QString& sn, const QString& name)
{
    m_gcCid = cid;
    m_gcSn = sn;
    tClass->setText(name);
}

// Derives the barcode from the goods code and the class node. An empty result means that the rule
// gives none, and the barcode in the field stays; any other result replaces it, including one
// typed by hand.
void GoodsRecordForm::barcodeRule()
{
    const QString barcode = barcodeFromCode(tSn->text(), m_classNode);
    if (!barcode.isEmpty())
        tSptm->setText(barcode);
}

// Adapts the commission value to the chosen kind. The number is put to 0 because its meaning
// changes: 5 entered as an amount must not turn into 5 percent. Index 0 disables the field, 1
// labels it as an amount, 2 and 3 label it as a ratio and show the percent sign.
void GoodsRecordForm::tclbChanged(int index)
{
    tTc->setValue(0);
    tTc->setEnabled(index != 0);
    const bool ratio = index == 2 || index == 3;
    lPercent->setVisible(ratio);
    lTc->setText(ratio ? QStringLiteral("提成比例：") : QStringLiteral("提成金额："));
}

void GoodsRecordForm::splitChanged(bool on)
{
    tClxs->setEnabled(on);
}

TF_Spxxgl_Pic* GoodsRecordForm::picDialog()
{
    if (!m_pic)
        m_pic = new TF_Spxxgl_Pic(this);
    return m_pic;
}

// The picture dialog works by goods code, so it is not opened without one. The preview is reloaded
// however the dialog was left, and an empty file name from it clears the frame.
void GoodsRecordForm::picClick()
{
    const QString gSn = tSn->text().trimmed();
    if (gSn.isEmpty()) {
        Prompt::info(QStringLiteral("请选择商品类别！"), Prompt::kSystemTitle, this);
        return;
    }
    TF_Spxxgl_Pic* dialog = picDialog();
    dialog->setGoodsSn(gSn);
    runModal(*dialog);
    loadPicture(dialog->fileName());
}

// Gives the dialog for one attribute, created at the first request and then kept in m_pickers. The
// connection is made at creation alone; made at each request, a reused dialog would deliver an
// offer several times. A new GoodsAttr value needs a case here and in comboOf, since p is used
// right after the switch.
GoodsAttrPicker* GoodsRecordForm::picker(GoodsAttr attr)
{
    GoodsAttrPicker* p = m_pickers.value(int(attr));
    if (p)
        return p;
    switch (attr) {
    case GoodsAttr::Unit: p = new TF_Dwgl(this); break;
    case GoodsAttr::GenericName: p = new TF_Tym(this); break;
    case GoodsAttr::DosageForm: p = new TF_Yjlx(this); break;
    case GoodsAttr::Location: p = new TF_HJxx(this); break;
    case GoodsAttr::GspCategory: p = new TF_Gspcs(this); break;
    }
    p->answersOpener = true;
    // attr is captured by value, which is how the one handler knows the list that an offered name
    // belongs to.
    connect(p, &GoodsAttrPicker::offer, this, [this, attr](const QString& name) { onOffer(attr, name); });
    m_pickers.insert(int(attr), p);
    return p;
}

void GoodsRecordForm::openPicker(GoodsAttr attr)
{
    runModal(*picker(attr));
}

QComboBox* GoodsRecordForm::comboOf(GoodsAttr attr) const
{
    switch (attr) {
    case GoodsAttr::Unit: return comDw;
    case GoodsAttr::GenericName: return comTym;
    case GoodsAttr::DosageForm: return comYjlx;
    case GoodsAttr::Location: return comHj;
    case GoodsAttr::GspCategory: return comGsp;
    }
    return nullptr;
}

// Brings a list up to date after its picker offered a name, which may have been added to the table
// since the list was filled. An empty name stands for no new choice: the text selected before is
// looked up again, and the box goes blank if that entry no longer exists.
void GoodsRecordForm::onOffer(GoodsAttr attr, const QString& name)
{
    QComboBox* box = comboOf(attr);
    // Read before the refill, which replaces the items and with them the selection.
    const QString keep = box->currentText();
    try {
        refillAttrCombo(box, attr, goodsAttrDef(attr).orderBy);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    selectText(box, name.isEmpty() ? keep : name);
}

// Gathers what the unit and barcode dialogs need to know. Base unit and barcode come from the
// fields as they stand now, saved or not. The callers take a rowId of 0 as no row chosen.
GoodsExtraContext GoodsRecordForm::extraContext(const DataGrid* grid) const
{
    GoodsExtraContext ctx;
    ctx.goodsSn = storedGoodsSn();
    ctx.baseUnit = comDw->currentText();
    ctx.ownBarcode = tSptm->text();
    const QModelIndex index = grid->view()->currentIndex();
    if (index.isValid()) {
        const QAbstractItemModel* m = grid->model();
        // The id is the last column of both selects in openExtras. It is hidden in the view but
        // still in the model, so it can be read here; a column added after it would break
        // modifying and deleting.
        ctx.rowId = m->data(m->index(index.row(), m->columnCount() - 1)).toLongLong();
    }
    return ctx;
}

// Reads both grids again: by goods code from the stored tables when stored() holds, otherwise from
// the staging tables, limited by basketRows() with the values of basketOwner(). Ordering by id
// keeps the rows in the order they were added. If either query fails, the message is shown and the
// setup of both grids is skipped.
void GoodsRecordForm::openExtras()
{
    const QString units = QStringLiteral("select dw_name, g_zhxs, g_sptm, g_jj, g_sj, g_lsj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, id from ");
    const QString barcodes = QStringLiteral("select g_sptm, id from ");
    try {
        if (stored()) {
            openQuery(Q_GoodsDw, units + QStringLiteral("jxc_goodsdw where g_sn=? order by id"), {storedGoodsSn()});
            openQuery(Q_GoodsTmp, barcodes + QStringLiteral("jxc_goodstm where g_sn=? order by id"), {storedGoodsSn()});
        } else {
            openQuery(Q_GoodsDw, units + QStringLiteral("jxc_goodsdwtmp where ") + basketRows() + QStringLiteral(" order by id"), basketOwner());
            openQuery(Q_GoodsTmp, barcodes + QStringLiteral("jxc_goodstmp where ") + basketRows() + QStringLiteral(" order by id"), basketOwner());
        }
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    // QSqlQueryModel refuses a caption for a column it does not have, so the captions, like the
    // widths and hidden columns below, can be set once the query is open and not in the
    // constructor.
    for (int i = 0; i < kExtraUnitCaptions.size(); ++i)
        Q_GoodsDw.setHeaderData(i, Qt::Horizontal, kExtraUnitCaptions.at(i));
    Q_GoodsTmp.setHeaderData(0, Qt::Horizontal, QStringLiteral("商品条码"));
    QTableView* dw = gridDw->view();
    for (int c = 0; c < kExtraUnitCaptions.size(); ++c)
        dw->setColumnWidth(c, c == 2 ? 110 : 72);
    dw->setColumnHidden(kExtraUnitCaptions.size(), true);
    // Column 5 is the retail price, shown under the same setting as the field on the first tab.
    // Columns 3 to 10, formatted next, are the eight prices from the purchase price to the fifth
    // level.
    dw->setColumnHidden(5, !isTrue(csLsj));
    for (int c = 3; c <= 10; ++c)
        setJeColumn(dw, c);
    gridTm->view()->setColumnHidden(1, true);
    gridTm->view()->horizontalHeader()->setStretchLastSection(true);
    // Selecting the first row gives modify and delete something to act on. As this runs after each
    // change, the selection returns to the top every time.
    if (Q_GoodsDw.rowCount() > 0)
        dw->setCurrentIndex(Q_GoodsDw.index(0, 0));
    if (Q_GoodsTmp.rowCount() > 0)
        gridTm->view()->setCurrentIndex(Q_GoodsTmp.index(0, 0));
}

TF_Spxxgl_Dw* GoodsRecordForm::dwDialog()
{
    if (!m_dw)
        m_dw = new TF_Spxxgl_Dw(this);
    return m_dw;
}

TF_Spxxgl_Tm* GoodsRecordForm::tmDialog()
{
    if (!m_tm)
        m_tm = new TF_Spxxgl_Tm(this);
    return m_tm;
}

void GoodsRecordForm::dwAddClick()
{
    const GoodsExtraMode mode = stored() ? GoodsExtraMode::StoredAdd : GoodsExtraMode::StageAdd;
    // The values are matched by position, with the retail price last, whereas the select in
    // openExtras has it between the selling price and the first level. They are taken from the
    // form as it stands, so prices not yet saved are passed on too.
    const GoodsPrices prices{tJj->value(), tSj->value(), tSj1->value(), tSj2->value(),
                             tSj3->value(), tSj4->value(), tSj5->value(), tLsj->value()};
    dwDialog()->prepare(mode, extraContext(gridDw), prices);
    runModal(*dwDialog());
    // Done whether the dialog was confirmed or cancelled; a reread after cancelling merely shows
    // the same rows.
    openExtras();
}

// Also reached by a double click in the grid. The empty prices are passed because here the dialog
// is given an existing row by its id.
void GoodsRecordForm::dwModiClick()
{
    const GoodsExtraContext ctx = extraContext(gridDw);
    if (ctx.rowId == 0)
        return;
    dwDialog()->prepare(stored() ? GoodsExtraMode::StoredModify : GoodsExtraMode::StageModify, ctx, {});
    runModal(*dwDialog());
    openExtras();
}

bool GoodsRecordForm::dwDelClick()
{
    return deleteExtraRow(gridDw, QStringLiteral("您确定要删除该辅助单位吗！"), QStringLiteral("jxc_goodsdw"), QStringLiteral("jxc_goodsdwtmp"));
}

// Deletes the chosen extra unit or barcode: the stored row when modifying, the staged one when adding.
bool GoodsRecordForm::deleteExtraRow(const DataGrid* grid, const QString& question, const QString& storedTable,
                                     const QString& stagedTable)
{
    const qint64 id = extraContext(grid).rowId;
    if (id == 0 || !Prompt::yesNo(question, Prompt::kInfoTitle, this))
        return false;
    try {
        // The table name is joined into the statement, as a name cannot be a bound value, so
        // callers must pass fixed names and never input; the id is bound. The row goes at once,
        // without waiting for the form's own save.
        execSql(QStringLiteral("delete from ") + (stored() ? storedTable : stagedTable) + QStringLiteral(" where id=?"), {id});
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    openExtras();
    return true;
}

void GoodsRecordForm::tmAddClick()
{
    tmDialog()->prepare(stored() ? GoodsExtraMode::StoredAdd : GoodsExtraMode::StageAdd, extraContext(gridTm));
    runModal(*tmDialog());
    openExtras();
}

void GoodsRecordForm::tmModiClick()
{
    const GoodsExtraContext ctx = extraContext(gridTm);
    if (ctx.rowId == 0)
        return;
    tmDialog()->prepare(stored() ? GoodsExtraMode::StoredModify : GoodsExtraMode::StageModify, ctx);
    runModal(*tmDialog());
    openExtras();
}

// Returns false when no row is chosen, the user says no or the delete fails; true means that the
// row is gone and the grids have been read again.
bool GoodsRecordForm::tmDelClick()
{
    return deleteExtraRow(gridTm, QStringLiteral("您确定要删除该条码吗！"), QStringLiteral("jxc_goodstm"), QStringLiteral("jxc_goodstmp"));
}
