/*
 * Runs a quality register's window from a QualityRegisterKind description. The constructor builds
 * the entry, pending and query tabs and creates the form boxes, which later code finds again by
 * name. FormActivate opens a fresh number; lines then come in through the picker or a draft import
 * and are changed in the line editor. Saving first tests the header and line count, then stores
 * the header with the form's values, and printing fills a template from the form or the stored
 * register. The tabs' callbacks refer to the description's rules, which must therefore outlive the
 * window.
 */
#include "gsp/qualityregister.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/basketpicker.h"
#include "core/doc/lineeditor.h"
#include "core/doc/partnerside.h"
#include "core/doc/registertab.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "gsp/bhgdj_import.h"
#include "gsp/bhgdjrules.h"
#include "gsp/qualityrules.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"

namespace {

using F = RegisterFormBox::Kind;

bool isTotal(F k) { return k == F::QuantityTotal || k == F::AmountTotal; }

using K = GridColumn::Kind;

// A printed list of registers starts with their number and date.
std::vector<ListReportColumn> numbered(const std::vector<ListReportColumn>& own)
{
    std::vector<ListReportColumn> c{{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}};
    c.insert(c.end(), own.begin(), own.end());
    return c;
}

// The entry grid: the goods, the kind's own columns, then the batch, maker and generic name.
QList<GridColumn> entryGrid(const QList<GridColumn>& own)
{
    return QList<GridColumn>{{"g_sn", "商品编号", K::Text, 80}, {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
                             {"gg_name", "产品规格", K::Text, 90}, {"g_yjlx", "药剂类型", K::Text, 70}}
           + own
           + QList<GridColumn>{{"t_ph", "产品批号", K::Text, 90},  {"t_scrq", "生产日期", K::Text, 80}, {"t_yxq", "有效期至", K::Text, 70},
                               {"t_mjph", "灭菌批号", K::Text, 80}, {"g_sccs", "生产厂商", K::Text, 140}, {"g_tym", "通用名", K::Text, 100},
                               {"id", "id", K::Hidden}};
}

PendingTabSetup pendingSetup(const QualityRegisterKind& r, bool partner)
{
    const QualityRules& rules = r.rules();
    PendingTabSetup p = partner ? pendingTabFor(supplierSide()) : pendingTabWithoutPartner();
    if (partner) {
        p.partnerFilter = false;
        p.partnerColumn = gridColumn(r.pendingColumns, "ghs_name");
        p.partnerSnColumn = gridColumn(r.pendingColumns, "ghs_sn");
    } else {
        p.linesPartner = QStringLiteral("单据号：");
    }
    p.note = QStringLiteral("说明：“待审核”的%1只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                            "的单据不允许再修改，“待审核”的允许修改。")
                 .arg(rules.noun);
    p.columns = r.pendingColumns;
    p.lineColumns = r.pendingLineColumns;
    p.warehouseSnColumn = gridColumn(r.pendingColumns, rules.warehouse);
    p.lineIdColumn = gridColumn(r.pendingLineColumns, "id");
    p.lineGoodsColumn = gridColumn(r.pendingLineColumns, "g_sn");
    p.linesSql = r.pendingLinesSql;
    // The column list is copied into the callback, but the rules are only referenced. The ordering
    // is added after selectInColumnOrder, so its result must expose q.id.
    p.listSql = [columns = r.pendingColumns, &rules](const QString&, const QString& key, QVariantList* params) {
        return selectInColumnOrder(columns, qualityPendingSql(rules, key, params)) + QStringLiteral(" order by q.id desc");
    };
    p.recompute = [&rules](const QString& number) { updateQualityTotals(rules, number); };
    p.list.title = r.pendingTitle;
    p.list.columns = numbered(r.pendingPrint);
    p.exportTitle = r.pendingTitle;
    p.redateCaption = QStringLiteral("更改日期");
    p.approveQuestion = QStringLiteral("您的操作将审核当前选中的单据，确认吗？");
    return p;
}

using PeriodSql = QString (*)(const QualityRules&, const QString& from, const QString& to, const QString& key, QVariantList* params);

// A register's whole select in the order of a grid's columns, newest first.
std::function<PagedSelect(const QueryPeriod&)> paged(const QList<GridColumn>& columns, const QualityRules& rules, PeriodSql sql)
{
    // Only the first ten characters of the period's end are passed on, the length of yyyy-MM-dd,
    // so a time behind the date is dropped; the start goes through as it is. The sql function
    // fills params, so it runs before they are put into the result.
    return [columns, &rules, sql](const QueryPeriod& p) {
        QVariantList params;
        const QString select = sql(rules, p.from, p.to.left(10), p.key, &params);
        return PagedSelect{selectInColumnOrder(columns, select), QString(), QStringLiteral("q.id desc"), params};
    };
}

QueryTabSetup querySetup(const QualityRegisterKind& r, bool partner)
{
    RegisterTabSetup q;
    q.unapproveDigit = r.rules().kind().unapproveDigit;
    q.dateCaption = QueryTabSetup().dateCaption;
    q.keyCaption = QStringLiteral("单据号：");
    q.documentColumns = r.documentColumns;
    q.documents = paged(r.documentColumns, r.rules(), qualityDocumentsSql);
    q.partnerNameColumn = partner ? gridColumn(r.documentColumns, "ghs_name") : -1;
    q.lineColumns = r.documentLineColumns;
    q.lines = [select = r.documentLines](const QString& number) {
        return PagedSelect{select, QStringLiteral(" where a.gl_djh=?"), QStringLiteral("a.id"), {number}};
    };
    q.detailColumns = r.detailColumns;
    q.detail = paged(r.detailColumns, r.rules(), qualityLinesSql);
    q.documentsTitle = r.documentsTitle;
    // own() runs when the tab asks for the print columns, not when the window is built. The detail
    // list below likewise reads jeDigits and slDigits at that moment.
    q.documentsPrint = [own = r.documentsPrint] { return numbered(own()); };
    q.detailTitle = r.detailTitle;
    q.detailPrint = [own = r.detailPrint] {
        std::vector<ListReportColumn> c{{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"供货商名称", "ghs_name", 35},
                                        {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 35}, {"单价", "t_dj", 18, jeDigits},
                                        {"数量", "t_sl", 18, slDigits, true}, {"金额", "t_zje", 20, jeDigits, true}};
        const std::vector<ListReportColumn> rest = own();
        c.insert(c.end(), rest.begin(), rest.end());
        return c;
    };
    return registerTab(q);
}

}  // namespace

// The base class reads description before it is moved from, and m_entryGrid is built from
// m_register, so m_register must be declared ahead of m_entryGrid in the class. The body works on
// m_register because description has been emptied into it by then.
QualityRegisterWindow::QualityRegisterWindow(QualityRegisterKind description, QWidget* parent)
    : DocWindow(description.rules().kind(), parent), m_register(std::move(description)), m_entryGrid(entryGrid(m_register.entryColumns))
{
    const QualityRegisterKind& r = m_register;
    setObjectName(QLatin1String(r.objectName));
    setWindowTitle(r.title);
    resize(1150, 700);

    // A register books no money and names no handler; its batches keep the warehouse while it has lines.
    const bool partner = kind().partner != DocPartner::None;
    EntryTabSetup e = partner ? entryTabFor(supplierSide()) : entryTabWithoutPartner();
    if (partner)
        e.addNeedsPartner = QStringLiteral("请选择供货商！");
    e.warehouse = r.warehouseCaption;
    e.secondWarehouse = r.secondWarehouseCaption;
    e.date = r.dateCaption;
    e.money = false;
    e.barcodePanel = false;
    e.handler = false;
    e.notePart = false;
    e.lockWarehouse = true;
    e.addNeedsWarehouse = true;
    e.grid = m_entryGrid;
    e.linesSql = r.entryLines;
    e.lineIdColumn = gridColumn(m_entryGrid, "id");
    if (r.importsDrafts) {
        btnImport = makeButton(this, "btnImport", QStringLiteral("从草稿导入"));
        e.afterAdd << btnImport;
    }

    auto* foot = new QWidget(this);
    auto* g = new QGridLayout(foot);
    g->setContentsMargins(0, 0, 0, 0);
    for (const RegisterFormBox& b : r.form) {
        QWidget* w = nullptr;
        // Each box kind needs a case here: w would otherwise stay null and be used right below.
        switch (b.kind) {
        case F::Text: w = makeEdit(foot, b.name, b.length, isSwallowedKey); break;
        case F::Staff: w = new QComboBox(foot); break;
        case F::Date: {
            auto* d = new QDateEdit(foot);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
            w = d;
            break;
        }
        case F::QuantityTotal:
        case F::AmountTotal: w = makeValueLabel(foot); break;
        }
        w->setObjectName(QLatin1String(b.name));
        addField(g, b.row, b.column, b.caption, w, b.span);
    }
    e.footWidgets = {foot};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(pendingSetup(r, partner));
    DocQueryTab* query = buildQueryTab(querySetup(r, partner));
    if (btnImport)
        connect(btnImport, &QPushButton::clicked, this, [this] { guard([this] { btnImportClick(); }); });
    setUpTabs(entry, r.title, pending, QStringLiteral("待审核") + r.rules().noun, query, r.rules().registerTitle);
}

void QualityRegisterWindow::FormActivate()
{
    if (!beginActivate())
        return;
    // A fresh number; lines this operator left under it before are dropped, so the entry starts empty.
    lsn->setText(docOpeningNumber(kind()));
    docDiscardEntry(kind(), number());
    showEntryLines();
    if (kind().partner != DocPartner::None)
        showDefaultPartner();
    fillComboSn(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
    // findText gives -1 when the default warehouse isn't in the list; the first entry is taken
    // then.
    const int own = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(own >= 0 ? own : 0);
    if (!m_register.secondWarehouse.isEmpty()) {
        // The list is limited to the warehouse number set in the description, so the second
        // warehouse is fixed by the kind of register.
        fillComboSnWhere(comCk2, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                         QStringLiteral("where ck_sn=?"), {}, {m_register.secondWarehouse});
        comCk2->setCurrentIndex(0);
    }
    for (const RegisterFormBox& b : m_register.form) {
        if (b.kind == F::Staff) {
            auto* c = box<QComboBox>(b.name);
            fillComboSn(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
            // Without staff the index becomes -1, which formValue turns into an empty name.
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        }
    }
    for (const RegisterFormBox& b : m_register.form)
        if (b.kind == F::Date)
            box<QDateEdit>(b.name)->setDate(QDate::currentDate());
    for (const RegisterFormBox& b : m_register.form)
        if (b.kind == F::Text)
            box<QLineEdit>(b.name)->clear();
    endActivate(QStringLiteral("cg"));
    showColumnsFor({.cost = rightCbj});
}

// Besides setting the buttons, recomputes each total label from all rows of Q_Lines, in the entry
// column named by the box's field. Rows with 2, 3 and 1.5 add up to 6.5, which formatSl or
// formatJe turns into text; no rows or only null values give 0.
void QualityRegisterWindow::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    for (const RegisterFormBox& b : m_register.form) {
        if (!isTotal(b.kind))
            continue;
        const int column = gridColumn(m_entryGrid, b.field);
        double sum = 0;
        for (int r = 0; r < Q_Lines.rowCount(); ++r)
            sum += Q_Lines.data(Q_Lines.index(r, column)).toDouble();
        box<QLabel>(b.name)->setText(b.kind == F::QuantityTotal ? formatSl(sum) : formatJe(sum));
    }
}

// Looks for a combo box, then a date box, then a line edit of that name. An unselected combo box,
// a total's label or an unknown name gives empty text. Staff names come back trimmed, while edit
// text is returned as typed, so setPrinPara trims for itself.
QString QualityRegisterWindow::formValue(const char* name) const
{
    if (auto* c = box<QComboBox>(name))
        return c->currentIndex() >= 0 ? c->currentText().trimmed() : QString();
    if (auto* d = box<QDateEdit>(name))
        return day(d->date());
    if (auto* t = box<QLineEdit>(name))
        return t->text();
    return {};
}

QString QualityRegisterWindow::warehouseSn() const { return getComboSn(comCk, comCk->currentIndex()); }

QString QualityRegisterWindow::secondWarehouseSn() const { return comCk2 ? getComboSn(comCk2, comCk2->currentIndex()) : QString(); }

QString QualityRegisterWindow::date() const { return day(dateDoc->date()); }

QString QualityRegisterWindow::importDrafts(const QStringList& drafts)
{
    // The number the import returns replaces the one shown before the lines are reloaded, so the
    // window and its lines stay on the same register.
    const QString n = importBhgDrafts(number(), date(), drafts);
    lsn->setText(n);
    showEntryLines();
    return n;
}

void QualityRegisterWindow::btnImportClick()
{
    // The callbacks are set before the dialog runs, so the chosen drafts arrive through
    // importDrafts. Supplier and warehouse are passed at each opening because the operator can
    // change them on the form in between.
    TF_Bhgdj_Import* d = kept(m_import);
    d->take = [this](const QStringList& drafts) { importDrafts(drafts); };
    d->exportGrid = [this](DataGrid* g, const QString& title) { return exportGrid(g, title); };
    d->FormActivate(partnerSn(), warehouseSn());
    runModal(*d);
}

// Collects what the form holds at the moment of the call, both for the test before saving and for
// the save itself. Values follow the order of the form boxes, each under its field name; totals
// are left out because they only repeat the lines. For staff the shown name is kept, not the
// number behind it, and the supplier name is empty where there is no supplier box.
RegisterHeader QualityRegisterWindow::header() const
{
    RegisterHeader h{partnerSn(), tpartner ? tpartner->text().trimmed() : QString(), date(), warehouseSn(), secondWarehouseSn(), {}};
    for (const RegisterFormBox& b : m_register.form) {
        const QString column = QLatin1String(b.field);
        switch (b.kind) {
        case F::Text: h.values << RegisterValue{RegisterValue::Kind::Text, column, formValue(b.name)}; break;
        case F::Staff: h.values << RegisterValue{RegisterValue::Kind::Name, column, formValue(b.name)}; break;
        case F::Date: h.values << RegisterValue{RegisterValue::Kind::Date, column, formValue(b.name)}; break;
        case F::QuantityTotal:
        case F::AmountTotal: break;
        }
    }
    return h;
}

// The rules' refusal is tested first and && stops there, so the operator is asked to confirm only
// when the rules raise no objection.
bool QualityRegisterWindow::saveChecks(DocEntryHeader&, bool&)
{
    return passes(qualitySaveRefusal(m_register.rules(), lineCount(), header())) && confirmSave();
}

// Both arguments go unused: the register's own header() carries the form boxes' values to the
// save.
void QualityRegisterWindow::saveDocument(const DocEntryHeader&, bool) { saveQualityRegister(m_register.rules(), number(), entryFigures(), header()); }

QString QualityRegisterWindow::addGoods(const HandOff& h)
{
    // Made at first use and reused afterwards; its dialogs are shown through the window's
    // runModal, so both share one way of running them.
    if (!m_picker) {
        m_picker = m_register.picker(this);
        m_picker->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return openOn(m_picker, h);
}

bool QualityRegisterWindow::editLine(const HandOff& h)
{
    // This editor is separate from the one the picker makes for itself, and is likewise made once.
    if (!m_editor) {
        m_editor = m_register.editor(this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return editOn(*m_editor, h);
}

// Resolves the @ names by which a print value refers to data on the form; other names print as
// empty text.
QString QualityRegisterWindow::printedFormValue(const char* form) const
{
    const QLatin1String f(form);
    if (f == QLatin1String("@date"))
        return date();
    if (f == QLatin1String("@warehouse"))
        return comCk->currentText();
    if (f == QLatin1String("@warehouse2"))
        return comCk2 ? comCk2->currentText() : QString();
    return {};
}

// Fills the print template, returning false only when it can't be loaded. Flag "2" takes the
// header values from the stored register djh, any other flag takes them from the form as it
// stands; the goods lines are selected by djh in both cases. Variables, columns and values are
// parallel lists, so an addition to one needs its counterpart at the same position in the others.
bool QualityRegisterWindow::setPrinPara(const QString& djh, const QString& flag)
{
    const QualityRegisterKind& r = m_register;
    const bool printsSupplier = kind().partner != DocPartner::None;
    if (!loadReportTemplate(report, kind().print.base, this))
        return false;
    setCompanyVariables(report);
    // The kind's own print values, then the form's boxes.
    QStringList variables, columns, values;
    for (const RegisterPrintValue& v : r.printValues) {
        variables << QLatin1String(v.variable);
        columns << QLatin1String(v.column);
        values << printedFormValue(v.form);
    }
    for (const RegisterFormBox& b : r.form) {
        if (!b.print)
            continue;
        variables << QLatin1String(b.print);
        // The prefix requires printFrom to give the register's table the alias a, as the condition
        // on a.gl_djh does too.
        columns << QStringLiteral("a.") + QLatin1String(b.field);
        values << formValue(b.name).trimmed();
    }
    QString ghsSn = partnerSn();
    if (flag == QLatin1String("2")) {
        // The form's values are dropped before the stored ones are read. The supplier number is
        // selected last, behind the variables: with five variables, these are read from 0 to 4 and
        // the supplier from 5. If the register isn't found, values and ghsSn stay empty.
        values.clear();
        ghsSn.clear();
        if (printsSupplier)
            columns << QStringLiteral("a.ghs_sn");
        QSqlQuery& q = openSelect(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + r.printFrom
                                      + QStringLiteral(" where a.gl_djh=?"),
                                  {djh});
        if (q.next()) {
            for (int i = 0; i < variables.size(); ++i)
                values << sqlText(q.value(i));
            if (printsSupplier)
                ghsSn = sqlText(q.value(variables.size()));
        }
        q.finish();
    }
    // value(i) gives an empty string past the end of the list, so every variable is set even when
    // no register was found.
    for (int i = 0; i < variables.size(); ++i)
        report.setVariable(variables[i], values.value(i));
    if (printsSupplier) {
        QSqlQuery& s = openSelect(QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"), {ghsSn});
        // When no supplier is found, all four variables are set to empty text instead of being
        // skipped.
        const bool found = s.next();
        const char* names[] = {"ghsName", "ghsLxr", "ghsTele", "ghsAddress"};
        for (int i = 0; i < 4; ++i)
            report.setVariable(QLatin1String(names[i]), found ? sqlText(s.value(i)) : QString());
        s.finish();
    }
    QVariantList params;
    QSqlQuery& lines = openSelect(r.printLines(djh, &params), params);
    // The rows have to be taken over before finish() ends the result set.
    report.data = ReportData::fromQuery(lines);
    lines.finish();
    return true;
}
