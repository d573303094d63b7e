#include "purchase/cgjh.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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

#include "core/columnedit.h"
#include "core/combos.h"
#include "core/comm.h"
#include "core/datamodule.h"
#include "core/dcomm.h"
#include "core/djbz.h"
#include "core/formats.h"
#include "core/goodschoice.h"
#include "core/kcjs.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/user2.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgjh_add.h"
#include "purchase/importsource.h"
#include "purchase/cgjh_check.h"
#include "purchase/cgjh_sele.h"
#include "purchase/modidatejh.h"
#include "purchase/purchaserules.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kEntryColumns = {
    {QStringLiteral("商品编号"), K::Text, 75},      {QStringLiteral("商品名称"), K::Text, 150},   {QStringLiteral("单位"), K::Text, 40},
    {QStringLiteral("产品规格"), K::Text, 100},     {QStringLiteral("器械类型"), K::Text, 60},    {QStringLiteral("数量"), K::Quantity, 60, true},
    {QStringLiteral("单价"), K::Amount, 70},        {QStringLiteral("折扣"), K::Rate, 45},       {QStringLiteral("折后价"), K::Amount, 70},
    {QStringLiteral("金额"), K::Amount, 80, true},  {QStringLiteral("税率"), K::Rate, 45},       {QStringLiteral("含税单价"), K::Amount, 70},
    {QStringLiteral("税额"), K::Amount, 70, true},  {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("批准文号"), K::Text, 120},
    {QStringLiteral("产品批号"), K::Text, 80},      {QStringLiteral("生产日期"), K::Text, 80},    {QStringLiteral("有效期至"), K::Text, 65},
    {QStringLiteral("灭菌批号"), K::Text, 70},      {QStringLiteral("生产厂商"), K::Text, 160},   {QStringLiteral("id"), K::Hidden},
};
enum EntryCol { E_GSN = 0, E_DJ = 6, E_DZL = 7, E_ZHJ = 8, E_JE = 9, E_TAX = 10, E_TAXDJ = 11, E_TAXJE = 12, E_ZJE = 13, E_ID = 20 };

const QList<GridColumn> kPendingColumns = {
    {QStringLiteral("单据号"), K::Text, 115},        {QStringLiteral("开单日期"), K::Text, 80},      {QStringLiteral("供货商"), K::Text, 140},
    {QStringLiteral("仓库名称"), K::Text, 80},       {QStringLiteral("应付金额"), K::Amount, 85, true}, {QStringLiteral("实付金额"), K::Amount, 85, true},
    {QStringLiteral("欠款金额"), K::Amount, 85, true}, {QStringLiteral("优惠金额"), K::Amount, 80, true}, {QStringLiteral("付款方式"), K::Text, 70},
    {QStringLiteral("运费"), K::Amount, 60, true},   {QStringLiteral("包装费"), K::Amount, 60, true}, {QStringLiteral("付费方式"), K::Text, 75},
    {QStringLiteral("操作员"), K::Text, 60},         {QStringLiteral("经办人"), K::Text, 60},        {QStringLiteral("原始单号"), K::Text, 115},
    {QStringLiteral("备注"), K::Text, 150},          {QStringLiteral("ghs_sn"), K::Hidden},          {QStringLiteral("ck_sn"), K::Hidden},
    {QStringLiteral("j_jsfs"), K::Hidden},           {QStringLiteral("u_sn"), K::Hidden},
};
enum PendingCol { P_SN = 0, P_DATE = 1, P_GHS = 2, P_YF = 9, P_BZF = 10, P_YFFS = 11, P_SN2 = 14, P_GHSSN = 16, P_CKSN = 17 };

const QList<GridColumn> kPendingLineColumns = {
    {QStringLiteral("单据号"), K::Text, 110},       {QStringLiteral("商品编号"), K::Text, 75},     {QStringLiteral("商品名称"), K::Text, 150},
    {QStringLiteral("规格型号"), K::Text, 100},     {QStringLiteral("单位"), K::Text, 40},         {QStringLiteral("单价"), K::Amount, 70},
    {QStringLiteral("折扣"), K::Rate, 45},          {QStringLiteral("折后价"), K::Amount, 70},     {QStringLiteral("数量"), K::Quantity, 60, true},
    {QStringLiteral("金额"), K::Amount, 80, true},  {QStringLiteral("税率"), K::Rate, 45},         {QStringLiteral("含税单价"), K::Amount, 70},
    {QStringLiteral("税额"), K::Amount, 70, true},  {QStringLiteral("总金额"), K::Amount, 85, true}, {QStringLiteral("生产批号"), K::Text, 80},
    {QStringLiteral("生产日期"), K::Text, 80},      {QStringLiteral("有效期"), K::Text, 65},       {QStringLiteral("灭菌批号"), K::Text, 70},
    {QStringLiteral("id"), K::Hidden},              {QStringLiteral("g_sn"), K::Hidden},
};
enum PendingLineCol { L_DJ = 5, L_DZL = 6, L_ZHJ = 7, L_JE = 9, L_TAX = 10, L_TAXDJ = 11, L_TAXJE = 12, L_ZJE = 13, L_ID = 18, L_GSN = 19 };

