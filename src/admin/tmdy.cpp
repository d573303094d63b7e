/*
 * Keeps a queue of goods and label counts in the table jxc_tm and previews barcode labels for it.
 * A goods code is typed, or taken from the picker list, checked, and queued with its count; the
 * grid is then read again from the table, so the table and not the window holds the queue. A small
 * second dialog changes the count of one entry. Dialogs and the preview run through the function
 * members runModal and showPreview, which the constructor sets and which can be replaced.
 */
#include "admin/tmdy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "admin/tmdyrules.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"

namespace {

// Codes 33 to 39 are the characters ! " # $ % & and the single quote. Together with comma,
// question mark and @ they are what the search box is told to swallow; spaces, letters and digits
// are not among them.
bool searchSwallowed(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 33 && u <= 39) || c == u',' || c == u'?' || c == u'@';
}

// The parent owns the box. The last argument limits the input length, so 3 allows counts up to 999
// and 4 up to 9999.
CurrencyEdit* wholeNumber(QWidget* parent, const char* name, int digits)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimalPlaces(0);
    e->setMaxInputLength(digits);
    return e;
}

}  // namespace

TF_Tmdy_Modi::TF_Tmdy_Modi(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Tmdy_Modi"));
    setWindowTitle(QStringLiteral("条码数量"));
    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入所选商品要打印条码的数量"), this));
    auto* form = new QGridLayout;
    lblGsn = makeValueLabel(this);
    addField(form, 0, 0, QStringLiteral("商品编号："), lblGsn);
    tsl = wholeNumber(this, "tsl", 4);
    addField(form, 1, 0, QStringLiteral("条码数量："), tsl);
    body->addLayout(form);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

// Has to run before the dialog is shown. The code is kept in m_gSn because the save uses that and
// not the label.
void TF_Tmdy_Modi::setGoods(const QString& gSn, int count)
{
    m_gSn = gSn;
    lblGsn->setText(gSn);
    tsl->setValue(count);
}

bool TF_Tmdy_Modi::btnSaveClick()
{
    // The function passed in returns the reason for a refusal, or an empty text once the count is
    // stored.
    return acceptSaved([this] {
        // The box holds a double, so it is rounded: a count held as 2.9999999 becomes 3, where a
        // plain cast would give 2.
        const int n = int(std::llround(tsl->value()));
        if (n <= 0)
            return QStringLiteral("数量必须大于0！");
        setLabelCount(m_gSn, n);
        return QString();
    });
}

TF_Tmdy::TF_Tmdy(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Tmdy"));
    setWindowTitle(QStringLiteral("条码打印"));
    resize(820, 560);

    auto* outer = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this));
    tgsn = makeEdit(this, "tgsn", 32, searchSwallowed);
    tgsn->setToolTip(QStringLiteral("回车键开始查询"));
    btnPick = makeButton(this, "btnPick", QStringLiteral("..."));
    search->addWidget(fieldRow(this, {tgsn, btnPick}), 1);
    search->addWidget(new QLabel(QStringLiteral("打印数量(F3)："), this));
    tsl = wholeNumber(this, "tsl", 3);
    search->addWidget(tsl);
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加(F4)"));
    search->addWidget(btnAdd);
    outer->addLayout(search);

    pickerPanel = new QWidget(this);
    auto* pl = new QVBoxLayout(pickerPanel);
    pl->setContentsMargins(0, 0, 0, 0);
    pickerView = new ListView(pickerPanel);
    pickerView->setModel(&Q_Goods8);
    pickerView->setSelectionBehavior(QAbstractItemView::SelectRows);
    pickerView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pickerFooter = new QLabel(pickerPanel);
    pl->addWidget(pickerView);
    pl->addWidget(pickerFooter);
    pickerPanel->hide();
    outer->addWidget(pickerPanel, 1);

    grid = new DataGrid(this);
    grid->setModel(&Q_Tm);
    auto* money = new FormatDelegate(grid->view());
    money->displayFormat = QStringLiteral("￥,0.00;-￥,0.00");
    money->decimalPlaces = 2;
    // Column numbers here and in the summaries follow the select in refreshQueue: 3 is the price
    // g_sj and 4 the count tm_sl. Reordering that select means changing them too.
    grid->view()->setItemDelegateForColumn(3, money);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品合计："));
    grid->setSummary(4, DataGrid::SummaryKind::Sum);
    outer->addWidget(grid, 2);

    auto* buttons = new QHBoxLayout;
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnSetup = makeButton(this, "btnSetup", QStringLiteral("条码设置"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    buttons->addStretch();
    for (QPushButton* b : {btnModi, btnDel, btnPrint, btnSetup, btnExit})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    setOkCancelButtons(nullptr, btnExit);
    // Clearing the box from code does not emit textEdited, so F2 leaves the picker as it is until
    // the user types.
    bindKey(Qt::Key_F2, [this] {
        tgsn->clear();
        tgsn->setFocus();
    });
    bindKey(Qt::Key_F3, [this] {
        tsl->setValue(1);
        tsl->setFocus();
    });
    bindKey(Qt::Key_F4, btnAdd);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnSetup, &QPushButton::clicked, this, [this] { btnSetupClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited answers typing but not setText. With textChanged, pickGoods would open the picker
    // again as it fills in the chosen code.
    connect(tgsn, &QLineEdit::textEdited, this, [this](const QString& t) { showPicker(t); });
    // The button lists the goods without a filter, and just while the box is empty; with text in
    // it the press does nothing.
    connect(btnPick, &QPushButton::clicked, this, [this] {
        if (tgsn->text().trimmed().isEmpty())
            showPicker({});
    });
    connect(pickerView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { pickGoods(i.row()); });
    // A press in the queue puts the picker away, which gives its space back to the grid.
    connect(grid->view(), &QTableView::pressed, this, [this] { pickerPanel->hide(); });

    runModal = [](QDialog& d) { d.exec(); };
    showPreview = [this](const Report& r) { previewReport(r, this); };
}

void TF_Tmdy::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// The picker is filled ahead with the whole goods list. showPicker also opens the panel, hence the
// second hide; the first one keeps it closed if a query fails before that.
void TF_Tmdy::FormActivate()
{
    tgsn->clear();
    tsl->setValue(1);
    pickerPanel->hide();
    try {
        refreshQueue();
        showPicker({});
        pickerPanel->hide();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tgsn->setFocus();
}

// Reads the queue again and selects the row of keepGsn, or the first row when that goods is not in
// the list. A new query resets the model, so without this step the user would lose the selected
// row after a change.
void TF_Tmdy::refreshQueue(const QString& keepGsn)
{
    openQuery(Q_Tm, QStringLiteral("select a.g_sn,b.g_name,b.g_sptm,b.g_sj,a.tm_sl,a.id from jxc_tm a join jxc_goods b on a.g_sn=b.g_sn "
                                   "order by a.id"));
    // QSqlQueryModel may load its rows in portions. The rest is fetched here because the search
    // for keepGsn below looks only at loaded rows.
    while (Q_Tm.canFetchMore())
        Q_Tm.fetchMore();
    const QStringList captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品条码"),
                                  QStringLiteral("零售价"), QStringLiteral("数量")};
    for (int i = 0; i < captions.size(); ++i)
        Q_Tm.setHeaderData(i, Qt::Horizontal, captions[i]);
    grid->view()->setColumnHidden(5, true);
    int row = 0;
    for (int r = 0; r < Q_Tm.rowCount(); ++r) {
        if (Q_Tm.index(r, 0).data().toString() == keepGsn)
            row = r;
    }
    // An empty queue has no row to select, so the current index is left alone.
    if (Q_Tm.rowCount() > 0)
        grid->view()->setCurrentIndex(Q_Tm.index(row, 0));
    grid->refreshFooter();
}

void TF_Tmdy::showPicker(const QString& text)
{
    const QString key = text.trimmed();
    QVariantList params;
    QString where;
    // Without a key the condition stays empty and so does the list of values, which keeps
    // placeholders and values equal in number. With one, the same pattern is bound three times,
    // for name, initials column g_jm and code.
    if (!key.isEmpty()) {
        where = QStringLiteral(" and (g_name like ? escape '\\' or g_jm like ? escape '\\' or g_sn like ? escape '\\')");
        const QString like = likeContains(key);
        params = {like, like, like};
    }
    // Goods without a barcode are left out, since an empty or null g_sptm fails the last test.
    openQuery(Q_Goods8, QStringLiteral("select g_sn,g_name,g_sptm,g_sj from jxc_goods where g_sn<>'00000000' and g_jy=0 "
                                       "and g_sptm<>''") + where + QStringLiteral(" order by g_sn"),
              params);
    // The footer shows rowCount, which counts loaded rows, so the remaining portions have to be
    // fetched first.
    while (Q_Goods8.canFetchMore())
        Q_Goods8.fetchMore();
    const QStringList captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品条码"), QStringLiteral("零售价")};
    for (int i = 0; i < captions.size(); ++i)
        Q_Goods8.setHeaderData(i, Qt::Horizontal, captions[i]);
    pickerFooter->setText(QStringLiteral("商品合计:") + QString::number(Q_Goods8.rowCount()));
    pickerPanel->show();
}

void TF_Tmdy::pickGoods(int row)
{
    // Guards against a row outside the current result, such as -1 from an invalid index.
    if (row < 0 || row >= Q_Goods8.rowCount())
        return;
    tgsn->setText(Q_Goods8.index(row, 0).data().toString());
    pickerPanel->hide();
    tsl->setFocus();
}

// An empty text means that no row is selected or the queue is empty; modify and delete then do
// nothing.
QString TF_Tmdy::currentGsn() const
{
    const QModelIndex i = grid->view()->currentIndex();
    if (!i.isValid() || Q_Tm.rowCount() == 0)
        return {};
    return Q_Tm.index(i.row(), 0).data().toString();
}

// Checks the goods first, then asks about adding to an existing entry, and only then writes. When
// it returns false the typed code stays in the box so that the user can correct it; after success
// the box is cleared for the next goods.
bool TF_Tmdy::btnAddClick()
{
    pickerPanel->hide();
    const QString gSn = filterStr(tgsn->text().trimmed());
    try {
        if (const QString why = labelGoodsRefusal(gSn); !why.isEmpty()) {
            Prompt::info(why, Prompt::kSystemTitle, this);
            return false;
        }
        const int count = int(std::llround(tsl->value()));
        // The question is put only for goods already in the queue, and a no leaves their count as
        // it was.
        if (isLabelQueued(gSn) && !Prompt::yesNo(QStringLiteral("商品编号已经存在，是否累加条码数量？"), Prompt::kInfoTitle, this))
            return false;
        queueLabels(gSn, count);
        refreshQueue(gSn);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    tgsn->clear();
    tgsn->setFocus();
    return true;
}

void TF_Tmdy::btnModiClick()
{
    const QString gSn = currentGsn();
    if (gSn.isEmpty())
        return;
    if (!m_modi)
        m_modi = new TF_Tmdy_Modi(this);
    const int row = grid->view()->currentIndex().row();
    // The count is cut to a whole number. The small addition makes up for inexact doubles:
    // 2.9999999999 becomes 3, while 2.5 still becomes 2.
    m_modi->setGoods(gSn, int(std::floor(Q_Tm.index(row, 4).data().toDouble() + 1e-9)));
    runModal(*m_modi);
    // Runs whether the dialog saved or was cancelled, and keeps the same goods selected.
    refreshQueue(gSn);
}

void TF_Tmdy::btnDelClick()
{
    const QString gSn = currentGsn();
    if (gSn.isEmpty())
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除选中的商品条码吗？"), Prompt::kInfoTitle, this))
        return;
    try {
        // Removal goes by goods code, not by the id in the hidden column. The refresh names no
        // goods to keep, so the selection moves to the first row.
        removeFromLabelQueue(gSn);
        refreshQueue();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tgsn->clear();
    tgsn->setFocus();
}

// True means that the preview was opened, not that labels were printed. An empty queue returns
// false without a message, while a failed report or a DbError shows its text first.
bool TF_Tmdy::btnPrintClick()
{
    if (Q_Tm.rowCount() == 0)
        return false;
    Report report;
    QString error;
    try {
        if (!fillLabelReport(report, &error)) {
            Prompt::error(error, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    showPreview(report);
    return true;
}

// Opens the template named txm in the designer; the queue is neither read nor changed.
void TF_Tmdy::btnSetupClick() { ReportDesigner::editTemplate(QStringLiteral("txm"), this); }
