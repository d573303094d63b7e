#include "sales/spxs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/combos.h"
#include "core/comm.h"
#include "core/datamodule.h"
#include "core/dcomm.h"
#include "core/djbz.h"
#include "core/formats.h"
#include "core/kcjs.h"
#include "core/ledgers.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/user2.h"
#include "masterdata/khgl_add.h"
#include "masterdata/khgl_modi.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"
#include "sales/modidatexs.h"
#include "sales/salesrules.h"
#include "sales/spxs_add.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kEntryColumns = {
    {QStringLiteral("商品编号"), K::Text, 75},      {QStringLiteral("商品名称"), K::Text, 150},   {QStringLiteral("单位"), K::Text, 40},
    {QStringLiteral("产品规格"), K::Text, 100},     {QStringLiteral("剂型"), K::Text, 60},        {QStringLiteral("处方药"), K::Text, 45},
    {QStringLiteral("零售价"), K::Amount, 65},      {QStringLiteral("单价"), K::Amount, 70},      {QStringLiteral("折扣"), K::Rate, 45},
    {QStringLiteral("折后价"), K::Amount, 70},      {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("金额"), K::Amount, 80, true},
    {QStringLiteral("税率"), K::Rate, 45},          {QStringLiteral("含税单价"), K::Amount, 70},  {QStringLiteral("税额"), K::Amount, 70, true},
    {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("批准文号"), K::Text, 120},   {QStringLiteral("生产日期"), K::Text, 80},
    {QStringLiteral("产品批号"), K::Text, 80},      {QStringLiteral("有效期至"), K::Text, 65},    {QStringLiteral("灭菌批号"), K::Text, 70},
    {QStringLiteral("处方说明"), K::Text, 120},     {QStringLiteral("姓名"), K::Text, 60},        {QStringLiteral("身份证号"), K::Text, 120},
    {QStringLiteral("生产厂商"), K::Text, 160},     {QStringLiteral("id"), K::Hidden},           {QStringLiteral("t_zp"), K::Hidden},
};
enum EntryCol {
    E_GSN = 0, E_CF = 5, E_LSJ = 6, E_DJ = 7, E_DZL = 8, E_ZHJ = 9, E_JE = 11, E_TAX = 12, E_TAXDJ = 13, E_TAXJE = 14, E_ZJE = 15,
    E_CFSM = 21, E_XM = 22, E_CARD = 23, E_ID = 25
};

const QList<GridColumn> kPendingColumns = {
    {QStringLiteral("单据号"), K::Text, 115},         {QStringLiteral("开单日期"), K::Text, 80},       {QStringLiteral("客户名称"), K::Text, 140},
    {QStringLiteral("仓库名称"), K::Text, 80},        {QStringLiteral("应收金额"), K::Amount, 85, true}, {QStringLiteral("实收金额"), K::Amount, 85, true},
    {QStringLiteral("优惠金额"), K::Amount, 80, true}, {QStringLiteral("欠款金额"), K::Amount, 85, true}, {QStringLiteral("付款方式"), K::Text, 70},
    {QStringLiteral("运费"), K::Amount, 60, true},    {QStringLiteral("包装费"), K::Amount, 60, true}, {QStringLiteral("付费方式"), K::Text, 75},
    {QStringLiteral("经办人"), K::Text, 60},          {QStringLiteral("操作员"), K::Text, 60},         {QStringLiteral("原始单号"), K::Text, 115},
    {QStringLiteral("备注"), K::Text, 150},           {QStringLiteral("kh_sn"), K::Hidden},            {QStringLiteral("ck_sn"), K::Hidden},
    {QStringLiteral("ls_jsfs"), K::Hidden},           {QStringLiteral("u_sn"), K::Hidden},             {QStringLiteral("ls_fpno"), K::Hidden},
    {QStringLiteral("ls_fpje"), K::Hidden},
};
enum PendingCol { P_SN = 0, P_DATE = 1, P_KH = 2, P_YF = 9, P_BZF = 10, P_YFFS = 11, P_DJH2 = 14, P_KHSN = 16, P_CKSN = 17 };

const QList<GridColumn> kPendingLineColumns = {
    {QStringLiteral("id"), K::Hidden},               {QStringLiteral("单据号"), K::Text, 110},      {QStringLiteral("商品编号"), K::Text, 75},
    {QStringLiteral("商品名称"), K::Text, 150},      {QStringLiteral("规格型号"), K::Text, 100},    {QStringLiteral("颜色"), K::Text, 80},
    {QStringLiteral("单位"), K::Text, 40},           {QStringLiteral("打折率"), K::Rate, 45},       {QStringLiteral("成本价"), K::Amount, 70},
    {QStringLiteral("总成本"), K::Amount, 80, true}, {QStringLiteral("零售价"), K::Amount, 65},     {QStringLiteral("单价"), K::Amount, 70},
    {QStringLiteral("数量"), K::Quantity, 60, true}, {QStringLiteral("金额"), K::Amount, 80, true}, {QStringLiteral("税率"), K::Rate, 45},
    {QStringLiteral("含税单价"), K::Amount, 70},     {QStringLiteral("税额"), K::Amount, 70, true}, {QStringLiteral("总金额"), K::Amount, 85, true},
    {QStringLiteral("处方药"), K::Text, 45},         {QStringLiteral("批号"), K::Text, 80},         {QStringLiteral("生产日期"), K::Text, 80},
    {QStringLiteral("有效期至"), K::Text, 65},       {QStringLiteral("灭菌批号"), K::Text, 70},     {QStringLiteral("处方说明"), K::Text, 120},
    {QStringLiteral("姓名"), K::Text, 60},           {QStringLiteral("身份证号"), K::Text, 120},    {QStringLiteral("t_zp"), K::Hidden},
};
enum PendingLineCol {
    L_ID = 0, L_GSN = 2, L_DZL = 7, L_CBJ = 8, L_ZCB = 9, L_LSJ = 10, L_DJ = 11, L_JE = 13, L_TAX = 14, L_TAXDJ = 15, L_TAXJE = 16,
    L_ZJE = 17, L_CF = 18, L_CFSM = 23, L_XM = 24, L_CARD = 25
};