const QList<GridColumn> kSupplierColumns = {
    {QStringLiteral("供货商名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},  {QStringLiteral("联系电话"), K::Text, 100},
    {QStringLiteral("联系地址"), K::Text, 160},   {QStringLiteral("供货商类型"), K::Text, 80}, {QStringLiteral("ghs_sn"), K::Hidden},
};
const QList<GridColumn> kFilterSupplierColumns = {
    {QStringLiteral("编号"), K::Text, 70},       {QStringLiteral("供货商名称"), K::Text, 180}, {QStringLiteral("联系人"), K::Text, 70},
    {QStringLiteral("联系电话"), K::Text, 100}, {QStringLiteral("联系地址"), K::Text, 160},
};

const QString kAllSuppliers = QStringLiteral("全部供货商");


int currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

QVariant cell(const QSqlQueryModel& m, int row, int column) { return m.data(m.index(row, column), Qt::EditRole); }

// The suppliers a receipt may name: not disabled and past first-business approval.
PartnerLookupSpec supplierSpec(const QString& columns, const QList<GridColumn>& grid, const QString& searchCaption)
{
    PartnerLookupSpec p;
    p.table = QStringLiteral("jxc_ghsxx");
    p.where = QStringLiteral("ghs_forbid=0 and ghs_chk<>0");
    p.columns = columns;
    p.searchUpper = {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm")};
    p.searchPlain = {QStringLiteral("ghs_sn"), QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")};
    p.everyoneTexts = {kAllSuppliers, QStringLiteral("当前供货商")};
    p.grid = grid;
    p.searchCaption = searchCaption;
    p.emptyText = QStringLiteral("没有可选的供货商：只有通过首营审批（GSP管理→首营企业审批表）且未禁用的供货商才能用于采购。");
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

}  // namespace

TF_Cgjh::TF_Cgjh(QWidget* parent) : DocWindow(cgjhKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh"));
    setWindowTitle(QStringLiteral("采购进货"));
    resize(1180, 720);
    QWidget* entry = buildEntryTab();
    QWidget* pending = buildPendingTab();
    setUpTabs(entry, QStringLiteral("采购进货"), pending, QStringLiteral("待审核采购单"));
    setLookupPanels(panelGhs, panelGhs2);
}

// ---------------------------------------------------------------- entry tab layout

QWidget* TF_Cgjh::buildEntryTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab1"));
    auto* v = new QVBoxLayout(tab);

    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);
    tghs = new QLineEdit(tab);
    tghs->setObjectName(QStringLiteral("tghs"));
    installKeyFilter(tghs, isSwallowedKey);
    btnSeleGhs = dotsButton(QStringLiteral("btnSeleGhs"), tab);
    auto* ghsBox = new QHBoxLayout;
    ghsBox->setSpacing(0);
    ghsBox->addWidget(tghs, 1);
    ghsBox->addWidget(btnSeleGhs);
    head->addWidget(caption(QStringLiteral("供货商："), tab), 0, 0);
    head->addLayout(ghsBox, 0, 1, 1, 3);

    comCk = new QComboBox(tab);
    comCk->setObjectName(QStringLiteral("comCk"));
    head->addWidget(caption(QStringLiteral("仓库："), tab), 0, 4);
    head->addWidget(comCk, 0, 5);

    comUser = new QComboBox(tab);
    comUser->setObjectName(QStringLiteral("comUser"));
    btnUser = dotsButton(QStringLiteral("btnUser"), tab);
    btnUser->hide();
    auto* userBox = new QHBoxLayout;
    userBox->setSpacing(0);
    userBox->addWidget(comUser, 1);
    userBox->addWidget(btnUser);
    head->addWidget(caption(QStringLiteral("经办人："), tab), 0, 6);
    head->addLayout(userBox, 0, 7);

    auto* snCaption = new QLabel(QStringLiteral("单号"), tab);
    jsn = new QLabel(tab);
    jsn->setObjectName(QStringLiteral("jsn"));
    jsn->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold; font-size:14pt;"));
    head->addWidget(snCaption, 0, 8, Qt::AlignRight);
    head->addWidget(jsn, 0, 9);

    dateCg = new QDateEdit(tab);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    head->addWidget(caption(QStringLiteral("开单日期："), tab), 1, 0);
    head->addWidget(dateCg, 1, 1);

    comJsfs = new QComboBox(tab);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    head->addWidget(caption(QStringLiteral("结算方式："), tab), 1, 2);
    head->addWidget(comJsfs, 1, 3);

    tsn2 = columnEdit(tab, "tsn2", QStringLiteral("jxc_jhd"), QStringLiteral("j_sn2"), true);
    auto* sn2Caption = caption(QStringLiteral("原始单号："), tab);
    head->addWidget(sn2Caption, 1, 4);
    head->addWidget(tsn2, 1, 5);
    m_sn2Widgets << sn2Caption << tsn2;

    tnote = columnEdit(tab, "tnote", QStringLiteral("jxc_jhd"), QStringLiteral("j_note"), true);
    btnNote = dotsButton(QStringLiteral("btnNote"), tab);
    btnNote->hide();
    auto* noteBox = new QHBoxLayout;
    noteBox->setSpacing(0);
    noteBox->addWidget(tnote, 1);
    noteBox->addWidget(btnNote);
    head->addWidget(caption(QStringLiteral("备注："), tab), 1, 6);
    head->addLayout(noteBox, 1, 7, 1, 3);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(5, 1);
    head->setColumnStretch(7, 1);
    v->addLayout(head);

    gridJhsp = new DataGrid(tab);
    gridJhsp->setObjectName(QStringLiteral("gridJhsp"));
    gridJhsp->setModel(&Q_Jhsp);
    setupGridColumns(gridJhsp, kEntryColumns);
    v->addWidget(gridJhsp, 1);

    // Barcode panel.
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
    m_editAfterScan = tmMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    m_editAfterScan->setCheckable(true);
    connect(m_editAfterScan, &QAction::toggled, this, [this](bool on) { openEditorAfterScan = on; });
    tmMenuButton->setMenu(tmMenu);
    tmRow->addWidget(tmMenuButton);
    auto* tmClose = new QToolButton(panelTm);
    tmClose->setText(QStringLiteral("×"));
    connect(tmClose, &QToolButton::clicked, panelTm, &QWidget::hide);
    tmRow->addWidget(tmClose);

    // Amounts.
    auto* foot = new QHBoxLayout;
    foot->addWidget(panelTm);
    foot->addStretch();
    auto* yfCaption = caption(QStringLiteral("应付金额："), tab);
    tyfje = new CurrencyEdit(tab);
    tyfje->setObjectName(QStringLiteral("tyfje"));
    tyfje->setReadOnly(true);
    tyfje->setFocusPolicy(Qt::NoFocus);
    auto* sfCaption = caption(QStringLiteral("实付金额："), tab);
    tsfje = new CurrencyEdit(tab);
    tsfje->setObjectName(QStringLiteral("tsfje"));
    for (QWidget* w : {static_cast<QWidget*>(yfCaption), static_cast<QWidget*>(tyfje), static_cast<QWidget*>(sfCaption),
                       static_cast<QWidget*>(tsfje)}) {
        foot->addWidget(w);
        m_costWidgets << w;
    }
    tyfje->setFixedWidth(120);
    tsfje->setFixedWidth(120);
    panelYhzh = new QFrame(tab);
    panelYhzh->setObjectName(QStringLiteral("panelYhzh"));
    auto* yhRow = new QHBoxLayout(panelYhzh);
    yhRow->setContentsMargins(0, 0, 0, 0);
    yhRow->addWidget(new QLabel(QStringLiteral("同时选择付款账户："), panelYhzh));
    comYhzh = new QComboBox(panelYhzh);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    yhRow->addWidget(comYhzh);
    panelYhzh->hide();
    foot->addWidget(panelYhzh);
    v->addLayout(foot);
    // Freight and invoice on a row of their own, so the amounts keep their width.
    auto* extra = new QHBoxLayout;
    extra->addStretch();
    auto* yfLabel = caption(QStringLiteral("运费："), tab);
    tyf = new CurrencyEdit(tab);
    tyf->setObjectName(QStringLiteral("tyf"));
    auto* bzfLabel = caption(QStringLiteral("包装费："), tab);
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
    extra->addSpacing(16);
    auto* fpnoLabel = caption(QStringLiteral("发票号码："), tab);
    tfpno = columnEdit(tab, "tfpno", QStringLiteral("jxc_jhd"), QStringLiteral("j_fpno"));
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
    btnAdd = new QPushButton(QStringLiteral("商品添加(F2)"), tab);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnModi = new QPushButton(QStringLiteral("修改"), tab);
    btnModi->setObjectName(QStringLiteral("btnModi"));
    btnDel = new QPushButton(QStringLiteral("删除"), tab);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnPrin = new QPushButton(QStringLiteral("打印"), tab);
    btnPrin->setObjectName(QStringLiteral("btnPrin"));
    auto* prinMenu = new QMenu(btnPrin);
    prinMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { guard([this] { printClick(); }); });
    prinMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { guard([this] { previewClick(); }); });
    btnPrin->setMenu(prinMenu);
    btnImport = new QPushButton(QStringLiteral("导入订单、计划单"), tab);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    auto* importMenu = new QMenu(btnImport);
    importMenu->addAction(QStringLiteral("导入采购订单数据(&Y)"), this, [this] { guard([this] { importOrderClick(); }); });
    importMenu->addAction(QStringLiteral("导入采购计划单数据(&Z)"), this, [this] { guard([this] { importPlanClick(); }); });
    btnImport->setMenu(importMenu);
    btnOK = new QPushButton(QStringLiteral("保存(F5)"), tab);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), tab);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnPrin})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    v->addLayout(buttons);

    // The supplier lookup floats over the tab below the supplier field.
    panelGhs = new PartnerLookupPanel(supplierSpec(QStringLiteral("ghs_name,ghs_lxr,ghs_tele,ghs_address,gt_name,ghs_sn"), kSupplierColumns,
                                                   QStringLiteral("查找供货商(F2)：")),
                                      &Q_Ghsxx, QStringLiteral("panelGhs"), tab);
    tGhsKey = panelGhs->search;
    tGhsKey->setObjectName(QStringLiteral("tGhsKey"));
    gridGhs = panelGhs->grid;
    gridGhs->setObjectName(QStringLiteral("gridGhs"));
    panelGhs->resize(660, 280);
    panelGhs->onChoose = [this] { chooseSupplier(); };

    // Wiring.
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showSupplierLookup(t); }); });
    connect(tGhsKey, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelGhs->filter(t); }); });
    connect(btnSeleGhs, &QToolButton::clicked, this, [this] {
        panelYhzh->hide();
        guard([this] { showSupplierLookup({}); });
    });
    connect(ttm, &QLineEdit::returnPressed, this, [this] { guard([this] { barcodeEnter(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guard([this] { btnAddClick(); }); });
    connect(btnModi, &QPushButton::clicked, this, [this] { guard([this] { btnModiClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guard([this] { btnDelClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &TF_Cgjh::reject);
    connect(btnUser, &QToolButton::clicked, this, [this] { guard([this] { btnUserClick(); }); });
    connect(btnNote, &QToolButton::clicked, this, [this] { guard([this] { btnNoteClick(); }); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { guard([this] { dateCgChange(); }); });
    connect(gridJhsp->view(), &QTableView::doubleClicked, this, [this] { guard([this] { btnModiClick(); }); });

    setUpEntryMenu(gridJhsp, panelTm,
                   {QStringLiteral("新增商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
                    QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")},
                   [this] { btnAddClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); }, [this] { printClick(); },
                   [this] { previewClick(); });

    // Focus decides which helper buttons and panels show.
    for (QWidget* w : std::initializer_list<QWidget*>{tsfje, comCk, comUser, comJsfs, tghs, tnote, gridJhsp->view()})
        w->installEventFilter(this);
    return tab;
}

bool TF_Cgjh::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == tsfje) {
            panelYhzh->setVisible(isTrue(csXjyh));
        } else {
            panelYhzh->hide();
        }
        btnUser->setVisible(watched == comUser || watched == comJsfs);
        btnNote->setVisible(watched == tnote);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- pending tab layout

QWidget* TF_Cgjh::buildPendingTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab2"));
    auto* v = new QVBoxLayout(tab);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("供货商名称："), tab));
    tghs2 = new QLineEdit(tab);
    tghs2->setObjectName(QStringLiteral("tghs2"));
    installKeyFilter(tghs2, isSwallowedKey);
    top->addWidget(tghs2);
    auto* ghs2Dots = dotsButton(QStringLiteral("btnSeleGhs2"), tab);
    top->addWidget(ghs2Dots);
    chkAllGhs = new QCheckBox(QStringLiteral("查询全部供货商"), tab);
    chkAllGhs->setObjectName(QStringLiteral("chkAllGhs"));
    top->addWidget(chkAllGhs);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("请输入单据相关信息进行查询："), tab));
    tkey2 = new QLineEdit(tab);
    tkey2->setObjectName(QStringLiteral("tkey2"));
    installKeyFilter(tkey2, isSwallowedKey);
    top->addWidget(tkey2, 1);
    btnSearch2 = new QPushButton(QStringLiteral("查询(F2)"), tab);
    btnSearch2->setObjectName(QStringLiteral("btnSearch2"));
    top->addWidget(btnSearch2);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    btnView = new QPushButton(QStringLiteral("查看单据"), tab);
    btnDelDj = new QPushButton(QStringLiteral("删除单据"), tab);
    btnModiDate = new QPushButton(QStringLiteral("修改"), tab);
    btnPrintList = new QPushButton(QStringLiteral("打印"), tab);
    btnCheckAll = new QPushButton(QStringLiteral("审核全部"), tab);
    btnExport = new QPushButton(QStringLiteral("导出"), tab);
    btnExit2 = new QPushButton(QStringLiteral("退出"), tab);
    btnView->setObjectName(QStringLiteral("btnView"));
    btnDelDj->setObjectName(QStringLiteral("btnDelDj"));
    btnModiDate->setObjectName(QStringLiteral("btnModiDate"));
    btnPrintList->setObjectName(QStringLiteral("btnPrintList"));
    btnCheckAll->setObjectName(QStringLiteral("btnCheckAll"));
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExit2->setObjectName(QStringLiteral("btnExit2"));
    for (QPushButton* b : {btnView, btnDelDj, btnModiDate, btnPrintList, btnCheckAll, btnExport, btnExit2})
        bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);

    auto* note = new QLabel(QStringLiteral("说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                                           "“已审核”状态的单据不允许再修改，“待审核”的允许修改。"),
                            tab);
    note->setStyleSheet(QStringLiteral("color:#0000c0;"));
    note->setWordWrap(true);
    v->addWidget(note);

    gridShdj = new DataGrid(tab);
    gridShdj->setObjectName(QStringLiteral("gridShdj"));
    gridShdj->setModel(&Q_Shdj);
    setupGridColumns(gridShdj, kPendingColumns);
    v->addWidget(gridShdj, 3);

    auto* mid = new QHBoxLayout;
    mid->addWidget(new QLabel(QStringLiteral("供货商："), tab));
    lShGhs = new QLabel(tab);
    lShGhs->setObjectName(QStringLiteral("lShGhs"));
    lShGhs->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    mid->addWidget(lShGhs);
    mid->addStretch();
    btnAddSp = new QPushButton(QStringLiteral("新增商品"), tab);
    btnModiSp = new QPushButton(QStringLiteral("修改商品"), tab);
    btnDelSp = new QPushButton(QStringLiteral("删除商品"), tab);
    btnAddSp->setObjectName(QStringLiteral("btnAddSp"));
    btnModiSp->setObjectName(QStringLiteral("btnModiSp"));
    btnDelSp->setObjectName(QStringLiteral("btnDelSp"));
    mid->addWidget(btnAddSp);
    mid->addWidget(btnModiSp);
    mid->addWidget(btnDelSp);
    v->addLayout(mid);

    gridShsp = new DataGrid(tab);
    gridShsp->setObjectName(QStringLiteral("gridShsp"));
    gridShsp->setModel(&Q_Shsp);
    setupGridColumns(gridShsp, kPendingLineColumns);
    v->addWidget(gridShsp, 2);

    panelGhs2 = new PartnerLookupPanel(supplierSpec(QStringLiteral("ghs_sn,ghs_name,ghs_lxr,ghs_tele,ghs_address"), kFilterSupplierColumns,
                                                    QStringLiteral("查找供货商：")),
                                       &Q_Ghsxx2, QStringLiteral("panelGhs2"), tab);
    tGhsKey2 = panelGhs2->search;
    gridGhs2 = panelGhs2->grid;
    panelGhs2->resize(640, 280);
    panelGhs2->onChoose = [this] { chooseFilterSupplier(); };

    connect(tghs2, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { showSupplierFilter(t); }); });
    connect(tGhsKey2, &QLineEdit::textEdited, this, [this](const QString& t) { guard([this, t] { panelGhs2->filter(t); }); });
    connect(ghs2Dots, &QToolButton::clicked, this, [this] {
        guard([this] {
            chkAllGhs->setChecked(false);
            showSupplierFilter({});
        });
    });
    connect(chkAllGhs, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            guard([this] { allSuppliersClick(); });
    });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { guard([this] { btnSearch2Click(); }); });
    connect(btnView, &QPushButton::clicked, this, [this] { guard([this] { btnViewClick(); }); });
    connect(btnDelDj, &QPushButton::clicked, this, [this] { guard([this] { btnDelDjClick(); }); });
    connect(btnModiDate, &QPushButton::clicked, this, [this] { guard([this] { btnModiDateClick(); }); });
    connect(btnPrintList, &QPushButton::clicked, this, [this] { guard([this] { btnPrintListClick(); }); });
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { guard([this] { checkAllClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { guard([this] { btnExportClick(); }); });
    connect(btnExit2, &QPushButton::clicked, this, &TF_Cgjh::reject);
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
    lineMenu->addAction(QStringLiteral("删除商品 (&Z)"), this, [this] { guard([this] { btnDelSpClick(); }); });
    setUpGridMenu(gridShsp, lineMenu, [this, lineMenu] { lineMenu->setEnabled(btnAddSp->isEnabled()); });
    return tab;
}

// ---------------------------------------------------------------- activation

void TF_Cgjh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guard([this] { FormActivate(); });
}

