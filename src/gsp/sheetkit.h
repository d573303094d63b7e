#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "gsp/gspui.h"
#include "platform/dialogkit.h"
#include "platform/report/report.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The sheet kit: an approval form kept as one row of its own table, about one record (a goods, a
// supplier), with signatures given in order. Each step is signed by a holder of its right, only
// after the step before it, and is locked once signed; the row's status counts the signed steps.
// A sheet is described once (SheetKind); the rules below and the window (SheetDialog) read it.

// Values of a sheet by column: texts as typed, dates "yyyy-MM-dd", people as shown, money as
// numbers, ticks as bools.
using SheetValues = QVariantMap;

// How a field shows. Text, Date, Person and Money are edited; Combo picks from a table; Label,
// Card, CardNumber (a whole number) and CardDate show the record without letting it change.
enum class SheetShow { Text, Date, Person, Money, Combo, Label, Card, CardNumber, CardDate };

// Where a field is stored: the sheet's row, or the record it is about.
enum class SheetSource { Sheet, Record };

struct SheetField {
    QString column;
    QString label;                       // caption before the box
    SheetShow show = SheetShow::Text;
    SheetSource source = SheetSource::Sheet;
    int group = 0;                       // index in SheetKind::groups
    int row = 0, pair = 0, span = 1;     // place in the group's grid of label/box pairs
    QString defaultText;                 // a new sheet's value; for dates "+N" months from today
    QString objectName;                  // the box's name when not the column
    QString button;                      // name of a "..." button beside it that opens the record panel
    QString suffix;                      // a caption after the box
    QString fromRecord;                  // the record column a newly chosen record copies in
    bool writtenBack = false;            // a record field the save writes back
    QString comboTable, comboColumn;     // a Combo's choices
};

// One signature, in signing order.
struct SheetSignature {
    QString name;                        // the step in refusals: "质量部审批"
    QString caption;                     // before the opinion box
    QString opinion, tick, person, date; // columns; tick empty when the step has no agree box
    QString tickBox, personBox, dateBox; // object names of the boxes
    QString personCaption, dateCaption;
    QString defaultOpinion;
    QString rightGroup;                  // the right that may sign it (checkRight); none when
    int rightPosition = 0;               // the position is 0
};

// A group of label/box pairs on the form; an empty caption is a plain frame.
struct SheetGroup {
    QString caption;
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;  // place among the groups
    int pairs = 2;                                    // pairs a row
};

// The panel of records that may get a sheet, floating under the record's name box.
struct SheetPanel {
    CandidatePanel::Names names;
    QString caption, placeholder;
    QStringList captions;                // of the shown columns
    int keyColumn = 0;
    std::function<QString(const QString& key, QVariantList* params)> sql;
};

struct SheetKind {
    // ---- the rows ----
    QString table;             // jxc_goodssp
    QString key;               // the record's key in both tables: g_sn
    QString prefix;            // of the sheet numbers: GS
    QString dateColumn;        // gs_rq
    QString statusColumn;      // signed steps so far
    QString recordTable;       // jxc_goods
    QString flagColumn;        // the record's approval: g_chk
    QString noRecord;          // refusal when no record is chosen
    QList<SheetField> fields;
    QList<SheetSignature> signatures;
    // Agree boxes whose ticks together approve the record (all of them, in the row).
    QStringList approvingTicks;
    // Columns every save stores whatever was typed.
    std::function<void(QVariantMap& row)> fixedColumns;
    // Inside the save's transaction once the record's row is held: checks and writes the record
    // back; the refusal, or empty.
    std::function<QString(const QString& key, const SheetValues& values)> writeBack;
    // Record columns the printed sheet shows beside the sheet's own.
    QStringList printColumns;

    // ---- the window ----
    QString objectName, windowTitle, title;
    QString signaturesCaption;
    QList<SheetGroup> groups;
    int signaturesRow = 0;     // the signatures' row among the groups, across all columns
    int signaturesColSpan = 1;
    bool framed = false;       // groups inside one frame (the signatures below it)
    bool signButtons = false;  // a 签字 button ending each signature's row
    SheetPanel panel;
};

struct SheetSaved {
    QString refusal;  // shown to the operator; nothing was written
    QString djh;      // the number the sheet carries now
};

