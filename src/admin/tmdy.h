#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class Report;

// "条码数量" (tmdy_modi): the number of labels of one queued goods.
class TF_Tmdy_Modi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(QWidget* parent = nullptr);
    void setGoods(const QString& gSn, int count);
    bool btnSaveClick();

    QLabel* lblGsn;
    CurrencyEdit* tsl;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    QString m_gSn;
};

// "条码打印" (tmdy): the queue of goods to label, each with its number of labels; printing
// expands it into one label per copy on report/txm.xml, whose layout "条码设置" opens in the designer.
class TF_Tmdy : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy(QWidget* parent = nullptr);

    void FormActivate();
    void showPicker(const QString& text);
    void pickGoods(int row);
    bool btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // The labels as they print; false (after telling why) when nothing is queued or the template is missing.
    bool btnPrintClick();
    void btnSetupClick();

    QLineEdit* tgsn;
    QPushButton* btnPick;
    CurrencyEdit* tsl;
    QPushButton* btnAdd;
    DataGrid* grid;
    QWidget* pickerPanel;
    QTableView* pickerView;
    QLabel* pickerFooter;
    QPushButton *btnModi, *btnDel, *btnPrint, *btnSetup, *btnExit;

    QSqlQueryModel Q_Tm;
    QSqlQueryModel Q_Goods8;
    // The queued goods of the current row; empty without rows.
    QString currentGsn() const;

    // Dialogs and the preview run modally; tests answer them instead.
    std::function<void(QDialog&)> runModal;
    std::function<void(const Report&)> showPreview;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshQueue(const QString& keepGsn = {});
    TF_Tmdy_Modi* m_modi = nullptr;
};
