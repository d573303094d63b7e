/*
 * Builds and runs the dialogs that add or modify a member, replace a card, change a password and
 * export mobile numbers. Each use starts with an opening call (FormActivate, editMember or
 * startOn), which loads or clears the widgets and, where one member is meant, keeps its code for
 * the later save. Saving hands the field contents to the member rule functions inside acceptSaved,
 * where an empty string returned by the step stands for success and any other text is the refusal.
 * The add and modify dialogs share one form, whose m_filled flag silences the level lookup while
 * code, not the user, fills the widgets.
 */
#include "members/hygl_add.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/ui/combos.h"
#include "members/memberui.h"
#include "members/sms.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// True for a character to be refused, not for one to be kept: '5' gives false and '-' gives true.
// It is handed to makeEdit in the same place as isSwallowedKey. QChar::isDigit accepts decimal
// digits of other scripts too, so this is wider than 0 to 9.
bool digitsOnly(QChar c) { return !c.isDigit(); }

}  // namespace

// ---- the shared member form ----

MemberDialog::MemberDialog(const char* objectName, const QString& caption, QWidget* parent) : KeyedDialog(parent)
{
    // The object name is more than a label here: pointsChanged compares it to tell the modify
    // dialog from the add dialog, so renaming one means changing that test as well.
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* main = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* mg = new QGridLayout(main);
    hy_bh = makeEdit(main, "hy_bh", 32, isSwallowedKey);
    hy_name = makeEdit(main, "hy_name", 16);
    hy_jf = new QSpinBox(main);
    hy_jf->setObjectName(QStringLiteral("hy_jf"));
    // The spin box clamps whatever is set or typed to this range, so the points in the form are
    // whole and not negative.
    hy_jf->setRange(0, 99999999);
    // The level is looked up for the points typed, not for each digit on the way there.
    hy_jf->setKeyboardTracking(false);
    hy_zhje = new CurrencyEdit(main);
    hy_zhje->setObjectName(QStringLiteral("hy_zhje"));
    hy_zhje->setDisplayFormat(QStringLiteral("￥,0.00"));
    hy_mm = memberPasswordEdit(main, "hy_mm");
    hy_mm1 = memberPasswordEdit(main, "hy_mm1");
    chkStatus = makeCheckBox(main, "chkStatus", QStringLiteral("启用该会员卡"), true);
    comHyyh = makeCombo(main, "comHyyh");
    comHyfl = makeCombo(main, "comHyfl");
    chkSj = makeCheckBox(main, "chkSj", QStringLiteral("该会员卡按积分自动升级"), true);
    chkQx = makeCheckBox(main, "chkQx", QStringLiteral("该会员有失效日期"));
    hy_dqrq = makeDateEdit(main, "hy_dqrq");
    addField(mg, 0, 0, QStringLiteral("会员卡号："), hy_bh);
    addField(mg, 0, 2, QStringLiteral("会员姓名："), hy_name);
    addField(mg, 1, 0, QStringLiteral("会员积分："), hy_jf);
    addField(mg, 1, 2, QStringLiteral("储值金额："), hy_zhje);
    addField(mg, 2, 0, QStringLiteral("会员密码："), hy_mm);
    addField(mg, 2, 2, QStringLiteral("确认密码："), hy_mm1);
    addField(mg, 3, 0, QStringLiteral("会员状态："), chkStatus);
    addField(mg, 3, 2, QStringLiteral("优惠方式："), comHyyh);
    addField(mg, 4, 0, QStringLiteral("会员等级："), comHyfl);
    mg->addWidget(chkSj, 4, 3);
    mg->addWidget(chkQx, 5, 1);
    addField(mg, 5, 2, QStringLiteral("失效日期："), hy_dqrq);
    body->addWidget(main);

    auto* extra = new QGroupBox(QStringLiteral("会员附加信息(可选)"), this);
    auto* eg = new QGridLayout(extra);
    hy_sex = makeCombo(extra, "hy_sex");
    hy_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    hy_sr = makeDateEdit(extra, "hy_sr");
    hy_mobile = makeEdit(extra, "hy_mobile", 16, digitsOnly);
    hy_tele = makeEdit(extra, "hy_tele", 32, digitsOnly);
    hy_zjlx = makeEdit(extra, "hy_zjlx", 64);
    hy_zjhm = makeEdit(extra, "hy_zjhm", 64);
    hy_email = makeEdit(extra, "hy_email", 64);
    hy_address = makeEdit(extra, "hy_address", 64);
    hy_dwzy = makeEdit(extra, "hy_dwzy", 64);
    hy_qtxx = makeEdit(extra, "hy_qtxx", 64);
    hy_note = makeEdit(extra, "hy_note", 64);
    hy_jrrq = makeDateEdit(extra, "hy_jrrq");
    addField(eg, 0, 0, QStringLiteral("会员性别："), hy_sex);
    addField(eg, 0, 2, QStringLiteral("会员生日："), hy_sr);
    addField(eg, 1, 0, QStringLiteral("移动电话："), hy_mobile);
    addField(eg, 1, 2, QStringLiteral("固定电话："), hy_tele);
    addField(eg, 2, 0, QStringLiteral("证件类型："), hy_zjlx);
    addField(eg, 2, 2, QStringLiteral("证件号码："), hy_zjhm);
    addField(eg, 3, 0, QStringLiteral("电子邮件："), hy_email);
    addField(eg, 3, 2, QStringLiteral("联系地址："), hy_address);
    addField(eg, 4, 0, QStringLiteral("单位职业："), hy_dwzy);
    addField(eg, 4, 2, QStringLiteral("其他信息："), hy_qtxx);
    addField(eg, 5, 0, QStringLiteral("备注信息："), hy_note);
    addField(eg, 5, 2, QStringLiteral("加入日期："), hy_jrrq);
    body->addWidget(extra);

    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnSave, exit);
    // btnSaveClick is virtual and is reached through a lambda that runs only on a click, long
    // after construction, so the derived dialog's version is the one called.
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // toggled fires only when the state changes. Code that sets chkQx to the state it already has
    // gets no signal, which is why FormActivate and editMember also set the enabled state of
    // hy_dqrq themselves.
    connect(chkQx, &QCheckBox::toggled, hy_dqrq, &QWidget::setEnabled);
    // valueChanged is also emitted for setValue calls from code, so pointsChanged has to check
    // m_filled before it acts.
    connect(hy_jf, &QSpinBox::valueChanged, this, [this] { pointsChanged(); });
    // Switching the automatic level on looks the level up at once for the points already entered.
    // Switching it off leaves the chosen level as it is.
    connect(chkSj, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            pointsChanged();
    });
}

