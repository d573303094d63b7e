#pragma once
#include <QSqlQueryModel>
#include <functional>
#include <memory>

#include "members/dhzprules.h"
#include "platform/dialogkit.h"

class DataGrid;
class FieldDialog;
class QDateEdit;
class QLineEdit;
class QPushButton;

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

// "增加赠品信息" and "修改赠品信息": the item's code, name, quantity and points in one form; a
// refusal keeps what was typed. A restocked item keeps its code, name and quantity.
class TF_Zpgl2_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl2_Sele(QWidget* parent = nullptr);
    // A new item (`oldSn` empty) or the stored item of that code.
    void startOn(const QString& oldSn = {});
    bool btnOkClick();
    // The code saved under by the last confirm; empty until one went through.
    QString savedSn() const { return m_savedSn; }

    QLineEdit* tSn = nullptr;
    QLineEdit* tName = nullptr;
    QLineEdit* tQuantity = nullptr;
    QLineEdit* tPoints = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QString m_oldSn, m_savedSn;
};

// "赠品管理" of the giveaway items: the items, and the movements of the focused one.
class TF_Zpgl2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl2(QWidget* parent = nullptr);
    ~TF_Zpgl2() override;
    void FormActivate();
    void searchItems();
    // Restocks within the dates, then redemption lines and till handouts of the item.
    void searchMovements();
    QString currentSn() const;
    bool selectItem(const QString& sn);

    void addClick();
    void modifyClick();
    void restockClick();
    void deleteClick();

    TF_Zpgl2_Sele& itemDialog();
    FieldDialog& restockDialog();
    // How the window shows its dialogs; tests answer them in place.
    std::function<int(QDialog&)> runModal;

    QLineEdit* tKey = nullptr;
    QPushButton *btnSearch = nullptr, *btnAdd = nullptr, *btnModi = nullptr, *btnRestock = nullptr, *btnDelete = nullptr,
                *btnExit = nullptr, *btnMoves = nullptr;
    DataGrid* grid = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    DataGrid* gridMoves = nullptr;
    QSqlQueryModel Q_Items;
    QSqlQueryModel Q_Moves;

protected:
    // Each opening starts afresh: this month's movements, the key emptied, the items searched.
    void showEvent(QShowEvent* event) override;

private:
    void editItem(const QString& sn);
    void guarded(const std::function<void()>& step);

    std::unique_ptr<TF_Zpgl2_Sele> m_item;
    std::unique_ptr<FieldDialog> m_restock;
};
