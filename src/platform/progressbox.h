#pragma once
#include <QPointer>
#include <QString>

#include "platform/progress.h"

class QProgressDialog;
class QWidget;

// A progress dialog over `parent` saying what runs ("正在备份数据…") while a long piece of work
// does; the work gets progress() and calls it between its steps, which keeps the window answering
// (paints, the dialog's own button). With `cancellable` the dialog has 取消 and progress() answers
// false once it was pressed; the work stops where that leaves nothing half-done. A stage the work
// names (Progress::step) takes the label's place. Gone when the object goes.
class ProgressBox {
public:
    ProgressBox(QWidget* parent, const QString& label, bool cancellable);
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;
    Progress progress();
    bool cancelled() const;
    QProgressDialog* dialog() const;

private:
    QPointer<QProgressDialog> m_dialog;
};
