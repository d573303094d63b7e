#pragma once
#include <QSqlQueryModel>

#include <optional>

#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"
#include "core/doc/sourcelines.h"
#include "platform/dialogkit.h"
#include "core/widgetsfwd.h"

// Sources that carry no taken mark, so any document may take one again and again, several at
// once (approved drug-loss sheets into a loss): the opener describes the list of a period, the
// lines and the copy; taking a source again is the copy's business.
struct SheetSources {
    QList<GridColumn> columns, lineColumns;  // the list's first column is the number
    int warehouseColumn = -1, handlerColumn = -1;  // names handed back for the opener's header
    std::function<PagedSelect(const QString& from, const QString& to, const QString& key)> list;
    std::function<PagedSelect(const QString& source)> lines;
    // Copies the sources' lines into the entry shown as `shown`; returns where they went.
    std::function<QString(const QStringList& sources, const QString& shown, const QString& date)> copy;
};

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
    // Set: the picker lists these sheets over a period instead of the take's open sources, takes
    // several at once ("选中单据") and `take` stays empty.
    std::optional<SheetSources> sheets;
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
    // The sources selected, in list order; the current one when none is.
    QStringList selectedSources() const;
    // "确定" ("选中单据" for sheets): nothing when the list is empty; copies the lines and closes.
    bool btnOKClick();
    // "导出": the source list into an Excel file.
    bool btnExportClick();

    const SourcePickerSetup& setup() const { return m_setup; }

    QComboBox* comCk = nullptr;            // the warehouse of a take's sources
    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;  // the period of sheets
    QLineEdit* tkey;
    QLabel *ldetail, *ldjh;
    DataGrid *gridDj, *gridSp;
    QPushButton *btnSearch, *btnOK, *btnExport, *btnExit;
    QSqlQueryModel Q_Dj, Q_Sp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const QList<GridColumn>& lineColumns() const;
    // The list's column of the source number.
    int numberColumn() const;

    SourcePickerSetup m_setup;
    QList<GridColumn> m_sourceColumns;
};
