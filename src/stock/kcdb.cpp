#include "stock/kcdb.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/combos.h"
#include "core/comm.h"
#include "core/dcomm.h"
#include "core/gridcolumns.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/tkc.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_sele.h"

namespace {

enum { lSn, lName, lDw, lGg, lDj, lSj, lSl, lZje, lPh, lScrq, lYxq, lMjph, lSccs, lId };
const QList<GridColumn> kLineColumns = {
    {QStringLiteral("商品编号"), GridColumn::Text, 80},        {QStringLiteral("商品名称"), GridColumn::Text, 150},
    {QStringLiteral("单位"), GridColumn::Text, 45},            {QStringLiteral("商品规格"), GridColumn::Text, 90},
    {QStringLiteral("单价"), GridColumn::Amount, 70},          {QStringLiteral("售价"), GridColumn::Amount, 70},
    {QStringLiteral("数量"), GridColumn::Quantity, 60, true},  {QStringLiteral("总金额"), GridColumn::Amount, 80, true},
    {QStringLiteral("生产批号"), GridColumn::Text, 90},        {QStringLiteral("生产日期"), GridColumn::Text, 80},
    {QStringLiteral("有效期至"), GridColumn::Text, 70},        {QStringLiteral("灭菌批号"), GridColumn::Text, 80},
    {QStringLiteral("生产厂商"), GridColumn::Text, 140},       {QStringLiteral("id"), GridColumn::Hidden},
};

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent) : DocWindow(transferKind(), parent)
{
    setObjectName(QStringLiteral("TF_Kcdb"));
    setWindowTitle(QStringLiteral("库存调拨"));
    resize(1100, 640);
    ask = [this](const QString& text) { return Prompt::yesNo(text, Prompt::kInfoTitle, this); };
    picker = new TF_Kcdb_Add(this);
    editor = new TF_Kcdb_Sele(this);

    auto* entry = new QWidget(this);
    auto* title = new QLabel(QStringLiteral("库存调拨"), entry);
    title->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    gldjh = new QLabel(entry);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("font-weight: bold;"));
    comCk = makeCombo(entry, "comCk");
    comCk2 = makeCombo(entry, "comCk2");
    dateCg = makeDateEdit(entry, "dateCg", QDate::currentDate());
    auto* head = new QGridLayout;
    head->addWidget(title, 0, 0, 1, 2);
    addField(head, 0, 2, QStringLiteral("单号："), gldjh);
    addField(head, 1, 0, QStringLiteral("调出仓库："), comCk);
    addField(head, 1, 1, QStringLiteral("调入仓库："), comCk2);
    addField(head, 1, 2, QStringLiteral("调拨日期："), dateCg);

    btnAdd = makeButton(entry, "btnAdd", QStringLiteral("添加商品(F2)"));
    btnModi = makeButton(entry, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(entry, "btnDel", QStringLiteral("删除"));
    btnPrin = makeButton(entry, "btnPrin", QStringLiteral("打印"));
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { printClick(); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { previewClick(); });
    btnPrin->setMenu(printMenu);
    btnImport = makeButton(entry, "btnImport", QStringLiteral("导入、导出"));
    btnImport->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    btnImport->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnPrin, btnImport})
        buttons->addWidget(b);
    buttons->addStretch(1);

    gridDbsp = new DataGrid(entry);
    gridDbsp->setModel(&Q_Dbsp);
    setupGridColumns(gridDbsp, kLineColumns);
    gridDbsp->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDbsp->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    comUser = makeCombo(entry, "comUser");
    tnote = makeEdit(entry, "tnote", 100, isSwallowedKey);
    btnOK = makeButton(entry, "btnOK", QStringLiteral("保存(F5)"));
    btnExit = makeButton(entry, "btnExit", QStringLiteral("退出(Esc)"));
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("经办人："), entry));
    foot->addWidget(comUser);
    foot->addWidget(new QLabel(QStringLiteral("备         注："), entry));
    foot->addWidget(tnote, 1);
    foot->addWidget(btnOK);
    foot->addWidget(btnExit);

    auto* el = new QVBoxLayout(entry);
    el->addLayout(head);
    el->addLayout(buttons);
    el->addWidget(gridDbsp, 1);
    el->addLayout(foot);

    // The pending and query tabs come with the document window kit's pending tab.
    auto* pending = new QWidget(this);
    setUpTabs(entry, QStringLiteral("库存调拨单"), pending, QStringLiteral("待审核调拨单"));
    cxTab->removeTab(1);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("增加商品(&W)"), this, &TF_Kcdb::btnAddClick);
    QAction* modiAct = menu->addAction(QStringLiteral("修改商品(&X)"), this, &TF_Kcdb::btnModiClick);
    QAction* delAct = menu->addAction(QStringLiteral("删除商品(&Y)"), this, &TF_Kcdb::btnDelClick);
    QMenu* printSub = menu->addMenu(QStringLiteral("打印单据(&Z)"));
    printSub->addAction(QStringLiteral("打印单据(&Y)"), this, [this] { printClick(); });
    printSub->addAction(QStringLiteral("预览单据(&Z)"), this, [this] { previewClick(); });
    setUpGridMenu(gridDbsp, menu, [=, this] {
        modiAct->setEnabled(btnModi->isVisibleTo(this));
        delAct->setEnabled(btnDel->isVisibleTo(this));
        printSub->setEnabled(btnPrin->isVisibleTo(this));
    });

    connect(btnAdd, &QPushButton::clicked, this, &TF_Kcdb::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Kcdb::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Kcdb::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &TF_Kcdb::reject);
    connect(gridDbsp->view(), &QAbstractItemView::doubleClicked, this, &TF_Kcdb::btnModiClick);
    connect(dateCg, &QDateEdit::dateChanged, this, &TF_Kcdb::dateCgChange);
}