QString TF_Cgjh::number() const { return jsn->text(); }

int TF_Cgjh::lineCount() const { return Q_Jhsp.rowCount(); }

void TF_Cgjh::setEntryButtons(bool hasLines)
{
    btnModi->setVisible(hasLines);
    btnDel->setVisible(hasLines);
    btnPrin->setVisible(hasLines);
}

void TF_Cgjh::fillHandlerCombo()
{
    const QString remembered = comUser->currentText();
    fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     QStringLiteral("where u_cg<>0"), {});
    comUser->setCurrentIndex(remembered.isEmpty() ? (comUser->count() > 0 ? 0 : -1) : comUser->findText(remembered));
}

void TF_Cgjh::fillWarehouseCombo()
{
    fillOperatorWarehouses(comCk);
    const int def = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
}

QString TF_Cgjh::warehouseSn() const { return getComboSn(comCk, comCk->currentIndex()); }

HandOff TF_Cgjh::entryHandOff() const
{
    HandOff h;
    h.djFlag = DocTab::Entry;
    h.modeFlag = LineTarget::EntryLine;
    h.curGhsSn = curGhsSn;
    h.callFlag = kind().callTag;
    h.ckSn = warehouseSn();
    h.djh = number();
    h.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    return h;
}

HandOff TF_Cgjh::pendingHandOff() const
{
    HandOff h;
    h.djFlag = DocTab::Pending;
    h.modeFlag = LineTarget::PendingLine;
    h.curGhsSn = pendingField(P_GHSSN);
    h.callFlag = kind().callTag;
    h.ckSn = pendingField(P_CKSN);
    h.djh = pendingNumber();
    h.date = pendingField(P_DATE);
    return h;
}

