#pragma once
#include <QMap>

#include "gsp/gsprules.h"
#include "gsp/gspui.h"
#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The first-business goods sheet "首营品种审批": the goods card, the sheet's texts and the
// approvals, with a panel of the goods that still wait for a sheet.
class TF_Spxxsp_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxsp_Sele(QWidget* parent = nullptr);

    // Every showing: a new sheet (empty code) or the sheet of the goods.
    void activate(const QString& gSn = {});
    // Takes the goods: its card, and its sheet when it has one.
    void chooseGoods(const QString& gSn);
    // The goods panel, filtered by the text (empty: every candidate).
    void showGoodsPanel(const QString& text = {});
    void btnSpOKClick();
    // Saves; false when refused (told) or failed, and the dialog stays open.
    bool btnOKClick();
    // The sheet date was changed by the operator: a new number for that date.
    void dateChanged();

    QString goodsSn() const { return m_gSn; }
    SheetValues values() const;

    QLabel* gldjh;
    QLabel* aname;
    QDateEdit* gs_rq;
    QLineEdit* g_name;
    QPushButton* btnClass;
    QMap<QString, QLineEdit*> card;      // read-only goods columns
    QDateEdit* g_gmprq;
    QMap<QString, QLineEdit*> texts;     // by sheet column
    QMap<QString, QDateEdit*> dates;
    QMap<QString, QComboBox*> people;
    QMap<QString, QCheckBox*> ticks;
    QMap<QString, QDoubleSpinBox*> money;
    QCheckBox* chkCg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    CandidatePanel* RzPanel_Goods;
    QLineEdit* tGoods;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void showSheet(const SheetValues& sheet, bool isNew);
    void showCard(const QVariantMap& goods);
    void loadCandidates(const QString& text);

    QString m_gSn;
    bool m_onStoredSheet = false;
};
