#pragma once
#include <QDialog>
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

#include "masterdata/accountrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;
class Report;

// The account view the supplier, customer and salesman views share: one partner at a time with
// its approved documents, the lines of the chosen one, its amounts, its remark and its dated log.
class AccountView : public KeyedDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption, keyLabel, masterButton, masterWindow, statementButton, statementWindow;
        QStringList infoLabels;    // four
        QStringList amountLabels;  // three (two for salesmen)
        QString docPage, docGroup, logPage, logGroup;
        QStringList pickerCaptions;  // the picker's shown columns after the code (salesmen hide the code)
        bool pickerShowsCode = true;
        QStringList logCaptions;     // date, note (, staff)
    };

    QLineEdit* tKey;
    QPushButton *btnQuery, *btnMaster, *btnStatement, *btnExit;
    QList<QLabel*> infoValues;
    QList<QLabel*> amountValues;
    QTabWidget* pages;
    DataGrid* gridDocs;
    DataGrid* gridLines;
    QTextEdit* tNote;
    QPushButton *btnSaveNote, *btnLogAdd, *btnLogModi, *btnLogDel;
    DataGrid* gridLog;
    QFrame* picker;
    DataGrid* gridPicker;
    QPushButton *btnPickOk, *btnPickExit;
    QMenu* docMenu;
    QSqlQueryModel Q_Partners, Q_Docs, Q_Lines, Q_Log;

    // How other windows and the report preview are shown; tests replace them.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };
    std::function<void(const Report&)> runReport;

    AccountKind kind() const { return m_kind; }
    // The code of the supplier, customer or salesman shown.
    QString shownCode() const { return m_shownCode; }
    void setShownCode(const QString& code);

    void FormActivate();
    // The key box: the picker shown and filtered.
    void keyChanged();
    void btnQueryClick();
    // "确定(F5)": the picker's current row becomes the partner shown.
    void btnPickOkClick();
    // The partner's documents, the first one's lines and the amounts.
    void searchDocuments();
    void showLines(int documentRow);
    // "查看单据(&Z)" on the current document; false when there is none or its template is missing.
    bool viewDocument();
    void showLogPage();
    void btnSaveNoteClick();
    void btnLogAddClick();
    void btnLogModiClick();
    void btnLogDelClick();
    void btnMasterClick();
    void btnStatementClick();

protected:
    AccountView(AccountKind kind, const Texts& texts, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    void guarded(const std::function<void()>& step);
    void openPartners();
    void openLog();
    void applyVisibility();
    qint64 currentLogId() const;

    AccountKind m_kind;
    QString m_shownCode;
    Texts m_texts;
};

// "供货商管理"
class TF_GhsZhgl : public AccountView {
    Q_OBJECT
public:
    explicit TF_GhsZhgl(QWidget* parent = nullptr);
};

// "客户管理"
class TF_Khzhgl : public AccountView {
    Q_OBJECT
public:
    explicit TF_Khzhgl(QWidget* parent = nullptr);
};

// "业务员管理"
class TF_Ywygl : public AccountView {
    Q_OBJECT
public:
    explicit TF_Ywygl(QWidget* parent = nullptr);
    QMenu* statementMenu;
};
