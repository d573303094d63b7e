#include "platform/prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Prompt {
namespace {

class DialogBackend : public Backend {
public:
    void message(Kind kind, const QString& title, const QString& text, QWidget* parent) override
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        if (kind == Kind::Warning)
            icon = QMessageBox::Warning;
        else if (kind == Kind::Error)
            icon = QMessageBox::Critical;
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
        box.exec();
    }

    Answer ask(const QString& title, const QString& text, bool withCancel, QWidget* parent) override
    {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        QMessageBox box(QMessageBox::Question, title, text, buttons, parent ? parent : QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
        }
    }

    QString openFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString directory(const QString& caption, const QString& dir, QWidget* parent) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
};

DialogBackend g_dialogs;
Backend* g_backend = nullptr;

}  // namespace

void setBackend(Backend* b) { g_backend = b; }
Backend& backend() { return g_backend ? *g_backend : g_dialogs; }

void info(const QString& text, const QString& title, QWidget* parent) { backend().message(Kind::Information, title, text, parent); }
void warning(const QString& text, const QString& title, QWidget* parent) { backend().message(Kind::Warning, title, text, parent); }
void error(const QString& text, const QString& title, QWidget* parent) { backend().message(Kind::Error, title, text, parent); }
bool yesNo(const QString& text, const QString& title, QWidget* parent) { return backend().ask(title, text, false, parent) == Answer::Yes; }
Answer yesNoCancel(const QString& text, const QString& title, QWidget* parent) { return backend().ask(title, text, true, parent); }
QString openFile(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) { return backend().openFileName(caption, dir, filter, parent); }
QString saveFile(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) { return backend().saveFileName(caption, dir, filter, parent); }
QString chooseDirectory(const QString& caption, const QString& dir, QWidget* parent) { return backend().directory(caption, dir, parent); }

}  // namespace Prompt
