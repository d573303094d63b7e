/*
 * Lets users list, add, change, delete, approve, reverse, print and export payables, payments,
 * receivables and collections through one list and one dialog. The kind passed to the constructor
 * selects captions, partner table and amount column, mostly through regKindInfo. The list turns
 * its dates, picked partner and keyword into bound query conditions, and the dialog is primed
 * through `mode` and `partner` before FormActivate fills it. Writes go by registration number to
 * the finance functions, whose outcome comes back as a FinanceOutcome, and the list then reloads
 * from the database. After a saved add, `mode` carries the new number back to the list.
 */
#include "finance/yfkdj.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerlookup.h"
#include "core/formats.h"
#include "core/ledger/ledgers.h"
#include "core/rights.h"
#include "core/ui/period.h"
#include "core/sysvars.h"
#include "finance/financeui.h"
#include "finance/yfkglform.h"
#include "gsp/gsprules.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {

// Year first and zero padded, so text in this form sorts by date: 2024-03-09 comes before
// 2024-03-10. The list's date conditions depend on that if k_rq is compared as text.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Heads the amount column of the list and of its printout. The dialog starts from it too but
// replaces the wording for FK and SK. A value outside the four kinds gives an empty caption.
QString amountCaption(RegKind k)
{
    switch (k) {
    case RegKind::YF: return QStringLiteral("应付金额");
    case RegKind::FK: return QStringLiteral("付款金额");
    case RegKind::YS: return QStringLiteral("应收金额");
    case RegKind::SK: return QStringLiteral("收款金额");
    }
    return {};
}

}  // namespace

// ---- dialog ----

TF_Yfkdj_Sele::TF_Yfkdj_Sele(RegKind kind, QWidget* parent) : KeyedDialog(parent), m_kind(kind)
{
    const RegKindInfo& k = regKindInfo(kind);
    // A partner type of "ghs" means the supplier side; other types get the customer wording.
    const bool supplier = k.type == QLatin1String("ghs");
    setObjectName(QStringLiteral("TF_%1_Sele").arg(QLatin1String(kind == RegKind::YF ? "Yfkdj" : kind == RegKind::FK ? "Yfkfk" : kind == RegKind::YS ? "Yskdj" : "Ysksk")));
    auto* group = new QGroupBox(supplier ? QStringLiteral("供货商信息") : QStringLiteral("客户信息"), this);
    auto* g = new QGridLayout(group);
    lName = new QLabel(group);
    lBalance = new QLabel(group);
    lDjh = new QLabel(group);
    tDate = makeDateEdit(group, "tDate");
    addField(g, 0, 0, supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), lName);
    addField(g, 0, 1, supplier ? QStringLiteral("应付金额：") : QStringLiteral("应收金额："), lBalance);
    addField(g, 1, 0, QStringLiteral("单据编号："), lDjh);
    addField(g, 1, 1, QStringLiteral("开单日期："), tDate);
    // The number depends on the date, so changing the date fetches another one for the label. The
    // label is display only: btnOKClick passes `mode` or an empty number, not this text.
    connect(tDate, &QDateEdit::dateChanged, this, [this] {
        lDjh->setText(getNewDjhByDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), regKindInfo(m_kind).prefix,
                                      tDate->date().toString(kDateFormat)));
    });

    auto* form = new QGridLayout;
    form->addWidget(group, 0, 0, 1, 4);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    if (k.payment)
        tJe->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The form's wording differs from the list heading for the two payment kinds, hence the two
    // overrides after the general caption.
    QString amountLabel = amountCaption(kind) + QStringLiteral("：");
    if (kind == RegKind::FK)
        amountLabel = QStringLiteral("付收金额：");
    if (kind == RegKind::SK)
        amountLabel = QStringLiteral("应收金额：");
    addField(form, 1, 0, amountLabel, fieldRow(this, {tJe, new QLabel(QStringLiteral("元"), this)}));
    cbUser = makeCombo(this, "cbUser");
    addField(form, 1, 1, QStringLiteral("经办人："), cbUser);
    // The note follows the optional account field: row 3 for FK and SK, row 2 for YF and YS, where
    // no account is asked for.
    int row = 2;
    // For YF and YS cbAccount stays null, so each later use of it has to test the pointer first.
    if (k.payment) {
        cbAccount = makeCombo(this, "cbAccount");
        addField(form, row++, 0, kind == RegKind::FK ? QStringLiteral("付款账户：") : QStringLiteral("收款账户："), cbAccount);
    }
    tNote = makeEdit(this, "tNote", kNoteWidth);
    addField(form, row, 0, QStringLiteral("备注："), tNote, 3);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Fills the form from `mode` and `partner`, which the opener must set beforehand. The dialog
