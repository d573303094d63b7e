#pragma once
#include <QFlags>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/doc/handoffdialog.h"
#include "core/doc/linecalc.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// The figures a kind's line keeps; each kind has its own few.
enum class LineFigure {
    Quantity = 0x1,
    Price = 0x2,
    Discount = 0x4,
    Tax = 0x8,    // rate and price with tax
    Total = 0x10,
    Batch = 0x20,  // batch, sterilisation batch, expiry, production date
    Unit = 0x40,   // the unit, whose factor converts to base units
};
Q_DECLARE_FLAGS(LineFigures, LineFigure)
Q_DECLARE_OPERATORS_FOR_FLAGS(LineFigures)

// One line's figures as its row keeps them: a document line or a basket row.
struct LineRow {
    bool found = false;
    QString unit;
    double quantity = 0, price = 0, discount = 1, tax = 0, taxPrice = 0, total = 0;
    QString ph, mjph, yxq, scrq;
    // The kind's own columns (`LineColumns::extra`), in their order.
    QVariantList extra;
};

// Where a kind keeps its lines: the document's line table and the basket, the figures' column
// prefixes there ("jh" for jh_sl, jh_dj … and "ts" in the basket), which figures it has, and
// columns of its own read beside them (line column and basket column in pairs).
struct LineColumns {
    QString lineTable, linePrefix;
    QString basketTable = QStringLiteral("jxc_tempspxf2"), basketPrefix = QStringLiteral("ts");
    LineFigures figures;
    QList<std::pair<QString, QString>> extra;
};

// The fields a kind types its figures in, each null where the kind has none; a currency edit
// shows its value in the kind's digits, a plain one the rate as typed.
struct FigureFields {
    QLineEdit *price = nullptr, *quantity = nullptr, *discount = nullptr, *tax = nullptr, *taxPrice = nullptr, *total = nullptr;
};

// One goods field shown above an editor's figures: its caption, the label that shows it and the
// jxc_goods column it shows (empty where the editor fills it itself, as with the stock).
struct GoodsCardField {
    QString caption;
    QLabel** label;
    QString column;
};

// How a kind writes a line: into a document line (the pending document's number, empty for the
// entry) or into a basket row (0: a new one).
struct LineWrites {
    std::function<void(qint64 id, const QString& pendingNumber)> line;
    std::function<void(qint64 id)> basket;
};

// What the line editors of every document kind share. An editor is opened one way, `edit`, on
// the hand-off that names where the line lives (`target`: a line of the entry or of a pending
// document, a new or an existing basket row), its goods and row and the document; it fills itself
// from the row, the operator types the line's figures, and OK writes them where the opener said.
class QBoxLayout;
class QPushButton;

class LineEditor : public HandOffDialog {
    Q_OBJECT
public:
    explicit LineEditor(QWidget* parent = nullptr);

    // How the editor and the dialogs it opens are shown; the opener hands its own, tests replace it.
    std::function<int(QDialog&)> runModal;

    // The one way in: fills the editor for the hand-off and shows it; true when the line was written.
    bool edit(const HandOff& h);

    // The line is a basket row (new or not), a new one, a line of a pending document.
    bool toBasket() const;
    bool newRow() const { return handOff.target == LineTarget::NewBasketRow; }
    QString pendingNumber() const;

    // The unit chooser; null where the kind shows none.
    QComboBox* comDw = nullptr;

    // The figures as typed, for kinds that type them in `FigureFields`: each what the operator
    // changed, the others following (`LineCalc`).
    const LineCalc& calc() const { return m_calc; }
    void typePrice(double p);
    void typeQuantity(double q);
    void typeTaxRate(double t);
    void typeTaxPrice(double pt);
    void typeDiscount(double d);
    void typeTotal(double z, bool discounts);

protected:
    // The row being edited, from the document's lines or the basket by `target`; numbers that
    // are null read as 0, a null discount as 1.
    LineRow readEditedRow(const LineColumns& columns) const;
    // Values of the goods for the unit at `index` of `comDw` (0 or none: the goods' own unit from
    // jxc_goods, else its row of jxc_goodsdw); empty when there is none.
    QVariantList unitValues(const QString& columns, int index) const;
    // The first of them as a number, 0 when there is none.
    double unitValue(const QString& column, int index) const;
    // Base units in one `unit` with extra units on (csFzdw), else 1.
    double unitFactor(const QString& unit) const;
    // Selects `unit` in `comDw`, the first unit when it is not listed.
    void selectUnit(const QString& unit);
    // The row's figures into the calculation.
    void takeFigures(const LineRow& row);
    // The kind's figure fields: typing in them changes the figures.
    void bindFigures(const FigureFields& fields);
    // Shows the figures, leaving alone the field being typed in.
    void showFigures(QLineEdit* typing = nullptr);
    // Writes where the opener asked, through the kind's writers; `edit` then reports it written.
    // A row read through `readEditedRow` and confirmed with every field as the editor showed it
    // is left as it was read: nothing is written and `edit` reports nothing written.
    void writeWhereAsked(const LineWrites& writes);
    // "确定(F5)" of a kind that only refuses: the kind's `refusal` (empty: none) told under
    // "系统提示", or the line written where asked and the editor closed; a database failure is
    // told and keeps the editor open. True when written.
    bool writeUnlessRefused(const std::function<QString()>& refusal, const LineWrites& writes);
    // "确定(F5)" and "退出(Esc)" right-aligned under the editor: OK runs `save`, Exit leaves, and
    // Enter moves to the next field instead of confirming.
    void addOkExitRow(QBoxLayout* outer, QPushButton*& ok, QPushButton*& exit, const std::function<void()>& save);
    // Makes the goods' labels and lays them out two to a row under their captions.
    QGridLayout* layOutGoodsCard(QWidget* parent, const QList<GoodsCardField>& fields);
    // Shows the goods' columns in its card, blank when there is no such goods, and returns the
    // values of `more` from the same row (null ones when there is none).
    QVariantList showGoodsCard(const QString& gSn, const QStringList& more = {});

    LineCalc m_calc;

private:
    // The figures and what the editor's own fields hold, in their order: what tells a confirm that
    // changed nothing.
    QStringList fieldsState() const;

    FigureFields m_fields;
    QList<GoodsCardField> m_card;
    bool m_written = false;
    // Set when the editor filled itself from the row, with its fields as then shown.
    mutable bool m_readRow = false;
    QStringList m_shown;
};