const QList<GridColumn> kCustomerColumns = {
    {QStringLiteral("客户名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},   {QStringLiteral("联系电话"), K::Text, 100},
    {QStringLiteral("联系地址"), K::Text, 160}, {QStringLiteral("客户类型"), K::Text, 80}, {QStringLiteral("所属地区"), K::Text, 80},
    {QStringLiteral("kh_sn"), K::Hidden},
};
const QList<GridColumn> kFilterCustomerColumns = {
    {QStringLiteral("编号"), K::Text, 70},       {QStringLiteral("客户名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},
    {QStringLiteral("联系电话"), K::Text, 100}, {QStringLiteral("联系地址"), K::Text, 160},
};

const QString kAllCustomers = QStringLiteral("全部客户");

int currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

QVariant cell(const QSqlQueryModel& m, int row, int column) { return m.data(m.index(row, column), Qt::EditRole); }

// The customers a sale may name: not disabled; their type's name beside them.
PartnerLookupSpec customerSpec(const QString& columns, const QList<GridColumn>& grid, const QString& searchCaption, bool editable)
{
    PartnerLookupSpec p;
    p.table = QStringLiteral("(select a.*, coalesce(b.kt_name,'') as ktname from jxc_khxx a left join jxc_khtype b on a.kt_sn=b.kt_sn) k");
    p.where = QStringLiteral("kh_forbid=0");
    p.columns = columns;
    p.searchUpper = {QStringLiteral("kh_name"), QStringLiteral("kh_jm")};
    p.searchPlain = {QStringLiteral("kh_sn"), QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")};
    p.everyoneTexts = {kAllCustomers, QStringLiteral("当前客户")};
    p.grid = grid;
    p.searchCaption = searchCaption;
    if (editable) {
        p.addCaption = QStringLiteral("添加客户(F8)");
        p.modifyCaption = QStringLiteral("修改(F9)");
    }
    return p;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QToolButton* dotsButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QString fixed2(double v) { return QString::number(v, 'f', 2); }

}  // namespace

TF_Spxs::TF_Spxs(QWidget* parent) : DocWindow(spxsKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs"));
    setWindowTitle(QStringLiteral("商品销售"));
    resize(1180, 720);
    QWidget* entry = buildEntryTab();
    QWidget* pending = buildPendingTab();
    setUpTabs(entry, QStringLiteral("商品销售"), pending, QStringLiteral("待审核销售单"));
    setLookupPanels(panelKh, panelKh2);
}

// ---------------------------------------------------------------- entry tab layout

QWidget* TF_Spxs::buildEntryTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab1"));
    auto* v = new QVBoxLayout(tab);
    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);

    tkh = new QLineEdit(tab);
    tkh->setObjectName(QStringLiteral("tkh"));
    tkh->setMaxLength(32);
    installKeyFilter(tkh, isSwallowedKey);
    btnSeleKh = dotsButton(QStringLiteral("btnSeleKh"), tab);
    head->addWidget(caption(QStringLiteral("客户名称："), tab), 0, 0);
    head->addWidget(fieldRow(tab, {tkh, btnSeleKh}), 0, 1, 1, 3);
    comCk = new QComboBox(tab);
    comCk->setObjectName(QStringLiteral("comCk"));
    head->addWidget(caption(QStringLiteral("出货仓库："), tab), 0, 4);
    head->addWidget(comCk, 0, 5);
    comUser = new QComboBox(tab);
    comUser->setObjectName(QStringLiteral("comUser"));
    btnUser = dotsButton(QStringLiteral("btnUser"), tab);
    btnUser->hide();
    head->addWidget(caption(QStringLiteral("经办人："), tab), 0, 6);
    head->addWidget(fieldRow(tab, {comUser, btnUser}), 0, 7);
    lsn = new QLabel(tab);
    lsn->setObjectName(QStringLiteral("lsn"));
    lsn->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold; font-size:14pt;"));
    head->addWidget(new QLabel(QStringLiteral("单号"), tab), 0, 8, Qt::AlignRight);
    head->addWidget(lsn, 0, 9);

    dateXs = makeDateEdit(tab, "dateXs");
    head->addWidget(caption(QStringLiteral("出货日期："), tab), 1, 0);
    head->addWidget(dateXs, 1, 1);
    comJsfs = new QComboBox(tab);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    head->addWidget(caption(QStringLiteral("结算方式："), tab), 1, 2);
    head->addWidget(comJsfs, 1, 3);
    tdjh2 = new QLineEdit(tab);
    tdjh2->setObjectName(QStringLiteral("tdjh2"));
    tdjh2->setMaxLength(16);
    installKeyFilter(tdjh2, isSwallowedKey);
    auto* djh2Caption = caption(QStringLiteral("原始单号："), tab);
    head->addWidget(djh2Caption, 1, 4);
    head->addWidget(tdjh2, 1, 5);
    m_djh2Widgets << djh2Caption << tdjh2;
    tnote = new QLineEdit(tab);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    installKeyFilter(tnote, isSwallowedKey);
    btnNote = dotsButton(QStringLiteral("btnNote"), tab);
    btnNote->hide();
    head->addWidget(caption(QStringLiteral("备         注："), tab), 1, 6);
    head->addWidget(fieldRow(tab, {tnote, btnNote}), 1, 7, 1, 3);
    for (int c : {1, 3, 5, 7})
        head->setColumnStretch(c, 1);
    v->addLayout(head);

    gridXssp = new DataGrid(tab);
    gridXssp->setObjectName(QStringLiteral("gridXssp"));
    gridXssp->setModel(&Q_Xssp);
    setupGridColumns(gridXssp, kEntryColumns);
    v->addWidget(gridXssp, 1);

    panelTm = new QFrame(tab);
    panelTm->setObjectName(QStringLiteral("panelTm"));
    panelTm->setFrameShape(QFrame::StyledPanel);
    auto* tmRow = new QHBoxLayout(panelTm);
    tmRow->setContentsMargins(6, 3, 3, 3);
    auto* tmCaption = new QLabel(QStringLiteral("条码："), panelTm);
    tmCaption->setStyleSheet(QStringLiteral("font-weight:bold;"));
    tmRow->addWidget(tmCaption);
    ttm = new QLineEdit(panelTm);
    ttm->setObjectName(QStringLiteral("ttm"));
    ttm->setMinimumWidth(220);
    tmRow->addWidget(ttm);
    auto* tmMenuButton = new QToolButton(panelTm);
    tmMenuButton->setText(QStringLiteral("≡"));
    tmMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* tmMenu = new QMenu(tmMenuButton);
    tmMenu->addAction(QStringLiteral("隐藏条码输入面板(&Y)"), this, [this] { panelTm->hide(); });
    QAction* editAfter = tmMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    editAfter->setCheckable(true);
    connect(editAfter, &QAction::toggled, this, [this](bool on) { openEditorAfterScan = on; });
    tmMenuButton->setMenu(tmMenu);
    tmRow->addWidget(tmMenuButton);
    auto* tmClose = new QToolButton(panelTm);
    tmClose->setText(QStringLiteral("×"));
    connect(tmClose, &QToolButton::clicked, panelTm, &QWidget::hide);
    tmRow->addWidget(tmClose);

    auto* foot = new QHBoxLayout;
    foot->addWidget(panelTm);
    foot->addStretch();
    auto* yfCaption = caption(QStringLiteral("应收金额："), tab);
    tyfje = new CurrencyEdit(tab);
    tyfje->setObjectName(QStringLiteral("tyfje"));
    tyfje->setReadOnly(true);
    tyfje->setFocusPolicy(Qt::NoFocus);
    auto* sfCaption = caption(QStringLiteral("实收金额："), tab);
    tsfje = new CurrencyEdit(tab);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    tsfje->setMaxInputLength(10);
    for (QWidget* w : {static_cast<QWidget*>(yfCaption), static_cast<QWidget*>(tyfje), static_cast<QWidget*>(sfCaption),
                       static_cast<QWidget*>(tsfje)}) {
        foot->addWidget(w);
        m_amountWidgets << w;
    }
    tyfje->setFixedWidth(120);
    tsfje->setFixedWidth(120);
    panelYhzh = new QFrame(tab);
    panelYhzh->setObjectName(QStringLiteral("panelYhzh"));
    auto* yhRow = new QHBoxLayout(panelYhzh);
    yhRow->setContentsMargins(0, 0, 0, 0);
    yhRow->addWidget(new QLabel(QStringLiteral("同时选择收款账户："), panelYhzh));
    comYhzh = new QComboBox(panelYhzh);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    yhRow->addWidget(comYhzh);
    auto* yhClose = new QToolButton(panelYhzh);
    yhClose->setText(QStringLiteral("×"));
    connect(yhClose, &QToolButton::clicked, panelYhzh, &QWidget::hide);
    yhRow->addWidget(yhClose);
    panelYhzh->hide();
    foot->addWidget(panelYhzh);
    v->addLayout(foot);

    auto* extra = new QHBoxLayout;
    extra->addStretch();
    auto* yfLabel = caption(QStringLiteral("运         费："), tab);
    tyf = new CurrencyEdit(tab);
    tyf->setObjectName(QStringLiteral("tyf"));
    auto* bzfLabel = caption(QStringLiteral("包   装   费："), tab);
    tbzf = new CurrencyEdit(tab);
    tbzf->setObjectName(QStringLiteral("tbzf"));
    chkWf = new QCheckBox(QStringLiteral("我方付费"), tab);
    chkWf->setObjectName(QStringLiteral("chkWf"));
    for (QWidget* w : {static_cast<QWidget*>(yfLabel), static_cast<QWidget*>(tyf), static_cast<QWidget*>(bzfLabel),
                       static_cast<QWidget*>(tbzf), static_cast<QWidget*>(chkWf)}) {
        extra->addWidget(w);
        m_freightWidgets << w;
    }
    tyf->setFixedWidth(90);
    tbzf->setFixedWidth(90);
    auto* fpnoLabel = caption(QStringLiteral("发票号："), tab);
    tfpno = new QLineEdit(tab);
    tfpno->setObjectName(QStringLiteral("tfpno"));
    tfpno->setMaxLength(32);
    tfpno->setFixedWidth(150);
    auto* fpjeLabel = caption(QStringLiteral("发票金额："), tab);
    tfpje = new CurrencyEdit(tab);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    tfpje->setFixedWidth(110);
    for (QWidget* w : {static_cast<QWidget*>(fpnoLabel), static_cast<QWidget*>(tfpno), static_cast<QWidget*>(fpjeLabel),
                       static_cast<QWidget*>(tfpje)}) {
        extra->addWidget(w);
        m_invoiceWidgets << w;
    }
    v->addLayout(extra);

    auto* buttons = new QHBoxLayout;
    btnAdd = button(QStringLiteral("btnAdd"), QStringLiteral("商品添加(F2)"), tab);
    btnGift = button(QStringLiteral("btnGift"), QStringLiteral("添加赠品"), tab);
    btnImportDd = button(QStringLiteral("btnImportDd"), QStringLiteral("导入销售订单"), tab);
    btnExcel = button(QStringLiteral("btnExcel"), QStringLiteral("Excel"), tab);
    auto* excelMenu = new QMenu(btnExcel);
    excelMenu->addAction(QStringLiteral("从Excel导入商品销售单(&E)"))->setEnabled(false);
    excelMenu->addAction(QStringLiteral("导出商品销售单到Excel(&X)"), this, [this] { guard([this] { btnExportEntryClick(); }); });
    btnExcel->setMenu(excelMenu);
    btnModi = button(QStringLiteral("btnModi"), QStringLiteral("修改"), tab);
    btnDel = button(QStringLiteral("btnDel"), QStringLiteral("删除"), tab);
    btnPrin = button(QStringLiteral("btnPrin"), QStringLiteral("打印"), tab);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { guard([this] { printClick(); }); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { guard([this] { previewClick(); }); });
    btnPrin->setMenu(printMenu);
    btnOK = button(QStringLiteral("btnOK"), QStringLiteral("保存(F5)"), tab);
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), tab);
    // Gifts and the imports of orders and Excel lines come later.
    btnGift->setEnabled(false);
    btnImportDd->setEnabled(false);
    for (QPushButton* b : {btnAdd, btnGift, btnImportDd, btnExcel, btnModi, btnDel, btnPrin})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    v->addLayout(buttons);

    panelKh = new PartnerLookupPanel(customerSpec(QStringLiteral("kh_name,kh_lxr,kh_tele,kh_address,ktname,z_name,kh_sn"), kCustomerColumns,
                                                  QStringLiteral("查找客户(F2)："), checkRight(QStringLiteral("qtcz"), 3)),
                                     &Q_Khxx, QStringLiteral("panelKh"), tab);
    panelKh->resize(700, 280);
    panelKh->onChoose = [this] { chooseCustomer(); };
    panelKh->onAdd = [this] { guard([this] { addCustomerClick(); }); };
    panelKh->onModify = [this] { guard([this] { modifyCustomerClick(); }); };

    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showCustomerLookup(t); }); });
    connect(panelKh->search, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelKh->filter(t); }); });
    connect(btnSeleKh, &QToolButton::clicked, this, [this] {
        panelYhzh->hide();
        guard([this] { showCustomerLookup({}); });
    });
    connect(ttm, &QLineEdit::returnPressed, this, [this] { guard([this] { barcodeEnter(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guard([this] { btnAddClick(); }); });
    connect(btnModi, &QPushButton::clicked, this, [this] { guard([this] { btnModiClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guard([this] { btnDelClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &TF_Spxs::reject);
    connect(btnUser, &QToolButton::clicked, this, [this] { guard([this] { btnUserClick(); }); });
    connect(btnNote, &QToolButton::clicked, this, [this] { guard([this] { btnNoteClick(); }); });
    connect(dateXs, &QDateEdit::dateChanged, this, [this] { guard([this] { dateXsChange(); }); });
    connect(gridXssp->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiClick(); }); });
    setUpEntryMenu(gridXssp, panelTm,
                   {QStringLiteral("添加商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印(&Y)"),
                    QStringLiteral("打印单据(&W)"), QStringLiteral("预览单据(&X)")},
                   [this] { btnAddClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); }, [this] { printClick(); },
                   [this] { previewClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{tsfje, tyfje, comCk, comUser, dateXs, tkh, tnote, gridXssp->view()})
        w->installEventFilter(this);
    return tab;
}

bool TF_Spxs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == tsfje || watched == tyfje)
            panelYhzh->setVisible(isTrue(csXjyh));
        else
            panelYhzh->hide();
        btnUser->setVisible(watched == comUser);
        btnNote->setVisible(watched == tnote);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- pending tab layout

QWidget* TF_Spxs::buildPendingTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab2"));
    auto* v = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("客户名称："), tab));
    tkh2 = new QLineEdit(tab);
    tkh2->setObjectName(QStringLiteral("tkh2"));
    installKeyFilter(tkh2, isSwallowedKey);
    top->addWidget(tkh2);
    auto* kh2Dots = dotsButton(QStringLiteral("btnSeleKh2"), tab);
    top->addWidget(kh2Dots);
    chkAllKh = new QCheckBox(QStringLiteral("查询全部客户"), tab);
    chkAllKh->setObjectName(QStringLiteral("chkAllKh"));
    top->addWidget(chkAllKh);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("请输入单据相关信息进行查询："), tab));
    tkey2 = new QLineEdit(tab);
    tkey2->setObjectName(QStringLiteral("tkey2"));
    installKeyFilter(tkey2, isSwallowedKey);
    top->addWidget(tkey2, 1);
    btnSearch2 = button(QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"), tab);
    top->addWidget(btnSearch2);
    v->addLayout(top);

    gridShdj = new DataGrid(tab);
    gridShdj->setObjectName(QStringLiteral("gridShdj"));
    gridShdj->setModel(&Q_Shdj);
    setupGridColumns(gridShdj, kPendingColumns);
    v->addWidget(gridShdj, 3);

    auto* mid = new QHBoxLayout;
    btnView = button(QStringLiteral("btnView"), QStringLiteral("查看单据"), tab);
    btnModiDate = button(QStringLiteral("btnModiDate"), QStringLiteral("修改"), tab);
    btnDelDj = button(QStringLiteral("btnDelDj"), QStringLiteral("删除单据"), tab);
    btnCheckAll = button(QStringLiteral("btnCheckAll"), QStringLiteral("审核全部"), tab);
    btnPrintList = button(QStringLiteral("btnPrintList"), QStringLiteral("打印"), tab);
    btnExport = button(QStringLiteral("btnExport"), QStringLiteral("导出"), tab);
    btnExit2 = button(QStringLiteral("btnExit2"), QStringLiteral("退出"), tab);
    for (QPushButton* b : {btnView, btnModiDate, btnDelDj, btnCheckAll, btnPrintList, btnExport})
        mid->addWidget(b);
    mid->addStretch();
    auto* note = new QLabel(QStringLiteral("说明：“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。"), tab);
    note->setStyleSheet(QStringLiteral("color:#555;"));
    mid->addWidget(note);
    mid->addWidget(btnExit2);
    v->addLayout(mid);

    auto* linesTop = new QHBoxLayout;
    linesTop->addWidget(new QLabel(QStringLiteral("客户名称："), tab));
    lShKh = new QLabel(tab);
    lShKh->setObjectName(QStringLiteral("lShKh"));
    linesTop->addWidget(lShKh, 1);
    btnAddSp = button(QStringLiteral("btnAddSp"), QStringLiteral("新增商品"), tab);
    btnModiSp = button(QStringLiteral("btnModiSp"), QStringLiteral("修改商品"), tab);
    btnDelSp = button(QStringLiteral("btnDelSp"), QStringLiteral("删除商品"), tab);
    btnGift2 = button(QStringLiteral("btnGift2"), QStringLiteral("添加赠品"), tab);
    btnGift2->setEnabled(false);
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp, btnGift2})
        linesTop->addWidget(b);
    v->addLayout(linesTop);
    gridShsp = new DataGrid(tab);
    gridShsp->setObjectName(QStringLiteral("gridShsp"));
    gridShsp->setModel(&Q_Shsp);
    setupGridColumns(gridShsp, kPendingLineColumns);
    v->addWidget(gridShsp, 2);

    panelKh2 = new PartnerLookupPanel(customerSpec(QStringLiteral("kh_sn,kh_name,kh_lxr,kh_tele,kh_address"), kFilterCustomerColumns,
                                                   QStringLiteral("查找客户："), false),
                                      &Q_Khxx2, QStringLiteral("panelKh2"), tab);
    panelKh2->resize(640, 280);
    panelKh2->onChoose = [this] { chooseFilterCustomer(); };

    connect(tkh2, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showCustomerFilter(t); }); });
    connect(panelKh2->search, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelKh2->filter(t); }); });
    connect(kh2Dots, &QToolButton::clicked, this, [this] { guard([this] { showCustomerFilter({}); }); });
    connect(chkAllKh, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            guard([this] { allCustomersClick(); });
    });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { guard([this] { btnSearch2Click(); }); });
    connect(btnView, &QPushButton::clicked, this, [this] { guard([this] { btnViewClick(); }); });
    connect(btnModiDate, &QPushButton::clicked, this, [this] { guard([this] { btnModiDateClick(); }); });
    connect(btnDelDj, &QPushButton::clicked, this, [this] { guard([this] { btnDelDjClick(); }); });
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { guard([this] { checkAllClick(); }); });
    connect(btnPrintList, &QPushButton::clicked, this, [this] { guard([this] { btnPrintListClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { guard([this] { btnExportClick(); }); });
    connect(btnExit2, &QPushButton::clicked, this, &TF_Spxs::reject);
    connect(btnAddSp, &QPushButton::clicked, this, [this] { guard([this] { btnAddSpClick(); }); });
    connect(btnModiSp, &QPushButton::clicked, this, [this] { guard([this] { btnModiSpClick(); }); });
    connect(btnDelSp, &QPushButton::clicked, this, [this] { guard([this] { btnDelSpClick(); }); });
    connect(gridShdj->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guard([this] { setShspList(); }); });
    connect(gridShdj->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnViewClick(); }); });
    connect(gridShsp->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiSpClick(); }); });

    auto* listMenu = new QMenu(this);
    listMenu->addAction(QStringLiteral("单据审核(&W)"), this, [this] { guard([this] { checkPendingClick(); }); });
    listMenu->addAction(QStringLiteral("查看单据(&X)"), this, [this] { guard([this] { btnViewClick(); }); });
    listMenu->addAction(QStringLiteral("删除单据(&Y)"), this, [this] { guard([this] { btnDelDjClick(); }); });
    QAction* dateAct = listMenu->addAction(QStringLiteral("更改日期(&Z)"), this, [this] { guard([this] { btnModiDateClick(); }); });
    listMenu->addAction(QStringLiteral("导出Excel表(&E)"), this, [this] { guard([this] { btnExportClick(); }); });
    setUpGridMenu(gridShdj, listMenu, [dateAct] { dateAct->setEnabled(rightModiDate); });
    auto* lineMenu = new QMenu(this);
    lineMenu->addAction(QStringLiteral("增加商品(&X)"), this, [this] { guard([this] { btnAddSpClick(); }); });
    lineMenu->addAction(QStringLiteral("修改商品(&Y)"), this, [this] { guard([this] { btnModiSpClick(); }); });
    lineMenu->addAction(QStringLiteral("删除商品(&Z)"), this, [this] { guard([this] { btnDelSpClick(); }); });
    setUpGridMenu(gridShsp, lineMenu, [this, lineMenu] { lineMenu->setEnabled(btnModiSp->isEnabled()); });
    return tab;
}

