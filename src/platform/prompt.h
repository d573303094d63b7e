#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

// Every message box, question and file chooser of the system goes through here, so tests can
// replace the dialogs with a script (tests/support/scriptedprompt.h).
namespace Prompt {

enum class Kind { Information, Warning, Error, Question };
enum class Answer { Yes, No, Cancel, Ok };

class Backend {
public:
    virtual ~Backend() = default;
    virtual void message(Kind kind, const QString& title, const QString& text, QWidget* parent) = 0;
    // Yes/No (withCancel: Yes/No/Cancel) question; returns the button chosen.
    virtual Answer ask(const QString& title, const QString& text, bool withCancel, QWidget* parent) = 0;
    // File choosers: the empty text when cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) = 0;
    virtual QString directory(const QString& caption, const QString& dir, QWidget* parent) = 0;
};

// Installs a backend (not owned); nullptr restores the real dialogs.
void setBackend(Backend* backend);
Backend& backend();

inline const QString kSystemTitle = QStringLiteral("系统提示");
inline const QString kInfoTitle = QStringLiteral("信息提醒");

void info(const QString& text, const QString& title = kSystemTitle, QWidget* parent = nullptr);
void warning(const QString& text, const QString& title = kSystemTitle, QWidget* parent = nullptr);
void error(const QString& text, const QString& title = kSystemTitle, QWidget* parent = nullptr);
// True when the user answers Yes.
bool yesNo(const QString& text, const QString& title = kInfoTitle, QWidget* parent = nullptr);
Answer yesNoCancel(const QString& text, const QString& title = kInfoTitle, QWidget* parent = nullptr);
// File choosers start in `dir` when it is absolute; a bare file name or nothing starts in the
// user's documents folder (the home folder when there is none), never the program's folder.
QString openFile(const QString& caption, const QString& dir = {}, const QString& filter = {}, QWidget* parent = nullptr);
QString saveFile(const QString& caption, const QString& dir = {}, const QString& filter = {}, QWidget* parent = nullptr);
QString chooseDirectory(const QString& caption, const QString& dir = {}, QWidget* parent = nullptr);

// The texts keep the "\r\n" line breaks the system has always written; a box shows each as one
// break (a label alone would break at the \r and again at the \n).
QString shownText(const QString& text);
// The message box every message and question shows: Yes/No (and Cancel) for a question, OK else.
std::unique_ptr<QMessageBox> makeMessageBox(Kind kind, const QString& title, const QString& text, bool withCancel,
                                            QWidget* parent = nullptr);

QString documentsFolder();
// The name an export proposes: `stem` (a document number or a list's title; "导出" when empty)
// with the date, "采购单_2026-12-12.xlsx". Characters a file name cannot hold become "_".
QString datedFileName(const QString& stem, const QString& suffix, const QDate& date);
// Where a chooser given `dir` starts: as above.
QString startPath(const QString& dir);
// The file dialog every chooser shows: our own (not the desktop's), with icons and types taken
// from names only, so listing a folder never opens a file in it (the database's among them).
std::unique_ptr<QFileDialog> makeFileDialog(const QString& caption, const QString& dir, const QString& filter,
                                            QWidget* parent = nullptr);

}  // namespace Prompt
