#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "admin/kdrules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
class FormatDelegate;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;
class TF_Kdgs;

// What opens the waybill dialog: a new waybill (for a sale when its number is given) or the
// waybill of that id.
struct WaybillHandOff {
    enum class Mode { Add, Modify };
    Mode mode = Mode::Add;
    QString glDjh;
    qint64 id = 0;
};

// "快递单信息设置" (kdddy_sele): one waybill, saved and printed on its company's template.
class TF_Kdddy_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kdddy_Sele(QWidget* parent = nullptr);

    void setHandOff(const WaybillHandOff& handOff);
    const WaybillHandOff& handOff() const { return m_handOff; }
    void FormActivate();
    Waybill input() const;
    void showWaybill(const Waybill& w);
    bool btnSaveClick();
    // Saves and prints the saved waybill alone; nothing while a required field is blank.
    bool btnPrintClick();
    void showReceivers();
    void chooseReceiver(int row);
    void showCustomers(const QString& text);
    void chooseCustomer(int row);
    void companyChosen(int index);

    QComboBox* comKdgs;
    QDateEdit* dRq;
    QLineEdit *tDh, *tJjr, *tSrc, *tDwmc, *tAddress, *tTele, *tMobile, *tZip;
    QLineEdit *tSjr, *tDest, *tDwmc2, *tAddress2, *tTele2, *tMobile2, *tZip2, *tNote;
    CurrencyEdit *tZl, *tJe;
    QPushButton *btnSjr, *btnKh, *btnPrint, *btnSave, *btnExit;
    QWidget* receiverPanel;
    QTableView* receiverView;
    QWidget* customerPanel;
    QLineEdit* tKhKey;
    QTableView* customerView;
    QSqlQueryModel Q_Receivers, Q_Customers;

    // The waybill list to re-read after a save without a sale.
    std::function<void()> listChanged;
    // Prints on the default printer without a dialog; tests take the report instead.
    std::function<bool(const Report&)> printWaybill;
    std::function<void(QDialog&)> runModal;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillCompanies(const QString& keepSn);
    bool save(bool printing);
    WaybillHandOff m_handOff;
    bool m_filling = false;
    bool m_printing = false;
    TF_Kdgs* m_kdgs = nullptr;
};

// "快递单打印" (kdddy): the waybills of a period as documents or totals per company and receiver.
class TF_Kdddy : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kdddy(QWidget* parent = nullptr);
    void FormActivate();
    void search();
    bool summaryView() const;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // Previews the listed waybills of the selected waybill's company on its template.
    bool btnViewClick();
    void btnDesignClick();
    void btnExportClick();
    qint64 currentId() const;

    QLineEdit* tKey;
    QDateEdit *dFrom, *dTo;
    QComboBox* comKdgs;
    QRadioButton *rbDoc, *rbSum;
    QPushButton *btnQuery, *btnAdd, *btnModi, *btnDel, *btnView, *btnDesign, *btnExport, *btnExit;
    DataGrid* grid;
    QSqlQueryModel Q_Kdd;

    TF_Kdddy_Sele* waybillDialog();
    std::function<void(QDialog&)> runModal;
    std::function<void(const Report&)> showPreview;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TF_Kdddy_Sele* m_sele = nullptr;
    TF_Kdgs* m_kdgs = nullptr;
    FormatDelegate* m_twoDecimals = nullptr;
    bool m_activating = false;
};
