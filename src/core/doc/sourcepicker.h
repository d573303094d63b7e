#pragma once
#include <QSqlQueryModel>

#include "core/doc/dockind.h"
#include "core/doc/sourcelines.h"
#include "platform/dialogkit.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What a picker for one way of taking source lines shows: its window, and the take it lists and
// copies. Every source kind gets its picker by such a description, not by a class of its own.
struct SourcePickerSetup {
    QString objectName;  // "TF_Cgjh_Import"
    QString caption;     // "导入采购订单"
    const SourceTake* take = nullptr;
    // The words of a purchase source; a customer's source names its own.
    QString warehouseLabel = QStringLiteral("收货仓库：");
    QString keyLabel = QStringLiteral("供货商/单据号：");
    QString partnerCaption = QStringLiteral("供货商名称");
    QString warehouseCaption = QStringLiteral("入库仓库");
};

// The source-line picker: the approved sources with open lines, the lines of the chosen one, and
// "确定" copying them into the document the opener is typing. The opener hands its number and
// date in `handOff` and applies `result` to its header afterwards.
class SourcePicker : public KeyedDialog {
    Q_OBJECT
public:
    SourcePicker(const SourcePickerSetup& setup, QWidget* parent);

    HandOff handOff;
    // Set by "确定": where the lines went and the header values for the opener.
    SourceTaken result;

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

    const SourcePickerSetup& setup() const { return m_setup; }

    QComboBox* comCk;
    QLineEdit* tkey;
    QLabel *ldetail, *ldjh;
    DataGrid *gridDj, *gridSp;
    QPushButton *btnSearch, *btnOK, *btnExport, *btnExit;
    QSqlQueryModel Q_Dj, Q_Sp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    SourcePickerSetup m_setup;
    QList<GridColumn> m_sourceColumns;
};
