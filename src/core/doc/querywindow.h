#pragma once
#include <QDialog>
#include <QList>
#include <QSize>
#include <functional>

#include "core/doc/docquery.h"

struct DocKind;
class Report;

// What a query window is: its title, the kinds whose approved documents it lists (their numbers
// tell which kind a row is: its preview, its un-approval right) and its query.
struct QueryWindowSetup {
    const char* objectName = "";
    QString title;
    QSize size{1100, 680};
    QList<const DocKind*> kinds;
    QueryTabSetup query;
};

// A window that is one query of approved documents over the kit's DocQueryTab: the views, period
// menu, filter, advanced search, colours, un-approval, prints and export of its description.
// A kind's query window is a configuration of this one plus the handlers of its own buttons.
class DocQueryWindow : public QDialog {
    Q_OBJECT
public:
    DocQueryWindow(const QueryWindowSetup& setup, QWidget* parent);

    // How dialogs and reports are shown; tests replace them.
    std::function<int(QDialog&)> runModal;
    std::function<void(const Report&)> runReport;

    // Showing the window: the period reset, no filter, the first view run, and the buttons as
    // the operator's rights allow.
    virtual void FormActivate();

    // The kind of the number among the window's kinds; the first when none matches.
    const DocKind& kindOf(const QString& number) const;
    // Previews the stored document in its kind's template.
    void viewDocument(const QString& number);

    DocQueryTab* const query;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Runs the work, telling the operator when the database refuses it.
    void guard(const std::function<void()>& work);
    // Whether the operator may un-approve one of the window's kinds.
    bool mayUnapprove() const;

private:
    QueryWindowSetup m_setup;
};
