#include "gsp/gspui.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QSqlQueryModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/columnedit.h"
#include "core/combos.h"
#include "core/comm.h"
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
    tKey->clear();
    quickSearch();
}

void SheetList::quickSearch()
{
    QVariantList params;
    const QString condition = m_kind.filter(tKey->text(), &params);
    ListFilter f;
    if (!condition.isEmpty()) {
        f.conditions << condition;
        f.params = params;
    }
    showFiltered(f);
}

void SheetList::btnAddClick()
{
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
    guarded([&] {
        m_kind.remove(key);
        reload();
    });
}

bool SheetList::btnChaKanClick()
{
    const QString djh = currentText(QStringLiteral("gl_djh"));
    if (djh.isEmpty())
        return false;
    Report report;
    bool ready = false;
    guarded([&] {
        const ReportData data = m_kind.printData(djh);
        ready = loadReportTemplate(report, m_kind.templateBase, this);
        report.data = data;
    });
    if (!ready)
        return false;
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

void captionColumns(DataGrid* grid, QSqlQueryModel& model, const QStringList& captions)
{
    QTableView* view = grid->view();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (c < captions.size())
            model.setHeaderData(c, Qt::Horizontal, captions.at(c));
        view->setColumnHidden(c, c >= captions.size());
    }
    view->resizeColumnsToContents();
    grid->refreshFooter();
    if (model.rowCount() > 0)
        view->selectRow(0);
}

QFrame* makeFloatingPanel(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background:#f6f9fc; border:1px solid #6c8ebf; }").arg(name));
    f->hide();
    return f;
}

QLineEdit* makeTextBox(QWidget* parent, const QString& column)
{
    static const QList<std::pair<QLatin1String, QLatin1String>> tables{
        {QLatin1String("gs_"), QLatin1String("jxc_goodssp")},
        {QLatin1String("gf_"), QLatin1String("jxc_ghschk")},
        {QLatin1String("ghs_"), QLatin1String("jxc_ghsxx")},
    };
    QString table;
    for (const auto& [prefix, name] : tables)
        if (column.startsWith(prefix))
            table = name;
    return columnEdit(parent, column.toLatin1().constData(), table, column, true);
}

void setDateText(QDateEdit* box, const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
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
    if (name.isEmpty()) {
        box->setCurrentIndex(firstWhenEmpty && box->count() > 0 ? 0 : -1);
        return;
    }
    int i = box->findText(name);
    if (i < 0) {
        box->addItem(name);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}
