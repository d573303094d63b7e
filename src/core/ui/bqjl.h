#pragma once
#include <QString>

#include "platform/dialogkit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;

// ---- The note's rules ----

// The shared note as stored (rich text), the first row of jxc_bqjl; empty when there is none.
QString loadNote();
// Stores the note over the first row, or as the first row of an empty table.
void saveNote(const QString& html);
// What closing stores: "无内容" for an empty note, else the rich text.
QString noteToStore(const QString& plainText, const QString& html);
// Where `key` occurs in `text` at or after `from`, without regard to case; from the start again
// when it does not occur after `from`. -1 when it does not occur at all.
int findInNote(const QString& text, const QString& key, int from);
// The time stamp the clock button puts in, "yyyy-MM-dd HH:mm".
QString noteStamp();

// "便签记录": the note pad all operators share, saved when it closes.
class TF_Bqjl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget* parent = nullptr);

    QTextEdit* bqNote;
    QLineEdit* tword;
    QPushButton* btnSearch;
    QPushButton* btnClock;
    QPushButton* btnJc;
    QPushButton* btnXt;
    QPushButton* btnXhx;
    QComboBox* fontName;
    QSpinBox* fontSize;
    QComboBox* fontColor;

    void FormActivate();
    // Stores the note ("无内容" when empty); false after telling the user when it cannot.
    bool saveOnClose();
    void btnClockClick();
    void btnJcClick();
    void btnXtClick();
    void btnXhxClick();
    void fontNameChange();
    void fontSizeChange();
    void fontColorChange();
    // "查找(F5)": the next occurrence after the last one found, selected.
    void btnSearchClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    int m_lastHit = -1;
};