// object is reused between openings, so an add has to reset each input explicitly. The combos are
// refilled before anything is selected in them, because the selections below search the new items.
void TF_Yfkdj_Sele::FormActivate()
{
    const RegKindInfo& k = regKindInfo(m_kind);
    const bool add = mode == QLatin1String("add");
    const QString word = m_kind == RegKind::YF ? QStringLiteral("应付款") : m_kind == RegKind::FK ? QStringLiteral("付款")
                       : m_kind == RegKind::YS ? QStringLiteral("应收款") : QStringLiteral("收款");
    setWindowTitle((add ? QStringLiteral("增加") : QStringLiteral("修改")) + word);
    fillComboSnWhere(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {}, {});
    if (cbAccount)
        fillComboSn(cbAccount, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    QString rowPartner = partner;
    if (add) {
        // Preselects the first entry; with an empty combo the index is -1, meaning no selection.
        cbUser->setCurrentIndex(cbUser->count() > 0 ? 0 : -1);
        if (cbAccount)
            cbAccount->setCurrentIndex(cbAccount->count() > 0 ? 0 : -1);
        tNote->clear();
        tJe->setValue(0);
        // Without the blocker setDate would fire dateChanged and look up a number that the next
        // statement replaces anyway.
        const QSignalBlocker block(tDate);
        tDate->setDate(QDate::currentDate());
        lDjh->setText(getNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), k.prefix));
    } else {
        // Here `mode` is the registration number and is bound as the parameter. The left join
        // still returns the registration when its handler has no row in jxc_user.
        QSqlQuery& q = openSelect(QStringLiteral("select a.k_ghskh, a.k_rq, b.u_name, a.k_fkfs, a.k_note, a.k_yfje, a.k_sfje from jxc_ysyfk_dj a "
                                                 "left join jxc_user b on a.u_sn=b.u_sn where a.gl_djh=?"),
                                  {mode});
        if (q.next()) {
            rowPartner = q.value(0).toString();
            // Keeps the stored date from triggering the new-number lookup while the record is
            // being loaded.
            const QSignalBlocker block(tDate);
            tDate->setDate(QDate::fromString(q.value(1).toString(), kDateFormat));
            // The combo is matched by the name shown; findText gives -1 for a name that is not in
            // the list, which leaves nothing selected.
            cbUser->setCurrentIndex(cbUser->findText(q.value(2).toString()));
            if (cbAccount)
                cbAccount->setCurrentIndex(cbAccount->findText(q.value(3).toString()));
            tNote->setText(q.value(4).toString());
            // Payments keep their amount in k_sfje, the other two kinds in k_yfje. The list query
            // makes the same choice, so both must change together.
            tJe->setValue(k.payment ? q.value(6).toDouble() : q.value(5).toDouble());
        }
        // Releases the result set before the name and balance lookups below run their own queries.
        q.finish();
        lDjh->setText(mode);
    }
    // btnOKClick saves `partner`, so the code read from the record must be written back;
    // btn_ModiClick cleared it before the call.
    partner = rowPartner;
    // Column and table names cannot be bound, so they are spliced in from regKindInfo; the partner
    // code itself is a bound value.
    lName->setText(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.partnerName, k.partnerTable, k.partnerKey), {partner}));
    lBalance->setText(formatJe(getYsyfkLastJe(partner, k.type)));
    tJe->setFocus();
}

