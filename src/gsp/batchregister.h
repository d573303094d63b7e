#pragma once
#include <QSqlQueryModel>

#include "core/doc/basketpicker.h"
#include "core/doc/lineeditor.h"
#include "gsp/gspui.h"
#include "gsp/registerlist.h"
#include "gsp/registerrules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The batch dialog of a batch register (TF_Ypzhjl_Sele, TF_Zyzdjl_Sele): the goods, its batches in
// every warehouse (a click takes one), the typed line. Its hand-off says where the line lives: a
// new or staged basket row, or (EntryLine) the stored record `rowId`.
class BatchLineEditor : public LineEditor, public GoodsCardLabels {
    Q_OBJECT
public:
    BatchLineEditor(const BatchRegister& r, QWidget* parent = nullptr);

    void FormActivate() override;
    // A click on a batch row: its batch taken, the quantity back to 1.
    void takeBatch(int row);
    // "确定(F5)": the question and refusals, or the line written and the dialog closed.
    bool btnOKClick();
    BatchLine line() const;

    QLabel *lscrq, *lyxq;
    CurrencyEdit *tdj = nullptr, *tsl;
    QLineEdit *tph, *tmjph, *tnote, *tremark = nullptr;
    QComboBox* cbChecker = nullptr;
    QDateEdit* tDate;
    QTabWidget* pages;
    DataGrid *gridBatch, *gridSales = nullptr;
    QPushButton *btnOK, *btnExit;
    QSqlQueryModel Q_Batch, Q_Sales;

private:
    const BatchRegister& m_r;
};

// The goods picker of a batch register (TF_Ypzhjl_Add, TF_Zyzdjl_Add): goods with a stock row per
// warehouse, staged per batch through the batch dialog, stored together on "确定(F5)".
class BatchPicker : public BasketPicker {
    Q_OBJECT
public:
    BatchPicker(const BatchRegister& r, QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    BatchLineEditor* editor();

protected:
    LineEditor* lineEditor() override { return editor(); }
    bool quickAdd(const QString&) override { return false; }
    void openBasket() override;
    int copyToPending(const QString&) override { return storeBatchLines(m_r); }
    QString copyToEntry(const QString& shown, const QString&, int* copied) override;

private:
    const BatchRegister& m_r;
    BatchLineEditor* m_editor = nullptr;
};

// The list of a batch register: TF_Ypzhjl "药品药品召回记录", TF_Zyzdjl "中药饮片装斗复核记录".
class BatchRegisterList : public GspRegisterList {
    Q_OBJECT
public:
    BatchRegisterList(const QString& objectName, const BatchRegister& r, QWidget* parent = nullptr);
    BatchPicker* picker = nullptr;
    void btnAddClick() override;
    void btnModiClick() override;
    BatchPicker* pickerWindow();

private:
    const BatchRegister& m_r;
};

QDialog* makeYpzhjl(QWidget* parent);
QDialog* makeZyzdjl(QWidget* parent);
