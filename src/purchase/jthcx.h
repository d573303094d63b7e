#pragma once
#include <QDialog>
#include <QSqlQueryModel>
#include <functional>

#include "purchase/jthrules.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class Report;

// The document list draws a whole-returned receipt's type red, money paid blue and money owed red.
class JthDocumentModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// "进退货查询": approved purchase receipts and returns with their ledger rows, as documents,
// totals per goods and ledger detail; the one place where an approved receipt or return is
// un-approved, and where a whole receipt becomes a purchase return.
class TF_Jthcx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Jthcx(QWidget* parent = nullptr);

    // How dialogs and reports are shown; tests replace them.
    std::function<int(QDialog&)> runModal;
    std::function<void(const Report&)> runReport;

    void FormActivate();
    JthView view() const;
    void setView(JthView v);

    void btnSearch2Click();
    void setJhspList();
    void setGoodsList();
    void btn_UnChkClick();
    void btn_ZdthClick();
    void btn_FukuanClick();
    void btn_ChaKanClick();
    void btn_ChaZhaoClick();
    void btn_PrinClick();
    // Exports the grid of the current view; `lower` the lower grid of the documents or totals.
    void btn_ExportClick(bool lower = false);
    // Sets the kind filter ("", "cj", "ct", "qk") and queries, as the filter menu does.
    void setKindFilter(const QString& kind);
    // Sets both dates by the date menu's item (0 今天 .. 7 所有时间) and queries.

    // Set by the purchase return window before it opens this one with modeFlag "cgth": its own
    // number, which the whole return keeps.
    QString returnWindowNumber;
    // What the last whole return prepared, for the return window to show.
    ZdthPrepared zdth;

    // The number of the current row of the visible view; empty when its grid is empty.
    QString currentDjh() const;

    QRadioButton *rbDjb, *rbHzb, *rbMxb;
    QDateEdit *tdate1, *tdate2;
    QLineEdit* tkey;
    QPushButton *btnSearch2, *btnDate, *btnFilter, *btn_UnChk, *btn_Zdth, *btn_Fukuan, *btn_ChaKan, *btn_ChaZhao, *btn_Prin,
        *btn_Export, *btn_Exit;
    QStackedWidget* panels;
    DataGrid *gridJhd, *gridJhsp2, *gridGoodsHZ, *gridGoodsList, *gridMx;
    QLabel *lblJhsp, *lblGoods;
    JthDocumentModel Q_Jhd;
    QSqlQueryModel Q_Jhsp2, Q_GoodsHZ, Q_GoodsList, Q_Mx;
    QMenu *menuDate, *menuFilter, *menuContext;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    JthFilter filter() const;
    void applyVisibility();
    void guard(const std::function<void()>& work);
    DataGrid* visibleGrid() const;

    QString m_kind;
    QString m_ckSn, m_aName, m_classSn;  // from the last confirmed advanced search
};
