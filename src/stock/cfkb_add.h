#pragma once
#include "core/doc/basketpicker.h"

class CfkbLineEditor;
class QComboBox;

// "增加商品(拆分商品)" (TF_Cfkb_Add) and "增加商品(捆绑商品)" (TF_Cfkb_Add2): a split's results
// from every enabled goods, a bundle's components from the goods with a stock row in the chosen
// "出库仓库："; never the document's header goods (the hand-off's goods). The basket goes into
// the entry or the pending document on "确定(F5)"; a split's results at the split's quantity.
class CfkbPicker : public BasketPicker {
    Q_OBJECT
public:
    CfkbPicker(bool split, QWidget* parent);

    // The split's quantity, which every result line takes × the source's factor.
    double splitQuantity = 1;

    void FormActivate() override;
    void buildLists() override;
    CfkbLineEditor* editor();

    QComboBox* comCk = nullptr;  // bundle only: "出库仓库："

protected:
    LineEditor* lineEditor() override;
    void describeNewLine(HandOff& h) const override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    const DocKind& kind() const;
    QString warehouse() const;
    bool m_split;
    CfkbLineEditor* m_editor = nullptr;
    QString m_leaveOut;
};

class TF_Cfkb_Add : public CfkbPicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add(QWidget* parent = nullptr) : CfkbPicker(true, parent) {}
};

class TF_Cfkb_Add2 : public CfkbPicker {
    Q_OBJECT
public:
    explicit TF_Cfkb_Add2(QWidget* parent = nullptr) : CfkbPicker(false, parent) {}
};