// Saves the form and returns whether that worked. A refused add leaves `mode` at "add", so
// pressing the button again is still an add.
bool TF_Yfkdj_Sele::btnOKClick()
{
    const bool add = mode == QLatin1String("add");
    // The values are positional and must follow the field order of Registration. An empty number
    // marks an add; a modification passes the existing number from `mode`.
    Registration r{m_kind,
                   add ? QString() : mode,
                   partner,
                   tDate->date().toString(kDateFormat),
                   tJe->value(),
                   getComboSn(cbUser, cbUser->currentIndex()),
                   cbAccount ? cbAccount->currentText() : QString(),
                   tNote->text()};
    QString saved;
    // The lambda reports success as an empty string and failure as the message. The number is
    // copied out by reference because the outcome does not live past the lambda.
    const bool ok = acceptSaved([&] {
        const FinanceOutcome o = saveRegistration(r);
        saved = o.djh;
        return o.ok ? QString() : o.message;
    });
    // Hands the new number to btn_AddClick, which uses it to find the row after reloading.
    if (ok && add)
        mode = saved;
    return ok;
}

// ---- list ----

TF_Yfkdj::TF_Yfkdj(QWidget* parent, RegKind kind)
    : MasterList(QStringLiteral("TF_Yfkdj"), regKindInfo(kind).caption, parent), m_kind(kind)
{
    const RegKindInfo& k = regKindInfo(kind);
    const bool supplier = k.type == QLatin1String("ghs");
    setObjectName(QLatin1String(kind == RegKind::YF ? "TF_Yfkdj" : kind == RegKind::FK ? "TF_Yfkfk" : kind == RegKind::YS ? "TF_Yskdj" : "TF_Ysksk"));
    addButton("btn_Add", QStringLiteral("增加"), [this] { btn_AddClick(); });
    addButton("btn_Modi", QStringLiteral("修改"), [this] { btn_ModiClick(); });
    addButton("btn_Dele", QStringLiteral("删除"), [this] { btn_DeleClick(); });
    // This button is kept in a member because FormActivate enables it by right and preparePopup
    // reads that state back.
    btn_Check = addButton("btn_Check", QStringLiteral("审核"), [this] { btn_CheckClick(); });
    addButton("btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); });
    addButton("btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); });
    addButton("btn_Exit", QStringLiteral("退出"), [this] { close(); });

    tDate1 = makeDateEdit(this, "tDate1");
    tDate2 = makeDateEdit(this, "tDate2");
    tPartner = makeEdit(this, "tPartner", 0, isSwallowedKey);
    tPartner->setMinimumWidth(180);
    btnPartner = new QToolButton(this);
    btnPartner->setObjectName(QStringLiteral("btnPartner"));
    btnPartner->setText(QStringLiteral("..."));
    // Without focus the button does not pull the cursor out of the field the user is in.
    btnPartner->setFocusPolicy(Qt::NoFocus);
    m_searchRow->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    m_searchRow->addWidget(tDate1);
    m_searchRow->addWidget(new QLabel(QStringLiteral("至"), this));
    m_searchRow->addWidget(tDate2);
    m_searchRow->addWidget(makePeriodButton(this, tDate1, tDate2, [this] { btnSearch1Click(); }));
    m_searchRow->addWidget(new QLabel(supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), this));
    m_searchRow->addWidget(tPartner);
    m_searchRow->addWidget(btnPartner);
    tKey->setMaxLength(kNoteWidth);
    addSearchRow(QStringLiteral("单据号/备注："));
    finishLayout();

    panelPartner = new PartnerLookupPanel(statementLookup(k.type), QStringLiteral("panelPartner"), this);
    panelPartner->resize(640, 280);
    panelPartner->onChoose = [this] { guarded([this] { choosePartner(); }); };
    // textEdited fires for typing but not for setText, so filling the box from code keeps the
    // picked code. Typing drops it at once: after picking a partner and altering one letter, the
    // search no longer filters by the former partner.
    connect(tPartner, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_partner.clear();
        guarded([this, t] { showPartnerPanel(t); });
    });
    connect(panelPartner->search, &QLineEdit::textEdited, this, [this](const QString& t) { guarded([this, t] { panelPartner->filter(t); }); });
    connect(btnPartner, &QToolButton::clicked, this, [this] { guarded([this] { showPartnerPanel({}); }); });
    // While the panel is shown F5 and Esc act on it.
    bindKey(Qt::Key_F5, [this] {
        // Runs the same callback as choosing in the panel itself, so both ways set the partner and
        // search again. With the panel hidden F5 does nothing here.
        if (panelPartner->isVisible())
            panelPartner->onChoose();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (panelPartner->isVisible())
            panelPartner->hide();
        else
            close();
    });
    bindKey(Qt::Key_F2, [this] {
        if (panelPartner->isVisible())
            panelPartner->search->setFocus();
        else
            quickSearch();
    });

    addMenuItem(QStringLiteral("增加(&W)"), [this] { btn_AddClick(); });
    m_modiItem = addMenuItem(QStringLiteral("修改(&X)"), [this] { btn_ModiClick(); });
    m_deleItem = addMenuItem(QStringLiteral("删除(&Y)"), [this] { btn_DeleClick(); });
    m_checkItem = addMenuItem(QStringLiteral("审核(&Z)"), [this] { btnRCheckClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btn_ModiClick(); });

    // The captions follow the order of the selected columns. The query's last two columns, k_check
    // and id, have no caption: k_check is read by name to test approval, id gives the sort order.
    QStringList captions = {QStringLiteral("单据编号"), QStringLiteral("开单日期"), supplier ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"),
                            amountCaption(kind)};
    // Stays empty for YF and YS, so the %3 slot vanishes from the query. For payments the account
    // column and its caption are added together, which keeps headings and data aligned.
    QString account = QStringLiteral("");
    if (k.payment) {
        captions << (kind == RegKind::FK ? QStringLiteral("付款方式") : QStringLiteral("收款方式"));
        account = QStringLiteral("a.k_fkfs, ");
    }
    captions << QStringLiteral("审核") << QStringLiteral("经办人") << QStringLiteral("操作员") << QStringLiteral("备注");
    // Both joins are inner, so a registration whose handler or partner row is gone does not appear
    // in the list. The amount is aliased, which gives it one name whichever column supplies it.
    setListQuery(QStringLiteral("select a.gl_djh, a.k_rq, c.%1 as partner_name, a.%2 as amount, %3"
                                "case when a.k_check<>0 then '√' else '' end as checked, b.u_name, a.a_name, a.k_note, a.k_check, a.id "
                                "from jxc_ysyfk_dj a join jxc_user b on a.u_sn=b.u_sn join %4 c on a.k_ghskh=c.%5")
                     .arg(k.partnerName, k.payment ? QStringLiteral("k_sfje") : QStringLiteral("k_yfje"), account, k.partnerTable, k.partnerKey),
                 QStringLiteral("a.id desc"), captions);
    usePaging();
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Column 3 is the amount for all four kinds, because the optional account column comes after
    // it. Inserting a column further left would shift this index, the money column and the report
    // total.
    grid->setSummary(3, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    setMoneyColumn(3);
}

void TF_Yfkdj::showPartnerPanel(const QString& text)
{
    // The panel has to be placed first, as its resulting x position is what the correction below
    // tests.
    panelPartner->showUnder(tPartner, this, text);
    // The box sits to the right: keep the whole panel, its buttons too, inside the window.
    const int right = width() - panelPartner->width() - 8;
    // In a window 1000 wide the 640 wide panel may start at 352 at most, so one placed at 500
    // moves to 352. In a window 600 wide the limit is -48, and std::max puts the panel at the left
    // edge instead.
    if (panelPartner->x() > right)
        panelPartner->move(std::max(0, right), panelPartner->y());
}

// takeCurrent fills both the code and the text box. When it returns false the list is left as it
// was.
void TF_Yfkdj::choosePartner()
{
    if (panelPartner->takeCurrent(m_partner, tPartner))
        btnSearch1Click();
}

// Resets the filters to the first of this month up to today, with no partner and no keyword. The
// search must come after the resets because it reads these fields.
void TF_Yfkdj::FormActivate()
{
    const QDate today = QDate::currentDate();
    tDate1->setDate(QDate(today.year(), today.month(), 1));
    tDate2->setDate(today);
    tKey->clear();
    m_partner.clear();
    tPartner->clear();
    panelPartner->hide();
    btnSearch1Click();
    // Each kind has its own position within the "wlzk" rights: YF 9, FK 10, YS 7, SK 8.
    const int position = m_kind == RegKind::YF ? 9 : m_kind == RegKind::FK ? 10 : m_kind == RegKind::YS ? 7 : 8;
    btn_Check->setEnabled(checkRight(QStringLiteral("wlzk"), position));
}

// Builds the filter from the current fields. Conditions use positional placeholders, so each
// parameter must be appended in the same order as its condition.
void TF_Yfkdj::btnSearch1Click()
{
    ListFilter f;
    f.conditions << QStringLiteral("a.k_djlx=?") << QStringLiteral("a.k_rq>=?") << QStringLiteral("a.k_rq<=?");
    // The suffix joins the end date alone, since + binds tighter than <<. It keeps the last day in
    // the range: "2024-05-31 14:20:00" sorts after "2024-05-31" but before "2024-05-31 23:59:59".
    f.params << regKindInfo(m_kind).prefix << tDate1->date().toString(kDateFormat) << tDate2->date().toString(kDateFormat) + QStringLiteral(" 23:59:59");
    const QString partner = pickedPartner();
    if (!partner.isEmpty()) {
        f.conditions << QStringLiteral("a.k_ghskh=?");
        f.params << partner;
    }
    const QString key = filterStr(tKey->text().trimmed()).toUpper();
    // A blank keyword adds no condition. Otherwise containsAnyCondition receives f.params to add
    // its own values, after those of the date and partner conditions.
    if (!key.isEmpty()) {
        // % and _ typed by the user match themselves.
        f.conditions << containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("a.k_note")}, key, f.params);
    }
    showFiltered(f);
}

