#pragma once
#include <QSqlQueryModel>

#include "core/doc/dockind.h"
#include "platform/dialogkit.h"
#include "purchase/purchaserules.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the plan import and the order import share: the approved sources with open lines, the
// lines of the chosen one, and "确定" copying them into the document the opener is typing. The
// opener hands its number and date in `handOff` and applies `result` to its header afterwards.
class ImportSourceDialog : public KeyedDialog {
    Q_OBJECT
public:
    ImportSourceDialog(const QString& caption, QWidget* parent);

    HandOff handOff;
    // Set by "确定": where the lines went and the header values for the opener.
    ImportedHeader result;

    void FormActivate();
    // "查询(F2)".
    void search();
    // The lines of the selected source.
    void showLines();
    QString selectedSource() const;
    void selectSource(const QString& number);
    // "确定": nothing when the list is empty; copies the lines and closes.
    bool btnOKClick();
    // "导出": the source list into an Excel file.
    bool btnExportClick();

    QComboBox* comCk;
    QLineEdit* tkey;
    QLabel *ldetail, *ldjh;
    DataGrid *gridDj, *gridSp;
    QPushButton *btnSearch, *btnOK, *btnExport, *btnExit;
    QSqlQueryModel Q_Dj, Q_Sp;

protected:
    virtual ImportKind importKind() const = 0;
    virtual QString amountCaption() const = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool m_columnsSet = false;
};

// "导入采购计划单": plan lines into a purchase order (modeFlag "cgd") or a receipt ("cgjh").
class TF_Cgd_Import : public ImportSourceDialog {
    Q_OBJECT
public:
    explicit TF_Cgd_Import(QWidget* parent = nullptr);
    QString modeFlag = QStringLiteral("cgjh");

protected:
    ImportKind importKind() const override;
    QString amountCaption() const override { return QStringLiteral("计划金额"); }
};

// Order lines into a purchase receipt.
class TF_Cgjh_Import : public ImportSourceDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget* parent = nullptr);

protected:
    ImportKind importKind() const override { return ImportKind::OrderToReceipt; }
    QString amountCaption() const override { return QStringLiteral("订单金额"); }
};
