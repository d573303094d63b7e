#pragma once
#include <functional>

#include <vector>

#include "core/doc/docquery.h"
#include "core/doc/docwindow.h"
#include "gsp/qualityrules.h"
#include "platform/report/listreport.h"

class BasketPicker;
class LineEditor;
class QualityRegisterWindow;
class TF_Bhgdj_Import;

// A box of the form under a quality register's grid: a text, a signer's staff combo, a date, or
// a total of the entry's lines. A text, signer or date is saved into its header column and
// printed as its variable, from the header of a saved register or from the box on the entry.
struct RegisterFormBox {
    enum class Kind { Text, Staff, Date, QuantityTotal, AmountTotal };
    Kind kind;
    const char* name;   // the object name, and the key of its value
    const char* field;  // the header column; for a total the entry column it sums
    const char* print;  // the print variable; null for a total
    QString caption;
    int row = 0, column = 0, span = 1;
    int length = 200;  // a text's longest
};

// A print variable besides the form's: a column of the printed register's header (`a`, with its
// joins in `printFrom`), or for the entry "@date", "@warehouse" or "@warehouse2".
struct RegisterPrintValue {
    const char* variable;
    const char* column;
    const char* form;
};

// What one quality register's window is (the unqualified-drug and the destruction register):
// its rules (which name its pending and approved tabs), its entry, the lists of its pending and
// approved registers, the form under the grid, its picker and line editor and its print. The
// windows differ only here. A kind with a partner (the supplier) shows it on the entry and lists
// it as ghs_name and ghs_sn; one without finds its pending lines by number.
struct QualityRegisterKind {
    const QualityRules& (*rules)();
    const char* objectName;
    QString title;  // the window's and its entry tab's
    // The entry: its warehouse, second warehouse (none: empty) and date captions, its grid's own
    // columns between the goods (g_sn, g_name, dw_name, gg_name, g_yjlx) and the batch (t_ph,
    // t_scrq, t_yxq, t_mjph, g_sccs, g_tym, id), and its lines in that order (the number and the
    // operator are asked for).
    QString warehouseCaption, secondWarehouseCaption, dateCaption;
    QList<GridColumn> entryColumns;
    QString entryLines;
    // The pending registers: the list and its lines (both ending in id, the lines then g_sn).
    QList<GridColumn> pendingColumns, pendingLineColumns;
    QString pendingLinesSql;
    QString pendingTitle;  // of the printed and exported list
    // The printed lists' columns after the number and date (the detail's after the number, date,
    // supplier, goods and figures).
    std::vector<ListReportColumn> pendingPrint;
    // The approved registers of a period, one register's lines under them, and every line.
    QList<GridColumn> documentColumns, documentLineColumns, detailColumns;
    QString documentLines;  // one register's lines (`a`); the number is asked for
    QString documentsTitle, detailTitle;
    std::function<std::vector<ListReportColumn>()> documentsPrint, detailPrint;
    // Boxes in the order they are made (the tab order); each stands where it says.
    QList<RegisterFormBox> form;
    // The only warehouse the second warehouse box offers; empty where there is no second box.
    QString secondWarehouse;
    // "从草稿导入": the acceptance drafts of the entry's supplier and warehouse into the entry.
    bool importsDrafts = false;
    std::function<BasketPicker*(QWidget*)> picker;
    std::function<LineEditor*(QWidget*)> editor;
    // The print: the header with its joins, the values besides the form's and the lines. A kind
    // with a supplier prints it as ghsName, ghsLxr, ghsTele and ghsAddress.
    QString printFrom;
    QList<RegisterPrintValue> printValues;
    std::function<QString(const QString& number, QVariantList* params)> printLines;
};

class QualityRegisterWindow : public DocWindow {
    Q_OBJECT
public:
    // The kind is described afresh for every window: its lists read the digits of the day.
    QualityRegisterWindow(QualityRegisterKind description, QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& djh, const QString& flag) override;

    // A form box's value: a text as typed, a signer's name, a date as yyyy-MM-dd.
    QString formValue(const char* name) const;
    QString warehouseSn() const;
    QString secondWarehouseSn() const;
    QString date() const;
    // The header as the entry's head and form give it.
    RegisterHeader header() const;

    // "从草稿导入": the chosen drafts' lines into the entry; returns where they went.
    QString importDrafts(const QStringList& drafts);
    // The draft chooser on the entry's supplier and source warehouse.
    void btnImportClick();
    QPushButton* btnImport = nullptr;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    // Totals follow the lines.
    void setEntryButtons(bool hasLines) override;

    template <class T>
    T* box(const char* name) const
    {
        return findChild<T*>(QLatin1String(name));
    }

private:
    QString printedFormValue(const char* form) const;

    const QualityRegisterKind m_register;
    QList<GridColumn> m_entryGrid;
    BasketPicker* m_picker = nullptr;
    LineEditor* m_editor = nullptr;
    TF_Bhgdj_Import* m_import = nullptr;
};
