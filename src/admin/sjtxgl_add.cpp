/*
 * Holds the form for one reminder and moves a ReminderInput into and out of its controls. Showing
 * the dialog calls the virtual FormActivate, which fills the list of targets and then passes a
 * reminder to showReminder. OK collects the controls with input and hands the result to the
 * virtual save. The add dialog starts from defaults and inserts a row; the modify dialog reuses
 * the same controls but loads and updates the row set beforehand.
 */
#include "admin/sjtxgl_add.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/sjtxgl_modi.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {
// Has to equal the text in sjtxrules.cpp and the default target of ReminderInput: the due
// condition compares tx_dx with it, and showReminder looks it up in the box.
const QString kEverybody = QStringLiteral("全体人员");
// Panels by mode; daily has none.
enum Panel { DatePanel, NoPanel, WeekPanel, MonthPanel };
}  // namespace

TF_Sjtxgl_Add::TF_Sjtxgl_Add(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sjtxgl_Add"));
    setWindowTitle(QStringLiteral("添加商品提醒"));

    auto* box = new QGroupBox(QStringLiteral("提醒设置"), this);
    auto* grid = new QGridLayout(box);
    comAdmin = makeCombo(box, "comAdmin");
    addField(grid, 0, 0, QStringLiteral("提醒对象："), comAdmin);
    comTxfs = makeCombo(box, "comTxfs");
    comTxfs->addItems(reminderModeTexts());
    addField(grid, 1, 0, QStringLiteral("提醒方式："), comTxfs);

    // Pages are added in the order of the modes in comTxfs, so one index serves both: 0 date, 1
    // empty, 2 weekdays, 3 day of the month. The empty page for the daily mode keeps the later two
    // in step.
    panels = new QStackedWidget(box);
    auto* datePage = new QWidget(panels);
    auto* dateRow = new QHBoxLayout(datePage);
    dateRow->setContentsMargins(0, 0, 0, 0);
    tdate = makeDateEdit(datePage, "tdate");
    dateRow->addWidget(new QLabel(QStringLiteral("提醒时间："), datePage));
    dateRow->addWidget(tdate);
    dateRow->addStretch();
    panels->addWidget(datePage);
    panels->addWidget(new QWidget(panels));
    auto* weekPage = new QWidget(panels);
    auto* weekRow = new QHBoxLayout(weekPage);
    weekRow->setContentsMargins(0, 0, 0, 0);
    const char* names[] = {"chk1", "chk2", "chk3", "chk4", "chk5", "chk6", "chk7"};
    const QStringList days{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
                           QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
    for (int i = 0; i < 7; ++i) {
        chk[i] = makeCheckBox(weekPage, names[i], days[i]);
        weekRow->addWidget(chk[i]);
    }
    panels->addWidget(weekPage);
    auto* monthPage = new QWidget(panels);
    auto* monthRow = new QHBoxLayout(monthPage);
    monthRow->setContentsMargins(0, 0, 0, 0);
    comYue = makeCombo(monthPage, "comYue");
    // Entries run from "01" to "31", so the index is the day less one.
    for (int d = 1; d <= 31; ++d)
        comYue->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    monthRow->addWidget(comYue);
    monthRow->addWidget(new QLabel(QStringLiteral("日"), monthPage));
    monthRow->addStretch();
    panels->addWidget(monthPage);
    grid->addWidget(panels, 2, 1);

    rKc = new QRadioButton(QStringLiteral("库存报警提醒"), box);
    rKc->setObjectName(QStringLiteral("rKc"));
    rGq = new QRadioButton(QStringLiteral("商品过期提醒"), box);
    rGq->setObjectName(QStringLiteral("rGq"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(rKc);
    kinds->addButton(rGq);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(rKc);
    kindRow->addWidget(rGq);
    kindRow->addStretch();
    grid->addLayout(kindRow, 3, 1);
    tts = makeEdit(box, "tts", 4);
    // Up to four digits are accepted, and an empty box as well.
    tts->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), tts));
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(QStringLiteral("提醒还有"), box));
    daysRow->addWidget(tts);
    daysRow->addWidget(new QLabel(QStringLiteral("天到期的商品"), box));
    daysRow->addStretch();
    grid->addLayout(daysRow, 4, 1);

    auto* body = new QVBoxLayout;
    body->addWidget(box);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(comTxfs, &QComboBox::currentIndexChanged, panels, &QStackedWidget::setCurrentIndex);
    // The signal is clicked and not toggled, so it answers the user but not setChecked. Otherwise
    // showReminder would have a stored number of days replaced by 10.
    connect(rKc, &QRadioButton::clicked, this, [this] {
        tts->setText(QStringLiteral("0"));
        tts->setEnabled(false);
    });
    connect(rGq, &QRadioButton::clicked, this, [this] {
        tts->setText(QStringLiteral("10"));
        tts->setEnabled(true);
    });
}

