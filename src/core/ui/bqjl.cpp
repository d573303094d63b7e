/*
 * Edits one rich-text note kept in the database and stores it again on closing. Showing the window
 * runs FormActivate, which loads the note and resets the format controls; done() passes the text
 * through noteToStore and saveNote before the base class finishes. The format controls merge a
 * single property into the editor's current character format. Searching depends on m_lastHit,
 * where -1 makes the next search start at the top.
 */
#include "core/ui/bqjl.h"

#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

QString loadNote()
{
    // Same order and limit as the lookup in saveNote, so the row shown is the row later
    // overwritten.
    return getSqlValue(QStringLiteral("select bq_txt from jxc_bqjl order by id limit 1"));
}

void saveNote(const QString& html)
{
    runInTransaction([&] {
        // An invalid id is taken as an empty table, and the insert then creates the row that
        // loadNote finds.
        const QVariant id = getSqlVariant(QStringLiteral("select id from jxc_bqjl order by id limit 1"));
        if (id.isValid())
            execSql(QStringLiteral("update jxc_bqjl set bq_txt=? where id=?"), {html, id});
        else
            insertRow(QStringLiteral("jxc_bqjl"), {{QStringLiteral("bq_txt"), html}});
    });
}

QString noteToStore(const QString& plainText, const QString& html)
{
    // The plain text decides, because QTextEdit's HTML for an empty document is still a page of
    // markup.
    return plainText.isEmpty() ? QStringLiteral("无内容") : html;
}

int findInNote(const QString& text, const QString& key, int from)
{
    if (key.isEmpty())
        return -1;
    // With text "abAB" and key "ab", from 0 gives 0, from 1 gives 2, and from 3 finds nothing here
    // and wraps to 0.
    const int hit = text.indexOf(key, std::max(0, from), Qt::CaseInsensitive);
    // With from at 0 or below the whole text has just been searched, so a second pass could add
    // nothing.
    if (hit >= 0 || from <= 0)
        return hit;
    return text.indexOf(key, 0, Qt::CaseInsensitive);
}

QString noteStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

namespace {
QPushButton* toolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = makeButton(parent, name, text);
    b->setFocusPolicy(Qt::NoFocus);  // formatting acts on the editor's selection
    return b;
}
}  // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    tword = new QLineEdit(this);
    tword->setObjectName(QStringLiteral("tword"));
    tword->setMinimumWidth(140);
    tword->setMaximumWidth(200);
    bar->addWidget(tword);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查找(F5)"));
    bar->addWidget(btnSearch);
    btnClock = toolButton(this, "btnClock", QStringLiteral("时间"));
    btnClock->setToolTip(QStringLiteral("插入当前时间"));
    btnJc = toolButton(this, "btnJc", QStringLiteral("B"));
    btnXt = toolButton(this, "btnXt", QStringLiteral("I"));
    btnXhx = toolButton(this, "btnXhx", QStringLiteral("U"));
    QFont f = btnJc->font();
    f.setBold(true);
    btnJc->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    btnXt->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    btnXhx->setFont(f);
    for (QPushButton* b : {btnClock, btnJc, btnXt, btnXhx}) {
        if (b != btnClock)
            b->setFixedWidth(28);
        bar->addWidget(b);
    }
    bar->addWidget(new QLabel(QStringLiteral("字体"), this));
    fontName = new QComboBox(this);
    fontName->setObjectName(QStringLiteral("fontName"));
    // Added first and skipped in the loop, so index 0, which FormActivate selects, is this font
    // whatever the system lists.
    fontName->addItem(QStringLiteral("宋体"));
    for (const QString& family : QFontDatabase::families())
        if (family != QStringLiteral("宋体"))
            fontName->addItem(family);
    fontName->setMaximumWidth(150);
    bar->addWidget(fontName);
    bar->addWidget(new QLabel(QStringLiteral("大小"), this));
    fontSize = new QSpinBox(this);
    fontSize->setObjectName(QStringLiteral("fontSize"));
    fontSize->setRange(6, 72);
    fontSize->setValue(12);
    bar->addWidget(fontSize);
    fontColor = new QComboBox(this);
    fontColor->setObjectName(QStringLiteral("fontColor"));
    const std::pair<const char*, QColor> colours[] = {{"黑色", Qt::black}, {"红色", Qt::red},   {"蓝色", Qt::blue},
                                                      {"绿色", Qt::darkGreen}, {"紫色", Qt::darkMagenta}, {"灰色", Qt::gray}};
    // The colour travels as item data, which fontColorChange reads back. Black must stay first to
    // match the reset in FormActivate.
    for (const auto& [name, colour] : colours) {
        QPixmap swatch(12, 12);
        swatch.fill(colour);
        fontColor->addItem(QIcon(swatch), QString::fromUtf8(name), colour);
    }
    bar->addWidget(fontColor);
    bar->addStretch();
    layout->addLayout(bar);
    bqNote = new QTextEdit(this);
    bqNote->setObjectName(QStringLiteral("bqNote"));
    bqNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(bqNote);

    connect(btnSearch, &QPushButton::clicked, this, &TF_Bqjl::btnSearchClick);
    connect(btnClock, &QPushButton::clicked, this, &TF_Bqjl::btnClockClick);
    connect(btnJc, &QPushButton::clicked, this, &TF_Bqjl::btnJcClick);
    connect(btnXt, &QPushButton::clicked, this, &TF_Bqjl::btnXtClick);
    connect(btnXhx, &QPushButton::clicked, this, &TF_Bqjl::btnXhxClick);
    // activated fires only for the user's own choice, while valueChanged also fires when code sets
    // the value; so FormActivate has to block the spin box but not the combo boxes.
    connect(fontName, &QComboBox::activated, this, &TF_Bqjl::fontNameChange);
    connect(fontSize, &QSpinBox::valueChanged, this, &TF_Bqjl::fontSizeChange);
    connect(fontColor, &QComboBox::activated, this, &TF_Bqjl::fontColorChange);
    connect(tword, &QLineEdit::textChanged, this, [this] { m_lastHit = -1; });
    // F5 searches; Esc closes, which saves.
    bindKey(Qt::Key_F5, btnSearch);
    resize(760, 520);
}

