#pragma once
#include <QDialog>
#include <QFrame>
#include <QSqlQueryModel>
#include <QString>
#include <functional>

#include "core/doc/gridcolumns.h"
#include "core/ui/masterlist.h"
#include "platform/report/report.h"

class DataGrid;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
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

// The goods or suppliers that still wait for a sheet, in a panel floating under the sheet's name
// box: the list follows the search text as typed, F5 or a double click takes the row, Esc closes,
// F2 returns to the search.
class CandidatePanel : public QFrame {
public:
    struct Names {
        const char *panel, *search, *grid, *ok, *exit;
    };
    CandidatePanel(QWidget* parent, const Names& names, const QString& searchCaption);

    void showUnder(QWidget* anchor);
    // Runs the candidates' select; the first `captions.size()` columns are shown under them.
    void load(const QString& sql, const QVariantList& params, const QStringList& captions);
    // Hides the panel and gives the key column of the current row; empty without rows.
    QString take(int keyColumn);
    // The panel's keys while it is shown; true when the key was the panel's.
    bool handleKey(int key);
    // Hides the panel and lets the rows go.
    void release();

    QLineEdit* search;
    DataGrid* grid;
    QPushButton *ok, *exit;
    QSqlQueryModel model;
    // Run with the text whenever the operator edits the search, and on F5 or a double click.
    std::function<void(const QString&)> onFilter;
    std::function<void()> onChoose;
};

// "yyyy-MM-dd" into a date box; today when it cannot be read.
void setDateText(QDateEdit* box, const QString& text);
QString dateText(const QDateEdit* box);
QDoubleSpinBox* makeMoneyBox(QWidget* parent, const QString& name);
// The staff names of jxc_user by id.
void fillPeople(QComboBox* box);
// Shows the person: an empty name selects nothing, or the first entry when `firstWhenEmpty`;
// a name no longer among the staff stays as an extra entry so saving keeps it.
void setPerson(QComboBox* box, const QString& name, bool firstWhenEmpty);

// ---- Boxes of the register dialogs ----

// An empty label named for the value it shows.
QLabel* valueLabel(QWidget* parent, const char* name);
// A read-only list of whole rows over `model` with its columns.
DataGrid* listGrid(QWidget* parent, const char* name, QSqlQueryModel* model, const QList<GridColumn>& columns);

// The goods card of the dialogs that edit one batch line: code, name, model, unit, maker,
// registration number, stock and note, laid out in two columns.
struct GoodsCardLabels {
    QLabel *lgsn = nullptr, *lgname = nullptr, *lggg = nullptr, *ldw = nullptr, *lsccs = nullptr, *lzczh = nullptr, *lkc = nullptr,
           *lbz = nullptr;
    void addGoodsCard(QWidget* parent, QGridLayout* g);
};