// Reads both lists from the database again at each opening, so schemes and levels edited meanwhile
// appear. It must run before a member's codes are looked up in the combos.
void MemberDialog::fillLists()
{
    fillComboSn(comHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"), {});
    fillComboSn(comHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"), {});
}

void MemberDialog::pointsChanged()
{
    // Skips the lookup while the form is being filled, since a half-loaded form could raise the
    // warning below, and while the level is chosen by hand.
    if (!m_filled || !chkSj->isChecked())
        return;
    // Both ends of a level's range count as inside. With ranges 0 to 999 and 1000 to 4999, 999
    // points find the first level and 1000 the second. Where ranges overlap, the row with the
    // lowest id wins.
    const QString found = getSqlValue(QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                                      {hy_jf->value(), hy_jf->value()});
    // No range covers these points. The level shown stays unchanged and the focus returns to the
    // points so that they can be corrected.
    if (found.isEmpty()) {
        Prompt::info(QStringLiteral("会员卡级别设置有误，会员卡升级没有成功！"), Prompt::kSystemTitle, this);
        hy_jf->setFocus();
        return;
    }
    // The modify dialog shows the level the points give; the add dialog decides it on saving.
    if (objectName() == QLatin1String("TF_Hygl_Modi"))
        comHyfl->setCurrentIndex(findComboSn(comHyfl, found));
}

// Takes a snapshot of the widgets without checking or trimming anything, so callers trim where it
// matters, as the add dialog does for the name and the log text. Scheme and level are carried as
// the codes behind the combo entries, not as the names displayed.
MemberForm MemberDialog::form() const
{
    MemberForm f;
    f.card = hy_bh->text();
    f.name = hy_name->text();
    f.password = hy_mm->text();
    f.confirm = hy_mm1->text();
    f.points = hy_jf->value();
    f.balance = hy_zhje->value();
    f.usable = chkStatus->isChecked();
    f.scheme = getComboSn(comHyyh, comHyyh->currentIndex());
    f.level = getComboSn(comHyfl, comHyfl->currentIndex());
    f.levelByPoints = chkSj->isChecked();
    // The expiry date is copied even when the member has none, because the disabled date field
    // still holds a value. It means something only together with this flag.
    f.expires = chkQx->isChecked();
    f.expiry = hy_dqrq->date();
    f.birthday = hy_sr->date();
    f.joined = hy_jrrq->date();
    f.sex = hy_sex->currentText();
    f.mobile = hy_mobile->text();
    f.tele = hy_tele->text();
    f.idType = hy_zjlx->text();
    f.idNumber = hy_zjhm->text();
    f.email = hy_email->text();
    f.address = hy_address->text();
    f.employer = hy_dwzy->text();
    f.other = hy_qtxx->text();
    f.note = hy_note->text();
    return f;
}

// ---- add ----

TF_Hygl_Add::TF_Hygl_Add(QWidget* parent) : MemberDialog("TF_Hygl_Add", QStringLiteral("增加会员信息"), parent), charge(defaultCharge()) {}

// Resets the form for a new member. The same dialog object can be opened repeatedly, so every
// entry of the previous member has to be replaced here.
void TF_Hygl_Add::FormActivate()
{
    // Kept false until the last line, because the setValue and setChecked calls below can emit
    // signals that lead to pointsChanged.
    m_filled = false;
    // Emptied first, so savedSn returns a code only if a member was saved since this opening.
    m_saved.clear();
    fillLists();
    for (QLineEdit* e : {hy_bh, hy_name, hy_mm, hy_mm1, hy_mobile, hy_tele, hy_zjlx, hy_zjhm, hy_email, hy_address, hy_dwzy, hy_qtxx, hy_note})
        e->clear();
    hy_jf->setValue(0);
    hy_zhje->setValue(0);
    chkStatus->setChecked(true);
    chkSj->setChecked(true);
    chkQx->setChecked(false);
    const QDate today = QDate::currentDate();
    // The proposed expiry is one year ahead. addMonths falls back to the last day of a shorter
    // month, so 29 February 2024 becomes 28 February 2025.
    hy_dqrq->setDate(today.addMonths(12));
    hy_dqrq->setEnabled(false);
    // 360 months are 30 years, so an opening on 15 May 2024 proposes 15 May 1994 as the birthday.
    hy_sr->setDate(today.addMonths(-360));
    hy_jrrq->setDate(today);
    hy_sex->setCurrentIndex(0);
    m_filled = true;
}

// Saves in a fixed order: check the form, take the payment, write the member, then send the
// message. A refusal or a cancelled payment returns false before anything is written, and the
// dialog keeps its entries.
bool TF_Hygl_Add::btnSaveClick()
{
    const MemberForm f = form();
    // The check comes before the charging window, so nobody is asked to pay for a member whose
    // form would be refused.
    if (const QString r = memberFormRefusal(f); !r.isEmpty()) {
        Prompt::info(r, Prompt::kSystemTitle, this);
        return false;
    }
    // Stays as constructed when the opening balance is zero, since the charging window is then
    // skipped. addMember receives it in both cases.
    Payment p;
    // The first top-up is paid before anything is written; cancelled, nothing is saved.
    if (f.balance > 0 && !charge(this, f.name.trimmed(), f.balance, p))
        return false;
    // The lambda captures by reference, which is fine because its result is needed before this
    // function goes on. The member code and the log entry are set only when addMember reports
    // success.
    const bool saved = acceptSaved([&] {
        const MemberOutcome o = addMember(f, p);
        if (o.ok()) {
            m_saved = o.sn;
            writeLog(QStringLiteral("新添加会员：") + f.card.trimmed());
        }
        return o.message;
    });
    // The message goes out after the member is stored and only for an opening balance above zero.
    // A failed message is reported but does not turn the save into a failure, so the return value
    // still tells whether the member exists.
    if (saved && f.balance > 0)
        tellSmsFailure(sendTopUpMessages({{m_saved, f.mobile.trimmed(), f.balance, 0}}), parentWidget());
    return saved;
}

// ---- modify ----

TF_Hygl_Modi::TF_Hygl_Modi(QWidget* parent) : MemberDialog("TF_Hygl_Modi", QStringLiteral("修改会员信息"), parent) {}

// Loads the member with this code into the form and returns false if there is no such row. In that
// case m_filled stays false, so the level lookup remains off and the caller should not show the
// dialog.
bool TF_Hygl_Modi::editMember(const QString& sn)
{
    m_filled = false;
    m_sn = sn;
    // The lists come before the member's row, because the scheme and level codes read below are
    // searched in these combos.
    fillLists();
    QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_name,hy_jf,hy_zhje,hy_status,hh_sn,hl_sn,hy_sj,hy_qx,hy_dqrq,hy_sex,hy_sr,"
                                             "hy_mobile,hy_tele,hy_zjlx,hy_zjhm,hy_email,hy_address,hy_dwzy,hy_qtxx,hy_note,hy_jrrq "
                                             "from jxc_hyxx where hy_sn=?"),
                              {sn});
    if (!q.next()) {
        q.finish();
        return false;
    }
    hy_bh->setText(q.value(0).toString());
    hy_name->setText(q.value(1).toString());
    // Kept beside the spin box value so that btnSaveClick can compare the form's points with the
    // stored ones.
    m_points = q.value(2).toDouble();
    hy_jf->setValue(int(m_points));
    hy_zhje->setValue(q.value(3).toDouble());
    chkStatus->setChecked(q.value(4).toInt() != 0);
    // A code that is not in the list, such as an empty one, would give a negative index and a
    // blank combo. The lower bound of 0 selects the first entry instead.
    comHyyh->setCurrentIndex(std::max(0, findComboSn(comHyyh, q.value(5).toString())));
    comHyfl->setCurrentIndex(std::max(0, findComboSn(comHyfl, q.value(6).toString())));
    chkSj->setChecked(q.value(7).toInt() != 0);
    const bool expires = q.value(8).toInt() != 0;
    chkQx->setChecked(expires);
    // Dates are read as text in exactly this form. Anything else, including null, gives an invalid
    // QDate, which is tested before use.
    const QDate expiry = QDate::fromString(q.value(9).toString(), QStringLiteral("yyyy-MM-dd"));
    // The stored date is shown only for a member that expires. Otherwise a date one year ahead
    // stands ready in case the user ticks the box.
    hy_dqrq->setDate(expires && expiry.isValid() ? expiry : QDate::currentDate().addMonths(12));
    hy_dqrq->setEnabled(expires);
    // Relies on the order in which the constructor added the items: index 0 is 男 and index 1 is 女.
    // Any value other than 女 shows as 男.
    hy_sex->setCurrentIndex(q.value(10).toString() == QStringLiteral("女") ? 1 : 0);
    const QDate birthday = QDate::fromString(q.value(11).toString(), QStringLiteral("yyyy-MM-dd"));
    if (birthday.isValid())
        hy_sr->setDate(birthday);
    // The order must match the select list, where these nine columns are 12 to 20: hy_mobile is
    // read from 12 + 0 and hy_note from 12 + 8. A column added to the query before them shifts
    // this offset and the later index 21.
    QLineEdit* texts[] = {hy_mobile, hy_tele, hy_zjlx, hy_zjhm, hy_email, hy_address, hy_dwzy, hy_qtxx, hy_note};
    for (int i = 0; i < 9; ++i)
        texts[i]->setText(q.value(12 + i).toString());
    const QDate joined = QDate::fromString(q.value(21).toString(), QStringLiteral("yyyy-MM-dd"));
    hy_jrrq->setDate(joined.isValid() ? joined : QDate::currentDate());
    q.finish();
    // The query does not fetch the password, so both fields open blank and hold only what the user
    // types.
    hy_mm->clear();
    hy_mm1->clear();
    hy_bh->setEnabled(false);
    hy_jrrq->setEnabled(false);
    // The stored value changes only through top-ups and transfers.
    hy_zhje->setEnabled(false);
    // Points can be edited by hand only while the member has no sales. btnSaveClick reads this
    // enabled state again, so it is part of the save rule and not just a display matter.
    hy_jf->setEnabled(!memberHasSales(sn));
    // Set only now, so loading the points did not replace the stored level with a looked-up one.
    // From here on, a change by the user does trigger the lookup.
    m_filled = true;
    return true;
}

