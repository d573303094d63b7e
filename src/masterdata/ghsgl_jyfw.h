#pragma once
#include <QDialog>
#include <QStandardItemModel>

#include "platform/dialogkit.h"

class QCheckBox;
class QPushButton;
class QTableView;

// Business scope "经营范围" (ghsgl_jyfw): ticks GSP drug categories. "确定" closes accepted and leaves the ticked codes
// and names, comma-joined, for the opener.
class TF_Ghsgl_Jyfw : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jyfw(QWidget* parent = nullptr);

    // Lists every category unticked.
    void FormActivate();
    void setTicked(const QString& gspSn, bool ticked);
    void chkAllClick(bool ticked);
    void btnOkClick();

    QString codes() const { return m_codes; }
    QString names() const { return m_names; }

    QTableView* grid;
    QCheckBox* chkAll;
    QPushButton* btnOk;
    QPushButton* btnExit;
    QStandardItemModel model;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_codes, m_names;
};
