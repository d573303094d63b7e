/*
 * Imports goods, suppliers, customers or members from an Excel sheet into their tables, row by
 * row. openFile reads the titles and matches them to table fields, the two column setters correct
 * that match, buildCandidates reads the sheet again and lists the rows to offer, and importRows
 * writes the selected ones and records an outcome for each. Cells are reached by field id through
 * the column mapping, so the mapping must be settled before the candidates are built. Columns and
 * candidates are also copied to jxc_importchk and jxc_importdata, while the run itself works from
 * its own lists.
 */
#include "masterdata/importrules.h"

#include <QDate>
#include <cmath>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>

#include "core/ui/combos.h"
#include "core/ui/password.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/rounding.h"
#include "core/db/schema/schema.h"
#include "platform/dberror.h"

namespace {

// Today moved by whole months, as stored text. The callers here use 60 for five years ahead, 120
// for ten years ahead, -360 for thirty years back and 0 for today.
QString dateIn(int months)
{
    return QDate::currentDate().addMonths(months).toString(QStringLiteral("yyyy-MM-dd"));
}

// Cut to the width the import allows and, below that, to what the column holds, so a long cell
// is stored the same on both engines instead of failing its row on one.
QString fit(const QString& table, const QString& column, const QString& text, int width = 0)
{
    // A width of 0 skips the first cut. With width 64 and a column 40 wide, a cell of 70
    // characters is cut to 64 here and to 40 below; an unknown table, an unknown column or a
    // column without a width leaves the first cut as it is.
    QString out = width > 0 ? text.left(width) : text;
    if (const Schema::TableDef* def = Schema::table(table))
        if (const ColumnDef* c = def->column(column); c && c->width > 0)
            out = out.left(c->width);
    return out;
}

// Tells whether the select yields a row. The query is a reference to an object owned elsewhere, so
// the answer is taken first and finish then releases the result before the caller runs another
// statement.
bool exists(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = openSelect(sql, params);
    const bool found = q.next();
    q.finish();
    return found;
}

// The name as it will be stored, or as the list windows store it after their sanitiser.
bool nameTaken(const QString& table, const QString& column, const QString& name, const QString& sanitised)
{
    return exists(QStringLiteral("select id from ") + sqlIdent(table) + QStringLiteral(" where ") + sqlIdent(column)
                      + QStringLiteral("=? or ") + column + QStringLiteral("=? limit 1"),
                  {name, sanitised});
}

// Adds a unit, generic name or dosage form the first time it is used, under the code lock.
void addListEntry(const QString& table, const QString& snColumn, const QString& nameColumn, const QString& name)
{
    // The name is compared in the cut form it is stored in; otherwise an overlong name would miss
    // its own row and be added again by the next import.
    const QString stored = fit(table, nameColumn, name);
    if (stored.trimmed().isEmpty())
        return;
    // The existence test sits inside the callback so that it and the insert run under the code
    // lock together. When the name is already there, the callback returns without inserting and
    // the drawn code stays unused.
    saveWithNewSn(table, snColumn, [&](const QString& sn) {
        if (exists(QStringLiteral("select id from ") + table + QStringLiteral(" where ") + nameColumn + QStringLiteral("=? limit 1"),
                   {stored}))
            return;
        insertRow(table, {{snColumn, sn}, {nameColumn, stored}});
    });
}

// Longest text, in characters, that the import accepts for each supplier field. importSupplier
// also walks this map as its list of fields to read, so a field missing here is not taken from the
// sheet.
const QMap<QString, int>& supplierWidths()
{
    static const QMap<QString, int> widths{
        {QStringLiteral("ghs_name"), 64},   {QStringLiteral("ghs_tele"), 32},   {QStringLiteral("ghs_http"), 64},
        {QStringLiteral("ghs_address"), 64}, {QStringLiteral("ghs_fr"), 32},    {QStringLiteral("ghs_frno"), 32},
        {QStringLiteral("ghs_lxr"), 32},    {QStringLiteral("ghs_lxrno"), 32},  {QStringLiteral("ghs_khh"), 32},
        {QStringLiteral("ghs_yhzh"), 32},   {QStringLiteral("ghs_yyzzh"), 32},  {QStringLiteral("ghs_swdjh"), 32},
        {QStringLiteral("ghs_zzdmz"), 32},  {QStringLiteral("ghs_zczj"), 8},    {QStringLiteral("ghs_qyrs"), 8},
        {QStringLiteral("ghs_zgrs"), 8},    {QStringLiteral("ghs_zlrzqk"), 32}, {QStringLiteral("ghs_zlbzxy"), 32},
        {QStringLiteral("ghs_xkzh"), 32},   {QStringLiteral("ghs_gsp"), 32},    {QStringLiteral("ghs_gmp"), 32},
        {QStringLiteral("ghs_wtsh"), 32},   {QStringLiteral("ghs_note"), 200},  {QStringLiteral("z_name"), 16},
    };
    return widths;
}

// The same for customers, except that importCustomer skips the fields of this map that have no
// sheet column mapped to them.
const QMap<QString, int>& customerWidths()
{
    static const QMap<QString, int> widths{
        {QStringLiteral("kh_name"), 64},  {QStringLiteral("kh_lxr"), 16},   {QStringLiteral("kh_tele"), 32},
        {QStringLiteral("kh_address"), 64}, {QStringLiteral("kh_note"), 200}, {QStringLiteral("z_name"), 16},
        {QStringLiteral("kh_xkzh"), 32},  {QStringLiteral("kh_zczh"), 32},
    };
    return widths;
}

}  // namespace

