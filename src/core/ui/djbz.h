#pragma once
#include <QDialog>
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TF_Djbz_Add;

// Remark picker (djbz): picks a remark for a document from the common phrases or from the last remarks typed on
// purchase receipts, and keeps the phrase list. The opener reads the picked
// text after the dialog closes with Accepted.
class TF_Djbz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Djbz(QWidget* parent = nullptr);

    // How the dialog shows the phrase editor; tests replace it.
    std::function<int(QDialog&)> runModal;

    void FormActivate();
    // "确定": the current phrase or history remark (empty when its list is empty); closes.
    void btnOKClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    QString picked() const { return m_picked; }

    QTabWidget* pages;
    DataGrid *gridDjbz, *gridLs;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnOK, *btnExit;
    QSqlQueryModel Q_Djbz, Q_DjbzLs;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_picked;
    TF_Djbz_Add* m_add = nullptr;
};