void TF_Bqjl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Bqjl::FormActivate()
{
    try {
        bqNote->setHtml(loadNote());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    {
        // Without the blocker, going back to 12 from another size would run fontSizeChange and
        // merge 12 point into the loaded note's current format.
        const QSignalBlocker block(fontSize);
        fontSize->setValue(12);
    }
    fontName->setCurrentIndex(0);
    fontColor->setCurrentIndex(0);
    QTextCharFormat black;
    black.setForeground(Qt::black);
    bqNote->mergeCurrentCharFormat(black);
    tword->clear();
    // clear() emits textChanged only when the box held text, so the search position is reset here
    // as well.
    m_lastHit = -1;
}

bool TF_Bqjl::saveOnClose()
{
    const QString stored = noteToStore(bqNote->toPlainText(), bqNote->toHtml());
    try {
        saveNote(stored);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // Shows the placeholder that was just stored, so that editor and table agree.
    if (bqNote->toPlainText().isEmpty())
        bqNote->setPlainText(stored);
    return true;
}

void TF_Bqjl::done(int result)
{
    // Saving comes first, so an error prompt appears while the window is still open.
    saveOnClose();
    KeyedDialog::done(result);
}

void TF_Bqjl::btnClockClick()
{
    // textCursor() returns a copy, but its edits reach the document; selected text is replaced by
    // the stamp.
    bqNote->textCursor().insertText(noteStamp());
}

void TF_Bqjl::btnJcClick()
{
    QTextCharFormat fmt;
    // Anything heavier than Normal counts as bold: DemiBold goes to Normal, while Light goes to
    // Bold. Only the weight is set in fmt, so the merge keeps font, size and colour.
    fmt.setFontWeight(bqNote->currentCharFormat().fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    bqNote->mergeCurrentCharFormat(fmt);
}

void TF_Bqjl::btnXtClick()
{
    QTextCharFormat fmt;
    fmt.setFontItalic(!bqNote->currentCharFormat().fontItalic());
    bqNote->mergeCurrentCharFormat(fmt);
}

void TF_Bqjl::btnXhxClick()
{
    QTextCharFormat fmt;
    fmt.setFontUnderline(!bqNote->currentCharFormat().fontUnderline());
    bqNote->mergeCurrentCharFormat(fmt);
}

void TF_Bqjl::fontNameChange()
{
    QTextCharFormat fmt;
    fmt.setFontFamilies({fontName->currentText()});
    bqNote->mergeCurrentCharFormat(fmt);
}

void TF_Bqjl::fontSizeChange()
{
    QTextCharFormat fmt;
    fmt.setFontPointSize(fontSize->value());
    bqNote->mergeCurrentCharFormat(fmt);
}

void TF_Bqjl::fontColorChange()
{
    QTextCharFormat fmt;
    fmt.setForeground(fontColor->currentData().value<QColor>());
    bqNote->mergeCurrentCharFormat(fmt);
}

void TF_Bqjl::btnSearchClick()
{
    const QString key = tword->text().trimmed();
    if (key.isEmpty())
        return;
    // Starting one past the last hit moves on even between overlapping matches: "aa" in "aaa" is
    // found at 0, then at 1, then at 0 again.
    const int hit = findInNote(bqNote->toPlainText(), key, m_lastHit + 1);
    if (hit < 0)
        return;
    m_lastHit = hit;
    QTextCursor cursor(bqNote->document());
    cursor.setPosition(hit);
    cursor.setPosition(hit + int(key.size()), QTextCursor::KeepAnchor);
    bqNote->setTextCursor(cursor);
    bqNote->setFocus();
}
