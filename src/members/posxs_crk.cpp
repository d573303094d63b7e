/*
 * Lists the cash put into and taken out of the drawers over a period and lets the back office add
 * an entry. The list window opens the entry dialog with "r" or "c"; the dialog fills its pickers,
 * checks the typed amount, asks for confirmation and hands the values to savePosCrk. The number
 * written comes back in savedDjh, which stays empty after a cancel or a refusal, so the list is
 * searched again only when something was written.
 */
#include "members/posxs_crk.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/combos.h"
#include "members/posreportrules.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"

namespace members {

namespace {

using C = GridColumn;

// The keys are the field names posCrkQuery returns. The same list builds the grid and is applied
// again after each search; syt is blank for an entry that counts in no drawer.
const QList<GridColumn> kColumns = {{"gl_djh", "单据号", C::Text, 120},      {"crk_rq", "开单日期", C::Text, 90},
                                    {"rkje", "入款金额", C::Amount, 100, true}, {"ckje", "出款金额", C::Amount, 100, true},
                                    {"dnote", "单据类型", C::Text, 80},       {"a_name", "收银员", C::Text, 80},
                                    {"a_name2", "操作员", C::Text, 80},       {"syt", "收银台", C::Text, 90},
                                    {"id", "id", C::Hidden}};

// Only "r" gives RK; any other flag falls to CK, the same split the dialog's title and question
// make.
QString prefixOf(const QString& flag) { return flag == QLatin1String("r") ? QStringLiteral("RK") : QStringLiteral("CK"); }

}  // namespace

TF_Posxs_Crk_Add::TF_Posxs_Crk_Add(QWidget* parent, const QString& kind) : KeyedDialog(parent), flag(kind)
{
    setObjectName(QStringLiteral("TF_Posxs_Crk_Add"));
    auto* form = new QGridLayout;
    gldjh = makeValueLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    tje = makeEdit(this, "tje", 9);
    // Lets through an optional minus, digits and at most two decimals: "-12.50" can be typed,
    // "1.234" cannot. The empty text, "-" and "." pass as well, so btnOKClick still has the amount
    // checked.
    tje->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d{0,2}")), tje));
    comAdmin = makeCombo(this, "comAdmin");
    comTill = makeCombo(this, "comTill");
    comTill->setToolTip(QStringLiteral("指定收银台后，该款项计入该收银台的应出款额；不指定时，收银员当班只用一台收银台才计入。"));
    addField(form, 0, 0, QStringLiteral("单据号："), gldjh);
    addField(form, 1, 0, QStringLiteral("金额："), tje);
    addField(form, 2, 0, QStringLiteral("收银员："), comAdmin);
    addField(form, 3, 0, QStringLiteral("收银台："), comTill);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    // The dialog closes only after a written entry; a refusal or an error leaves it open with the
    // typed values.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            accept();
    });
    connect(comAdmin, &QComboBox::currentIndexChanged, this, [this] { fillTills(); });
}

// "不指定" with data 0 goes in before the query, so when the query throws the picker still holds a
// valid choice and the entry names no till.
void TF_Posxs_Crk_Add::fillTills()
{
    comTill->clear();
    comTill->addItem(QStringLiteral("不指定"), 0);
    try {
        for (const PosTill& t : posCashierTills(comAdmin->currentText(), QDate::currentDate())) {
            // Cuts the time out of a stored moment: "2024-05-01 14:30:05" gives "14:30:05". An
            // empty lastTicket gives an empty text, and the till then shows its station alone.
            const QString last = t.lastTicket.mid(11, 8);
            comTill->addItem(QString::number(t.station) + (last.isEmpty() ? QString() : QStringLiteral("（最近小票 ") + last + QStringLiteral("）")),
                             t.station);
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    comTill->setCurrentIndex(0);
}

// exec() reaches FormActivate through here; a caller that never shows the dialog has to call it
// itself.
void TF_Posxs_Crk_Add::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Crk_Add::FormActivate()
{
    setWindowTitle(flag == QLatin1String("r") ? QStringLiteral("入款") : QStringLiteral("出款"));
    // Only shown: the number is drawn again when the entry is saved.
    gldjh->setText(getNewDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), prefixOf(flag)));
    // coalesce makes a null count as empty, so operators without an r_sn or a name are not
    // offered. The name serves as text and code alike, and the entry is saved under it.
    fillComboSnWhere(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QStringLiteral("a_name"), QStringLiteral("id"),
                     QStringLiteral("where coalesce(r_sn,'')<>'' and coalesce(a_name,'')<>''"), {});
    comAdmin->setCurrentIndex(0);
    // Called outright because setCurrentIndex(0) emits no signal when index 0 is already current.
    fillTills();
    tje->setText(QStringLiteral("0"));
    // A number left from an earlier run would make addEntry take a cancelled dialog for a written
    // entry.
    savedDjh.clear();
}

