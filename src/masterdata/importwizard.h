#pragma once
#include <memory>

#include "masterdata/importrules.h"
#include "platform/dialogkit.h"

class GoodsClassTree;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

// The Excel import wizard the goods, supplier and customer imports share: the field page (open
// the workbook, map its columns) and the row page (tick the rows, import, see each outcome).
// The goods import puts an introduction and a class page in front.
class ImportWizard : public KeyedDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;
        QString templateFile;  // below 模板文件/
        QString rowsTitle;     // "选择要导入的 供货商" ...
        QString rowsTitleFilled;  // "选择要导入的 供货商资料"
        QString keyCaption;    // the row grid's name column
        QString note;          // under the row grid, may be empty
    };

    ImportRun& run() { return *m_run; }

    QStackedWidget* pages = nullptr;
    QWidget* pageFields = nullptr;
    QWidget* pageRows = nullptr;
    QGroupBox* groupFields = nullptr;
    QGroupBox* groupRows = nullptr;
    QTableWidget* gridFields = nullptr;
    QTableWidget* gridRows = nullptr;
    QLabel* lblTemplate = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnFieldsPrev = nullptr;  // goods only
    QPushButton* btnFieldsNext = nullptr;
    QPushButton* btnImport = nullptr;
    QCheckBox* chkAll = nullptr;

    // "打开文件": the chooser, then openWorkbook.
    void btnOpenClick();
    // Reads the sheet's titles into the field page; tells the operator when it cannot.
    bool openWorkbook(const QString& path);
    // The field page's "下一步": lists the rows of the sheet on the row page.
    void btnFieldsNextClick();
    void chkAllClick(bool checked);
    // "导入": the ticked rows, each with its outcome, then the summary.
    void btnImportClick();
    // "上一步" of the row page.
    void btnRowsPrevClick();
    // "软件提供的Excel模板".
    void templateClick();

    // The field page's tick and database field of a sheet column, as a click in the grid sets them.
    void setColumnTicked(int column, bool ticked);
    void setColumnField(int column, const QString& fieldId);
    // A tick on the row page.
    void setRowTicked(int row, bool ticked);

    // Where the pages start when the wizard is shown; the goods import starts on its introduction.
    virtual void FormActivate();

protected:
    ImportWizard(ImportKind kind, const Texts& texts, QWidget* parent);

    // A fresh run: no workbook, no map, no rows; the field page waits for a file.
    virtual void resetRun();
    void showEvent(QShowEvent* event) override;

    QWidget* buildFieldPage(bool withPrev, QWidget* extra);
    QWidget* buildRowPage(QWidget* extra);
    void fillFieldGrid();
    void fillRowGrid();
    QString fieldsTitle() const;

    Texts m_texts;
    std::unique_ptr<ImportRun> m_run;
    ImportKind m_kind;
    bool m_filling = false;
};