QString TF_Cgjh::resolvedSupplier() const { return resolveSupplier(tghs->text(), curGhsSn); }

void TF_Cgjh::FormActivate()
{
    btnOK->setEnabled(true);
    if (keepState == QLatin1String("1")) {
        keepState = QStringLiteral("0");
        return;
    }
    djFlag = kind().entryTag;
    tsn2->clear();
    const bool sn2 = !(csYsdh == QLatin1String("0") || csYsdh == QLatin1String("False"));
    for (QWidget* w : m_sn2Widgets)
        w->setVisible(sn2);
    panelTm->show();
    tsfje->setValue(0);
    cxTab->setCurrentIndex(0);
    panelGhs->hide();
    panelGhs2->hide();
    setEntryButtons(false);

    curGhsSn = getDefaultGhsSn();
    tghs->setText(getDefaultGhsName());
    tyfje->setValue(0);
    tnote->clear();
    tfpno->clear();
    tfpje->setValue(0);
    tyf->setValue(0);
    tbzf->setValue(0);

    jsn->setText(getNewDjh(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("CJ")));
    openGridViewData(number());
    if (lineCount() > 0) {
        setEntryButtons(true);
        updateBottomJe();
    }

    fillHandlerCombo();
    fillWarehouseCombo();
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    setJsfsCombo(comJsfs, QStringLiteral("cg"));
    comJsfs->setCurrentIndex(qBound(0, csActivatets.toInt(), comJsfs->count() - 1));

    {
        const QSignalBlocker b(dateCg);
        dateCg->setDate(QDate::currentDate());
    }
    m_shownDate = dateCg->date();
    panelGhs->filter({});

    const bool pending = checkRight(QStringLiteral("cggl"), 6);
    cxTab->setTabVisible(1, pending);
    btnModiDate->setEnabled(rightModiDate);
    if (pending)
        btnSearch2Click();
    keepState = QStringLiteral("0");
    applyVisibility();
    ttm->setFocus();
}

