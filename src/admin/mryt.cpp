/*
 * Shows a tip from jxc_mryt, lets the user page through the tips in a circle, and keeps the
 * start-up checkbox in jxc_txdisp. Showing the dialog runs FormActivate(), which reads the
 * checkbox and then picks a tip; the paging buttons go on from m_currentId. Opening and paging
 * both end in showTip(), which displays the tip and marks it in the table as the one shown last.
 * The checkbox is written back along with each tip and again when the dialog is left.
 */
#include "admin/mryt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "core/values.h"

namespace {

// The first row of a tip query as (id, text); id 0 when there is none.
std::pair<int, QString> firstTip(const QString& sql, const QVariantList& params = {})
{
    // The query is only borrowed from openSelect(), so the row is copied into tip before finish()
    // ends the reading. Callers take id 0 as no tip found, which means a stored tip must not have
    // that id.
    QSqlQuery& q = openSelect(sql, params);
    std::pair<int, QString> tip{0, QString()};
    if (q.next())
        tip = {q.value(0).toInt(), sqlText(q.value(1))};
    q.finish();
    return tip;
}

}  // namespace

TF_Mryt::TF_Mryt(QWidget* parent) : KeyedDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TF_Mryt"));
    setWindowTitle(QStringLiteral("每日一贴"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(14);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("mrytFrame"));
    // The tip keeps its cream card in every skin, so its text keeps a dark colour of its own.
    frame->setStyleSheet(QStringLiteral("#mrytFrame { background: #fffdf2; border: 1px solid #d8cfa8; } "
                                        "#mrytFrame QLabel { color: #3a3320; }"));
    auto* tipRow = new QHBoxLayout(frame);
    tipRow->setContentsMargins(14, 14, 14, 14);
    tipRow->setSpacing(14);
    auto* icon = new QLabel(frame);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    tipRow->addWidget(icon);
    lTip = new QLabel(frame);
    lTip->setWordWrap(true);
    lTip->setFixedWidth(290);
    lTip->setMinimumHeight(110);
    lTip->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    tipRow->addWidget(lTip);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    chkDisp = makeCheckBox(this, "chkDisp", QStringLiteral("启动时显示"));
    buttons->addWidget(chkDisp);
    buttons->addStretch();
    btnPrev = makeButton(this, "btnPrev", QStringLiteral("上一贴"));
    btnNext = makeButton(this, "btnNext", QStringLiteral("下一贴"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnPrev, btnNext, btnExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // The window follows the size its content asks for. As the label's width is fixed, a long tip
    // wraps and makes the dialog taller.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    setOkCancelButtons(nullptr, btnExit);
}

void TF_Mryt::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Mryt::FormActivate()
{
    // Reset first, so after a failed read the paging buttons do not go on from the tip of an
    // earlier showing.
    m_currentId = 0;
    lTip->clear();
    try {
        // Must come before a tip is shown: showTip() writes the box back to jxc_txdisp, and a box
        // not yet loaded would overwrite the stored choice.
        chkDisp->setChecked(!getSqlValue(QStringLiteral("select t_mryt from jxc_txdisp where t_mryt = ?"), {QStringLiteral("1")}).isEmpty());
        // The tip shown last carries state '1' and so sorts after all others.
        QList<std::pair<int, QString>> rows;
        QString firstDate;
        {
            // Two rows are enough, because the choice below falls between the first and the
            // second; only the first one's date matters.
            QSqlQuery& q = openSelect(QStringLiteral("select id, mr_ts, mr_rq from jxc_mryt order by mr_state, id LIMIT 2"));
            while (q.next()) {
                if (rows.isEmpty())
                    firstDate = sqlText(q.value(2));
                rows.append({q.value(0).toInt(), sqlText(q.value(1))});
            }
            q.finish();
        }
        // Suppose tips 1, 2 and 3 exist and only tip 1 was shown, yesterday. It carries state 1,
        // so the rows read are 2 and 3, and tip 2 is taken because it has no date. Had tip 2 been
        // shown on some earlier day, tip 3 would be taken. A lone tip with an older date is simply
        // shown again.
        std::pair<int, QString> tip{0, QString()};
        if (!rows.isEmpty()) {
            // The dates compare as text, so the default "2011-1-1" never reads as today.
            if (firstDate.isEmpty() || firstDate == today())
                tip = rows.at(0);
            else if (rows.size() > 1)
                tip = rows.at(1);
            else
                tip = firstTip(QStringLiteral("select id, mr_ts from jxc_mryt order by id LIMIT 1"));
        }
        // Without a tip there is nothing to page through, and showTip(), which otherwise stores
        // the checkbox, does not run; the choice is then stored on its own.
        const bool any = tip.first != 0;
        btnPrev->setEnabled(any);
        btnNext->setEnabled(any);
        if (any)
            showTip(tip.first, tip.second);
        else
            storeStartUpChoice();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Mryt::btnNextClick()
{
    try {
        // Searching by a greater id copes with gaps left in the numbering. Past the highest id
        // nothing is found and the search starts over: with ids 3, 5 and 8, the step from 5 gives
        // 8 and the step from 8 gives 3.
        auto tip = firstTip(QStringLiteral("select id, mr_ts from jxc_mryt where id > ? order by id LIMIT 1"), {m_currentId});
        if (tip.first == 0)
            tip = firstTip(QStringLiteral("select id, mr_ts from jxc_mryt order by id LIMIT 1"));
        if (tip.first != 0)
            showTip(tip.first, tip.second);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Mryt::btnPrevClick()
{
    try {
        // Descending order puts the nearest lower id first; below the lowest it wraps to the
        // highest, so with ids 3, 5 and 8 the step from 3 gives 8.
        auto tip = firstTip(QStringLiteral("select id, mr_ts from jxc_mryt where id < ? order by id desc LIMIT 1"), {m_currentId});
        if (tip.first == 0)
            tip = firstTip(QStringLiteral("select id, mr_ts from jxc_mryt order by id desc LIMIT 1"));
        if (tip.first != 0)
            showTip(tip.first, tip.second);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Mryt::showTip(int id, const QString& text)
{
    m_currentId = id;
    // Set before the writes, so if they fail the tip is still on screen while the caller's catch
    // reports the error.
    lTip->setText(text);
    const QString flag = chkDisp->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // State 1 belongs on a single row, so all rows are cleared before the shown one is marked; in
    // the reverse order the new mark would be wiped. The transaction keeps the old mark if a later
    // statement fails.
    runInTransaction([&] {
        execSql(QStringLiteral("update jxc_mryt set mr_state = ?"), {QStringLiteral("0")});
        execSql(QStringLiteral("update jxc_mryt set mr_state = ?, mr_rq = ? where id = ?"), {QStringLiteral("1"), today(), id});
        execSql(QStringLiteral("update jxc_txdisp set t_mryt = ?"), {flag});
    });
}

void TF_Mryt::storeStartUpChoice()
{
    // An update adds no row, so the choice is kept only if jxc_txdisp already has one. Errors are
    // left to the callers, which catch DbError.
    execSql(QStringLiteral("update jxc_txdisp set t_mryt = ?"), {chkDisp->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

void TF_Mryt::btnExitClick()
{
    try {
        storeStartUpChoice();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Stands outside the try, so a choice that could not be stored is reported but does not hold
    // the dialog open.
    accept();
}

void TF_Mryt::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar keeps the box's choice too, not only "退出".
    try {
        storeStartUpChoice();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Reached after a database error as well, so a failed write does not stop the window from
    // closing.
    KeyedDialog::closeEvent(event);
}