bool TF_Hygl_Modi::btnSaveClick()
{
    const MemberForm f = form();
    return acceptSaved([&] {
        // The last argument tells modifyMember whether the points were changed: it needs both an
        // editable field and a value different from the loaded one. With 100 loaded, typing 150
        // gives true, and a locked field gives false.
        const MemberOutcome o = modifyMember(m_sn, f, hy_jf->isEnabled() && f.points != m_points);
        if (o.ok())
            writeLog(QStringLiteral("更新会员信息：") + f.card.trimmed());
        return o.message;
    });
}

// ---- card replacement ----

TF_Hygl_Hk::TF_Hygl_Hk(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Hk"));
    setWindowTitle(QStringLiteral("会员换卡"));
    auto* g = new QGridLayout;
    lblCard = makeValueLabel(this);
    lblName = makeValueLabel(this);
    lblBalance = makeValueLabel(this);
    lblScheme = makeValueLabel(this);
    lblLevel = makeValueLabel(this);
    lblPoints = makeValueLabel(this);
    // Same length limit and key filter as the card number in the member form, so a replacement
    // card follows the same entry rules.
    tNewCard = makeEdit(this, "tNewCard", 32, isSwallowedKey);
    tOldPwd = memberPasswordEdit(this, "tOldPwd");
    tPwd = memberPasswordEdit(this, "tPwd");
    tPwd1 = memberPasswordEdit(this, "tPwd1");
    addField(g, 0, 0, QStringLiteral("会员卡号："), lblCard);
    addField(g, 0, 2, QStringLiteral("会员姓名："), lblName);
    addField(g, 1, 0, QStringLiteral("卡内余额："), lblBalance);
    addField(g, 1, 2, QStringLiteral("优惠类型："), lblScheme);
    addField(g, 2, 0, QStringLiteral("会员等级："), lblLevel);
    addField(g, 2, 2, QStringLiteral("会员积分："), lblPoints);
    addField(g, 3, 0, QStringLiteral("新的卡号："), tNewCard);
    addField(g, 4, 0, QStringLiteral("旧卡密码："), tOldPwd);
    addField(g, 5, 0, QStringLiteral("新卡密码："), tPwd);
    addField(g, 6, 0, QStringLiteral("确认密码："), tPwd1);
    layOutMemberOk(this, g, [this] { btnOkClick(); });
}