// ---------------------------------------------------------------- activation

void TF_Spxs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guard([this] { FormActivate(); });
}

QString TF_Spxs::number() const { return lsn->text(); }

int TF_Spxs::lineCount() const { return Q_Xssp.rowCount(); }

void TF_Spxs::setEntryButtons(bool hasLines)
{
    btnModi->setVisible(hasLines);
    btnDel->setVisible(hasLines);
    btnPrin->setVisible(hasLines);
    // A sale's lines leave from one warehouse; the customer may change again once there are none.
    comCk->setEnabled(!hasLines);
    if (!hasLines) {
        tkh->setEnabled(true);
        btnSeleKh->setEnabled(true);
    }
}

void TF_Spxs::fillUserCombo()
{
    if (csXsyh == QLatin1String("1")) {
        setYwyCombo(comUser, QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
        return;
    }
    const QString remembered = comUser->currentText();
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    comUser->setCurrentIndex(remembered.isEmpty() ? (comUser->count() > 0 ? 0 : -1) : comUser->findText(remembered));
}

void TF_Spxs::fillWarehouseCombo()
{
    fillOperatorWarehouses(comCk);
    const int def = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
}

QString TF_Spxs::warehouseSn() const { return getComboSn(comCk, comCk->currentIndex()); }

HandOff TF_Spxs::entryHandOff() const
{
    HandOff h;
    h.djFlag = DocTab::Entry;
    h.modeFlag = LineTarget::EntryLine;
    h.curKhSn = curKhSn;
    h.callFlag = kind().callTag;
    h.ckSn = warehouseSn();
    h.djh = number();
    h.date = dateXs->date().toString(QStringLiteral("yyyy-MM-dd"));
    return h;
}

HandOff TF_Spxs::pendingHandOff() const
{
    HandOff h;
    h.djFlag = DocTab::Pending;
    h.modeFlag = LineTarget::PendingLine;
    h.curKhSn = pendingField(P_KHSN);
    h.callFlag = kind().callTag;
    h.ckSn = pendingField(P_CKSN);
    h.djh = pendingNumber();
    h.date = pendingField(P_DATE);
    return h;
}

void TF_Spxs::FormActivate()
{
    btnOK->setEnabled(true);
    if (keepState == QLatin1String("1")) {
        keepState = QStringLiteral("0");
        return;
    }
    djFlag = kind().entryTag;
    buyerName.clear();
    buyerCardNo.clear();
    tdjh2->clear();
    for (QWidget* w : m_djh2Widgets)
        w->setVisible(isTrue(csYsdh));
    panelTm->show();
    tsfje->setValue(0);
    cxTab->setCurrentIndex(0);
    panelKh->hide();
    panelKh2->hide();
    panelYhzh->hide();
    setEntryButtons(false);

    curKhSn = getDefaultKhSn();
    tkh->setText(getDefaultKhName());
    tyfje->setValue(0);
    tnote->clear();
    tfpno->clear();
    tfpje->setValue(0);
    tyf->setValue(0);
    tbzf->setValue(0);

    fillWarehouseCombo();
    lsn->setText(docOpeningNumber(kind()));
    openGridViewData(number());
    setEntryButtons(lineCount() > 0);
    updateBottomJe();

    fillUserCombo();
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    setJsfsCombo(comJsfs, QStringLiteral("xs"));
    comJsfs->setCurrentIndex(qBound(0, csActivatets.toInt(), comJsfs->count() - 1));
    {
        const QSignalBlocker b(dateXs);
        dateXs->setDate(QDate::currentDate());
    }
    m_shownDate = dateXs->date();
    panelKh->filter({});

    const bool pending = checkRight(kind().rightGroup, kind().pendingDigit);
    cxTab->setTabVisible(1, pending);
    if (pending)
        btnSearch2Click();
    applyVisibility();
    ttm->setFocus();
}

void TF_Spxs::applyVisibility()
{
    for (CurrencyEdit* e : {tsfje, tyfje, tyf, tbzf, tfpje})
        setJeEdit(e);
    const bool price = rightSj;
    const bool tax = isPriceVisible(csHs, QStringLiteral("xs"));
    const bool discount = isTrue(csJhzk);
    const bool freight = isTrue(csKddy);
    const bool rx = isTrue(csBarcode);
    for (QWidget* w : m_amountWidgets)
        w->setVisible(price);
    for (QWidget* w : m_freightWidgets)
        w->setVisible(freight);
    chkWf->setChecked(csDjsh != QLatin1String("0"));
    for (QWidget* w : m_invoiceWidgets)
        w->setVisible(isTrue(csKp));

    for (int c : {E_DJ, E_ZJE})
        showGridColumn(gridXssp, c, price);
    for (int c : {E_JE, E_TAX, E_TAXDJ, E_TAXJE})
        showGridColumn(gridXssp, c, tax && price);
    showGridColumn(gridXssp, E_DZL, discount);
    showGridColumn(gridXssp, E_ZHJ, discount);
    showGridColumn(gridXssp, E_LSJ, isTrue(csLsj));
    for (int c : {E_CF, E_CFSM, E_XM, E_CARD})
        showGridColumn(gridXssp, c, rx);

    for (int c : {4, 5, 6, 7})
        showGridColumn(gridShdj, c, price);
    for (int c : {P_YF, P_BZF, P_YFFS})
        showGridColumn(gridShdj, c, freight);
    showGridColumn(gridShdj, P_DJH2, isTrue(csYsdh));
    btnPrintList->setEnabled(price);
    btnModiDate->setEnabled(rightModiDate);

    for (int c : {L_CBJ, L_ZCB})
        showGridColumn(gridShsp, c, rightCbj);
    for (int c : {L_DJ, L_ZJE})
        showGridColumn(gridShsp, c, price);
    for (int c : {L_JE, L_TAX, L_TAXDJ, L_TAXJE})
        showGridColumn(gridShsp, c, tax && price);
    showGridColumn(gridShsp, L_DZL, discount);
    showGridColumn(gridShsp, L_LSJ, isTrue(csLsj));
    for (int c : {L_CF, L_CFSM, L_XM, L_CARD})
        showGridColumn(gridShsp, c, rx);
    gridXssp->view()->horizontalHeader()->setStretchLastSection(!isTrue(csHs));
}

// ---------------------------------------------------------------- entry

void TF_Spxs::openGridViewData(const QString& djh)
{
    openQuery(Q_Xssp,
              QStringLiteral("select b.g_sn,a.g_name || coalesce(b.t_zp,'') as g_name,b.dw_name,a.gg_name,a.g_yjlx,"
                             "case when a.g_iscf<>0 then '是' else '' end as cf,b.ls_lsj,b.ls_dj,b.ls_dzl,b.ls_zhje,b.ls_sl,b.ls_je,"
                             "b.ls_tax,b.ls_taxdj,b.ls_taxje,b.ls_zje,a.color_name,b.t_scrq,b.t_ph,b.t_yxq,b.t_mjph,b.t_cfsm,b.ls_xm,"
                             "b.ls_cardno,a.g_sccs,b.id,b.t_zp from jxc_goods a,jxc_lsxssp b where a.g_sn=b.g_sn and b.gl_djh=? "
                             "and b.a_name=? order by b.id"),
              {djh, adminName});
    applyGridColumns(gridXssp, &Q_Xssp, kEntryColumns);
}

void TF_Spxs::updateBottomJe()
{
    const double receivable = saleReceivable(number());
    tyfje->setValue(receivable);
    if (csXsje == QLatin1String("0"))
        tsfje->setValue(receivable);
}

qint64 TF_Spxs::currentEntryLineId() const
{
    const int row = currentRow(gridXssp);
    return row < 0 ? 0 : cell(Q_Xssp, row, E_ID).toLongLong();
}

void TF_Spxs::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    const ScanOutcome o = scanSaleBarcode(code, warehouseSn(), curKhSn,
                                          [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); });
    if (!o.goods) {
        if (!o.refusal.isEmpty())
            Prompt::info(o.refusal, Prompt::kSystemTitle, this);
        return;
    }
    const QString n = addSaleScannedLine(number(), dateXs->date().toString(QStringLiteral("yyyy-MM-dd")), *o.goods, buyerName, buyerCardNo);
    lsn->setText(n);
    openGridViewData(n);
    gridXssp->view()->selectRow(Q_Xssp.rowCount() - 1);
    setEntryButtons(true);
    updateBottomJe();
    ttm->clear();
    if (openEditorAfterScan || !o.goods->cfsm.isEmpty())
        btnModiClick();
}

