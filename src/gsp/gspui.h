#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "masterdata/partnerui.h"
#include "platform/report/report.h"

class DataGrid;
class QComboBox;
class QFrame;
class QSqlQueryModel;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;

// What the two first-business approval lists share: search, 增加, 修改, 删除, 查看单据 and 导出 over
// the sheets joined with their goods or suppliers.
class SheetList : public MasterList {
    Q_OBJECT
public:
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;

    // How dialogs and the print preview are shown; tests answer them instead.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };
    std::function<void(const Report&)> runReport;

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    // Builds the printed sheet of the current row and previews it; false without rows or template.
    bool btnChaKanClick();
    void btnExportClick();

protected:
    struct Kind {
        QString table;          // the sheets' table, for the list's select
        QString keyColumn;      // g_sn, ghs_sn
        QString deleteQuestion; // asked before 删除
        QString templateBase;   // report/<base>.xml
        QString exportTitle;
        std::function<QString(const QString&, QVariantList*)> filter;
        std::function<void(const QString&)> remove;
        std::function<ReportData(const QString&)> printData;
    };
    SheetList(const QString& objectName, const QString& caption, const QString& searchPrompt, Kind kind, QWidget* parent);

    // Opens the sheet dialog: add (empty key) or modify the sheet of the key; true when saved.
    virtual bool openSheet(const QString& key) = 0;

private:
    Kind m_kind;
};

// ---- Boxes of the sheet dialogs ----

// Captions of a lookup grid's first columns; the columns after them are hidden.
void captionColumns(DataGrid* grid, QSqlQueryModel& model, const QStringList& captions);
// A panel floating over its dialog, hidden until asked for.
QFrame* makeFloatingPanel(QWidget* parent, const QString& name);

// A text box bound to the column it is stored in (gs_ the goods sheet, gf_ the supplier sheet,
// ghs_ the supplier): it takes no more than the column holds, and drops the swallowed keys.
QLineEdit* makeTextBox(QWidget* parent, const QString& column);
// "yyyy-MM-dd" into a date box; today when it cannot be read.
void setDateText(QDateEdit* box, const QString& text);
QString dateText(const QDateEdit* box);
QDoubleSpinBox* makeMoneyBox(QWidget* parent, const QString& name);
// The staff names of jxc_user by id.
void fillPeople(QComboBox* box);
// Shows the person: an empty name selects nothing, or the first entry when `firstWhenEmpty`;
// a name no longer among the staff stays as an extra entry so saving keeps it.
void setPerson(QComboBox* box, const QString& name, bool firstWhenEmpty);
