/*
 * Sends messages, questions and file choosers through one replaceable backend, with Qt dialogs as
 * the built-in one. The free functions near the end call backend(), which decides at each call
 * between the installed backend and the built-in one. Start folders are resolved before the
 * backend is asked, so a replacement receives the same paths as the real dialogs. NoFirst guards
 * set a shared flag that the built-in question box reads to choose its default button. done()
 * stays outside all this and writes to a main window's status bar.
 */
#include "platform/prompt.h"
#include "platform/donenote.h"
#include "platform/asknofirst.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStatusBar>

namespace Prompt {
namespace {

// Icons and type names from the file name alone. The stock provider reads each file's first
// bytes to guess its type; opening and closing jxc.db, -wal or -shm that way drops every SQLite
// lock this process holds on them (POSIX locks belong to the process, not the handle).
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    // Asks only whether the entry is a folder, which needs no look into the file itself.
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("文件夹");
        // MatchExtension keeps the lookup to the name; the other match modes may read the content.
        // An unknown extension yields the default type, which is shown as plain "文件".
        const QMimeType mime = m_mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.isDefault() || mime.comment().isEmpty() ? QStringLiteral("文件") : mime.comment();
    }

private:
    QMimeDatabase m_mimes;
};

// Builds a dialog for each call, runs it modally and destroys it on return. It holds no state of
// its own, so the single g_dialogs serves every caller, nested questions included.
class DialogBackend : public Backend {
public:
    void message(Kind kind, const QString& title, const QString& text, QWidget* parent) override
    {
        makeMessageBox(kind, title, text, false, parent)->exec();
    }

    Answer ask(const QString& title, const QString& text, bool withCancel, QWidget* parent) override
    {
        const std::unique_ptr<QMessageBox> box = makeMessageBox(Kind::Question, title, text, withCancel, parent);
        // makeMessageBox has already made Yes the default of a question; inside a NoFirst scope
        // Enter must pick No instead, so this has to come after it.
        if (askingNoFirst())
            box->setDefaultButton(QMessageBox::No);
        // Whatever is neither Yes nor No counts as Cancel, and yesNo in turn reads that as false.
        switch (box->exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
        }
    }

    QString openFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) override
    {
        auto dialog = makeFileDialog(caption, dir, filter, parent);
        dialog->setFileMode(QFileDialog::ExistingFile);
        return run(*dialog);
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) override
    {
        auto dialog = makeFileDialog(caption, dir, filter, parent);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        return run(*dialog);
    }
    QString directory(const QString& caption, const QString& dir, QWidget* parent) override
    {
        auto dialog = makeFileDialog(caption, dir, {}, parent);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        return run(*dialog);
    }

private:
    // An accepted dialog with nothing selected is treated like a cancelled one, so callers have
    // just the empty text to test for.
    static QString run(QFileDialog& dialog)
    {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

DialogBackend g_dialogs;
// Null means that g_dialogs answers.
Backend* g_backend = nullptr;

}  // namespace

QString shownText(const QString& text)
{
    // The pairs must go first: replacing single \r beforehand would turn each "\r\n" into two
    // breaks. "a\r\nb\rc" ends as three lines.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Builds the box without showing it. withCancel matters for a question alone; the other kinds have
// just OK. Without a parent the box attaches to the active window.
std::unique_ptr<QMessageBox> makeMessageBox(Kind kind, const QString& title, const QString& text, bool withCancel,
                                            QWidget* parent)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (kind == Kind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == Kind::Error)
        icon = QMessageBox::Critical;
    else if (kind == Kind::Question) {
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
    }
    auto box = std::make_unique<QMessageBox>(icon, title, shownText(text), buttons,
                                             parent ? parent : QApplication::activeWindow());
    // Qt would otherwise guess the format, and a text that happens to contain tags could be shown
    // as rich text.
    box->setTextFormat(Qt::PlainText);
    if (kind == Kind::Question)
        box->setDefaultButton(QMessageBox::Yes);
    return box;
}