void TF_Cgjh::applyVisibility()
{
    setJeEdit(tsfje);
    setJeEdit(tyfje);
    for (CurrencyEdit* e : {tyf, tbzf, tfpje})
        setJeEdit(e);

    const bool cost = rightCbj;
    const bool tax = isPriceVisible(csHs, QStringLiteral("cj"));
    const bool discount = isTrue(csJhzk) && cost;
    const bool freight = isTrue(csKddy);
    for (QWidget* w : m_costWidgets)
        w->setVisible(cost);
    for (QWidget* w : m_freightWidgets)
        w->setVisible(freight);
    chkWf->setChecked(csDjsh == QLatin1String("0"));
    for (QWidget* w : m_invoiceWidgets)
        w->setVisible(isTrue(csKp));

    showGridColumn(gridJhsp, E_DJ, cost);
    showGridColumn(gridJhsp, E_ZJE, cost);
    for (int c : {E_JE, E_TAX, E_TAXDJ, E_TAXJE})
        showGridColumn(gridJhsp, c, tax);
    showGridColumn(gridJhsp, E_DZL, discount);
    showGridColumn(gridJhsp, E_ZHJ, discount);

    for (int c : {4, 5, 6, 7})
        showGridColumn(gridShdj, c, cost);
    for (int c : {P_YF, P_BZF, P_YFFS})
        showGridColumn(gridShdj, c, freight);
    showGridColumn(gridShdj, P_SN2, isTrue(csYsdh));

    showGridColumn(gridShsp, L_DJ, cost);
    showGridColumn(gridShsp, L_ZJE, cost);
    for (int c : {L_JE, L_TAX, L_TAXDJ, L_TAXJE})
        showGridColumn(gridShsp, c, tax);
    showGridColumn(gridShsp, L_DZL, discount);
    showGridColumn(gridShsp, L_ZHJ, discount);

    // With tax columns hidden the entry grid fills the window.
    gridJhsp->view()->horizontalHeader()->setStretchLastSection(!isTrue(csHs));
}

// ---------------------------------------------------------------- entry

