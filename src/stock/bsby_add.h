#pragma once
#include "core/doc/basketpicker.h"

class TF_Bsby_Sele;

// "增加商品(商品报损)" / "增加商品(商品报溢)": the goods with a stock row in the document's
// warehouse, collected with quantity, batch and note in the operator's basket and on "确定(F5)"
// moved into the lines at the goods' preset purchase price. The kind is the hand-off's number's.
class TF_Bsby_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Bsby_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Bsby_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    // One of the batch with stock that expires first.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Bsby_Sele* m_editor = nullptr;
};