// The stem " A/B:1 " with ".xlsx" and 12 December 2026 gives "A_B_1_2026-12-12.xlsx". The suffix
// is appended as it comes, so it must bring its own dot and hold no forbidden characters.
QString datedFileName(const QString& stem, const QString& suffix, const QDate& date)
{
    QString name = stem.trimmed().isEmpty() ? QStringLiteral("导出") : stem.trimmed();
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        // Control characters below 0x20, such as a line break or tab inside a title, are replaced
        // too.
        if (kForbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name + QLatin1Char('_') + date.toString(QStringLiteral("yyyy-MM-dd")) + suffix;
}

// The system may name a documents folder that does not exist, hence the check before the home
// folder steps in.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Applying it twice does no harm, since an absolute path comes back unchanged. That matters
// because openFile, saveFile and chooseDirectory resolve the path and makeFileDialog does so
// again.
QString startPath(const QString& dir)
{
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
        return dir;
    // A bare name would start in the working folder, which is the program's and its data's.
    return dir.isEmpty() ? documentsFolder() : QDir(documentsFolder()).filePath(dir);
}

std::unique_ptr<QFileDialog> makeFileDialog(const QString& caption, const QString& dir, const QString& filter, QWidget* parent)
{
    // The dialog does not take ownership of its icon provider, so this one is static and outlives
    // every dialog that uses it.
    static NameOnlyIconProvider icons;
    auto dialog = std::make_unique<QFileDialog>(parent ? parent : QApplication::activeWindow(), caption, startPath(dir), filter);
    // The desktop's own dialog would guess types from contents again, out of our reach.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setIconProvider(&icons);
    return dialog;
}

// The caller keeps the object alive for as long as it is installed.
void setBackend(Backend* b) { g_backend = b; }
Backend& backend() { return g_backend ? *g_backend : g_dialogs; }

// Climbs from `from` through its parents to the nearest main window, `from` itself included.
// Failing that, the first visible top-level main window takes the text; with none at all the text
// is dropped. It stays for 5000 ms.
void done(const QString& text, QWidget* from)
{
    QMainWindow* main = nullptr;
    for (QWidget* w = from; w && !main; w = w->parentWidget())
        main = qobject_cast<QMainWindow*>(w);
    if (!main)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && !main)
                main = m;
    if (main)
        main->statusBar()->showMessage(text, 5000);
}

void info(const QString& text, const QString& title, QWidget* parent) { backend().message(Kind::Information, title, text, parent); }
void warning(const QString& text, const QString& title, QWidget* parent) { backend().message(Kind::Warning, title, text, parent); }
void error(const QString& text, const QString& title, QWidget* parent) { backend().message(Kind::Error, title, text, parent); }
bool yesNo(const QString& text, const QString& title, QWidget* parent) { return backend().ask(title, text, false, parent) == Answer::Yes; }
Answer yesNoCancel(const QString& text, const QString& title, QWidget* parent) { return backend().ask(title, text, true, parent); }

namespace {
// True while a question should offer No as its default. Only NoFirst changes it.
bool g_noFirst = false;

Answer askNoFirst(const QString& title, const QString& text, bool withCancel, QWidget* parent)
{
    // The guard needs a name: a temporary would end with its own statement, before the question is
    // asked. As it is, it lasts until the answer is in.
    const NoFirst asking;
    return backend().ask(title, text, withCancel, parent);
}
}  // namespace

// Restored however the question ends, a database error in a nested step included.
NoFirst::NoFirst(bool on) : m_was(g_noFirst) { g_noFirst = g_noFirst || on; }
// Puts back the earlier value and not plain false, so an inner guard that ends leaves an outer one
// in force. As the constructor only ever adds to the flag, NoFirst(false) inside an active scope
// does not switch it off.
NoFirst::~NoFirst() { g_noFirst = m_was; }

bool askingNoFirst() { return g_noFirst; }
bool yesNoNoFirst(const QString& text, const QString& title, QWidget* parent) { return askNoFirst(title, text, false, parent) == Answer::Yes; }
Answer yesNoCancelNoFirst(const QString& text, const QString& title, QWidget* parent) { return askNoFirst(title, text, true, parent); }
// The path is resolved here and not just in makeFileDialog, so that a replaced backend gets the
// documents folder as well.
QString openFile(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) { return backend().openFileName(caption, startPath(dir), filter, parent); }
QString saveFile(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) { return backend().saveFileName(caption, startPath(dir), filter, parent); }
QString chooseDirectory(const QString& caption, const QString& dir, QWidget* parent) { return backend().directory(caption, startPath(dir), parent); }

}  // namespace Prompt
