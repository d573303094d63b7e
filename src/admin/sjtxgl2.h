#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "事件提醒管理" (sjtxgl2): the reminder book by the day reminders were added and a text, with
// adding, modifying, deleting and printing.
class TF_Sjtxgl2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sjtxgl2(QWidget* parent = nullptr);

    void FormActivate();
    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleteClick();
    void btnPrintClick();
    // The reminder of the selected row; 0 when the list is empty.
    qint64 selectedId() const;

    QLineEdit* tkey;
    QDateEdit *tdate1, *tdate2;
    QPushButton *btnSearch, *btnAdd, *btnModi, *btnDelete, *btnPrint, *btnExit;
    DataGrid* cxGrid1;
    QSqlQueryModel Q_Sjtx4;
    std::function<void(QDialog&)> runModal = [](QDialog& d) { d.exec(); };

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDialog* m_add = nullptr;
    QDialog* m_modify = nullptr;
};
