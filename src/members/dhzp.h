#pragma once
#include <QSqlQueryModel>

#include "members/dhzprules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// "兑换赠品": a member's (or a walk-in customer's) gifts out of one warehouse for points. In both
// programs; the registry hands in the selected member's card, the others none.
class TF_Dhzp : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Dhzp(QWidget* parent = nullptr);
    // Each opening: a new number, the member of `card` loaded when given, the operator's lines.
    void startOn(const QString& card = {});
    bool loadMember();
    void setWalkIn(bool on);
    // The picker over the active gifts in stock in the chosen warehouse, filtered by the name box.
    void openPicker();
    void filterPicker();
    // Enter in the name box: the picker over what was typed, its first gift focused.
    void pickByName();
    // Takes the picker's focused gift as a line (one more unit when it is a line already).
    bool takeGift();
    void deleteLine();
    // The quantity panel's "确定" for the focused line.
    bool setQuantity(const QString& quantity);
    GiftOutcome btnOkClick();
    void reject() override;
    QString djh() const { return m_djh; }
    // The mark its lines carry (tilllines.h).
    int mark() const { return m_mark; }
    QString warehouse() const;

    QLabel* lblDjh = nullptr;
    QLineEdit* tCard = nullptr;
    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblLevel = nullptr;
    QLabel* lblPoints = nullptr;
    QCheckBox* chkWalkIn = nullptr;
    QLineEdit* tName = nullptr;
    QComboBox* comCk = nullptr;
    DataGrid* grid = nullptr;
    QWidget* picker = nullptr;
    DataGrid* gridPicker = nullptr;
    QWidget* quantityPanel = nullptr;
    QLabel* lblQtyName = nullptr;
    QLabel* lblQtyOld = nullptr;
    QLineEdit* tQty = nullptr;
    QSqlQueryModel Q_Lines;
    QSqlQueryModel Q_Gifts;

private:
    void refreshLines();
    GiftCustomer customer() const;
    qint64 currentLine() const;

    QString m_djh;
    int m_mark = 0;
};
