/*
 * Edits one supplier, new or existing, in a form built largely from two tables of columns and
 * labels. The opener calls setAdd or setModi first; showing the dialog then runs FormActivate,
 * which refills the combos and either blanks the form or loads the record. Most boxes live in maps
 * keyed by column name, so the same loops clear, load and collect them. The OK button gathers
 * everything into a SupplierInput for saveSupplier, and savedSn is there for the opener
 * afterwards.
 */
#include "masterdata/ghsgl_sele.h"

#include "platform/datebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/ghsgl_jyfw.h"
#include "masterdata/partnerrules.h"
#include "masterdata/zone.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// Number boxes and their expiry pickers, with their labels, in the order of the form.
struct Licence {
    // Column name of jxc_ghsxx, which also serves as the widget's object name and its key in
    // texts.
    const char* number;
    const char* numberLabel;
    // Column of the expiry date, likewise the picker's object name and its key in dates.
    const char* date;
    const char* dateLabel;
};
const Licence kLicences[] = {
    {"ghs_yyzzh", "营业执照号：", "ghs_yyrq", "营业执照有效期："},
    {"ghs_zlrzqk", "质量认证证书号：", "ghs_zlrzrq", "质量认证有效期："},
    {"ghs_zlbzxy", "质量保证协议号：", "ghs_zlrq", "质量保证协议有效期："},
    {"ghs_xkzh", "许可证号：", "ghs_xkrq", "许可证有效期："},
    {"ghs_gsp", "GSP证书编号：", "ghs_gsprq", "GSP证书有效期："},
    {"ghs_gmp", "GMP证书编号：", "ghs_gmprq", "GMP证书有效期："},
    {"ghs_wtsh", "委托书号：", "ghs_wtrq", "委托书有效期："},
};

// The plain boxes in pairs per form row.
const std::pair<const char*, const char*> kPlainFields[] = {
    {"ghs_zip", "邮政编码："},       {"ghs_tele", "联系电话："},
    {"ghs_http", "企业网址："},      {"ghs_address", "联系地址："},
    {"ghs_fr", "法人："},            {"ghs_frno", "法人身份证号："},
    {"ghs_lxr", "联系人："},         {"ghs_lxrno", "联系人身份证号："},
    {"ghs_khh", "开户行："},         {"ghs_yhzh", "银行账号："},
    {"ghs_swdjh", "税务登记号："},   {"ghs_zzdmz", "组织代码证号："},
    {"ghs_zczj", "注册资金："},      {"ghs_qyrs", "企业人数："},
    {"ghs_zgrs", "质管部人数："},
};

}  // namespace