void TF_Kcdb::showEvent(QShowEvent* event)
{
    DocWindow::showEvent(event);
    FormActivate();
}

QString TF_Kcdb::number() const { return m_number; }

int TF_Kcdb::lineCount() const
{
    try {
        return docEntryLineCount(kind(), m_number);
    } catch (const DbError&) {
        return 0;
    }
}

void TF_Kcdb::FormActivate()
{
    btnOK->setEnabled(true);
    if (keepState == QLatin1String("1")) {
        keepState = QStringLiteral("0");
        return;
    }
    guard([this] {
        cxTab->setCurrentIndex(0);
        comCk->setEnabled(true);
        tnote->clear();
        m_renumbering = true;
        dateCg->setDate(QDate::currentDate());
        m_renumbering = false;
        m_number = docOpeningNumber(kind());
        gldjh->setText(m_number);
        openGridViewData(m_number);

        const QString shown = comUser->currentText();
        fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                         QStringLiteral("where u_kc<>0"), {});
        const int u = shown.isEmpty() ? 0 : comUser->findText(shown);
        comUser->setCurrentIndex(u);

        fillOperatorWarehouses(comCk);
        fillOperatorWarehouses(comCk2);
        const int def = comCk->findText(getDefaultCkName());
        comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
        comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);

        const bool salePrice = csDbdj != QLatin1String("0");
        showGridColumn(gridDbsp, lDj, !salePrice && rightCbj);
        showGridColumn(gridDbsp, lSj, salePrice);
        showGridColumn(gridDbsp, lZje, salePrice || rightCbj);
        setButtons();
    });
}

void TF_Kcdb::openGridViewData(const QString& djh)
{
    openQuery(Q_Dbsp,
              QStringLiteral("select a.g_sn, b.g_name, a.dw_name, b.gg_name, a.db_dj, a.db_sj, a.db_sl, a.db_zje, a.t_ph, a.t_scrq, "
                             "a.t_yxq, a.t_mjph, b.g_sccs, a.id from jxc_dbsp a left join jxc_goods b on b.g_sn=a.g_sn "
                             "where a.gl_djh=? and a.a_name=? order by a.id"),
              {djh, adminName});
    applyGridColumns(gridDbsp, &Q_Dbsp, kLineColumns);
}

void TF_Kcdb::setButtons()
{
    const bool lines = Q_Dbsp.rowCount() > 0;
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines);
    // The source warehouse stays while the transfer has lines: they are its batches.
    comCk->setEnabled(!lines);
}

void TF_Kcdb::dateCgChange()
{
    if (m_renumbering || m_number.isEmpty())
        return;
    try {
        m_number = docRenumberEntry(kind(), m_number, day(dateCg->date()));
        gldjh->setText(m_number);
        openGridViewData(m_number);
    } catch (const DbError&) {
        // The number stays as it was; the save draws a free one.
    }
}

TransferHeader TF_Kcdb::header() const
{
    TransferHeader h;
    h.ckOut = getComboSn(comCk, comCk->currentIndex());
    h.ckOutName = comCk->currentText();
    h.ckIn = getComboSn(comCk2, comCk2->currentIndex());
    h.ckInName = comCk2->currentText();
    h.date = day(dateCg->date());
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.uName = comUser->currentText();
    h.note = tnote->text();
    return h;
}

