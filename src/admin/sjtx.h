#pragma once
#include <functional>
#include <QDate>
#include <QDialog>
#include <QPair>

#include "core/ui/period.h"
#include "platform/report/report.h"
#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;


// Today's reminders: the reminder book's entries that fall in a date range, the goods below their
// minimum stock, and the batches that expire within some days. At each showing it reads all three
// pages and turns to the last one of stock, events, expiry that has rows. Closing stores whether
// it comes up at start-up (jxc_txdisp.t_sjtx, '1' = not).
class TF_Sjtx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sjtx(QWidget* parent = nullptr);
    ~TF_Sjtx() override;

    void FormActivate();
    // Stores the start-up choice and lets the lists go; run by every way of closing.
    void FormClose();

    // The three searches, each over its own page's filters.
    void searchEvents();
    void searchStock();
    void searchExpiry();
    // Sets the events range from the period menu and searches; only while the events page is on.
    void setPeriod(Period period);
    // Asks, then deletes the selected reminder of the events page and reads the page again.
    void btnDeleteClick();
    // The add dialog for the selected row's goods, or the modify dialog on the selected reminder,
    // then the events page read again.
    void btnAddClick();
    void btnModifyClick();
    // Shows the reminder dialogs modally; tests replace it.
    std::function<void(QDialog&)> runModal = [](QDialog& d) { d.exec(); };
    // The active page's grid to an Excel file the user names.
    void btnExportClick();
    // Previews the active page's print layout; the expiry page only when it has rows.
    void btnPrintClick();
    // The print layout of the active page with its variables and rows.
    Report printLayout() const;

    // The page at whose "查询(F2)" F2 points.
    void searchActivePage();

    QTabWidget* pages;
    QWidget* cxTab2;  // 商品事件提醒
    QWidget* cxTab3;  // 商品库存量报警
    QWidget* cxTab4;  // 商品过期提醒

    QDateEdit* tdate21;
    QDateEdit* tdate22;
    QLineEdit* tname2;
    QPushButton* btnAdd;
    QPushButton* btnModify;
    QPushButton* btnDelete;
    DataGrid* gridEvents;

    QComboBox* comCk;
    QLineEdit* tkey;
    DataGrid* gridStock;

    QLineEdit* tKey4;
    QComboBox* comCk4;
    QLineEdit* tts;
    DataGrid* gridExpiry;

    QLabel* lSptx;
    QLabel* lKctx;
    QLabel* lGqtx;
    QCheckBox* chkTc;

    QSqlQueryModel* Q_Sjtx3;  // events page
    QSqlQueryModel* Q_Sjtx2;  // stock alarm page
    QSqlQueryModel* Q_Spbzq;  // expiry page

protected:
    void showEvent(QShowEvent* event) override;

public Q_SLOTS:
    void done(int result) override;

private:
    QWidget* buildEventsPage();
    QWidget* buildStockPage();
    QWidget* buildExpiryPage();
    void fillWarehouses(QComboBox* box);
    void pageChanged(int index);
    void showError(const QString& text);
    DataGrid* activeGrid() const;

    bool m_activating = false;
    QDialog* m_add = nullptr;
    QDialog* m_modify = nullptr;
};