// Success stays silent, as the reloaded list shows the result; a refusal shows its message.
void TF_Yfkdj::told(const FinanceOutcome& o)
{
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
}

void TF_Yfkdj::btn_AddClick()
{
    // The dialog shows the partner but cannot change it, so one must be picked beforehand. Typed
    // text is not enough, since editing the box clears the picked code.
    const QString partner = pickedPartner();
    if (partner.isEmpty()) {
        Prompt::info(regKindInfo(m_kind).type == QLatin1String("ghs") ? QStringLiteral("请选择供货商！") : QStringLiteral("请选择客户！"),
                     Prompt::kSystemTitle, this);
        return;
    }
    // Created on first use, then kept for later adds and modifications. The list is its parent and
    // deletes it.
    if (!sele)
        sele = new TF_Yfkdj_Sele(m_kind, this);
    // Must be set on each opening, because the previous use may have left a registration number in
    // `mode`.
    sele->mode = QStringLiteral("add");
    sele->partner = partner;
    sele->FormActivate();
    runFinanceDialog(*sele);
    // Holds the new number after a save, but still "add" when the user left without saving.
    const QString djh = sele->mode;
    // The rule approves on save already when csShdj is on; the list only shows the new row.
    reloadAt(QStringLiteral("gl_djh"), djh);
}

