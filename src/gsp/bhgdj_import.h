#pragma once
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "选择草稿单据": the pending acceptance drafts of the register's supplier and source warehouse in a
// period; the drafts selected ("选中单据", several with Shift or Ctrl) are handed to `take`.
class TF_Bhgdj_Import : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Bhgdj_Import(QWidget* parent = nullptr);

    // Opens on the register's supplier and warehouse: the previous month's first day to today.
    void FormActivate(const QString& ghsSn, const QString& ckSn);
    void search();
    void showLines();
    QStringList selectedDrafts() const;
    // "选中单据": the selected drafts through `take`, then closes; false when none was listed.
    bool btnTakeClick();

    std::function<void(const QStringList& drafts)> take;
    std::function<bool(DataGrid*, const QString& title)> exportGrid;

    QDateEdit *tdate1, *tdate2;
    QLineEdit* tchkKey;
    QLabel* ghsname;
    DataGrid *gridJhd, *gridJhsp2;
    QSqlQueryModel Q_Jhd, Q_Jhsp2;
    QPushButton *btnSearch, *btnTake, *btnExport, *btnExit;

private:
    QString m_ghsSn, m_ckSn;
};
