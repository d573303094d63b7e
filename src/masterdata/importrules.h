#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/excel.h"
#include "platform/progress.h"

// The Excel imports of goods, suppliers and customers, without their windows. One run holds the
// workbook, its column map and its candidate rows; the import works from these, so another
// operator's import emptying the shared tables jxc_importchk / jxc_importdata (which the run
// only mirrors for display) cannot change what this one imports. Every row is written in its own
// transaction: a failed row is rolled back and told in its outcome, and the rows before it stay.

enum class ImportKind { Goods, Suppliers, Customers, Members };

// One sheet column: its title, the database column it fills (empty when unmapped), the tick.
struct ImportColumn {
    int index = 0;  // position in the sheet
    QString excelField;
    QString fieldId;
    bool sele = false;
};

// One sheet row offered for import.
struct ImportCandidate {
    int sheetRow = 0;
    QString text;       // "[code]name" for goods, "[card]name" for members, the name for suppliers and customers
    bool sele = false;
    int image = 1;      // 1 waiting or imported with a warning, 2 imported, 3 failed
    QString status;     // the outcome
};

struct ImportSummary {
    int visited = 0;
    int imported = 0;
    int cancelled = 0;
    int failed() const { return visited - cancelled - imported; }
};

// "导入完毕…" with the counts, as the summary message shows them.
QString importSummaryText(const ImportSummary& summary);

// The sheet an import reads: the one named like the file without its extension.
QString importSheetName(const QString& path);

inline const QString kNotExcelText = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
inline const QString kNoDataText = QStringLiteral("模板中没有数据，不能进行导入操作！");
inline const QString kImportedText = QStringLiteral("导入成功");

class ImportRun {
public:
    explicit ImportRun(ImportKind kind);

    ImportKind kind() const { return m_kind; }
    // jxc_goods, jxc_ghsxx, jxc_khxx or jxc_hyxx: the catalogue rows of jxc_import with this table name.
    QString tableName() const;
    // The catalogue: (database column, caption) in id order.
    QList<QPair<QString, QString>> catalogue() const;

    // Reads the titles of the sheet named like the file and maps each by its caption. False when
    // the workbook or the sheet cannot be read; the map is then left as it was.
    bool openFile(const QString& path);
    QString fileName() const { return m_path; }
    const QList<ImportColumn>& columns() const { return m_columns; }
    // Unticking empties the column's database field.
    void setColumnTicked(int column, bool ticked);
    void setColumnField(int column, const QString& fieldId);

    // Goods only: the class every imported goods joins, codes drawn by class, refuse known names.
    int classNode = 0;
    QString classSn;
    bool autoSn = true;
    bool uniqueName = false;
    // Members: the level and scheme every imported member gets; autoSn draws "HY" card numbers,
    // uniqueName refuses a name a member has.
    QString levelSn, schemeSn;

    // Reads the sheet again and lists the rows that can be imported, ticked or not; returns how
    // many. False (nothing listed) when the sheet can no longer be read.
    bool buildCandidates(bool selected);
    const QList<ImportCandidate>& candidates() const { return m_candidates; }
    void setAllSelected(bool selected);
    void setSelected(int candidate, bool selected);

    // Why the import cannot start with this map (a member import drawing no card numbers needs a
    // card column), or the empty text.
    QString importRefusal() const;

    // Imports the ticked candidates, each in one transaction, and writes their outcomes. The
    // caller shows kNoDataText when there are no candidates (this returns an empty summary).
    // `progress` hears of each row; when it asks to stop, the rows not yet imported count as
    // cancelled.
    ImportSummary importRows(const Progress& progress = {});

private:
    QString mapped(const QString& fieldId) const;  // the sheet title mapped to the column
    int mappedIndex(const QString& fieldId) const;
    QString cell(int row, const QString& fieldId) const;
    QVariant rawCell(int row, const QString& fieldId) const;
    QString importGoods(int row);
    QString importSupplier(int row);
    QString importCustomer(int row);
    QString importMember(int row, bool& warned);
    void mirrorColumns() const;
    void mirrorCandidates() const;

    ImportKind m_kind;
    QString m_path;
    QList<ImportColumn> m_columns;
    QList<ImportCandidate> m_candidates;
    ExcelSheet m_sheet;  // as read when the candidates were listed
};