TF_Spxs_Sele* TF_Spxs::editor()
{
    if (!m_editor) {
        m_editor = new TF_Spxs_Sele(this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
        m_editor->buyerName = &buyerName;
        m_editor->buyerCardNo = &buyerCardNo;
    }
    return m_editor;
}

void TF_Spxs::editLine(const HandOff& h)
{
    TF_Spxs_Sele* e = editor();
    e->handOff = h;
    modeFlag = h.modeFlag == LineTarget::PendingLine ? QStringLiteral("spxs_modish") : QStringLiteral("spxs");
    curGoodsSn = h.curGoodsSn;
    e->FormActivate();
    runModal(*e);
    modeFlag.clear();
    curGoodsSn.clear();
    djFlag = kind().entryTag;
}

void TF_Spxs::btnAddClick()
{
    if (comCk->count() == 0) {
        Prompt::info(QStringLiteral("请添加仓库信息！"), Prompt::kSystemTitle, this);
        return;
    }
    TF_Spxs_Add* p = picker();
    p->handOff = entryHandOff();
    p->FormActivate();
    runModal(*p);
    if (!p->handOff.djh.isEmpty() && p->handOff.djh != number())
        lsn->setText(p->handOff.djh);
    openGridViewData(number());
    setEntryButtons(lineCount() > 0);
    updateBottomJe();
    comUser->setFocus();
}

TF_Spxs_Add* TF_Spxs::picker()
{
    if (!m_picker) {
        m_picker = new TF_Spxs_Add(this);
        m_picker->runModal = [this](QDialog& d) { return runModal(d); };
        m_picker->buyerName = &buyerName;
        m_picker->buyerCardNo = &buyerCardNo;
    }
    return m_picker;
}

void TF_Spxs::btnModiClick()
{
    const int row = currentRow(gridXssp);
    if (row < 0)
        return;
    HandOff h = entryHandOff();
    h.curGoodsSn = sqlText(cell(Q_Xssp, row, E_GSN));
    h.rowId = cell(Q_Xssp, row, E_ID).toLongLong();
    editLine(h);
    openGridViewData(number());
    if (row < Q_Xssp.rowCount())
        gridXssp->view()->selectRow(row);
    updateBottomJe();
}

void TF_Spxs::btnDelClick()
{
    if (lineCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        return;
    deleteSaleLine(currentEntryLineId());
    openGridViewData(number());
    setEntryButtons(lineCount() > 0);
    updateBottomJe();
}

void TF_Spxs::dateXsChange()
{
    const QDate picked = dateXs->date();
    if (picked == m_shownDate)
        return;
    m_shownDate = picked;
    try {
        const QString n = renumberSaleEntry(number(), picked.toString(QStringLiteral("yyyy-MM-dd")));
        lsn->setText(n);
    } catch (const DbError&) {
        // A failed renumbering keeps the old number.
    }
    openGridViewData(number());
}

bool TF_Spxs::btnOKClick()
{
    try {
        const QString refusal = saleSaveRefusal(lineCount(), tkh->text(), curKhSn, comUser->currentText(), comCk->currentText());
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        const StockNotice stock = saleSaveStockNotice(number(), warehouseSn());
        if (!stock.text.isEmpty()) {
            if (!stock.question) {
                Prompt::info(stock.text, Prompt::kSystemTitle, this);
                return false;
            }
            if (!Prompt::yesNo(stock.text, Prompt::kInfoTitle, this))
                return false;
        }
        if (!Prompt::yesNo(saleSaveQuestion(), Prompt::kInfoTitle, this))
            return false;
        // The batch test of the approval on saving is asked before anything is written; a
        // refusal or a No leaves the sale pending.
        bool approveNow = isTrue(csShdj);
        if (approveNow) {
            const StockNotice batch = saleApprovalStockNotice(number(), warehouseSn());
            if (!batch.text.isEmpty()) {
                if (!batch.question) {
                    Prompt::info(batch.text, Prompt::kSystemTitle, this);
                    approveNow = false;
                } else if (!Prompt::yesNo(batch.text, Prompt::kInfoTitle, this)) {
                    approveNow = false;
                }
            }
        }
        btnOK->setEnabled(false);
        QApplication::processEvents();

        SpxsHeader h;
        h.khSn = curKhSn;
        h.ckSn = warehouseSn();
        h.uSn = getComboSn(comUser, comUser->currentIndex());
        h.date = dateXs->date().toString(QStringLiteral("yyyy-MM-dd"));
        h.yfje = tyfje->value();
        h.sfje = tsfje->value();
        h.jsfs = qMax(0, comJsfs->currentIndex());
        h.kmmc = comYhzh->currentText();
        h.note = tnote->text();
        h.djh2 = tdjh2->text();
        h.fpno = tfpno->text();
        h.fpje = tfpje->value();
        h.yf = tyf->value();
        h.bzf = tbzf->value();
        h.wePay = chkWf->isChecked();
        saveSpxs(number(), h, approveNow);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        btnOK->setEnabled(true);
        return false;
    }
    keepState = QStringLiteral("0");
    guard([this] { FormActivate(); });
    return true;
}

bool TF_Spxs::setPrinPara(const QString& djh, const QString& flag)
{
    const QString tmpl = frxSpxs.isEmpty() ? QStringLiteral("spxs") : frxSpxs;
    if (!loadReportTemplate(report, tmpl, this))
        return false;
    if (flag == QLatin1String("2")) {
        setFrxPara(report, djh, QStringLiteral("spxs"));
    } else {
        report.setVariable(QStringLiteral("comName"), companyName);
        report.setVariable(QStringLiteral("comTele"), companyTele);
        report.setVariable(QStringLiteral("comAddress"), companyAddress);
        report.setVariable(QStringLiteral("khName"), tkh->text().trimmed());
        QSqlQuery& q = openSelect(QStringLiteral("select kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=?"), {curKhSn});
        const bool found = q.next();
        report.setVariable(QStringLiteral("khLxr"), found ? sqlText(q.value(0)) : QString());
        report.setVariable(QStringLiteral("khTele"), found ? sqlText(q.value(1)) : QString());
        report.setVariable(QStringLiteral("khAddress"), found ? sqlText(q.value(2)) : QString());
        q.finish();
        const double khqk = getYsyfkLastJe(curKhSn, QStringLiteral("kh"));
        report.setVariable(QStringLiteral("khqk"), fixed2(khqk));
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.setVariable(QStringLiteral("jhDate"), dateXs->date().toString(QStringLiteral("yyyy-MM-dd")));
        report.setVariable(QStringLiteral("Note"), tnote->text());
        report.setVariable(QStringLiteral("gldjh2"), tdjh2->text().trimmed());
        report.setVariable(QStringLiteral("uName"), comUser->currentText());
        report.setVariable(QStringLiteral("yunfei"), fixed2(tyf->value()));
        report.setVariable(QStringLiteral("baozfei"), fixed2(tbzf->value()));
        report.setVariable(QStringLiteral("checker"), QString());
        report.setVariable(QStringLiteral("xxyf"), fixed2(tyfje->value()));
        report.setVariable(QStringLiteral("xxsf"), fixed2(tsfje->value()));
        report.setVariable(QStringLiteral("ljqkje"), fixed2(khqk + tyfje->value() - tsfje->value()));
        report.setVariable(QStringLiteral("yf"), getDxje(fixed2(tyfje->value())));
        report.setVariable(QStringLiteral("sf"), getDxje(fixed2(tsfje->value())));
    }
    openPrinData(report, djh, QStringLiteral("XS"));
    return true;
}

bool TF_Spxs::printClick()
{
    if (lineCount() == 0)
        return false;
    // The printer dialog returns to the window without resetting the entry.
    keepState = QStringLiteral("1");
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    const bool printed = runReport(report, true);
    keepState = QStringLiteral("0");
    return printed;
}

bool TF_Spxs::previewClick()
{
    if (lineCount() == 0)
        return false;
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    runReport(report, false);
    return true;
}

void TF_Spxs::btnUserClick()
{
    if (!m_user)
        m_user = new TF_User2(this);
    callFlag = kind().callTag;
    if (runModal(*m_user) == QDialog::Accepted)
        refillStaffCombo(comUser, kind().callTag, m_user->picked());
    callFlag.clear();
}

void TF_Spxs::btnNoteClick()
{
    if (!m_djbz)
        m_djbz = new TF_Djbz(this);
    callFlag = kind().callTag;
    if (runModal(*m_djbz) == QDialog::Accepted)
        tnote->setText(m_djbz->picked());
    callFlag.clear();
}

void TF_Spxs::btnExportEntryClick() { exportGrid(gridXssp, QStringLiteral("商品销售单"), number()); }

void TF_Spxs::showCustomerLookup(const QString& text) { panelKh->showUnder(tkh, cxTab1, text); }

bool TF_Spxs::chooseCustomer()
{
    const int row = panelKh->currentRow();
    if (row < 0)
        return false;
    tkh->setText(panelKh->text(row, 0));
    curKhSn = panelKh->text(row, 6);
    panelKh->hide();
    if (csXsyh == QLatin1String("1"))
        fillUserCombo();
    return true;
}

void TF_Spxs::addCustomerClick()
{
    if (!m_khAdd)
        m_khAdd = new TF_Khgl_Add(this);
    m_khAdd->FormActivate();
    runModal(*m_khAdd);
    panelKh->filter(panelKh->search->text());
}

void TF_Spxs::modifyCustomerClick()
{
    const int row = panelKh->currentRow();
    if (row < 0)
        return;
    if (!m_khModi)
        m_khModi = new TF_Khgl_Modi(this);
    m_khModi->setCustomer(panelKh->text(row, 6));
    m_khModi->FormActivate();
    runModal(*m_khModi);
    panelKh->filter(panelKh->search->text());
}

// ---------------------------------------------------------------- pending tab

void TF_Spxs::btnSearch2Click()
{
    QVariantList params;
    const QString sql = salePendingListSql(tkh2->text(), tkey2->text(), &params);
    openQuery(Q_Shdj, sql, params);
    applyGridColumns(gridShdj, &Q_Shdj, kPendingColumns);
    if (Q_Shdj.rowCount() > 0)
        gridShdj->view()->selectRow(0);
    setShspList();
}

QString TF_Spxs::pendingField(int column) const
{
    const int row = currentRow(gridShdj);
    return row < 0 ? QString() : sqlText(cell(Q_Shdj, row, column));
}

QString TF_Spxs::pendingNumber() const { return pendingField(P_SN); }

void TF_Spxs::selectPending(const QString& djh)
{
    gridShdj->recordCount();
    for (int r = 0; r < Q_Shdj.rowCount(); ++r) {
        if (sqlText(cell(Q_Shdj, r, P_SN)) == djh) {
            gridShdj->view()->selectRow(r);
            break;
        }
    }
    setShspList();
}

void TF_Spxs::setShspList()
{
    const QString n = pendingNumber();
    if (n.isEmpty()) {
        Q_Shsp.clear();
        lShKh->clear();
        for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
            b->setEnabled(false);
        return;
    }
    lShKh->setText(pendingField(P_KH));
    openQuery(Q_Shsp, salePendingLinesSql(), {n});
    applyGridColumns(gridShsp, &Q_Shsp, kPendingLineColumns);
    const bool any = Q_Shsp.rowCount() > 0;
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
        b->setEnabled(any);
}

void TF_Spxs::updateCheckShdjYfje()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    updateSaleAmounts(n);
    btnSearch2Click();
    selectPending(n);
}

qint64 TF_Spxs::currentPendingLineId() const
{
    const int row = currentRow(gridShsp);
    return row < 0 ? 0 : cell(Q_Shsp, row, L_ID).toLongLong();
}

void TF_Spxs::checkPendingClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    const QString barrier = checkPdForCheck(n);
    if (barrier != QLatin1String("ok")) {
        Prompt::info(barrier, Prompt::kSystemTitle, this);
        return;
    }
    TF_Spxs_Check dialog(this);
    dialog.setSale(n);
    runModal(dialog);
    btnSearch2Click();
}