// ---- Rules ----

// A new sheet's values for today: number drawn for today, the maker, the defaults; people left
// empty (the window shows its first staff entry) and every agree box ticked.
SheetValues newSheet(const SheetKind& kind);
// The stored sheet of the record (the first when old data holds several), dates readable, ticks
// as bools and "status" the signed steps; nothing when it has none.
std::optional<SheetValues> loadSheet(const SheetKind& kind, const QString& key);
// The record as the sheet shows it; empty when it is gone.
QVariantMap loadRecord(const SheetKind& kind, const QString& key);
// Whether the agree boxes that approve are all ticked.
bool sheetApproves(const SheetKind& kind, const SheetValues& values);

// Saves the record's sheet: updates its sheet when it has one, else adds one; the signed steps
// keep what they were signed with. A new sheet, or one whose date changed, takes the shown
// number while nobody holds it, else the next of its date. Sets the record's approval flag; the
// saver becomes the maker. One transaction; database failures throw DbError.
SheetSaved saveSheet(const SheetKind& kind, const QString& key, const SheetValues& values);
// Deletes every sheet of the record and withdraws its approval.
void deleteSheet(const SheetKind& kind, const QString& key);

// Signs step `step` (from 0) of the record's sheet as the logged-in operator, today, with the
// opinion and, when the step has an agree box, `agree`. Refused without the step's right, before
// the steps ahead of it are signed, or once it is signed; two workstations signing the same
// step at once: one signs, the other is refused. The approval flag follows the ticks.
SheetSaved signSheet(const SheetKind& kind, const QString& key, int step, const QString& opinion, bool agree);
// The one statement that signs: sets the step's columns and moves the status from `step` to
// `step + 1`, only while it is `step`. Its values are appended to `params`.
QString signStatement(const SheetKind& kind, const QString& key, int step, const QString& opinion, bool agree,
                      QVariantList* params);

// The printed sheet: the sheet joined with its record, one row of named columns, each agree box
// also as "同意"/"不同意" in <column>_text.
ReportData sheetPrintData(const SheetKind& kind, const QString& djh);

// ---- The window ----

// The form of a sheet: header (number, maker, date), the groups of fields, the signatures one a
// row, 确定(F5)/取消(Esc), and the panel of records that may get a sheet.
class SheetDialog : public KeyedDialog {
    Q_OBJECT
public:
    SheetDialog(const SheetKind& kind, QWidget* parent);

    // Every showing: a new sheet (empty key) or the sheet of the record.
    void activate(const QString& key = {});
    // Takes the record: its fields, and its sheet when it has one.
    void chooseRecord(const QString& key);
    // The panel, its list filtered by the text as typed.
    void showPanel();
    void loadCandidates(const QString& text);
    void takeCandidate();
    // Saves; false when refused (told) or failed, and the dialog stays open.
    bool btnOKClick();
    // Signs a step with what its row shows; false when refused (told) or failed.
    bool signStep(int step);
    // The sheet date was changed by the operator: a new number for that date.
    void dateChanged();

    QString recordKey() const { return m_key; }
    SheetValues values() const;

    const SheetKind& kind;
    QLabel* gldjh;
    QLabel* aname;
    QDateEdit* sheetDate;
    QMap<QString, QLineEdit*> texts;     // edited texts by column
    QMap<QString, QDateEdit*> dates;
    QMap<QString, QComboBox*> people;
    QMap<QString, QCheckBox*> ticks;
    QMap<QString, QDoubleSpinBox*> money;
    QMap<QString, QComboBox*> combos;
    QMap<QString, QLabel*> labels;
    QMap<QString, QLineEdit*> card;      // read-only record columns
    QMap<QString, QDateEdit*> cardDates;
    QMap<QString, QPushButton*> buttons; // "..." by object name
    QLineEdit* nameBox = nullptr;        // the box the panel floats under
    QPushButton* btnOK;
    QPushButton* btnCancel;
    CandidatePanel* panel;
    QLineEdit* panelSearch;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QWidget* makeFieldBox(QWidget* parent, const SheetField& f);
    void showSheet(const SheetValues& sheet, bool isNew);
    void showRecord(const QVariantMap& record);
    void lockSigned(int status);

    QString m_key;
    bool m_onStoredSheet = false;
};