void TF_Sjtxgl_Add::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

// Clearing first keeps a dialog that is shown again from listing the names twice. If the query
// fails, everybody is still there to choose.
void TF_Sjtxgl_Add::fillTargets()
{
    comAdmin->clear();
    comAdmin->addItem(kEverybody);
    try {
        QSqlQuery& q = openSelect(QStringLiteral("select a_name from jxc_admin order by id"));
        while (q.next())
            comAdmin->addItem(sqlText(q.value(0)));
        q.finish();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// Fields not set here keep the defaults of ReminderInput, such as no weekdays and day 1, which
// wipes what an earlier showing left in the controls.
void TF_Sjtxgl_Add::FormActivate()
{
    fillTargets();
    ReminderInput r;
    r.date = QDate::currentDate();
    r.days = QStringLiteral("10");
    showReminder(r);
}

// Needs a mode from 1 to 4, which readReminder ensures by clamping, and a target list already
// filled. It sets the controls of the hidden panels too, because the dialog is reused.
void TF_Sjtxgl_Add::showReminder(const ReminderInput& r)
{
    const int at = comAdmin->findText(r.target);
    if (at >= 0)
        comAdmin->setCurrentIndex(at);
    else {
        comAdmin->addItem(r.target);  // an operator deleted since keeps the reminder's target
        comAdmin->setCurrentIndex(comAdmin->count() - 1);
    }
    comTxfs->setCurrentIndex(r.mode - 1);
    // The combo box signals only a changed index, so the panel is set directly as well.
    panels->setCurrentIndex(r.mode - 1);
    tdate->setDate(r.date.isValid() ? r.date : QDate::currentDate());
    for (int i = 0; i < 7; ++i)
        chk[i]->setChecked(r.weekdays.contains(i + 1));
    comYue->setCurrentIndex(qBound(1, r.monthDay, 31) - 1);
    rGq->setChecked(r.expiry);
    rKc->setChecked(!r.expiry);
    tts->setText(r.expiry ? r.days : QStringLiteral("0"));
    tts->setEnabled(r.expiry);
}

// Reverses showReminder: index 2 of comTxfs becomes mode 3, and the third check box becomes
// weekday 3. The hidden panels are read too; reminderWhen later picks the part that belongs to the
// mode.
ReminderInput TF_Sjtxgl_Add::input() const
{
    ReminderInput r;
    r.target = comAdmin->currentText();
    r.mode = comTxfs->currentIndex() + 1;
    r.expiry = rGq->isChecked();
    r.days = tts->text();
    r.date = tdate->date();
    for (int i = 0; i < 7; ++i)
        if (chk[i]->isChecked())
            r.weekdays << i + 1;
    r.monthDay = comYue->currentIndex() + 1;
    return r;
}

void TF_Sjtxgl_Add::save(const ReminderInput& r)
{
    addReminder(r, m_goodsSn, QDate::currentDate());
}

// The dialog closes only after save has returned. On a DbError it stays open with the user's
// entries, ready for another try.
bool TF_Sjtxgl_Add::btnOkClick()
{
    try {
        save(input());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}

TF_Sjtxgl_Modi::TF_Sjtxgl_Modi(QWidget* parent) : TF_Sjtxgl_Add(parent)
{
    setObjectName(QStringLiteral("TF_Sjtxgl_Modi"));
    setWindowTitle(QStringLiteral("修改商品提醒"));
}

// Targets are filled first because showReminder selects the stored one among them; filling
// afterwards would clear that choice. A reminder deleted meanwhile arrives here as the DbError of
// readReminder.
void TF_Sjtxgl_Modi::FormActivate()
{
    fillTargets();
    try {
        showReminder(readReminder(m_id));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Sjtxgl_Modi::save(const ReminderInput& r)
{
    modifyReminder(m_id, r);
}
