/*
 * Supplies the widgets the quality windows share. SheetList is a list window driven by its Kind: a
 * search turns the key into a condition, adding and modifying go to the virtual openSheet(), and
 * deleting and viewing call the Kind's functions. CandidatePanel is a frame that pops up under a
 * box of its sheet; it is loaded with a query, filtered through onFilter, and hands over the
 * chosen key through take(), which the owner calls from onChoose. The remaining functions build or
 * fill single boxes, grids and labels.
 */
#include "gsp/gspui.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQueryModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/ui/valuelabels.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"

// ---- SheetList ----

SheetList::SheetList(const QString& objectName, const QString& caption, const QString& searchPrompt, Kind kind, QWidget* parent)
    : MasterList(objectName, caption, parent), m_kind(std::move(kind))
{
    btn_Add = addButton("btn_Add", QStringLiteral("增加"), [this] { btnAddClick(); });
    btn_Modi = addButton("btn_Modi", QStringLiteral("修改"), [this] { btnModiClick(); });
    btn_Dele = addButton("btn_Dele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    btn_ChaKan = addButton("btn_ChaKan", QStringLiteral("查看单据"), [this] { btnChaKanClick(); });
    btn_Export = addButton("btn_Export", QStringLiteral("导出"), [this] { btnExportClick(); });
    btn_Exit = addButton("btn_Exit", QStringLiteral("退出"), [this] { close(); });
    tKey->setObjectName(QStringLiteral("tkey"));
    btnQuery->setObjectName(QStringLiteral("btnSearch2"));
    addSearchRow(searchPrompt);
    finishLayout();
    grid->setObjectName(QStringLiteral("cxGridView"));
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnChaKanClick(); });
}

void SheetList::FormActivate()
{
    // Clearing the key first makes the search below show the whole list each time the window is
    // activated.
    tKey->clear();
    quickSearch();
}

void SheetList::quickSearch()
{
    QVariantList params;
    const QString condition = m_kind.filter(tKey->text(), &params);
    ListFilter f;
    // Condition and values are added together or not at all, so placeholders and parameters keep
    // matching.
    if (!condition.isEmpty()) {
        f.conditions << condition;
        f.params = params;
    }
    showFiltered(f);
}

void SheetList::btnAddClick()
{
    // An empty key tells openSheet() that a new sheet is wanted; btnModiClick() therefore must not
    // pass one on.
    openSheet({});
}

void SheetList::btnModiClick()
{
    const QString key = currentText(m_kind.keyColumn);
    if (!key.isEmpty())
        openSheet(key);
}

void SheetList::btnDeleClick()
{
    const QString key = currentText(m_kind.keyColumn);
    if (key.isEmpty())
        return;
    if (!Prompt::yesNo(m_kind.deleteQuestion, Prompt::kInfoTitle, this))
        return;
    // If the removal throws, the reload is skipped and the list stays as it was.
    guarded([&] {
        m_kind.remove(key);
        reload();
    });
}

bool SheetList::btnChaKanClick()
{
    // The report is found by the sheet's number, while modifying and deleting use the Kind's key
    // column.
    const QString djh = currentText(QStringLiteral("gl_djh"));
    if (djh.isEmpty())
        return false;
    Report report;
    bool ready = false;
    // The data is read before the template is loaded. If either step throws, or the template is
    // not loaded, ready stays false and no report is shown.
    guarded([&] {
        const ReportData data = m_kind.printData(djh);
        ready = loadReportTemplate(report, m_kind.templateBase, this);
        report.data = data;
    });
    if (!ready)
        return false;
    // A runReport that has been set takes the place of the preview.
    if (runReport)
        runReport(report);
    else
        previewReport(report, this);
    return true;
}

void SheetList::btnExportClick()
{
    if (rowCount() == 0)
        return;
    grid->exportToExcel(m_kind.exportTitle, this);
}

// ---- Boxes ----

CandidatePanel::CandidatePanel(QWidget* parent, const Names& names, const QString& searchCaption) : QFrame(parent)
{
    const QString name = QString::fromUtf8(names.panel);
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The selector names this frame, so the border and background don't spread to frames inside
    // it.
    setStyleSheet(QStringLiteral("QFrame#%1 { background:#f6f9fc; border:1px solid #6c8ebf; }").arg(name));
    hide();
    auto* pv = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(searchCaption, this));
    search = makeEdit(this, names.search, 0, isSwallowedKey);
    top->addWidget(search, 1);
    ok = makeButton(this, names.ok, QStringLiteral("确定(F5)"));
    exit = makeButton(this, names.exit, QStringLiteral("退出(Esc)"));
    top->addWidget(ok);
    top->addWidget(exit);
    pv->addLayout(top);
    grid = new DataGrid(this);
    grid->setObjectName(QString::fromUtf8(names.grid));
    grid->setModel(&model);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    pv->addWidget(grid);
    resize(720, 300);

    // A database refusal is told here, so the sheet stays usable.
    auto guard = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, parentWidget());
        }
    };
    connect(search, &QLineEdit::textEdited, this, [this, guard](const QString& t) {
        if (onFilter)
            guard([this, t] { onFilter(t); });
    });
    // Choosing does not hide the panel by itself; take() does that when the owner fetches the key.
    auto choose = [this, guard] {
        if (onChoose)
            guard(onChoose);
    };
    connect(ok, &QPushButton::clicked, this, choose);
    connect(grid->view(), &QTableView::doubleClicked, this, choose);
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
}