void TF_Cgjh::openGridViewData(const QString& jSn)
{
    openQuery(Q_Jhsp,
              QStringLiteral("select b.g_sn,a.g_name,b.dw_name,a.gg_name,a.g_yjlx,b.jh_sl,b.jh_dj,b.jh_dzl,b.jh_dj*b.jh_dzl as dj,b.jh_je,"
                             "b.jh_tax,b.jh_taxdj,b.jh_taxje,b.jh_zje,a.color_name,b.t_ph,b.t_scrq,b.t_yxq,b.t_mjph,a.g_sccs,b.id "
                             "from jxc_goods a,jxc_jhsp b where a.g_sn=b.g_sn and b.j_sn=? and b.a_name=? order by b.id"),
              {jSn, adminName});
    applyGridColumns(gridJhsp, &Q_Jhsp, kEntryColumns);
}

void TF_Cgjh::updateBottomJe()
{
    const double payable = entryPayable(number());
    tyfje->setValue(payable);
    if (csCgje == QLatin1String("0"))
        tsfje->setValue(payable);
}

qint64 TF_Cgjh::currentEntryLineId() const
{
    const int row = currentRow(gridJhsp);
    return row < 0 ? 0 : cell(Q_Jhsp, row, E_ID).toLongLong();
}

void TF_Cgjh::barcodeEnter()
{
    const QString code = ttm->text().trimmed();
    if (code.isEmpty())
        return;
    const std::optional<ScannedGoods> goods = findGoodsByBarcode(code);
    if (!goods) {
        if (!scanChoiceCancelled())
            Prompt::info(QStringLiteral("没有找到与该条码匹配的商品，请检查！"), Prompt::kSystemTitle, this);
        return;
    }
    const QString unapproved = firstBusinessRefusal(goods->gSn);
    if (!unapproved.isEmpty()) {
        Prompt::info(unapproved, Prompt::kSystemTitle, this);
        return;
    }
    const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString n = addScannedLine(number(), date, *goods, code);
    jsn->setText(n);
    openGridViewData(n);
    gridJhsp->view()->selectRow(Q_Jhsp.rowCount() - 1);
    setEntryButtons(true);
    updateBottomJe();
    ttm->clear();
    if (openEditorAfterScan)
        btnModiClick();
}

TF_Cgjh_Sele* TF_Cgjh::editor()
{
    if (!m_editor)
        m_editor = new TF_Cgjh_Sele(this);
    return m_editor;
}

