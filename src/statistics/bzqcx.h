#pragma once
#include <functional>

#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "药品过期查询": the batches expired or expiring within the days typed, per warehouse.
class TF_Bzqcx : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Bzqcx(QWidget* parent = nullptr);

    // Shows the reminder manager modally; tests replace it.
    std::function<void(QDialog&)> runModal;

    // Each showing: warehouses, 60 days, no key, searched.
    void FormActivate() override;
    void btnSearchClick();
    void btnTxClick();
    // The printed list; false when nothing is listed.
    bool btnPrinClick();
    void btnExportClick();

    QLineEdit *tKey, *tts;
    QComboBox* comCk;
    QPushButton *btnSearch, *btnTx, *btnPrin, *btnExport, *btnExit;
    StatModel Q_Spbzq;
    DataGrid* cxGrid1;

protected:
    void searchKey() override { btnSearchClick(); }

private:
    QDialog* m_reminders = nullptr;
};