bool TF_Posxs_Crk_Add::btnOKClick()
{
    // Only the refusal matters here, hence no place for the amount: savePosCrk gets the typed text
    // and checks it itself.
    const QString refusal = checkPosCrkAmount(tje->text(), nullptr);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    const QString number = gldjh->text();
    const QString question = flag == QLatin1String("r") ? QStringLiteral("您确认生成入款单吗 ") + number + QStringLiteral("？")
                                                        : QStringLiteral("您确认生成出款单 ") + number + QStringLiteral(" 吗？");
    if (!Prompt::yesNo(question, Prompt::kInfoTitle, this))
        return false;
    try {
        // The number the operator confirmed is kept only while it is free, so r.djh, not the
        // label, is what was written.
        const PosCrkResult r = savePosCrk(flag, number, tje->text(), comAdmin->currentText(), comTill->currentData().toInt());
        if (!r.refusal.isEmpty()) {
            Prompt::info(r.refusal, Prompt::kSystemTitle, this);
            return false;
        }
        savedDjh = r.djh;
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

TF_Posxs_Crk::TF_Posxs_Crk(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Crk", QStringLiteral("POS 出入款管理"), 900, 600)
{
    auto* body = new QVBoxLayout;
    QHBoxLayout* bar = periodRow(range, QStringLiteral("查询日期："), QStringLiteral("至："), [this] { search(); });
    comAdmin = addCashierPicker(bar, QStringLiteral("收银员名称或编号："));
    btnSearch = addPosSearchButton(this, bar, [this] { search(); });
    bar->addStretch(1);
    body->addLayout(bar);
    grid = makePosGrid(this, &Q_Poscrk, kColumns, QStringLiteral("记录数："));
    body->addWidget(grid, 1);
    btnIn = makeButton(this, "btnIn", QStringLiteral("入款"));
    btnOut = makeButton(this, "btnOut", QStringLiteral("出款"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    addPosButtons(this, body, {btnIn, btnOut, btnPrint, btnExport}, btnExit);
    connect(btnIn, &QPushButton::clicked, this, [this] { addEntry(QStringLiteral("r")); });
    connect(btnOut, &QPushButton::clicked, this, [this] { addEntry(QStringLiteral("c")); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { exportGrid(grid, QStringLiteral("POS出入款")); });
}

// The period and the cashiers come first because search() reads both.
void TF_Posxs_Crk::FormActivate()
{
    range.setThisMonth();
    fillPosCashiers(comAdmin);
    search();
}

void TF_Posxs_Crk::search()
{
    guard([this] {
        Q_Poscrk.setQuery(posCrkQuery(range.date1(), range.date2(), posPickedSn(comAdmin)));
        applyStatColumns(grid, &Q_Poscrk, kColumns);
    });
}

// With runAdd set no show event comes, so FormActivate is called by hand. Both ways are judged by
// savedDjh, not by the dialog's result code.
void TF_Posxs_Crk::addEntry(const QString& flag)
{
    TF_Posxs_Crk_Add add(this, flag);
    if (runAdd) {
        add.FormActivate();
        runAdd(add);
    } else {
        add.exec();
    }
    if (!add.savedDjh.isEmpty())
        search();
}

void TF_Posxs_Crk::print()
{
    printTemplate(QStringLiteral("poscrk"), Q_Poscrk, posRangeVariables(range));
}

}  // namespace members