void TF_Spxs::checkAllClick()
{
    if (Q_Shdj.rowCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"),
                       Prompt::kInfoTitle, this))
        return;
    gridShdj->recordCount();
    QStringList numbers;
    for (int r = 0; r < Q_Shdj.rowCount(); ++r)
        numbers << sqlText(cell(Q_Shdj, r, P_SN));
    const ApproveAllOutcome out =
        approveAllSales(numbers, [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); });
    for (const ApproveAllOutcome::Notice& m : out.messages) {
        if (m.error)
            Prompt::error(m.text, Prompt::kSystemTitle, this);
        else
            Prompt::info(m.text, Prompt::kSystemTitle, this);
    }
    btnSearch2Click();
}

void TF_Spxs::btnDelDjClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (Prompt::yesNo(QStringLiteral("您确定要删除“待审核”单据吗！"), Prompt::kInfoTitle, this))
        guard([&] { deletePendingSale(n); });
    btnSearch2Click();
}

void TF_Spxs::btnModiDateClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty() || !rightModiDate)
        return;
    if (!m_modiDate)
        m_modiDate = new TF_ModiDateXs(this);
    m_modiDate->setSale(n);
    const bool changed = runModal(*m_modiDate) == QDialog::Accepted;
    btnSearch2Click();
    selectPending(changed ? m_modiDate->gldjh->text() : n);
}

