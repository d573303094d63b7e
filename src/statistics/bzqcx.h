#pragma once
#include <QDialog>
#include <functional>

#include "statistics/statpattern.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "药品过期查询": the batches expired or expiring within the days typed, per warehouse.
class TF_Bzqcx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bzqcx(QWidget* parent = nullptr);

    std::function<void(const Report&)> runReport;
    // Shows the reminder manager modally; tests replace it.
    std::function<void(QDialog&)> runModal;

    // Each showing: warehouses, 60 days, no key, searched.
    void FormActivate();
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
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDialog* m_reminders = nullptr;
};
