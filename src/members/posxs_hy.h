#pragma once
#include <functional>

#include "members/posreport.h"
#include "members/posreportrules.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class Report;

// "会员消费统计": members' till tickets with their goods, and the ledger rows of those tickets.
class TF_Posxs_Hy : public PosReportWindow {
    Q_OBJECT
public:
    explicit TF_Posxs_Hy(QWidget* parent = nullptr);

    void FormActivate() override;
    // "查询(F2)": the active tab only.
    void search();
    void showTicket();
    // "数据过滤": "XS", "XT" or empty for all; kept while the window lives, reopened or not.
    void setKind(const QString& kind);
    QString kind() const { return m_kind; }
    void viewTicket();
    void print();
    // The window's own layouts of the two lists.
    Report listReport(int tab) const;

    PosRange range;
    QLineEdit* tkey;
    QComboBox* comLevel;
    QTabWidget* tabs;
    QLabel* labTicket;
    QPushButton *btnSearch, *btnView, *btnPrint, *btnExport, *btnExit;
    QToolButton* btnFilter;
    StatModel Q_Hyxftj, Q_Hyxftj1, Q_Hyxftj2;
    DataGrid *grid1, *grid2, *grid3;

private:
    PosHyFilter filter() const;
    QString m_kind;
    bool m_settingUp = false;
};