QString importSummaryText(const ImportSummary& s)
{
    return QStringLiteral("导入完毕\r\n\r\n共") + QString::number(s.visited) + QStringLiteral("条记录\r\n\r\n成功导入")
           + QString::number(s.imported) + QStringLiteral("条\r\n\r\n失败") + QString::number(s.failed())
           + QStringLiteral("条\r\n\r\n取消导入") + QString::number(s.cancelled) + QStringLiteral("条");
}

// The sheet must carry the file's name without its last extension: for stock.may.xls the sheet is
// stock.may.
QString importSheetName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

ImportRun::ImportRun(ImportKind kind) : m_kind(kind) {}

QString ImportRun::tableName() const
{
    switch (m_kind) {
    case ImportKind::Goods:
        return QStringLiteral("jxc_goods");
    case ImportKind::Suppliers:
        return QStringLiteral("jxc_ghsxx");
    case ImportKind::Customers:
        break;
    case ImportKind::Members:
        return QStringLiteral("jxc_hyxx");
    }
    return QStringLiteral("jxc_khxx");
}

QList<QPair<QString, QString>> ImportRun::catalogue() const
{
    QList<QPair<QString, QString>> out;
    QSqlQuery& q = openSelect(QStringLiteral("select i_fieldid, i_fieldname from jxc_import where i_tablename=? order by id"), {tableName()});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    return out;
}

// Takes just the titles into the run; the rows are read later by buildCandidates. Path and columns
// are replaced after the file has been read, so a file that can't be opened returns false and
// leaves the previous choice standing. Earlier candidates are dropped, since they belong to the
// former sheet.
bool ImportRun::openFile(const QString& path)
{
    ExcelSheet sheet;
    try {
        openExcelFile(path);
        sheet = openExcelSheet(importSheetName(path));
        closeExcelFile();
    } catch (const DbError&) {
        closeExcelFile();
        return false;
    }
    m_path = path;
    m_columns.clear();
    m_candidates.clear();
    for (int c = 0; c < sheet.titles.size(); ++c) {
        ImportColumn col;
        col.index = c;
        col.excelField = sheet.titles.at(c);
        col.fieldId = getImportFieldId(col.excelField, tableName());
        // A title that matches no import field starts unticked and unmapped until a field is
        // chosen for it.
        col.sele = !col.fieldId.isEmpty();
        m_columns.append(col);
    }
    mirrorColumns();
    return true;
}

void ImportRun::setColumnTicked(int column, bool ticked)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].sele = ticked;
    // The cell lookups go by fieldId and don't look at sele, so unticking has to clear the field
    // for the column to be left out. Ticking again doesn't bring the old field back;
    // setColumnField assigns one.
    if (!ticked)
        m_columns[column].fieldId.clear();
    mirrorColumns();
}

void ImportRun::setColumnField(int column, const QString& fieldId)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].fieldId = fieldId;
    m_columns[column].sele = true;
    mirrorColumns();
}