void TF_Kcdb::btnAddClick()
{
    if (comCk->count() == 0) {
        Prompt::info(QStringLiteral("请添加仓库信息！"), Prompt::kSystemTitle, this);
        return;
    }
    guard([this] {
        picker->runModal = runModal;
        picker->open(m_number, getComboSn(comCk, comCk->currentIndex()), day(dateCg->date()), false);
        runModal(*picker);
        if (picker->number != m_number) {
            m_number = picker->number;
            gldjh->setText(m_number);
        }
        openGridViewData(m_number);
        setButtons();
        if (Q_Dbsp.rowCount() > 0)
            comUser->setFocus();
    });
}

void TF_Kcdb::btnModiClick()
{
    const int row = gridDbsp->view()->currentIndex().row();
    if (row < 0 || Q_Dbsp.rowCount() == 0)
        return;
    guard([&] {
        const QString g = Q_Dbsp.data(Q_Dbsp.index(row, lSn)).toString();
        const QString ck = getComboSn(comCk, comCk->currentIndex());
        editor->open(LineTarget::EntryLine, g, ck, Q_Dbsp.data(Q_Dbsp.index(row, lId)).toLongLong());
        runModal(*editor);
        openGridViewData(m_number);
    });
}

void TF_Kcdb::btnDelClick()
{
    const int row = gridDbsp->view()->currentIndex().row();
    if (row < 0 || Q_Dbsp.rowCount() == 0 || !ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    guard([&] {
        execSql(QStringLiteral("delete from jxc_dbsp where id=? and a_name=?"), {Q_Dbsp.data(Q_Dbsp.index(row, lId)).toLongLong(), adminName});
        openGridViewData(m_number);
        setButtons();
    });
}

bool TF_Kcdb::btnOKClick()
{
    const TransferHeader h = header();
    const QString refusal = transferSaveRefusal(Q_Dbsp.rowCount(), h);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    bool saved = false;
    guard([&] {
        const QString shortText = checkTkcsl(m_number, h.ckOut, QStringLiteral("DB"));
        if (!shortText.isEmpty()) {
            if (!isTrue(csKc)) {
                Prompt::info(shortText, Prompt::kSystemTitle, this);
                return;
            }
            if (!ask(shortText))
                return;
        }
        if (!ask(docSaveQuestion(kind())))
            return;
        btnOK->setEnabled(false);
        try {
            saveTransfer(m_number, h);
        } catch (const DbError&) {
            btnOK->setEnabled(true);
            throw;
        }
        saved = true;
        FormActivate();
    });
    return saved;
}

bool TF_Kcdb::setPrinPara(const QString& djh, const QString& flag)
{
    const QString base = csDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2") : QStringLiteral("kcdbd");
    if (!prepareDocumentReport(report, base, djh, flag == QLatin1String("2") ? QStringLiteral("kcdb") : QString(), QStringLiteral("DB")))
        return false;
    report.setVariable(QStringLiteral("comName"), companyName);
    report.setVariable(QStringLiteral("comTele"), companyTele);
    report.setVariable(QStringLiteral("comAddress"), companyAddress);
    if (flag == QLatin1String("1")) {
        report.setVariable(QStringLiteral("jhDate"), day(dateCg->date()));
        report.setVariable(QStringLiteral("uName"), comUser->currentText().trimmed());
        report.setVariable(QStringLiteral("ckOut"), comCk->currentText().trimmed());
        report.setVariable(QStringLiteral("ckIn"), comCk2->currentText().trimmed());
        report.setVariable(QStringLiteral("Note"), tnote->text().trimmed());
    }
    return true;
}

bool TF_Kcdb::printClick()
{
    if (comCk->currentText() == comCk2->currentText()) {
        Prompt::info(QStringLiteral("调出仓库与调入仓库不能相同！"), Prompt::kSystemTitle, this);
        return false;
    }
    bool printed = false;
    guard([&] {
        if (!setPrinPara(m_number, QStringLiteral("1")))
            return;
        printed = runReport(report, true);
        // Printing keeps the entry as it is at the next activation.
        if (printed)
            keepState = QStringLiteral("1");
    });
    return printed;
}

bool TF_Kcdb::previewClick()
{
    if (comCk->currentText() == comCk2->currentText()) {
        Prompt::info(QStringLiteral("调出仓库与调入仓库不能相同！"), Prompt::kSystemTitle, this);
        return false;
    }
    if (Q_Dbsp.rowCount() == 0)
        return false;
    bool shown = false;
    guard([&] {
        if (!setPrinPara(m_number, QStringLiteral("1")))
            return;
        runReport(report, false);
        shown = true;
    });
    return shown;
}