bool TF_Hygl_Hk::startOn(const QString& sn)
{
    m_sn = sn;
    // Left joins keep a member whose level or scheme code matches no row, and that label is then
    // blank. The scheme name is column 3 and the level name column 4, the reverse of the join
    // order.
    QSqlQuery& q = openSelect(QStringLiteral("select a.hy_bh,a.hy_name,a.hy_zhje,c.hh_name,b.hl_name,a.hy_jf from jxc_hyxx a "
                                             "left join jxc_hyfl b on a.hl_sn=b.hl_sn left join jxc_hyyh c on a.hh_sn=c.hh_sn where a.hy_sn=?"),
                              {sn});
    const bool found = q.next();
    if (found) {
        lblCard->setText(q.value(0).toString());
        lblName->setText(q.value(1).toString());
        lblBalance->setText(formatFloat(QStringLiteral("￥,0.00"), q.value(2).toDouble()));
        lblScheme->setText(q.value(3).toString());
        lblLevel->setText(q.value(4).toString());
        lblPoints->setText(sqlText(q.value(5)));
    }
    q.finish();
    // The entries are cleared whether or not the member was found, so no password typed for an
    // earlier member stays in the dialog.
    for (QLineEdit* e : {tNewCard, tOldPwd, tPwd, tPwd1})
        e->clear();
    return found;
}