TF_Cgjh_Add* TF_Cgjh::picker()
{
    if (!m_picker) {
        m_picker = new TF_Cgjh_Add(this);
        // The picker's own editor is shown the way this window shows its dialogs.
        m_picker->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_picker;
}

void TF_Cgjh::btnAddClick()
{
    TF_Cgjh_Add* p = picker();
    p->handOff = entryHandOff();
    runModal(*p);
    if (!p->handOff.djh.isEmpty() && p->handOff.djh != number())
        jsn->setText(p->handOff.djh);
    openGridViewData(number());
    updateBottomJe();
    comUser->setFocus();
    setEntryButtons(lineCount() > 0);
}

void TF_Cgjh::editEntryLine()
{
    const int row = currentRow(gridJhsp);
    if (row < 0)
        return;
    TF_Cgjh_Sele* e = editor();
    e->handOff = entryHandOff();
    e->handOff.curGoodsSn = sqlText(cell(Q_Jhsp, row, E_GSN));
    e->handOff.rowId = cell(Q_Jhsp, row, E_ID).toLongLong();
    runModal(*e);
    openGridViewData(number());
    if (row < Q_Jhsp.rowCount())
        gridJhsp->view()->selectRow(row);
    updateBottomJe();
}

void TF_Cgjh::btnModiClick()
{
    if (lineCount() > 0)
        editEntryLine();
}

void TF_Cgjh::btnDelClick()
{
    if (lineCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        return;
    deleteLine(currentEntryLineId());
    openGridViewData(number());
    if (lineCount() == 0) {
        setEntryButtons(false);
        tsn2->clear();
    }
    updateBottomJe();
}

void TF_Cgjh::dateCgChange()
{
    const QDate picked = dateCg->date();
    if (picked == m_shownDate)
        return;
    m_shownDate = picked;
    const QString n = renumberEntry(number(), picked.toString(QStringLiteral("yyyy-MM-dd")));
    jsn->setText(n);
    openGridViewData(n);
}

bool TF_Cgjh::btnOKClick()
{
    try {
        const QString supplierSn = resolvedSupplier();
        const QString refusal = saveRefusal(lineCount(), tghs->text(), supplierSn, comUser->currentText(), comCk->currentText());
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        if (!Prompt::yesNo(saveQuestion(), Prompt::kInfoTitle, this))
            return false;
        btnOK->setEnabled(false);
        QApplication::processEvents();

        CgjhHeader h;
        h.ghsSn = supplierSn;
        h.ckSn = warehouseSn();
        h.uSn = getComboSn(comUser, comUser->currentIndex());
        h.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
        h.yfje = tyfje->value();
        h.sfje = tsfje->value();
        h.jsfs = qMax(0, comJsfs->currentIndex());
        h.kmmc = comYhzh->currentText();
        h.note = tnote->text();
        h.sn2 = tsn2->text();
        h.fpno = tfpno->text();
        h.fpje = tfpje->value();
        h.yf = tyf->value();
        h.bzf = tbzf->value();
        h.wePay = chkWf->isChecked();
        saveCgjh(number(), h, isTrue(csShdj));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        btnOK->setEnabled(true);
        return false;
    }
    // A saved entry is never kept: its lines now belong to the receipt.
    keepState = QStringLiteral("0");
    guard([this] { FormActivate(); });
    return true;
}

bool TF_Cgjh::setPrinPara(const QString& jSn, const QString& flag)
{
    if (!loadReportTemplate(report, rightCbj ? QStringLiteral("cgjh") : QStringLiteral("cgjh2"), this))
        return false;
    if (flag == QLatin1String("2")) {
        setFrxPara(report, jSn, QStringLiteral("cgjh"));
    } else {
        report.setVariable(QStringLiteral("comName"), companyName);
        report.setVariable(QStringLiteral("comTele"), companyTele);
        report.setVariable(QStringLiteral("comAddress"), companyAddress);
        report.setVariable(QStringLiteral("ghsName"), tghs->text().trimmed());
        QSqlQuery& q = openSelect(QStringLiteral("select ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"), {curGhsSn});
        const bool found = q.next();
        report.setVariable(QStringLiteral("ghsLxr"), found ? sqlText(q.value(0)) : QString());
        report.setVariable(QStringLiteral("ghsTele"), found ? sqlText(q.value(1)) : QString());
        report.setVariable(QStringLiteral("ghsAddress"), found ? sqlText(q.value(2)) : QString());
        q.finish();
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.setVariable(QStringLiteral("jhDate"), dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
        report.setVariable(QStringLiteral("Note"), tnote->text());
        report.setVariable(QStringLiteral("gldjh2"), tsn2->text().trimmed());
        report.setVariable(QStringLiteral("uName"), comUser->currentText());
        report.setVariable(QStringLiteral("yunfei"), QString::number(tyf->value(), 'f', 2));
        report.setVariable(QStringLiteral("baozfei"), QString::number(tbzf->value(), 'f', 2));
        report.setVariable(QStringLiteral("checker"), QString());
        report.setVariable(QStringLiteral("xxyf"), QString::number(tyfje->value(), 'f', 2));
        report.setVariable(QStringLiteral("xxsf"), QString::number(tsfje->value(), 'f', 2));
        report.setVariable(QStringLiteral("yf"), getDxje(QString::number(tyfje->value(), 'f', 2)));
        report.setVariable(QStringLiteral("sf"), getDxje(QString::number(tsfje->value(), 'f', 2)));
    }
    openPrinData(report, jSn, QStringLiteral("CJ"));
    return true;
}

bool TF_Cgjh::printClick()
{
    if (lineCount() == 0)
        return false;
    keepState = QStringLiteral("1");
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    if (!runReport(report, true))
        return false;  // a cancelled printer dialog leaves the entry kept for the next activation
    // The activation that follows printing leaves the entry as it is.
    keepState = QStringLiteral("0");
    setEntryButtons(true);
    return true;
}

bool TF_Cgjh::previewClick()
{
    if (lineCount() == 0)
        return false;
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    runReport(report, false);
    return true;
}

void TF_Cgjh::btnUserClick()
{
    if (!m_user)
        m_user = new TF_User2(this);
    if (runModal(*m_user) == QDialog::Accepted) {
        // The list is refilled first, so a staff member added meanwhile is offered.
        refillStaffCombo(comUser, kind().callTag, m_user->picked());
    }
}

void TF_Cgjh::importOrderClick()
{
    if (!m_orderImport)
        m_orderImport = new TF_Cgjh_Import(this);
    m_orderImport->handOff = entryHandOff();
    if (runModal(*m_orderImport) == QDialog::Accepted)
        applyImport(m_orderImport->result);
    // The number may have moved; the lines are shown for it either way.
    openGridViewData(number());
}

void TF_Cgjh::importPlanClick()
{
    if (!m_planImport)
        m_planImport = new TF_Cgd_Import(this);
    m_planImport->modeFlag = QStringLiteral("cgjh");
    m_planImport->handOff = entryHandOff();
    if (runModal(*m_planImport) == QDialog::Accepted)
        applyImport(m_planImport->result);
    openGridViewData(number());
}

void TF_Cgjh::applyImport(const ImportedHeader& h)
{
    if (h.number.isEmpty())
        return;
    jsn->setText(h.number);
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    comUser->setCurrentIndex(comUser->findText(h.uName));
    fillOperatorWarehouses(comCk);
    comCk->setCurrentIndex(comCk->findText(h.ckName));
    fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    tyfje->setValue(h.yfje);
    tsfje->setValue(h.sfje);
    tnote->setText(h.note);
    tghs->setText(h.ghsName);
    curGhsSn = h.ghsSn;
    comJsfs->setCurrentIndex(qBound(0, h.jsfs, comJsfs->count() - 1));
    tsn2->setText(h.source);
    tfpno->clear();
    tfpje->setValue(0);
    tyf->setValue(0);
    tbzf->setValue(0);
    openGridViewData(number());
    setEntryButtons(true);
}

void TF_Cgjh::btnNoteClick()
{
    if (!m_djbz)
        m_djbz = new TF_Djbz(this);
    if (runModal(*m_djbz) == QDialog::Accepted)
        tnote->setText(m_djbz->picked());
}

void TF_Cgjh::showSupplierLookup(const QString& text) { panelGhs->showUnder(tghs, cxTab1, text); }

bool TF_Cgjh::chooseSupplier()
{
    const int row = panelGhs->currentRow();
    if (row < 0)
        return false;
    tghs->setText(panelGhs->text(row, 0));
    curGhsSn = panelGhs->text(row, 5);
    panelGhs->hide();
    return true;
}

// ---------------------------------------------------------------- pending tab

void TF_Cgjh::btnSearch2Click()
{
    QVariantList params;
    const QString sql = pendingListSql(tghs2->text(), tkey2->text(), &params);
    openQuery(Q_Shdj, sql, params);
    applyGridColumns(gridShdj, &Q_Shdj, kPendingColumns);
    if (Q_Shdj.rowCount() > 0)
        gridShdj->view()->selectRow(0);
    setShspList();
}

QString TF_Cgjh::pendingField(int column) const
{
    const int row = currentRow(gridShdj);
    return row < 0 ? QString() : sqlText(cell(Q_Shdj, row, column));
}

QString TF_Cgjh::pendingNumber() const { return pendingField(P_SN); }

void TF_Cgjh::selectPending(const QString& jSn)
{
    gridShdj->recordCount();
    for (int r = 0; r < Q_Shdj.rowCount(); ++r) {
        if (sqlText(cell(Q_Shdj, r, P_SN)) == jSn) {
            gridShdj->view()->selectRow(r);
            break;
        }
    }
    setShspList();
}

void TF_Cgjh::setShspList()
{
    const QString n = pendingNumber();
    const bool any = !n.isEmpty();
    for (QPushButton* b : {btnAddSp, btnModiSp, btnDelSp})
        b->setEnabled(any);
    if (!any) {
        Q_Shsp.clear();
        lShGhs->clear();
        return;
    }
    lShGhs->setText(pendingField(P_GHS));
    openQuery(Q_Shsp,
              QStringLiteral("select a.j_sn,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.jh_dj,a.jh_dzl,a.jh_dj*a.jh_dzl as dj,a.jh_sl,a.jh_je,"
                             "a.jh_tax,a.jh_taxdj,a.jh_taxje,a.jh_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn "
                             "from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? order by a.id"),
              {n});
    applyGridColumns(gridShsp, &Q_Shsp, kPendingLineColumns);
}

void TF_Cgjh::updateCheckShdjYfje()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    updatePendingAmounts(n);
    btnSearch2Click();
    selectPending(n);
}

qint64 TF_Cgjh::currentPendingLineId() const
{
    const int row = currentRow(gridShsp);
    return row < 0 ? 0 : cell(Q_Shsp, row, L_ID).toLongLong();
}

void TF_Cgjh::checkPendingClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    const QString barrier = checkPdForCheck(n);
    if (barrier != QLatin1String("ok")) {
        Prompt::info(barrier, Prompt::kSystemTitle, this);
        return;
    }
    // The approval dialog is made for each approval and freed afterwards.
    TF_Cgjh_Check dialog(this);
    dialog.setReceipt(n);
    runModal(dialog);
    btnSearch2Click();
}

void TF_Cgjh::checkAllClick()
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
    const ApproveAllOutcome out = approveAllPending(numbers);
    for (const ApproveAllOutcome::Notice& m : out.messages) {
        if (m.error)
            Prompt::error(m.text, Prompt::kSystemTitle, this);
        else
            Prompt::info(m.text, Prompt::kSystemTitle, this);
    }
    btnSearch2Click();
}

