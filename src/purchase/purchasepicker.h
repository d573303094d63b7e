#pragma once
#include "core/doc/basketpicker.h"

class QBoxLayout;
class QCheckBox;

// What the goods pickers of purchase receipts and of plans and orders share: the goods lists'
// and basket's columns, the boxes narrowing the lists to the supplier's or the warehouse's goods,
// the opening with both boxes cleared, the basket read. A member lays out its lists and builds them.
class PurchasePicker : public BasketPicker {
    Q_OBJECT
public:
    void FormActivate() override;
    // The list kind last loaded: "1" all goods, "2" by warehouse, "3" by supplier.
    QString listKind() const { return m_mode; }

    QCheckBox *chkGhs = nullptr, *chkCk = nullptr;

protected:
    explicit PurchasePicker(QWidget* parent);

    static const QList<GridColumn>& goodsColumns();
    static QList<GridColumn> goods2Columns();
    static const QList<GridColumn>& basketColumns();
    // The two boxes after the search, made here so the focus reaches them after the search box;
    // their clicks rebuild the lists.
    void addListBoxes(QBoxLayout* row);
    void openBasket() override;

    QString m_mode = QStringLiteral("1");
};
