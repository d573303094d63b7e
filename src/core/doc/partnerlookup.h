#pragma once
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "core/doc/gridcolumns.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// Which partners a lookup panel lists and how it filters them (suppliers or customers).
struct PartnerLookupSetup {
    QString table;               // jxc_ghsxx
    QString where;               // the partners a document may name: "ghs_forbid=0 and ghs_chk<>0"
    QString columns;             // the select list, in the order of `grid`
    QStringList searchUpper;     // compared upper-case: name, mnemonic
    QStringList searchPlain;     // compared as typed: code, phone, address
    QStringList everyoneTexts;   // texts that mean no filter: "全部供货商", "当前供货商"
    QList<GridColumn> grid;
    QString searchCaption;       // "查找供货商(F2)："
    QString addCaption;          // "添加客户(F8)"; no button when empty
    QString modifyCaption;       // "修改(F9)"; no button when empty
    QString emptyText;           // said under an empty list: why nothing can be chosen
};

// A panel over a tab with a search field, the partner grid and its buttons. The window decides
// what choosing, adding and modifying do. The list is paged: a hundred thousand customers open
// as fast as ten, and typing narrows it in SQL.
class PartnerLookupPanel : public QFrame {
    Q_OBJECT
public:
    PartnerLookupPanel(const PartnerLookupSetup& setup, const QString& name, QWidget* parent);

    // Shows the panel below `anchor` within `tab`, filtered by the text.
    void showUnder(QWidget* anchor, QWidget* tab, const QString& text);
    // Reopens the list filtered by the text (name, mnemonic, code, phone or address containing it).
    void filter(const QString& text);
    // The partners listed, and the row under the cursor (-1 when the list is empty).
    int rowCount() const { return m_model.totalRows(); }
    int currentRow() const;
    QString text(int row, int column) const;
    // The partner under the cursor chosen: its code into `sn`, its name into `name`, the panel
    // hidden; false when the list is empty.
    bool takeCurrent(QString& sn, QLineEdit* name);
    const PagedQueryModel& model() const { return m_model; }

    QLineEdit* search;
    DataGrid* grid;
    QPushButton *ok, *exit, *add = nullptr, *modify = nullptr;
    std::function<void()> onChoose, onAdd, onModify;

private:
    PartnerLookupSetup m_setup;
    PagedQueryModel m_model;
    QLabel* m_empty = nullptr;
};
