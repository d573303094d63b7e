#pragma once
#include "core/doc/basketpicker.h"

class QCheckBox;
class TF_Cgjs_Sele;

// "增加商品(药品拒收)": the goods picker of drug rejection notes. It lists the usable goods, or with
// "只显示当前供货商的商品信息" those on approved notes of the note's supplier, gathers the chosen
// ones in the operator's basket through the note's line editor, and "确定(F5)" copies the basket
// into the note the hand-off names (the entry, or a pending note).
class TF_Cgjs_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Cgjs_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Cgjs_Sele* editor();

    QCheckBox* chkGhs;

protected:
    LineEditor* lineEditor() override;
    QString pickRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Cgjs_Sele* m_editor = nullptr;
};