void CandidatePanel::showUnder(QWidget* anchor)
{
    // mapTo() needs the anchor to lie inside the panel's parent. The point is the anchor's lower
    // left corner, and raise() puts the panel above the siblings it covers.
    move(anchor->mapTo(parentWidget(), QPoint(0, anchor->height())));
    raise();
    show();
    search->setFocus();
}

void CandidatePanel::load(const QString& sql, const QVariantList& params, const QStringList& captions)
{
    openQuery(model, sql, params);
    // Qt's SQL models may load rows in batches. Fetching the rest makes rowCount() and the count
    // in the footer cover the whole result.
    while (model.canFetchMore())
        model.fetchMore();
    QTableView* view = grid->view();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (c < captions.size())
            model.setHeaderData(c, Qt::Horizontal, captions.at(c));
        // Columns without a caption are hidden but stay in the model, so take() can read a hidden
        // key. The supplier query has 14 columns and 5 captions: 5 to 13 are hidden, and the key
        // is 6.
        view->setColumnHidden(c, c >= captions.size());
    }
    view->resizeColumnsToContents();
    grid->refreshFooter();
    // With the first row selected, F5 works straight after a search.
    if (model.rowCount() > 0)
        view->selectRow(0);
}

QString CandidatePanel::take(int keyColumn)
{
    // Hidden before the check, so the panel closes even when there is nothing to take; the result
    // is then empty.
    hide();
    if (model.rowCount() == 0)
        return {};
    const QModelIndex i = grid->view()->currentIndex();
    // Without a current row the first one counts as chosen.
    return sqlText(model.data(model.index(i.isValid() ? i.row() : 0, keyColumn)));
}

bool CandidatePanel::handleKey(int key)
{
    // False means the key was not used. A hidden panel lets keys pass, so F5, Escape and F2 remain
    // free for its owner.
    if (isHidden())
        return false;
    switch (key) {
    case Qt::Key_F5:
        ok->click();
        return true;
    case Qt::Key_Escape:
        exit->click();
        return true;
    case Qt::Key_F2:
        search->setFocus();
        return true;
    default:
        return false;
    }
}

void CandidatePanel::release()
{
    hide();
    // Drops the rows and the query behind them; load() sets the captions again.
    model.clear();
}

void setDateText(QDateEdit* box, const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    // Blank or unreadable text shows as today's date, so reading the box back with dateText()
    // gives today, not blank.
    box->setDate(d.isValid() ? d : QDate::currentDate());
}

QString dateText(const QDateEdit* box)
{
    return box->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QDoubleSpinBox* makeMoneyBox(QWidget* parent, const QString& name)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(name);
    b->setPrefix(QStringLiteral("￥"));
    b->setDecimals(2);
    // The spin box's default range ends at 99.99 and would cut larger amounts. Negative amounts
    // are allowed.
    b->setRange(-1e12, 1e12);
    b->setGroupSeparatorShown(true);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    b->setAlignment(Qt::AlignRight);
    return b;
}

void fillPeople(QComboBox* box)
{
    fillComboBox(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("id"), QStringLiteral("0"), {});
}

void setPerson(QComboBox* box, const QString& name, bool firstWhenEmpty)
{
    // Without a name, either the first person is preselected or, with -1, the box shows none.
    if (name.isEmpty()) {
        box->setCurrentIndex(firstWhenEmpty && box->count() > 0 ? 0 : -1);
        return;
    }
    int i = box->findText(name);
    // A name the list lacks, perhaps of a user since removed, is added so an old sheet still shows
    // its signer. In a list of 3 it becomes index 3.
    if (i < 0) {
        box->addItem(name);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

DataGrid* listGrid(QWidget* parent, const char* name, QSqlQueryModel* model, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    setupGridColumns(g, columns);
    return g;
}

void GoodsCardLabels::addGoodsCard(QWidget* parent, QGridLayout* g)
{
    // The members' addresses are passed, so that the call can set the pointers to the labels it
    // makes.
    addValueLabels(parent, g, {
        {&lgsn, "lgsn", QStringLiteral("商品编号：")},
        {&lgname, "lgname", QStringLiteral("商品名称：")},
        {&lggg, "lggg", QStringLiteral("规格型号：")},
        {&ldw, "ldw", QStringLiteral("单        位：")},
        {&lsccs, "lsccs", QStringLiteral("生产厂商：")},
        {&lzczh, "lzczh", QStringLiteral("注册证号：")},
        {&lkc, "lkc", QStringLiteral("当前库存：")},
        {&lbz, "lbz", QStringLiteral("备        注：")},
    });
}