void TF_Yfkdj::checkDJ(const QString& djh)
{
    told(approveRegistration(djh));
    // Reloads after a refusal too, so the row shows the stored state either way.
    reloadAt(QStringLiteral("gl_djh"), djh);
}

void TF_Yfkdj::btn_ModiClick()
{
    if (rowCount() == 0)
        return;
    // Double-clicking a row also lands here without passing the popup's disabled item, so approval
    // is tested again.
    if (currentText(QStringLiteral("k_check")).toInt() != 0) {
        Prompt::info(QStringLiteral("该单据已审核，不能修改！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!sele)
        sele = new TF_Yfkdj_Sele(m_kind, this);
    const QString djh = currentText(QStringLiteral("gl_djh"));
    sele->mode = djh;
    // FormActivate takes the partner from the stored record, so the code of an earlier opening
    // must not linger.
    sele->partner.clear();
    sele->FormActivate();
    runFinanceDialog(*sele);
    reloadAt(QStringLiteral("gl_djh"), djh);
}

void TF_Yfkdj::btn_DeleClick()
{
    if (rowCount() == 0)
        return;
    if (currentText(QStringLiteral("k_check")).toInt() != 0) {
        Prompt::info(QStringLiteral("该单据已审核，不能删除！"), Prompt::kSystemTitle, this);
        return;
    }
    const QString question = m_kind == RegKind::YF ? QStringLiteral("您确定要删除该应付款信息吗！")
                           : m_kind == RegKind::FK ? QStringLiteral("您确定要删除该付款信息吗！")
                                                   : QStringLiteral("您确定要删除该应收款信息吗！");
    if (!Prompt::yesNo(question, Prompt::kInfoTitle, this))
        return;
    // The deleted number can no longer be looked up, so a plain reload follows instead of
    // reloadAt.
    told(deleteRegistration(currentText(QStringLiteral("gl_djh"))));
    reload();
}

// Approves only; a row already approved is passed over without a message. Reversal goes through
// btnRCheckClick.
void TF_Yfkdj::btn_CheckClick()
{
    if (rowCount() == 0 || currentText(QStringLiteral("k_check")).toInt() != 0)
        return;
    const QString word = m_kind == RegKind::YF ? QStringLiteral("应付款") : m_kind == RegKind::FK ? QStringLiteral("付款")
                       : m_kind == RegKind::YS ? QStringLiteral("应收款") : QStringLiteral("收款");
    if (Prompt::yesNo(QStringLiteral("您确定要审核该") + word + QStringLiteral("信息吗！"), Prompt::kInfoTitle, this))
        checkDJ(currentText(QStringLiteral("gl_djh")));
}

// One menu item serves both directions: an approved row goes to unCheck, an open one to
// btn_CheckClick. Each asks its own question.
void TF_Yfkdj::btnRCheckClick()
{
    if (rowCount() == 0)
        return;
    if (currentText(QStringLiteral("k_check")).toInt() != 0)
        unCheck();
    else
        btn_CheckClick();
}

// Withdraws an approval after asking. The row count is tested here as well, because the method is
// public and can be called without btnRCheckClick.
void TF_Yfkdj::unCheck()
{
    if (rowCount() == 0)
        return;
    const QString djh = currentText(QStringLiteral("gl_djh"));
    const QString word = m_kind == RegKind::YF ? QStringLiteral("应付款") : m_kind == RegKind::FK ? QStringLiteral("付款")
                       : m_kind == RegKind::YS ? QStringLiteral("应收款") : QStringLiteral("收款");
    if (!Prompt::yesNo(QStringLiteral("您确定要取消审核该") + word + QStringLiteral("信息吗！"), Prompt::kInfoTitle, this))
        return;
    told(reverseRegistration(djh));
    reloadAt(QStringLiteral("gl_djh"), djh);
}

// Adapts the popup to the current row. With no rows `approved` is false and the edit items stay
// enabled, but their handlers return at once.
void TF_Yfkdj::preparePopup()
{
    const bool approved = rowCount() > 0 && currentText(QStringLiteral("k_check")).toInt() != 0;
    m_modiItem->setEnabled(!approved);
    m_deleItem->setEnabled(!approved);
    // Reuses the button's state, so the right tested in FormActivate governs the menu as well.
    m_checkItem->setEnabled(btn_Check->isEnabled());
    m_checkItem->setText(approved ? QStringLiteral("取消审核(&Z)") : QStringLiteral("审核(&Z)"));
}

bool TF_Yfkdj::fillListReport(Report& report)
{
    if (!prepareListReport(report, QStringLiteral("yfkdj")))
        return false;
    const RegKindInfo& k = regKindInfo(m_kind);
    report.setVariable(QStringLiteral("title"), k.caption + QStringLiteral("表"));
    // The quotes are part of the value, as in '2024-05-01'; the captions and the total are passed
    // without them.
    report.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + tDate1->date().toString(kDateFormat) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + tDate2->date().toString(kDateFormat) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("partnerCaption"), k.type == QLatin1String("ghs") ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"));
    report.setVariable(QStringLiteral("amountCaption"), amountCaption(m_kind));
    // Takes the grid's own footer value for the amount column, so the printed total agrees with
    // the one on screen.
    report.setVariable(QStringLiteral("total"), formatJe(grid->summaryValue(3)));
    return true;
}

void TF_Yfkdj::btn_PrinClick()
{
    if (rowCount() == 0)
        return;
    Report report;
    // A false result needs no message here, because the user has already been told.
    if (fillListReport(report))
        previewReport(report, this);
}

void TF_Yfkdj::btn_ExportClick()
{
    if (rowCount() == 0)
        return;
    grid->exportToExcel(windowTitle(), this);
}
