#pragma once
#include <QSqlQueryModel>

#include "members/dhzprules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLineEdit;

// Giveaway items that are not goods: their own codes, stock and points price, and restocks.

struct GiftItemForm {
    QString sn, name, quantity, points;
};
// Adds (`oldSn` empty) or changes an item. Once an item has restocks its code, name and quantity
// stay as they are.
GiftOutcome saveGiftItem(const QString& oldSn, const GiftItemForm& form);
// A restock of a quantity not below 0 (0 is recorded too), raising the item's stock.
GiftOutcome restockGiftItem(const QString& sn, const QString& quantity);
GiftOutcome deleteGiftItem(const QString& sn);

// "赠品管理" of the giveaway items: the items, and the movements of the focused one.
class TF_Zpgl2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl2(QWidget* parent = nullptr);
    void FormActivate();
    void searchItems();
    // Restocks within the dates, then redemption lines and till handouts of the item.
    void searchMovements();

    QLineEdit* tKey = nullptr;
    DataGrid* grid = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    DataGrid* gridMoves = nullptr;
    QSqlQueryModel Q_Items;
    QSqlQueryModel Q_Moves;

private:
    QString currentSn() const;
    void editItem(bool add);
    void restockClick();
    void deleteClick();
};