// Hands the new card number, the old password and both copies of the new one to replaceCard, which
// decides. On success the notice appears inside the step, and the empty string then tells
// acceptSaved that nothing was refused.
bool TF_Hygl_Hk::btnOkClick()
{
    return acceptSaved([this] {
        const MemberOutcome o = replaceCard(m_sn, tNewCard->text(), tOldPwd->text(), tPwd->text(), tPwd1->text());
        if (o.ok())
            Prompt::info(QStringLiteral("换卡成功！"), Prompt::kSystemTitle, this);
        return o.ok() ? QString() : o.message;
    });
}

// ---- password ----

TF_Hygl_Pwd::TF_Hygl_Pwd(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Pwd"));
    setWindowTitle(QStringLiteral("修改会员密码"));
    setEnterMovesFocus(true);
    auto* g = new QGridLayout;
    lblCard = makeValueLabel(this);
    lblName = makeValueLabel(this);
    tPwd = memberPasswordEdit(this, "tPwd");
    tPwd1 = memberPasswordEdit(this, "tPwd1");
    addField(g, 0, 0, QStringLiteral("会员卡号："), lblCard);
    addField(g, 1, 0, QStringLiteral("会员姓名："), lblName);
    addField(g, 2, 0, QStringLiteral("新  密  码："), tPwd);
    addField(g, 3, 0, QStringLiteral("确认密码："), tPwd1);
    layOutMemberOk(this, g, [this] { btnOkClick(); });
}

