#pragma once
#include <QList>
#include <QString>

#include "core/doc/dockind.h"
#include "platform/dialogkit.h"
#include <functional>

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QLabel;
class QPushButton;

// Re-dating a pending document (modidate): the number carries the date (prefix + yymmdd +
// serial), so a new date brings a new number. The dialog proposes it; the opener stores both
// with redateDocument when the dialog was saved.

// A prefix whose number follows the date, and the table and column its next serial is drawn over.
struct DatePrefix {
    QString prefix, table, column;
};
QList<DatePrefix> modiDatePrefixes();

// The number a document numbered `number` takes on `date` ("yyyy-MM-dd"): the next serial of that
// day for a prefix of the table, the number unchanged for any other prefix (the plan's "CP").
QString modiDateNumber(const QString& number, const QString& date);

// Where a pending document of a prefix no kind describes yet keeps its header (with the date and
// status columns) and its lines.
struct DatedDocument {
    QString prefix, header, dateColumn, lines, status;
};
// Nothing for a prefix no document window re-dates.
const DatedDocument* datedDocument(const QString& prefix);

// Moves a pending document's header and all its lines to the number and date shown by the
// dialog, in one transaction under the lock of the numbers of that prefix and day; a number some
// other workstation took meanwhile is drawn again. Returns the number stored. Throws DbError,
// changing nothing, when the document is no longer pending or its prefix is unknown.
QString redateDocument(const QString& oldNumber, const QString& shownNumber, const QString& date);

class TF_ModiDate : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_ModiDate(QWidget* parent = nullptr);

    // The opener's document, set without drawing a number.
    void setDocument(const QString& number, const QString& date);
    // The operator picked another date: the number becomes the next of that day.
    void dateCgChange();
    // "保存(F5)": saved, closes.
    void btnSaveClick();
    QString number() const;
    QString date() const;

    // Whether 保存(F5) closed the dialog since the document was set; what the opener asks after.
    bool saved() const { return m_saved; }

    QLabel* gldjh;
    QDateEdit* dateCg;
    QPushButton *btnSave, *btnExit;

private:
    bool m_saved = false;
};

// The header change of a pending document of a kind: its date and with it its number, the
// partner, the warehouse, freight, packing and invoice. Amounts and lines stay as they are.
struct DocDateSetup {
    DocKind kind;
    // date, warehouse name, partner name, freight, packing, who pays, invoice number and amount
    QString selectSql;
    QString warehouse, partner;                   // "进货仓库：", "供货商名称："
    QString partnerWhere;                         // the partners offered: "where ghs_forbid=0"
    bool partnerFirst = false;                    // the partner row before the warehouse row
    // Checks before storing (the goods in the new warehouse), asking on `parent`; false stops.
    std::function<bool(const QString& oldNumber, const DocHeaderChange& change, QWidget* parent)> precheck;
    // Stores the change and returns the number stored.
    std::function<QString(const QString& oldNumber, const QString& shownNumber, const DocHeaderChange& change)> store;
};

class TF_ModiDateHeader : public KeyedDialog {
    Q_OBJECT
public:
    TF_ModiDateHeader(const DocDateSetup& setup, QWidget* parent = nullptr);

    // Fills the dialog from the pending document and remembers its number.
    void setDocument(const QString& number);
    // Another date: a number of the kind's prefix becomes the next of that day.
    void dateChange();
    // Stores the change; true when stored (the dialog then closes).
    bool btnSaveClick();

    QString oldNumber;
    QLabel* gldjh;
    QDateEdit* dateDoc;
    QComboBox *comCk, *comPartner;
    CurrencyEdit *tyf, *tbzf, *tfpje;
    QCheckBox* chkWf;
    QLineEdit* tfpno;
    QPushButton *btnSave, *btnExit;

private:
    DocDateSetup m_setup;
    QList<QWidget*> m_freight, m_invoice;
};