void TF_Spxs::btnViewClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (setPrinPara(n, QStringLiteral("2")))
        runReport(report, false);
}

void TF_Spxs::btnPrintListClick()
{
    if (Q_Shdj.rowCount() == 0 || !rightSj)
        return;
    const int d = qBound(0, jeDigits, 6);
    ListReport setup;
    setup.title = QStringLiteral("销售审核单据清单");
    setup.rightNote = QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    setup.columns = {{"单据号", "gl_djh", 32},           {"开单日期", "ls_xsrq", 22},       {"客户名称", "kh_name", 50},
                    {"仓库", "ck_name", 25},            {"应收金额", "ls_yfje", 24, d, true}, {"实收金额", "ls_sfje", 24, d, true},
                    {"经办人", "u_name", 20},           {"操作员", "a_name", 20},          {"原始单号", "gl_djh2", 28}};
    setup.landscape = false;
    setup.stretch = true;
    setup.footer = {QStringLiteral("记录数：") + QString::number(Q_Shdj.rowCount())};
    Report list = buildListReport(setup);
    QVariantList params;
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, salePendingListSql(tkh2->text(), tkey2->text(), &params), params);
    list.data = ReportData::fromQuery(q);
    runReport(list, false);
}

void TF_Spxs::btnExportClick() { exportGrid(gridShdj, QStringLiteral("待审核销售单")); }