// Must run before btnOkClick, which changes the password of the member kept in m_sn. The result
// tells whether showMemberCard found that member.
bool TF_Hygl_Pwd::startOn(const QString& sn)
{
    m_sn = sn;
    const bool found = showMemberCard(sn, lblCard, lblName);
    tPwd->clear();
    tPwd1->clear();
    return found;
}

bool TF_Hygl_Pwd::btnOkClick()
{
    return acceptSaved([this] {
        const MemberOutcome o = changeMemberPassword(m_sn, tPwd->text(), tPwd1->text());
        if (o.ok())
            Prompt::info(QStringLiteral("密码修改成功"), Prompt::kSystemTitle, this);
        return o.ok() ? QString() : o.message;
    });
}

// ---- mobile export ----

TF_Hygl_Mobile::TF_Hygl_Mobile(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Mobile"));
    setWindowTitle(QStringLiteral("导出手机号"));
    auto* g = new QGridLayout;
    // The four radio buttons share this dialog as parent, so Qt makes them exclusive: checking one
    // unchecks the others, and the toggled handler of rbPoints runs when another choice takes
    // over.
    rbAll = new QRadioButton(QStringLiteral("导出所有会员的手机号"), this);
    rbPoints = new QRadioButton(QStringLiteral("导出指定积分会员的手机号"), this);
    tPoints = new QSpinBox(this);
    tPoints->setObjectName(QStringLiteral("tPoints"));
    tPoints->setRange(0, 999999);
    rbNoPoints = new QRadioButton(QStringLiteral("导出无积分会员的手机号"), this);
    rbBirthday = new QRadioButton(QStringLiteral("导出今天生日会员的手机号"), this);
    g->addWidget(rbAll, 0, 0, 1, 3);
    g->addWidget(rbPoints, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("积分大于"), this), 1, 1);
    g->addWidget(tPoints, 1, 2);
    g->addWidget(rbNoPoints, 2, 0, 1, 3);
    g->addWidget(rbBirthday, 3, 0, 1, 3);
    layOutMemberOk(this, g, [this] { btnOkClick(); });
    // The threshold belongs to rbPoints alone, so leaving that choice both locks it and returns it
    // to 0.
    connect(rbPoints, &QRadioButton::toggled, this, [this](bool on) {
        tPoints->setEnabled(on);
        if (!on)
            tPoints->setValue(0);
    });
}

bool TF_Hygl_Mobile::btnOkClick()
{
    const QString path = Prompt::saveFile(QStringLiteral("导出手机号"), {}, QStringLiteral("(*.txt)"), this);
    if (path.isEmpty())
        return false;
    // exportTo adds the extension itself, so one that was typed is removed first, whatever its
    // case: "phones.TXT" becomes "phones" and is written as "phones.txt".
    QString base = path;
    if (base.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        base.chop(4);
    return acceptSaved([&] {
        exportTo(base);
        Prompt::info(QStringLiteral("导出成功！"), Prompt::kSystemTitle, this);
        return QString();
    });
}

void TF_Hygl_Mobile::FormActivate()
{
    // Checking rbAll sends no signal from rbPoints if that was not checked, as at the first
    // opening, so the threshold is reset and locked explicitly below.
    rbAll->setChecked(true);
    tPoints->setValue(0);
    tPoints->setEnabled(false);
}

int TF_Hygl_Mobile::exportTo(const QString& path)
{
    // The first checked button in this chain decides, and exporting all members is the fallback
    // when none of the three is checked.
    const MobileChoice choice = rbPoints->isChecked()     ? MobileChoice::PointsAbove
                                : rbNoPoints->isChecked() ? MobileChoice::NoPoints
                                : rbBirthday->isChecked() ? MobileChoice::BirthdayToday
                                                          : MobileChoice::All;
    return writeMobileFile(path, mobileLines(choice, tPoints->value(), QDate::currentDate()));
}
