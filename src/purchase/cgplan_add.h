#pragma once
#include "purchase/purchasepicker.h"
#include "purchase/cgplanrules.h"

class PurchaseLineEditor;

// The goods picker of purchase plans and orders: goods from the whole list, the chosen
// warehouse's or the supplier's approved documents of the family ("只显示…" boxes), a page at a
// time and sorted on the database, go into the operator's basket through the line editor (or at
// once with csTmzdsc); "确定(F5)" copies the basket into the document the hand-off names.
// `TF_Cgplan_Add` and `TF_Cgd_Add` are its two configurations.
class PlanPicker : public PurchasePicker {
    Q_OBJECT
public:
    PlanPicker(const PlanFamily& family, QWidget* parent = nullptr);

    void buildLists() override;

protected:
    LineEditor* lineEditor() override;
    QString pickRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    const PlanFamily& m_family;
    PurchaseLineEditor* m_editor = nullptr;
};

class TF_Cgplan_Add : public PlanPicker {
    Q_OBJECT
public:
    explicit TF_Cgplan_Add(QWidget* parent = nullptr) : PlanPicker(planFamily(), parent) {}
};

class TF_Cgd_Add : public PlanPicker {
    Q_OBJECT
public:
    explicit TF_Cgd_Add(QWidget* parent = nullptr) : PlanPicker(orderFamily(), parent) {}
};
