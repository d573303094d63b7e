#pragma once
#include <functional>

#include <vector>

#include "core/doc/docquery.h"
#include "core/doc/docwindow.h"
#include "platform/report/listreport.h"

class BasketPicker;
class LineEditor;
class QualityRegisterWindow;
class TF_Bhgdj_Import;

// A box of the form under a quality register's grid: a text, a signer's staff combo, a date, or
// a total of the entry's lines.
struct RegisterFormBox {
    enum class Kind { Text, Staff, Date, QuantityTotal, AmountTotal };
    Kind kind;
    const char* name;  // the object name, and the key of its value
    QString caption;
    int row = 0, column = 0, span = 1;
    int length = 200;             // a text's longest
    const char* total = nullptr;  // the entry column a total sums
};

// A print variable: a column of the printed register's header (`a`, with its joins in
// `printFrom`), or for the entry the form's value (a box's name, "@date", "@warehouse" or
// "@warehouse2").
struct RegisterPrintValue {
    const char* variable;
    const char* column;
    const char* form;
};

// A select of registers dated from..to (whole days) whose number holds the key; its parameters
// are appended to `params`.
using RegisterPeriodSql = QString (*)(const QString& from, const QString& to, const QString& key, QVariantList* params);

// What one quality register's window is (the unqualified-drug and the destruction register):
// its entry as the document window kit takes it, the lists of its pending and approved
// registers, the form under the grid, its picker and line editor, its save and its print. The
// windows differ only here. A kind with a partner (the supplier) shows it on the entry and lists
// it as ghs_name and ghs_sn; one without finds its pending lines by number.
struct QualityRegisterKind {
    const DocKind& (*kind)();
    const char* objectName;
    QString title, entryCaption, pendingCaption, queryCaption;
    EntryTabSetup entry;
    // The pending registers: what pending means, the list and its lines (both ending in id, the
    // lines then g_sn), the list's select by key and what recomputes a register's totals.
    QString pendingNote;
    QList<GridColumn> pendingColumns, pendingLineColumns;
    const char* pendingWarehouse;  // the list's column of the source warehouse
    QString pendingLinesSql;
    QString (*pendingList)(const QString& key, QVariantList* params);
    void (*recompute)(const QString& number);
    QString pendingTitle;  // of the printed and exported list
    std::vector<ListReportColumn> pendingPrint;
    // The approved registers of a period, one register's lines under them, and every line.
    int unapproveDigit = 0;
    QList<GridColumn> documentColumns, documentLineColumns, detailColumns;
    RegisterPeriodSql documents, detail;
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
    std::function<QString(const QualityRegisterWindow&)> saveRefusal;
    std::function<void(const QualityRegisterWindow&)> save;
    QString printTemplate, printFrom;
    QList<RegisterPrintValue> printValues;
    bool printsSupplier = false;  // the header's supplier (ghs_sn) as ghsName, ghsLxr, ghsTele, ghsAddress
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
    BasketPicker* m_picker = nullptr;
    LineEditor* m_editor = nullptr;
    TF_Bhgdj_Import* m_import = nullptr;
};