void TF_Cgjh::btnDelDjClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (Prompt::yesNo(QStringLiteral("您确定要删除“待审核”单据吗！"), Prompt::kInfoTitle, this))
        guard([&] { deletePendingReceipt(n); });
    btnSearch2Click();
}

void TF_Cgjh::btnModiDateClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty() || !rightModiDate)
        return;
    if (!m_modiDate)
        m_modiDate = new TF_ModiDateJh(this);
    m_modiDate->setReceipt(n);
    const bool changed = runModal(*m_modiDate) == QDialog::Accepted;
    btnSearch2Click();
    selectPending(changed ? m_modiDate->gldjh->text() : n);
}

void TF_Cgjh::btnViewClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    if (setPrinPara(n, QStringLiteral("2")))
        runReport(report, false);
}

void TF_Cgjh::btnPrintListClick()
{
    if (Q_Shdj.rowCount() == 0)
        return;
    const int d = qBound(0, jeDigits, 6);
    ListReport setup;
    setup.title = QStringLiteral("采购审核单据清单");
    setup.rightNote = QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    setup.columns = {{"单据号", "j_sn", 32},         {"开单日期", "j_jhrq", 22},     {"供货商", "ghs_name", 50},
                    {"仓库", "ck_name", 25},        {"应付金额", "j_yfje", 24, d, true}, {"实付金额", "j_sfje", 24, d, true},
                    {"经办人", "u_name", 20},       {"操作员", "a_name", 20},       {"原始单号", "j_sn2", 28}};
    setup.landscape = true;
    setup.stretch = false;
    Report list = buildListReport(setup);
    QVariantList params;
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, pendingListSql(tghs2->text(), tkey2->text(), &params), params);
    list.data = ReportData::fromQuery(q);
    runReport(list, false);
}

void TF_Cgjh::btnExportClick()
{
    exportGrid(gridShdj, QStringLiteral("待审核采购单"));
}

void TF_Cgjh::btnAddSpClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty())
        return;
    TF_Cgjh_Add* p = picker();
    p->handOff = pendingHandOff();
    runModal(*p);
    setShspList();
    updateCheckShdjYfje();
}

void TF_Cgjh::btnModiSpClick()
{
    const QString n = pendingNumber();
    const int row = currentRow(gridShsp);
    if (n.isEmpty() || row < 0)
        return;
    TF_Cgjh_Sele* e = editor();
    e->handOff = pendingHandOff();
    e->handOff.curGoodsSn = sqlText(cell(Q_Shsp, row, L_GSN));
    e->handOff.rowId = cell(Q_Shsp, row, L_ID).toLongLong();
    runModal(*e);
    updateCheckShdjYfje();
}

void TF_Cgjh::btnDelSpClick()
{
    const QString n = pendingNumber();
    if (n.isEmpty() || Q_Shsp.rowCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        return;
    bool gone = false;
    guard([&] { gone = deletePendingLine(currentPendingLineId(), n); });
    btnSearch2Click();
    if (!gone)
        selectPending(n);
}

void TF_Cgjh::showSupplierFilter(const QString& text)
{
    chkAllGhs->setChecked(false);
    panelGhs2->showUnder(tghs2, cxTab2, text);
}

void TF_Cgjh::chooseFilterSupplier()
{
    const int row = panelGhs2->currentRow();
    if (row < 0)
        return;
    tghs2->setText(panelGhs2->text(row, 1));
    panelGhs2->hide();
    btnSearch2Click();
}

void TF_Cgjh::allSuppliersClick()
{
    tghs2->setText(kAllSuppliers);
    panelGhs2->hide();
    btnSearch2Click();
}