// Builds the form top to bottom with a running row counter: row++ in a call closes the row, a
// plain row leaves it open for a second field beside the first. Adding an entry to kPlainFields or
// kLicences is enough to have it shown, loaded and collected; saving it is up to saveSupplier.
TF_Ghsgl_Sele::TF_Ghsgl_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Sele"));
    setWindowTitle(QStringLiteral("添加供货商"));

    tName = columnEdit(this, "tName", QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), true);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    tZone = columnEdit(this, "tZone", QStringLiteral("jxc_ghsxx"), QStringLiteral("z_name"), true);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tJyfw = columnEdit(this, "tJyfw", QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_jyfw"), true);
    tNote = columnEdit(this, "tNote", QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_note"), true);
    chkDefault = new QCheckBox(QStringLiteral("默认供货商"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    btnJyfw = makeButton(this, "btnJyfw", QStringLiteral("..."));
    btnJyfw->setFixedWidth(28);
    zonePanel = new ZonePanel(tZone, QStringLiteral("ghsgl_sele"), this);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    int row = 0;
    addField(form, row++, 0, QStringLiteral("供货商名称："), tName, 2);
    addField(form, row, 0, QStringLiteral("供货商类型："), comType);
    addField(form, row++, 1, QStringLiteral("所属业务员："), comUser);
    auto* zoneBox = new QWidget(this);
    auto* zoneRow = new QHBoxLayout(zoneBox);
    zoneRow->setContentsMargins(0, 0, 0, 0);
    zoneRow->addWidget(tZone, 1);
    zoneRow->addWidget(makeZoneButton(zoneBox, zonePanel));
    addField(form, row++, 0, QStringLiteral("所属地区："), zoneBox);
    int column = 0;
    for (const auto& [col, label] : kPlainFields) {
        QLineEdit* e = columnEdit(this, col, QStringLiteral("jxc_ghsxx"), QString::fromLatin1(col), true);
        texts.insert(QString::fromLatin1(col), e);
        addField(form, row, column, QString::fromUtf8(label), e);
        // Two fields fill a row, then the column starts over on the next one.
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }
    // An odd number of fields leaves a half-filled row. The 15 entries now end with column at 1 in
    // the eighth row, and without this step the first licence would land in that same row.
    if (column != 0)
        ++row;
    for (const Licence& l : kLicences) {
        QLineEdit* e = columnEdit(this, l.number, QStringLiteral("jxc_ghsxx"), QString::fromLatin1(l.number), true);
        texts.insert(QString::fromLatin1(l.number), e);
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(l.date));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        keepDateWhole(d);
        dates.insert(QString::fromLatin1(l.date), d);
        addField(form, row, 0, QString::fromUtf8(l.numberLabel), e);
        addField(form, row++, 1, QString::fromUtf8(l.dateLabel), d);
    }
    auto* scopeBox = new QWidget(this);
    auto* scopeRow = new QHBoxLayout(scopeBox);
    scopeRow->setContentsMargins(0, 0, 0, 0);
    scopeRow->addWidget(tJyfw, 1);
    scopeRow->addWidget(btnJyfw);
    addField(form, row++, 0, QStringLiteral("经营范围："), scopeBox, 2);
    addField(form, row++, 0, QStringLiteral("备注："), tNote, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDefault);
    checks->addWidget(chkForbid);
    checks->addStretch();
    form->addLayout(checks, row++, 1, 1, 3);
    // Puts the note box into the map so that the loops load and collect it. tName, tZone and tJyfw
    // are not in the map and need their own lines wherever the form is read or filled.
    texts.insert(QStringLiteral("ghs_note"), tNote);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    tName->setMinimumWidth(220);

    auto* info = new QLabel(QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\r在往来帐款的应付款功能中输入期初金额.)"), this);
    info->setObjectName(QStringLiteral("lInfo"));
    info->setStyleSheet(QStringLiteral("color: #1f4e9a;"));
    layOutOkCancel(form, btnOk, btnCancel, info);
    // Enter moves on; F5 and Esc act on the dialog even while the region panel is open.
    setEnterMovesFocus(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnJyfw, &QPushButton::clicked, this, [this] { btnJyfwClick(); });
}

// Only records the mode; the form is blanked when the dialog is next shown, so call this before
// showing it.
void TF_Ghsgl_Sele::setAdd()
{
    m_add = true;
    m_sn.clear();
}

// Only records the mode and the code; the record is read from the database at the next showing.
void TF_Ghsgl_Sele::setModi(const QString& sn)
{
    m_add = false;
    m_sn = sn;
}

void TF_Ghsgl_Sele::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs at each showing and discards whatever the last one left in the form. The combos are filled
// before either branch, because selecting an entry needs the entries to be there.
void TF_Ghsgl_Sele::FormActivate()
{
    // Unset means the scope picker has not been confirmed during this showing.
    m_jyfwsn.reset();
    // A dialog that is then cancelled reports an empty code, not that of the supplier saved
    // before.
    m_savedSn.clear();
    zonePanel->hidePanel();
    try {
        fillCxComboBox(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"), QStringLiteral("0"), {});
        fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
        if (m_add) {
            // Preselects the first entry, or none when the table gave no entries.
            comType->setCurrentIndex(comType->count() > 0 ? 0 : -1);
            comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
            for (QLineEdit* e : texts)
                e->clear();
            for (QLineEdit* e : {tName, tZone, tJyfw, tNote})
                e->clear();
            // New licences default to an expiry ten years ahead (120 months). addMonths falls back
            // to the last day of a shorter month, so 29 February gives 28 February.
            const QDate expiry = QDateTime::currentDateTime().addMonths(120).date();
            for (QDateEdit* d : dates)
                d->setDate(expiry);
            chkDefault->setChecked(false);
            chkForbid->setChecked(false);
        } else {
            QSqlQuery& q = openSelect(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {m_sn});
            if (q.next()) {
                const QSqlRecord r = q.record();
                // Reads a field by column name through the record, so the order of columns in
                // "select *" does not matter and the map keys can be passed straight in.
                auto text = [&](const QString& c) { return sqlText(q.value(r.indexOf(c))); };
                tName->setText(text(QStringLiteral("ghs_name")));
                tZone->setText(text(QStringLiteral("z_name")));
                tJyfw->setText(text(QStringLiteral("ghs_jyfw")));
                for (auto it = texts.cbegin(); it != texts.cend(); ++it)
                    it.value()->setText(text(it.key()));
                for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
                    const QDate d = QDate::fromString(text(it.key()), QStringLiteral("yyyy-MM-dd"));
                    // Text that is not a valid date in this format, an empty one included, shows
                    // today's date, as the picker cannot stay blank.
                    it.value()->setDate(d.isValid() ? d : QDate::currentDate());
                }
                chkDefault->setChecked(q.value(r.indexOf(QStringLiteral("ghs_default"))).toInt() != 0);
                chkForbid->setChecked(q.value(r.indexOf(QStringLiteral("ghs_forbid"))).toInt() != 0);
                // findText gives -1 for a type that is no longer in the list, which leaves the
                // combo without a selection.
                comType->setCurrentIndex(comType->findText(text(QStringLiteral("gt_name"))));
                comUser->setCurrentIndex(findComboSn(comUser, text(QStringLiteral("u_sn"))));
            }
            // The query is held by reference, so its result is released explicitly once the record
            // is read.
            q.finish();
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setFocus();
}

// The picker is created on first use and kept as a child of this dialog. It opens with nothing
// ticked, so a confirmed answer replaces the earlier scope and does not add to it.
void TF_Ghsgl_Sele::btnJyfwClick()
{
    if (!m_jyfw)
        m_jyfw = new TF_Ghsgl_Jyfw(this);
    if (m_jyfw->exec() == QDialog::Accepted)
        takeScope(m_jyfw->codes(), m_jyfw->names());
}

// The names go into the visible box while the codes are kept aside, and btnOkClick passes both on.
// Ticking nothing stores an empty string, which still counts as an answer.
void TF_Ghsgl_Sele::takeScope(const QString& codes, const QString& names)
{
    tJyfw->setText(names);
    m_jyfwsn = codes;
}

bool TF_Ghsgl_Sele::btnOkClick()
{
    SupplierInput in;
    in.name = tName->text();
    // The map keys go along with the values, so saveSupplier receives each text under its column
    // name.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        in.texts.insert(it.key(), it.value()->text());
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        in.dates.insert(it.key(), it.value()->date());
    in.gtName = comType->currentText();
    in.uSn = getComboSn(comUser, comUser->currentIndex());
    in.zName = tZone->text();
    in.jyfw = tJyfw->text();
    // An optional, so "not picked in this showing" stays distinct from "picked with nothing
    // ticked", which is an empty string.
    in.jyfwsn = m_jyfwsn;
    in.isDefault = chkDefault->isChecked();
    in.forbid = chkForbid->isChecked();
    // In add mode an empty code is passed even if m_sn were set; in modify mode it is the code
    // given to setModi. saveSupplier gets m_savedSn to write the code into.
    return acceptSaved([&] { return saveSupplier(in, m_add ? QString() : m_sn, &m_savedSn); });
}
