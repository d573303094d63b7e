#pragma once
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

#include "core/doc/handoffdialog.h"
#include "purchase/purchaserules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;

// What the line editors of receipts and returns share: the figures of one line as the operator
// types them (price, quantity, tax rate, price with tax, and where the kind has them discount and
// total), the price of a unit, reading the edited row, and writing to the row the opener named
// (`modeFlag`: a line of the document, a new or an existing basket row). Each kind lays out its
// own fields and decides what OK checks.
class PurchaseLineEditor : public HandOffDialog {
    Q_OBJECT
public:
    explicit PurchaseLineEditor(QWidget* parent = nullptr);

    const LineCalc& calc() const { return m_calc; }

    void typePrice(double p);
    void typeQuantity(double q);
    void typeTaxRate(double t);
    void typeTaxPrice(double pt);

    QComboBox* comDw = nullptr;
    QLabel* ldw = nullptr;
    CurrencyEdit *tdj = nullptr, *tsl = nullptr, *ttaxdj = nullptr, *tzje = nullptr;
    QLineEdit *tdzl = nullptr, *ttax = nullptr, *tph = nullptr, *tmjph = nullptr;

protected:
    // The price of the unit at `index` of the unit list (0 the goods' own), by csCgdj.
    double unitPrice(int index) const;
    // Shows the figures, leaving alone the field being typed in.
    void showFigures(QWidget* typing = nullptr);
    // Connects the figure fields to the typing methods.
    void connectFigures();

    // The row being edited (document line or basket row, by `modeFlag`): its figures into the
    // calculation, batch fields and unit into the fields. Batch expiry and production date are
    // handed back for the kind to show.
    struct EditedRow {
        bool found = false;
        QString yxq, scrq;
    };
    EditedRow loadEditedRow(const QString& lineTable, const QString& linePrefix);

    // Writes the values where the opener asked: a document line through `writeLine`, else the basket.
    void writeTarget(const LineValues& v, const std::function<void(qint64 id, const QString& gSn, const LineValues& v)>& writeLine);

    LineCalc m_calc;
};
