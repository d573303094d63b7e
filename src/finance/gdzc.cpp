/*
 * Shows the fixed asset movements of a period with the overall totals, and opens the dialogs that
 * record the opening amount, additions and reductions. The dialogs collect input and hand it to
 * the rules in gdzcrules, whose refusal texts come back through acceptSaved. After a dialog
 * closes, the window reads both the totals labels and the list again. Dates and the kind chosen in
 * the context menu form the filter that search() applies, and showing the window resets them.
 */
#include "finance/gdzc.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/fyjsrrules.h"
#include "finance/gdzcrules.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/listkeys.h"

using namespace fyjsrkit;

TF_Gdzc_Qc::TF_Gdzc_Qc(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Gdzc_Qc"));
    setWindowTitle(QStringLiteral("固定资产期初建账"));
    auto* form = new QGridLayout;
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    addField(form, 0, 0, QStringLiteral("期初金额："), tJe);
    auto* ok = makeButton(this, "btnOK", QStringLiteral("增加(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Gdzc_Qc::FormActivate() { tJe->setValue(0); }

bool TF_Gdzc_Qc::btnOKClick()
{
    const bool ok = acceptSaved([&] {
        const FinanceOutcome o = openFixedAssets(tJe->value());
        return o.ok ? QString() : o.message;
    });
    // The message belongs to the parent window and appears only once acceptSaved has reported
    // success.
    if (ok)
        Prompt::info(QStringLiteral("保存成功！"), Prompt::kSystemTitle, parentWidget());
    return ok;
}

// One dialog serves both directions. The flag picks the object name, title, amount caption and
// decimals here, and the direction of the movement when OK is pressed.
TF_Gdzc_Zj::TF_Gdzc_Zj(QWidget* parent, bool reduction) : KeyedDialog(parent), m_reduction(reduction)
{
    setObjectName(reduction ? QStringLiteral("TF_Gdzc_Js") : QStringLiteral("TF_Gdzc_Zj"));
    setWindowTitle(reduction ? QStringLiteral("减少资产") : QStringLiteral("资产增加"));
    auto* form = new QGridLayout;
    cbUser = makeCombo(this, "cbUser");
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    if (reduction)
        tJe->setDecimalPlaces(2);
    else
        setJeEdit(tJe);
    tNote = makeEdit(this, "tNote", kGdzcNoteWidth, isSwallowedKey);
    addField(form, 0, 0, QStringLiteral("经办人："), cbUser);
    addField(form, 1, 0, reduction ? QStringLiteral("减少金额：") : QStringLiteral("增加金额："), tJe);
    addField(form, 2, 0, QStringLiteral("附加说明："), tNote);
    auto* ok = makeButton(this, "btnOK", QStringLiteral("增加(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Gdzc_Zj::FormActivate()
{
    // Users without a name are left out, because the movement is saved with the name and not with
    // the code.
    fillComboSnWhere(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     QStringLiteral("where u_name<>''"), {});
    // With no users the index is -1, the current text is empty and moveFixedAssets refuses the
    // save for want of a handler.
    cbUser->setCurrentIndex(cbUser->count() ? 0 : -1);
    tJe->setValue(0);
    tNote->clear();
}

bool TF_Gdzc_Zj::btnOKClick()
{
    return acceptSaved([&] {
        // The amount goes over as typed; moveFixedAssets turns the sign for a reduction, so it
        // must not be negated here as well.
        const FinanceOutcome o = moveFixedAssets(!m_reduction, tJe->value(), cbUser->currentText(), tNote->text());
        return o.ok ? QString() : o.message;
    });
}

TF_Gdzc::TF_Gdzc(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Gdzc"));
    setWindowTitle(QStringLiteral("财务报表管理--固定资产"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(tdate1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate2);
    top->addWidget(makePeriodButton(this, tdate1, tdate2, [this] { search(); }));
    // The text of an item is at once its caption, its object name and its key in the hash below.
    const std::pair<const char*, std::function<void()>> items[] = {
        {"查询(F2)", [this] { search(); }},    {"期初建账", [this] { btnQcClick(); }}, {"资产增加", [this] { btnZjClick(); }},
        {"资产减少", [this] { btnJsClick(); }}, {"打印", [this] { btnPrintClick(); }},  {"退出", [this] { close(); }},
    };
    QHash<QString, QPushButton*> made;
    for (const auto& [text, action] : items) {
        auto* b = makeButton(this, text, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        top->addWidget(b);
        made.insert(QString::fromUtf8(text), b);
    }
    // The buttons are looked up by caption, so a changed caption has to be changed here too;
    // otherwise value() yields a null pointer for that key.
    bindListKeys(*this, {.search = made.value(QStringLiteral("查询(F2)")), .add = made.value(QStringLiteral("资产增加")), .exit = made.value(QStringLiteral("退出"))});
    top->addStretch();
    layout->addLayout(top);
    auto* labels = new QHBoxLayout;
    lTotal = new QLabel(this);
    lOpening = new QLabel(this);
    labels->addWidget(lTotal);
    labels->addSpacing(40);
    labels->addWidget(lOpening);
    labels->addStretch();
    layout->addLayout(labels);
    grid = makeGrid(this, "grid", &Q_Gdzc);
    layout->addWidget(grid, 1);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Column 2 is zc_je in the select of search(). The sum and the amount format depend on that
    // position, so a column added before it has to move both.
    grid->setSummary(2, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    setJeColumn(grid->view(), 2);
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("显示增加资产(&X)"), this, [this] { showKind(QStringLiteral("资产增加")); });
    m_menu->addAction(QStringLiteral("显示减少资产(&Y)"), this, [this] { showKind(QStringLiteral("资产减少")); });
    m_menu->addAction(QStringLiteral("显示所有(&Z)"), this, [this] { showKind({}); });
    // The view reports the position relative to its viewport, hence the mapping from there to the
    // screen.
    connect(grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(grid->view()->viewport()->mapToGlobal(p)); });
}

// Each showing starts over with the current month and all kinds, so choices from an earlier use do
// not carry on.
void TF_Gdzc::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Gdzc::FormActivate()
{
    const QDate today = QDate::currentDate();
    // From the first of the current month to today. The dates and the emptied kind have to be in
    // place before search() reads them.
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    m_kind.clear();
    setQczcLabel();
    search();
}

void TF_Gdzc::setQczcLabel()
{
    // These figures come from the totals row and not from the listed movements, so the period and
    // the chosen kind do not change them.
    const GdzcTotals t = fixedAssetTotals();
    lTotal->setText(QStringLiteral("固定资产总额：") + sqlText(t.total) + QStringLiteral("元"));
    lOpening->setText(QStringLiteral("期初金额：") + sqlText(t.opening) + QStringLiteral("元"));
}

void TF_Gdzc::showKind(const QString& kind)
{
    m_kind = kind;
    search();
}

void TF_Gdzc::search()
{
    // The time on the end date keeps movements stamped during the last day in the result. The
    // kind's condition is added last, so its value also has to be the last parameter.
    SqlText s{QStringLiteral("select zc_rq, zc_lx, zc_je, u_name, zc_note from jxc_zcmx where zc_rq>=? and zc_rq<=?"),
              {day(tdate1), day(tdate2) + QStringLiteral(" 23:59:59")}};
    if (!m_kind.isEmpty()) {
        s.sql += QStringLiteral(" and zc_lx=?");
        s.params << m_kind;
    }
    s.sql += QStringLiteral(" order by id");
    run(Q_Gdzc, s, this);
    // One caption for each selected column, in the order of the select.
    setCaptions(Q_Gdzc, grid, {QStringLiteral("发生日期"), QStringLiteral("类型"), QStringLiteral("金额"), QStringLiteral("经办人"), QStringLiteral("附加说明")});
}

void TF_Gdzc::btnQcClick()
{
    // Spares the user an entry that would be refused. openFixedAssets makes the same test inside
    // its transaction, which also covers a movement added while the dialog is open.
    if (!getSqlValue(QStringLiteral("select id from jxc_zcmx limit 1")).isEmpty()) {
        Prompt::info(QStringLiteral("固定资产已经存在资产增加或减少或期初资产，不能再期初建账！"), Prompt::kSystemTitle, this);
        return;
    }
    // Created at first use and then kept with this window as its parent, which is why FormActivate
    // clears the amount before each opening.
    if (!m_qc)
        m_qc = new TF_Gdzc_Qc(this);
    m_qc->FormActivate();
    runFinanceDialog(*m_qc);
    setQczcLabel();
    search();
}

void TF_Gdzc::btnZjClick()
{
    if (!m_zj)
        m_zj = new TF_Gdzc_Zj(this);
    m_zj->FormActivate();
    runFinanceDialog(*m_zj);
    // Runs after a cancelled dialog too, which also brings in what other workstations have
    // recorded.
    setQczcLabel();
    search();
}

void TF_Gdzc::btnJsClick()
{
    if (!m_js)
        m_js = new TF_Gdzc_Js(this);
    // m_js is separate from m_zj because the direction is fixed when the dialog is constructed.
    m_js->FormActivate();
    runFinanceDialog(*m_js);
    setQczcLabel();
    search();
}

void TF_Gdzc::btnPrintClick()
{
    // The columns are named by field, so the printed order may differ from the grid: the note
    // comes before the handler here. Both totals are taken from the labels as they stand.
    previewList(this, QStringLiteral("固定资产明细表"),
                QStringLiteral("统计日期：") + quotedDay(tdate1) + QStringLiteral(" 至 ") + quotedDay(tdate2) + QStringLiteral("  ")
                    + lTotal->text() + QStringLiteral("  ") + lOpening->text(),
                {"日期", "类型", "金额", "附加说明", "经办人"}, {"zc_rq", "zc_lx", "zc_je", "zc_note", "u_name"}, {2},
                QStringLiteral("金额合计：[sum(data.zc_je)]"), Q_Gdzc);
}