// The sheet's own title for the field, empty when no column is mapped to it. importGoods uses it
// so that a refusal names the column as the operator's file does.
QString ImportRun::mapped(const QString& fieldId) const
{
    const int i = mappedIndex(fieldId);
    return i < 0 ? QString() : m_columns.at(i).excelField;
}

// A later column for the same field wins.
int ImportRun::mappedIndex(const QString& fieldId) const
{
    for (int i = m_columns.size() - 1; i >= 0; --i)
        if (m_columns.at(i).fieldId == fieldId)
            return i;
    return -1;
}

// The cell with its type kept, so that the figure readers can take a number without going through
// text. An unmapped field, a row outside the sheet and a row shorter than its title line give an
// invalid value instead of an error.
QVariant ImportRun::rawCell(int row, const QString& fieldId) const
{
    const int i = mappedIndex(fieldId);
    if (i < 0 || row < 0 || row >= m_sheet.rows.size())
        return {};
    const QVariantList& cells = m_sheet.rows.at(row);
    const int c = m_columns.at(i).index;
    return c < cells.size() ? cells.at(c) : QVariant();
}

QString ImportRun::cell(int row, const QString& fieldId) const
{
    return ExcelSheet::cellText(rawCell(row, fieldId));
}

// Reads the file afresh and lists the rows to offer. The mapping made since openFile is applied by
// column position, so the file's columns must still stand in the same order. A file that can't be
// read leaves an empty list, mirrored as such, and returns false.
bool ImportRun::buildCandidates(bool selected)
{
    m_candidates.clear();
    m_sheet = ExcelSheet();
    try {
        openExcelFile(m_path);
        m_sheet = openExcelSheet(importSheetName(m_path));
        closeExcelFile();
    } catch (const DbError&) {
        closeExcelFile();
        mirrorCandidates();
        return false;
    }
    const QString key = m_kind == ImportKind::Goods       ? QStringLiteral("g_name")
                        : m_kind == ImportKind::Suppliers ? QStringLiteral("ghs_name")
                        : m_kind == ImportKind::Members   ? QStringLiteral("hy_name")
                                                          : QStringLiteral("kh_name");
    // With codes drawn by class the list shows each sheet row's code as if every row took one.
    qlonglong next = 0;
    int width = 0;
    if (m_kind == ImportKind::Goods && autoSn) {
        // The code's length is kept so that leading zeros survive the arithmetic: with a first
        // code of 00120, width is 5 and next is 120, and the sheet row with index 2 is listed as
        // 00122.
        const QString first = getNewGoodsSn(classNode);
        next = first.toLongLong();
        width = first.size();
    }
    // Member cards drawn by the import are forecast one per listed row; each is drawn anew on saving.
    qlonglong nextCard = 0;
    // The two leading letters are cut off and the rest is counted up: a next card HY1005 gives
    // HY1005 for the first listed member and HY1006 for the second. Rows without a name are
    // skipped before the counter moves.
    if (m_kind == ImportKind::Members && autoSn)
        nextCard = getNewHyBh(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_bh")).mid(2).toLongLong();
    for (int r = 0; r < m_sheet.rows.size(); ++r) {
        QString text;
        if (m_kind == ImportKind::Members) {
            const QString name = cell(r, key).trimmed();
            if (name.isEmpty())
                continue;
            const QString card = autoSn ? QStringLiteral("HY") + QString::number(nextCard++) : cell(r, QStringLiteral("hy_bh")).trimmed();
            text = QLatin1Char('[') + card + QLatin1Char(']') + name;
        } else if (m_kind == ImportKind::Goods) {
            const QString code = autoSn ? QStringLiteral("%1").arg(next + r, width, 10, QLatin1Char('0')) : cell(r, QStringLiteral("g_sn"));
            const QString name = cell(r, key).left(64);
            if (code.isEmpty() || name.isEmpty())
                continue;
            text = QLatin1Char('[') + code + QLatin1Char(']') + name;
        } else {
            text = cell(r, key);
            if (text.isEmpty())
                continue;
        }
        ImportCandidate c;
        c.sheetRow = r;
        c.text = text;
        c.sele = selected;
        m_candidates.append(c);
    }
    mirrorCandidates();
    return true;
}

void ImportRun::setAllSelected(bool selected)
{
    for (ImportCandidate& c : m_candidates)
        c.sele = selected;
    execSql(QStringLiteral("update jxc_importdata set id_sele=?"), {selected ? 1 : 0});
}

// Changes the run's list alone; the flag reaches jxc_importdata with the next mirrorCandidates,
// which importRows calls at its end. An index outside the list is ignored.
void ImportRun::setSelected(int candidate, bool selected)
{
    if (candidate >= 0 && candidate < m_candidates.size())
        m_candidates[candidate].sele = selected;
}

// Walks the whole candidate list and gives each row it tries a status text and an image: 1 for
// imported with a warning, 2 for imported, 3 for refused or failed. A DbError becomes the status
// of its own row, and the loop goes on with the next one.
ImportSummary ImportRun::importRows(const Progress& progress)
{
    ImportSummary s;
    bool stopped = false;
    for (ImportCandidate& c : m_candidates) {
        // Between rows, each its own transaction: a stop leaves every row whole.
        stopped = stopped || !tell(progress, s.visited, int(m_candidates.size()));
        ++s.visited;
        // After a stop the loop runs on to count the remaining rows as cancelled, without asking
        // progress again. With 10 candidates, all selected, and a stop before the 4th, 3 rows are
        // tried, 7 are cancelled and visited ends at 10.
        if (!c.sele || stopped) {
            ++s.cancelled;
            continue;
        }
        QString outcome;
        bool warned = false;
        try {
            switch (m_kind) {
            case ImportKind::Goods:
                outcome = importGoods(c.sheetRow);
                break;
            case ImportKind::Suppliers:
                outcome = importSupplier(c.sheetRow);
                break;
            case ImportKind::Customers:
                outcome = importCustomer(c.sheetRow);
                break;
            case ImportKind::Members:
                outcome = importMember(c.sheetRow, warned);
                break;
            }
        } catch (const DbError& e) {
            outcome = QStringLiteral("导入失败,") + e.message();
        }
        c.status = outcome;
        // A text other than kImportedText counts as a failure, so the import functions must return
        // exactly that text on success. A warning text gets through because warned is tested
        // first.
        c.image = warned ? 1 : outcome == kImportedText ? 2 : 3;
        if (c.image != 3)
            ++s.imported;
    }
    try {
        mirrorCandidates();
    } catch (const DbError&) {
        // The outcomes are shown from the run; the shared table only mirrors them.
    }
    return s;
}

// Returns the status text for the row. Cells are checked and converted before the first write, so
// a refusal on their content leaves the tables untouched; the write callback then adds the goods
// and any new entries for the unit, generic name and dosage form lists.
QString ImportRun::importGoods(int row)
{
    const QString code = cell(row, QStringLiteral("g_sn")).trimmed();
    const QString nameCell = cell(row, QStringLiteral("g_name")).trimmed();
    const QString unit = cell(row, QStringLiteral("dw_name"));
    if (code.isEmpty())
        return QStringLiteral("导入失败,商品编号不能为空!");
    if (nameCell.isEmpty())
        return QStringLiteral("导入失败,商品名称不能为空!");
    if (unit.trimmed().isEmpty())
        return QStringLiteral("导入失败,单位不能为空!");
    if (!autoSn && exists(QStringLiteral("select id from jxc_goods where g_sn=? limit 1"), {code}))
        return QStringLiteral("导入失败,商品编号已经存在!");
    const QString name = fit(QStringLiteral("jxc_goods"), QStringLiteral("g_name"), nameCell, 64);

    QVariantMap values;
    auto text = [&](const char* column, const QString& value) {
        values.insert(QLatin1String(column), fit(QStringLiteral("jxc_goods"), QLatin1String(column), value));
    };
    // Prices, stock limit and shelf life: an empty cell is 0, anything else must read as a number
    // of 0 or more that a figure column holds.
    QString refusal;
    // Reads one figure cell. The first fault is kept in refusal under the column's title, and
    // later faults don't replace it; a faulty cell gives 0 so that the other columns can still be
    // read until refusal is tested below.
    auto number = [&](const char* column) -> double {
        const QVariant raw = rawCell(row, QLatin1String(column));
        bool ok = true;
        double v = 0;
        if (raw.typeId() == QMetaType::Double) {
            v = raw.toDouble();
        } else if (const QString t = ExcelSheet::cellText(raw).trimmed(); !t.isEmpty()) {
            v = t.toDouble(&ok);
        }
        QString fault;
        if (!ok || !std::isfinite(v))
            fault = QStringLiteral("必须是数字!");
        else if (roundStored(v) < 0)
            fault = QStringLiteral("不能为负数!");
        else if (!figureFits(v))
            fault = QStringLiteral("必须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("!");
        if (fault.isEmpty())
            return v;
        if (refusal.isEmpty())
            refusal = QStringLiteral("导入失败,") + mapped(QLatin1String(column)) + fault;
        return 0;
    };

    text("g_name", name);
    text("g_jm", getJm(nameCell).left(32));
    for (const char* c : {"g_tym", "g_sptm", "g_zone", "g_sccs", "g_bz", "g_yjlx", "gsp_name", "g_zczh", "g_gmp", "g_scxkz", "g_zcsb"})
        text(c, cell(row, QLatin1String(c)).trimmed());
    for (const char* c : {"gg_name", "dw_name", "color_name"})
        text(c, cell(row, QLatin1String(c)));
    values.insert(QStringLiteral("g_bzq"), roundStored(number("g_bzq")));
    // One purchase price fills the four cost columns below, g_pjjj among them, so a new goods
    // starts with its preset price as average cost.
    const double jj = roundStored(number("g_jj"));
    for (const char* c : {"g_jj", "g_scjj", "g_cbj", "g_pjjj"})
        values.insert(QLatin1String(c), jj);
    for (const char* c : {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj"})
        values.insert(QLatin1String(c), roundStored(number(c)));
    values.insert(QStringLiteral("g_zdkc"), qRound(number("g_zdkc")));
    if (!refusal.isEmpty())
        return refusal;
    values.insert(QStringLiteral("hj_name"), QStringLiteral("默认库位"));
    values.insert(QStringLiteral("g_yhlx"), QStringLiteral("不养护"));
    values.insert(QStringLiteral("g_qxlx"), QStringLiteral("无"));
    for (const char* c : {"g_jc", "g_ywm", "g_cztj", "g_zxgg"})
        values.insert(QLatin1String(c), QString());
    for (const char* c : {"g_zczrq", "g_pzwhrq", "g_gmprq"})
        values.insert(QLatin1String(c), dateIn(60));
    for (const char* c : {"g_kc", "g_cgpl", "g_xspl", "g_jy", "g_tclb", "g_tc", "g_iscf", "g_xzsl", "g_sykz", "g_isjk", "g_dwpz",
                          "g_dzjgm", "g_chk", "g_iszp", "g_zpjf", "g_clxs", "g_sy", "g_tjsp"})
        values.insert(QLatin1String(c), 0);
    values.insert(QStringLiteral("g_dzll"), 1);
    values.insert(QStringLiteral("gc_cid"), classNode);
    values.insert(QStringLiteral("gc_sn"), classSn);

    QString outcome = kImportedText;
    // Shared by both branches below, it receives the final code, either drawn or taken from the
    // sheet. It reports a taken name by changing outcome and returning before the first insert.
    auto write = [&](const QString& sn) {
        if (uniqueName && nameTaken(QStringLiteral("jxc_goods"), QStringLiteral("g_name"), name, filterStr(name))) {
            outcome = QStringLiteral("导入失败,商品名称已经存在!");
            return;
        }
        QVariantMap row = values;
        row.insert(QStringLiteral("g_sn"), sn);
        row.insert(QStringLiteral("ghs_sn"),
                   getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0 order by id limit 1")));
        insertRow(QStringLiteral("jxc_goods"), row);
        addListEntry(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"), values.value(QStringLiteral("dw_name")).toString());
        addListEntry(QStringLiteral("jxc_tym"), QStringLiteral("tym_sn"), QStringLiteral("g_tym"), values.value(QStringLiteral("g_tym")).toString());
        addListEntry(QStringLiteral("jxc_yjlx"), QStringLiteral("lx_sn"), QStringLiteral("g_yjlx"), values.value(QStringLiteral("g_yjlx")).toString());
    };
    if (autoSn) {
        saveWithNewGoodsSn(classNode, write);
    } else {
        runInTransaction([&] {
            // Another workstation may have taken the code since the check above.
            if (exists(QStringLiteral("select id from jxc_goods where g_sn=? limit 1"), {code}))
                outcome = QStringLiteral("导入失败,商品编号已经存在!");
            else
                write(fit(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), code));
        });
    }
    return outcome;
}

// Reads each field of supplierWidths, mapped or not, then tests the name and inserts under the
// code lock of ghs_sn. A name already present is refused whatever uniqueName says; that switch
// counts for goods and members.
QString ImportRun::importSupplier(int row)
{
    const QString key = cell(row, QStringLiteral("ghs_name")).trimmed();
    if (key.isEmpty())
        return QStringLiteral("导入失败,供货商名称不能为空!");
    const QString table = QStringLiteral("jxc_ghsxx");
    QVariantMap values;
    const auto& widths = supplierWidths();
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        values.insert(it.key(), fit(table, it.key(), cell(row, it.key()).trimmed(), it.value()));
    const QString name = values.value(QStringLiteral("ghs_name")).toString();
    values.insert(QStringLiteral("ghs_jm"), fit(table, QStringLiteral("ghs_jm"), filterStr2(getJm(key).left(32))));
    values.insert(QStringLiteral("u_sn"), QStringLiteral("1001"));
    for (const char* c : {"ghs_chk", "ghs_lwje", "ghs_default", "ghs_forbid", "ghs_pl"})
        values.insert(QLatin1String(c), 0);
    values.insert(QStringLiteral("gt_name"), QStringLiteral("经营企业"));
    values.insert(QStringLiteral("ghs_yyrq"), dateIn(120));
    for (const char* c : {"ghs_zlrzrq", "ghs_zlrq", "ghs_xkrq", "ghs_gsprq", "ghs_gmprq", "ghs_wtrq"})
        values.insert(QLatin1String(c), dateIn(60));
    values.insert(QStringLiteral("ghs_jyfw"), QString());
    values.insert(QStringLiteral("ghs_jyfwsn"), QString());
    const QString zone = values.value(QStringLiteral("z_name")).toString();

    QString outcome = kImportedText;
    // The outer transaction joins the supplier and its zone: if adding the zone throws, the
    // supplier is rolled back with it and importRows reports the row as failed. A refused supplier
    // adds no zone.
    runInTransaction([&] {
        saveWithNewSn(table, QStringLiteral("ghs_sn"), [&](const QString& sn) {
            if (nameTaken(table, QStringLiteral("ghs_name"), name, filterStr2(name))) {
                outcome = QStringLiteral("导入失败,供货商已经存在!");
                return;
            }
            QVariantMap r = values;
            r.insert(QStringLiteral("ghs_sn"), sn);
            insertRow(table, r);
        });
        if (outcome == kImportedText)
            addZone(fit(QStringLiteral("jxc_zone"), QStringLiteral("z_name"), zone));
    });
    return outcome;
}

QString ImportRun::importCustomer(int row)
{
    const QString key = cell(row, QStringLiteral("kh_name")).trimmed();
    if (key.isEmpty())
        return QStringLiteral("导入失败,客户名称不能为空!");
    const QString table = QStringLiteral("jxc_khxx");
    QVariantMap values;
    const auto& widths = customerWidths();
    // A column no sheet column is mapped to is left without a value.
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        if (mappedIndex(it.key()) >= 0)
            values.insert(it.key(), fit(table, it.key(), cell(row, it.key()).trimmed(), it.value()));
    const QString name = fit(table, QStringLiteral("kh_name"), key, 64);
    values.insert(QStringLiteral("kh_name"), name);
    values.insert(QStringLiteral("kh_jm"), fit(table, QStringLiteral("kh_jm"), getJm(key)));
    for (const char* c : {"kh_default", "kh_forbid", "kh_lwje"})
        values.insert(QLatin1String(c), 0);

    // Customer type 1000 is the default. A type name from the sheet, cut to 16 characters,
    // replaces it just when jxc_khtype has that name; an empty or unknown one keeps 1000 and the
    // name stored for it.
    QString ktSn = QStringLiteral("1000");
    QString ktName = getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn='1000'"));
    if (mappedIndex(QStringLiteral("kt_name")) >= 0) {
        const QString typed = cell(row, QStringLiteral("kt_name")).trimmed().left(16);
        const QString sn = typed.isEmpty() ? QString() : getSqlValue(QStringLiteral("select kt_sn from jxc_khtype where kt_name=?"), {typed});
        if (!sn.isEmpty()) {
            ktSn = sn;
            ktName = typed;
        }
    }
    values.insert(QStringLiteral("kt_sn"), ktSn);
    values.insert(QStringLiteral("kt_name"), ktName);
    const QString zone = values.value(QStringLiteral("z_name")).toString();

    QString outcome = kImportedText;
    runInTransaction([&] {
        saveWithNewSn(table, QStringLiteral("kh_sn"), [&](const QString& sn) {
            if (nameTaken(table, QStringLiteral("kh_name"), name, filterStr2(name))) {
                outcome = QStringLiteral("导入失败,客户已经存在!");
                return;
            }
            QVariantMap r = values;
            r.insert(QStringLiteral("kh_sn"), sn);
            insertRow(table, r);
        });
        if (outcome == kImportedText)
            addZone(fit(QStringLiteral("jxc_zone"), QStringLiteral("z_name"), zone));
    });
    return outcome;
}

// Delete and inserts share one transaction, so a failure keeps the former rows. Titles are cut to
// 64 characters for the table alone; m_columns keeps them whole.
void ImportRun::mirrorColumns() const
{
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_importchk"));
        for (const ImportColumn& c : m_columns)
            insertRow(QStringLiteral("jxc_importchk"), {{QStringLiteral("i_fieldid"), c.fieldId},
                                                        {QStringLiteral("i_excelfield"), c.excelField.left(64)},
                                                        {QStringLiteral("i_sele"), c.sele ? 1 : 0},
                                                        {QStringLiteral("i_image"), 0}});
    });
}

void ImportRun::mirrorCandidates() const
{
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_importdata"));
        for (const ImportCandidate& c : m_candidates)
            insertRow(QStringLiteral("jxc_importdata"), {{QStringLiteral("id_exceldata"), c.text.left(128)},
                                                         {QStringLiteral("id_sele"), c.sele ? 1 : 0},
                                                         {QStringLiteral("id_image"), c.image},
                                                         {QStringLiteral("id_status"), c.status.left(64)}});
    });
}

// The caller has to ask this before importRows, which doesn't check it. Without a card column and
// without drawn cards, the member rows would be refused one by one for their empty card numbers.
QString ImportRun::importRefusal() const
{
    if (m_kind == ImportKind::Members && !autoSn && mappedIndex(QStringLiteral("hy_bh")) < 0)
        return QStringLiteral("没有对应会员卡号的字段，不能进行导入操作！");
    return {};
}

// Returns the row's status and sets warned when the member was imported with default values. Name,
// card, figures and password are checked before the transaction begins; duplicate cards and names
// are tested inside it.
QString ImportRun::importMember(int row, bool& warned)
{
    const QString table = QStringLiteral("jxc_hyxx");
    const QString nameCell = cell(row, QStringLiteral("hy_name")).trimmed();
    if (nameCell.isEmpty())
        return QStringLiteral("导入失败,会员名称不能为空!");
    // The card is sanitised and cut before it is compared and stored, so the duplicate test sees
    // the text the table will hold. With autoSn it goes unused.
    const QString card = fit(table, QStringLiteral("hy_bh"), filterStr2(cell(row, QStringLiteral("hy_bh")).trimmed()));
    if (!autoSn && card.isEmpty())
        return QStringLiteral("导入失败,会员卡号不能为空!");

    // The last warning that applies is the one shown.
    QString warning;
    if (cell(row, QStringLiteral("hy_sr")).trimmed().isEmpty())
        warning = QStringLiteral("生日为空，将使用默认日期!");
    if (cell(row, QStringLiteral("hy_jrrq")).trimmed().isEmpty())
        warning = QStringLiteral("加入日期为空，将使用默认日期!");
    const QString sexCell = cell(row, QStringLiteral("hy_sex")).trimmed();
    if (sexCell.isEmpty())
        warning = QStringLiteral("性别为空，将使用默认性别!");

    // Figures: a cell that reads as a number counts, anything else leaves 0.
    auto number = [&](const char* column) -> double {
        const QVariant raw = rawCell(row, QLatin1String(column));
        if (raw.typeId() == QMetaType::Double)
            return raw.toDouble();
        bool ok = false;
        const double v = ExcelSheet::cellText(raw).trimmed().toDouble(&ok);
        return ok ? v : 0;
    };
    const double points = number("hy_jf");
    const double balance = number("hy_zhje");
    // Fractions are refused rather than rounded: 12 passes, 12.5 doesn't.
    if (points != std::trunc(points))
        return QStringLiteral("导入失败,会员积分必须为整数!");
    if (balance < 0)
        return QStringLiteral("导入失败,卡内金额不能为负数!");
    const QString password = cell(row, QStringLiteral("hy_mm")).trimmed();
    // A member may come without a password, which skips this check; a given one must pass
    // passwordRefusal, and its hash is what gets stored.
    if (!password.isEmpty())
        if (const QString r = passwordRefusal(password); !r.isEmpty())
            return QStringLiteral("导入失败,") + r;

    const QString name = fit(table, QStringLiteral("hy_name"), filterStr2(nameCell));
    QVariantMap values{
        {QStringLiteral("hy_name"), name},
        {QStringLiteral("hy_jm"), fit(table, QStringLiteral("hy_jm"), getJm(nameCell))},
        {QStringLiteral("hl_sn"), levelSn},
        {QStringLiteral("hh_sn"), schemeSn},
        {QStringLiteral("hy_mm"), password.isEmpty() ? QString() : hashPassword(password)},
        {QStringLiteral("hy_jf"), points},
        {QStringLiteral("hy_zhje"), balance},
        {QStringLiteral("hy_zje"), number("hy_zje")},
        {QStringLiteral("hy_status"), 1},
        {QStringLiteral("hy_sj"), 1},
        {QStringLiteral("hy_qx"), 0},
        {QStringLiteral("hy_dqrq"), QStringLiteral("2100-12-31")},
        {QStringLiteral("hy_sex"), sexCell.isEmpty() || sexCell == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女")},
        {QStringLiteral("hy_fsn"), QString()},
        {QStringLiteral("hy_qtxx"), QString()},
        {QStringLiteral("hy_note"), QString()},
    };
    const QString birthday = cell(row, QStringLiteral("hy_sr")).trimmed();
    const QString joined = cell(row, QStringLiteral("hy_jrrq")).trimmed();
    values.insert(QStringLiteral("hy_sr"), birthday.isEmpty() ? dateIn(-360) : fit(table, QStringLiteral("hy_sr"), birthday));
    values.insert(QStringLiteral("hy_jrrq"), joined.isEmpty() ? dateIn(0) : fit(table, QStringLiteral("hy_jrrq"), joined));
    for (const char* c : {"hy_dwzy", "hy_mobile", "hy_tele", "hy_email", "hy_zjlx", "hy_zjhm", "hy_address"})
        if (mappedIndex(QLatin1String(c)) >= 0)
            values.insert(QLatin1String(c), fit(table, QLatin1String(c), filterStr2(cell(row, QLatin1String(c)).trimmed())));
    for (const char* c : {"hy_ye", "hy_cs", "hy_cg", "hy_syje", "hy_xjsyje", "hy_chk"})
        values.insert(QLatin1String(c), 0);

    QString outcome = kImportedText;
    // Card and name are tested under the member codes' lock, so no other workstation takes them
    // between the test and the insert.
    auto write = [&](const QString& bh) {
        saveWithNewSn(table, QStringLiteral("hy_sn"), [&](const QString& sn) {
            if (!autoSn && exists(QStringLiteral("select id from jxc_hyxx where hy_bh=? limit 1"), {bh})) {
                outcome = QStringLiteral("导入失败,会员卡号不能重复!");
                return;
            }
            if (uniqueName && exists(QStringLiteral("select id from jxc_hyxx where hy_name=? limit 1"), {name})) {
                outcome = QStringLiteral("导入失败,会员名称已经存在!");
                return;
            }
            QVariantMap r = values;
            r.insert(QStringLiteral("hy_sn"), sn);
            r.insert(QStringLiteral("hy_bh"), bh);
            insertRow(table, r);
        });
    };
    runInTransaction([&] {
        // Both paths end in write, which draws the member code hy_sn itself, within this
        // transaction. A drawn card number comes from saveWithNewHyBh, while a sheet card is
        // passed on as prepared above.
        if (autoSn)
            saveWithNewHyBh(table, QStringLiteral("hy_bh"), write);
        else
            write(card);
    });
    // A warning replaces the success text just for a row that was inserted; a refused row keeps
    // its refusal and leaves warned false.
    if (outcome == kImportedText && !warning.isEmpty()) {
        warned = true;
        return warning;
    }
    return outcome;
}