void TF_Spxs::btnAddSpClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    TF_Spxs_Add* p = picker();
    p->handOff = pendingHandOff();
    djFlag = kind().pendingTag();
    p->FormActivate();
    runModal(*p);
    djFlag = kind().entryTag;
    btnSearch2Click();
    selectPending(n);
}

void TF_Spxs::btnModiSpClick()
{
    const QString n = pendingNumber();
    const int row = currentRow(gridShsp);
    if (n.isEmpty() || row < 0)
        return;
    HandOff h = pendingHandOff();
    h.curGoodsSn = sqlText(cell(Q_Shsp, row, L_GSN));
    h.rowId = cell(Q_Shsp, row, L_ID).toLongLong();
    djFlag = kind().pendingTag();
    editLine(h);
    btnSearch2Click();
    selectPending(n);
}

void TF_Spxs::btnDelSpClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty() || Q_Shsp.rowCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        return;
    bool gone = false;
    guard([&] { gone = deleteSalePendingLine(currentPendingLineId(), n); });
    btnSearch2Click();
    if (!gone)
        selectPending(n);
}

void TF_Spxs::showCustomerFilter(const QString& text)
{
    chkAllKh->setChecked(false);
    panelKh2->showUnder(tkh2, cxTab2, text);
}

void TF_Spxs::chooseFilterCustomer()
{
    const int row = panelKh2->currentRow();
    if (row < 0)
        return;
    tkh2->setText(panelKh2->text(row, 1));
    panelKh2->hide();
    btnSearch2Click();
}

void TF_Spxs::allCustomersClick()
{
    tkh2->setText(kAllCustomers);
    panelKh2->hide();
    btnSearch2Click();
}
