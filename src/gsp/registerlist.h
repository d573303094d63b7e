#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/ui/masterlist.h"
#include "gsp/staffrules.h"
#include "platform/report/listreport.h"

class QDateEdit;
class QPushButton;
class Report;

// What a GSP register's list window is: a period on one date column with the period menu, a
// key, 增加, 修改, 删除, a print and 导出 over the register's rows, newest first.
struct GspRegisterSetup {
    QString objectName, caption;
    QString periodCaption;  // "体检日期："
    QString keyCaption;     // "员工信息："
    // The period shown on opening ends on the last day of the year instead of today.
    bool toYearEnd = false;
    std::function<RegisterQuery(const QString& from, const QString& to, const QString& key)> query;
    QStringList captions;
    QList<int> moneyColumns, quantityColumns;
    std::function<void(int id)> remove;
    // "打印" prints the list; "查看单据" prints the current row (`printRow`).
    QString printButton = QStringLiteral("打印");
    QString printTitle, printPeriodCaption = QStringLiteral("统计日期：");
    std::vector<ListReportColumn> printColumns;
    std::function<bool(int id, Report& report)> printRow;
    bool modifyOnDoubleClick = true;
};

class HandOffDialog;

class GspRegisterList : public MasterList {
    Q_OBJECT
public:
    QDateEdit* tDate1 = nullptr;
    QDateEdit* tDate2 = nullptr;
    QPushButton *btn_Add = nullptr, *btn_Modi = nullptr, *btn_Dele = nullptr, *btn_Prin = nullptr, *btn_Export = nullptr,
                *btn_Exit = nullptr;

    // How dialogs and print previews are shown; tests answer them instead.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };
    std::function<void(const Report&)> runReport;

    void FormActivate() override;
    void quickSearch() override { search(); }
    void search();
    // The id of the current row; 0 without rows.
    int currentId() const;
    virtual void btnAddClick() = 0;
    virtual void btnModiClick() = 0;
    // Asks and deletes the current row; false when nothing was deleted.
    bool btnDeleClick();
    // The list report (or the current row's) handed to the preview; false without rows.
    bool btnPrinClick();
    void btnExportClick();

protected:
    GspRegisterList(const GspRegisterSetup& setup, QWidget* parent);
    // "增加" through a picker opened for today; the list then shows what it added.
    void addThrough(HandOffDialog* picker);
    const GspRegisterSetup& setup() const { return m_setup; }

private:
    GspRegisterSetup m_setup;
};

// One record printed as caption and value pairs, a line each, under the title.
Report recordReport(const QString& title, const QList<QPair<QString, QString>>& pairs);
