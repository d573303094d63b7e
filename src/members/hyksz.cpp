/*
 * Maintains member levels, discount schemes and the rules for earning points. The main window
 * keeps one query model per grid; refresh reloads both, and currentLevel and currentScheme turn
 * the focused row into the key that the edit and delete actions work on. Each edit dialog is
 * primed by startOn, where an empty key means a new record, and hands its fields to saveLevel or
 * saveScheme on saving. The point rules take a separate path: FormActivate loads them into the
 * controls, and shownRules collects them again for savePointRules.
 */
#include "members/hyksz.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

// Amount field with two decimals, for both entry and display. The object name is set so that the
// control can be found by name.
CurrencyEdit* numberEdit(QWidget* parent, const char* name)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimalPlaces(2);
    e->setDisplayFormat(QStringLiteral("0.00"));
    return e;
}

// The range has to be set here because a QSpinBox stops at 99 by default, too low for the point
// limits of a level. setValue clamps to the range without any signal of an error.
QSpinBox* spin(QWidget* parent, const char* name, int max)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    return s;
}

// Reads a column of the focused row by name, so hidden columns work and the column order does not
// matter. With no focused row the first one counts; an empty model gives an empty string, which
// callers take as nothing to act on. The view's row number is used directly as the model's row.
QString rowText(const QSqlQueryModel& m, const DataGrid* grid, const char* column)
{
    const int row = grid->view()->currentIndex().isValid() ? grid->view()->currentIndex().row() : 0;
    if (row >= m.rowCount())
        return {};
    return m.record(row).value(QLatin1String(column)).toString();
}

}  // namespace

// ---- level dialog ----

TF_Hyfl_Add::TF_Hyfl_Add(QWidget* parent, bool modify) : KeyedDialog(parent)
{
    // The modify flag changes just the object name and the title. Whether saving adds or changes a
    // record depends on the key given to startOn, so the two have to agree.
    setObjectName(modify ? QStringLiteral("TF_Hyfl_Modi") : QStringLiteral("TF_Hyfl_Add"));
    setWindowTitle(modify ? QStringLiteral("修改会员等级") : QStringLiteral("增加会员等级"));
    auto* g = new QGridLayout;
    tName = makeEdit(this, "tName", 32);
    tZk = makeEdit(this, "tZk", 6);
    tFrom = spin(this, "tFrom", 99999999);
    tTo = spin(this, "tTo", 99999999);
    addField(g, 0, 0, QStringLiteral("级别名称："), tName);
    addField(g, 1, 0, QStringLiteral("级别折扣："), tZk);
    g->addWidget(new QLabel(QStringLiteral("1表示无折扣，\n0.8表示八折"), this), 1, 2);
    addField(g, 2, 0, QStringLiteral("积分区间："), fieldRow(this, {tFrom, new QLabel(QStringLiteral("至"), this), tTo}));
    auto* save = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, save, exit);
    connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

// Sets the defaults first, then overwrites them when a key is given. A new level starts with
// discount 1, meaning none, and a point range of 1 to 1. Returns false when the key has no row,
// with the defaults left in the fields.
bool TF_Hyfl_Add::startOn(const QString& sn)
{
    m_sn = sn;
    tName->clear();
    tZk->setText(QStringLiteral("1"));
    tFrom->setValue(1);
    tTo->setValue(1);
    if (sn.isEmpty())
        return true;
    QSqlQuery& q = openSelect(QStringLiteral("select hl_name,hl_zk,hl_jfxx,hl_jfsx from jxc_hyfl where hl_sn=?"), {sn});
    const bool found = q.next();
    if (found) {
        tName->setText(q.value(0).toString());
        // The discount is edited as text and shown with two decimals: a stored 0.8 appears as
        // 0.80.
        tZk->setText(formatFloat(QStringLiteral("0.00"), q.value(1).toDouble()));
        tFrom->setValue(q.value(2).toInt());
        tTo->setValue(q.value(3).toInt());
    }
    q.finish();
    return found;
}

bool TF_Hyfl_Add::btnSaveClick()
{
    // The discount goes over as typed, so its parsing and checking belong to saveLevel. The spin
    // values are cast because brace initialisation rejects an implicit int to double conversion.
    // An empty m_sn stands for a new level.
    return acceptSaved([&] { return saveLevel(m_sn, {tName->text(), tZk->text(), double(tFrom->value()), double(tTo->value())}).message; });
}

// ---- scheme dialog ----

TF_Hyyh_Add::TF_Hyyh_Add(QWidget* parent, bool modify) : KeyedDialog(parent)
{
    setObjectName(modify ? QStringLiteral("TF_Hyyh_Modi") : QStringLiteral("TF_Hyyh_Add"));
    setWindowTitle(QStringLiteral("优惠方式设置"));
    auto* g = new QGridLayout;
    tName = makeEdit(this, "tName", 32);
    comKind = makeCombo(this, "comKind");
    // The item order is a contract: the index picks the page in panels, is saved as the scheme's
    // kind, and is compared with hh_zl on loading. Page 0 holds the deposit factor, page 1 the
    // spend and cash pair.
    comKind->addItems({QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金")});
    panels = new QStackedWidget(this);
    tFactor = numberEdit(this, "tFactor");
    tSpend = numberEdit(this, "tSpend");
    tCash = numberEdit(this, "tCash");
    panels->addWidget(fieldRow(panels, {new QLabel(QStringLiteral("实际存款=所存金额 X "), this), tFactor}));
    panels->addWidget(fieldRow(panels, {new QLabel(QStringLiteral("累计消费"), this), tSpend, new QLabel(QStringLiteral("转换现金"), this), tCash}));
    addField(g, 0, 0, QStringLiteral("会员卡名称："), tName);
    addField(g, 1, 0, QStringLiteral("优惠种类："), comKind);
    g->addWidget(panels, 2, 0, 1, 2);
    auto* save = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, save, exit);
    connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // Connected after the items and pages exist. Both sides start at index 0 by then, so no first
    // call is needed to bring them into step.
    connect(comKind, &QComboBox::currentIndexChanged, panels, &QStackedWidget::setCurrentIndex);
}

// Same contract as the level dialog: an empty key leaves the defaults for a new scheme, and a key
// without a row returns false. The default factor of 1 credits a deposit unchanged; by the formula
// on the page, 1.1 would turn 100 into 110.
bool TF_Hyyh_Add::startOn(const QString& sn)
{
    m_sn = sn;
    tName->clear();
    comKind->setCurrentIndex(0);
    tFactor->setValue(1);
    tSpend->setValue(0);
    tCash->setValue(0);
    if (sn.isEmpty())
        return true;
    QSqlQuery& q = openSelect(QStringLiteral("select hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3 from jxc_hyyh where hh_sn=?"), {sn});
    const bool found = q.next();
    if (found) {
        tName->setText(q.value(0).toString());
        // Any stored kind other than 1 is shown as the deposit scheme. Setting the index also
        // turns panels to the matching page through the connection made in the constructor.
        comKind->setCurrentIndex(q.value(1).toInt() == 1 ? 1 : 0);
        // All three values are loaded whatever the kind, so the page not shown holds the stored
        // figures as well.
        tFactor->setValue(q.value(2).toDouble());
        tSpend->setValue(q.value(3).toDouble());
        tCash->setValue(q.value(4).toDouble());
    }
    q.finish();
    return found;
}

bool TF_Hyyh_Add::btnSaveClick()
{
    // Sends the values of both pages, not just the visible one. Figures entered for the other kind
    // therefore reach saveScheme too, and it is the kind that tells which of them apply.
    return acceptSaved([&] {
        return saveScheme(m_sn, {tName->text(), comKind->currentIndex(), tFactor->value(), tSpend->value(), tCash->value()}).message;
    });
}

// ---- settings window ----

TF_Hyksz::TF_Hyksz(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Hyksz"));
    setWindowTitle(QStringLiteral("会员卡设置"));
    resize(980, 600);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* levels = new QGroupBox(QStringLiteral("会员等级设置"), this);
    auto* ll = new QVBoxLayout(levels);
    gridLevels = new DataGrid(levels);
    gridLevels->setObjectName(QStringLiteral("gridLevels"));
    // The grid shows the window's own model, so reloading Q_Hyfl in refresh is enough to update
    // it. The scheme grid works the same way with Q_Hyyh.
    gridLevels->setModel(&Q_Hyfl);
    ll->addWidget(gridLevels, 1);
    auto* lb = new QHBoxLayout;
    auto* addL = makeButton(levels, "btnAddLevel", QStringLiteral("增加"));
    auto* modiL = makeButton(levels, "btnModiLevel", QStringLiteral("修改"));
    auto* delL = makeButton(levels, "btnDeleLevel", QStringLiteral("删除"));
    auto* exit = makeButton(levels, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {addL, modiL, delL, exit})
        lb->addWidget(b);
    ll->addLayout(lb);
    left->addWidget(levels, 1);

    auto* schemes = new QGroupBox(QStringLiteral("优惠方式设置"), this);
    auto* sl = new QVBoxLayout(schemes);
    gridSchemes = new DataGrid(schemes);
    gridSchemes->setObjectName(QStringLiteral("gridSchemes"));
    gridSchemes->setModel(&Q_Hyyh);
    sl->addWidget(gridSchemes, 1);
    auto* sb = new QHBoxLayout;
    auto* addS = makeButton(schemes, "btnAddScheme", QStringLiteral("增加"));
    auto* modiS = makeButton(schemes, "btnModiScheme", QStringLiteral("修改"));
    auto* delS = makeButton(schemes, "btnDeleScheme", QStringLiteral("删除"));
    for (QPushButton* b : {addS, modiS, delS})
        sb->addWidget(b);
    sl->addLayout(sb);
    left->addWidget(schemes, 1);
    outer->addLayout(left, 3);

    auto* rules = new QGroupBox(QStringLiteral("积分设置"), this);
    auto* rg = new QGridLayout(rules);
    comRule = makeCombo(rules, "comRule");
    // Index 0 awards points when value is stored, index 1 when it is spent. FormActivate and
    // shownRules use these positions as the stored codes, so the items cannot be reordered freely.
    comRule->addItems({QStringLiteral("储值时积分"), QStringLiteral("消费时积分")});
    tPerPoint = numberEdit(rules, "tPerPoint");
    tMultiplier = spin(rules, "tMultiplier", 99);
    tFrom = makeDateEdit(rules, "tFrom");
    tTo = makeDateEdit(rules, "tTo");
    comBirthday = makeCombo(rules, "comBirthday");
    comBirthday->addItems({QStringLiteral("当天"), QStringLiteral("前后")});
    tBirthdayDays = spin(rules, "tBirthdayDays", 99);
    tBirthdayMultiplier = spin(rules, "tBirthdayMultiplier", 99);
    chkCarry = makeCheckBox(rules, "chkCarry", QStringLiteral("本次积分剩余金额累加到下次使用"));
    // Hidden, yet still loaded by FormActivate and read by shownRules, so the stored setting
    // survives a save although the operator cannot see it.
    chkCarry->hide();
    addField(rg, 0, 0, QStringLiteral("会员积分规则："), comRule);
    rg->addWidget(fieldRow(rules, {new QLabel(QStringLiteral("每消费"), rules), tPerPoint, new QLabel(QStringLiteral("元积一分(0表示不积分)"), rules)}), 1, 0, 1, 2);
    rg->addWidget(fieldRow(rules, {new QLabel(QStringLiteral("会员可以积"), rules), tMultiplier, new QLabel(QStringLiteral("倍积分(0表示无多倍)"), rules)}), 2, 0, 1, 2);
    rg->addWidget(fieldRow(rules, {tFrom, new QLabel(QStringLiteral("至"), rules), tTo}), 3, 0, 1, 2);
    addField(rg, 4, 0, QStringLiteral("会员生日："), fieldRow(rules, {comBirthday, tBirthdayDays, new QLabel(QStringLiteral("天"), rules)}));
    rg->addWidget(fieldRow(rules, {new QLabel(QStringLiteral("可以积"), rules), tBirthdayMultiplier, new QLabel(QStringLiteral("倍积分(0表示无多倍)"), rules)}), 5, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral("与会员多倍积分日期重复时，将采用会员生日多倍积分"), rules);
    note->setWordWrap(true);
    rg->addWidget(note, 6, 0, 1, 2);
    auto* save = makeButton(rules, "btnSave", QStringLiteral("保存"));
    rg->addWidget(save, 7, 1);
    rg->setRowStretch(8, 1);
    outer->addWidget(rules, 2);

    // The window has no OK button, hence the null: saving the rules leaves it open, and the exit
    // button is its cancel button, although it sits among the level buttons.
    setOkCancelButtons(nullptr, exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The number of days matters just for the second choice, a span around the birthday; for the
    // day itself the field is disabled but keeps its value.
    connect(comBirthday, &QComboBox::currentIndexChanged, this, [this](int i) { tBirthdayDays->setEnabled(i == 1); });
    connect(save, &QPushButton::clicked, this, [this] { btnSaveRulesClick(); });
    // Serves add, modify and double click on the level grid. Modifying stops when there is no row,
    // and the built-in level is refused before a dialog opens. The grids are reloaded just when
    // the dialog was accepted.
    auto levelDialog = [this](bool modify) {
        const QString sn = modify ? currentLevel() : QString();
        if (modify && sn.isEmpty())
            return;
        if (modify && sn == kBuiltInLevel) {
            Prompt::info(QStringLiteral("该会员等级是系统默认，不能修改！"), Prompt::kSystemTitle, this);
            return;
        }
        TF_Hyfl_Add d(this, modify);
        d.startOn(sn);
        if (d.exec() == QDialog::Accepted)
            refresh();
    };
    // The scheme counterpart of levelDialog, with the same stops for a missing row and for the
    // built-in scheme.
    auto schemeDialog = [this](bool modify) {
        const QString sn = modify ? currentScheme() : QString();
        if (modify && sn.isEmpty())
            return;
        if (modify && sn == kBuiltInScheme) {
            Prompt::info(QStringLiteral("该优惠选项是系统默认，不能修改！"), Prompt::kSystemTitle, this);
            return;
        }
        TF_Hyyh_Add d(this, modify);
        d.startOn(sn);
        if (d.exec() == QDialog::Accepted)
            refresh();
    };
    // The lambda is copied into each connection. Capturing it by reference would leave the slots
    // pointing at a local that is gone once the constructor returns.
    connect(addL, &QPushButton::clicked, this, [levelDialog] { levelDialog(false); });
    connect(modiL, &QPushButton::clicked, this, [levelDialog] { levelDialog(true); });
    connect(gridLevels->view(), &QTableView::doubleClicked, this, [levelDialog] { levelDialog(true); });
    connect(delL, &QPushButton::clicked, this, [this] { deleteLevelClick(); });
    connect(addS, &QPushButton::clicked, this, [schemeDialog] { schemeDialog(false); });
    connect(modiS, &QPushButton::clicked, this, [schemeDialog] { schemeDialog(true); });
    connect(gridSchemes->view(), &QTableView::doubleClicked, this, [schemeDialog] { schemeDialog(true); });
    connect(delS, &QPushButton::clicked, this, [this] { deleteSchemeClick(); });
}

// Reloads both grids. Database errors are not caught here, so they reach the caller; the delete
// handlers and FormActivate have the catch for them.
void TF_Hyksz::refresh()
{
    openQuery(Q_Hyfl, QStringLiteral("select hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx, id from jxc_hyfl order by id"));
    openQuery(Q_Hyyh, QStringLiteral("select hh_name, hh_zlname, hh_note, hh_sn, id from jxc_hyyh order by id"));
    // Captions are assigned by position, so they have to follow the column order of the two
    // selects above. For levels that leaves id, column 5, without a caption and hidden.
    const QStringList lc{QStringLiteral("编号"), QStringLiteral("级别名称"), QStringLiteral("级别折扣"), QStringLiteral("积分下限"), QStringLiteral("积分上限")};
    for (int c = 0; c < lc.size(); ++c)
        Q_Hyfl.setHeaderData(c, Qt::Horizontal, lc.at(c));
    gridLevels->view()->setColumnHidden(5, true);
    const QStringList sc{QStringLiteral("会员卡名称"), QStringLiteral("优惠种类"), QStringLiteral("优惠说明")};
    for (int c = 0; c < sc.size(); ++c)
        Q_Hyyh.setHeaderData(c, Qt::Horizontal, sc.at(c));
    // Columns 3 and 4 are hh_sn and id. Hiding hh_sn affects the view alone; currentScheme still
    // reads it from the model.
    gridSchemes->view()->setColumnHidden(3, true);
    gridSchemes->view()->setColumnHidden(4, true);
    gridLevels->refreshFooter();
    gridSchemes->refreshFooter();
}

// Fills the grids first and then the rule controls, all under one catch. A database error shows
// its message, and the controls not reached yet keep what they held.
void TF_Hyksz::FormActivate()
{
    try {
        refresh();
        const PointRules r = loadPointRules();
        comRule->setCurrentIndex(r.rule == 0 ? 0 : 1);
        tPerPoint->setValue(r.perPoint);
        tMultiplier->setValue(r.multiplier);
        // A missing or invalid date is shown as today, since a date editor cannot be blank. Saving
        // afterwards passes that date on as if it had been chosen.
        tFrom->setDate(r.from.isValid() ? r.from : QDate::currentDate());
        tTo->setDate(r.to.isValid() ? r.to : QDate::currentDate());
        comBirthday->setCurrentIndex(r.birthdayKind == 1 ? 1 : 0);
        tBirthdayDays->setValue(r.birthdayDays);
        // Set directly as well, because currentIndexChanged stays silent when the loaded choice
        // equals the one already shown, and the field would then keep its former state.
        tBirthdayDays->setEnabled(r.birthdayKind == 1);
        tBirthdayMultiplier->setValue(r.birthdayMultiplier);
        chkCarry->setChecked(r.carry);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// hl_sn is the visible number column of the level grid; the scheme's hh_sn below comes from a
// hidden one. Both are empty when their grid has no rows.
QString TF_Hyksz::currentLevel() const { return rowText(Q_Hyfl, gridLevels, "hl_sn"); }
QString TF_Hyksz::currentScheme() const { return rowText(Q_Hyyh, gridSchemes, "hh_sn"); }

void TF_Hyksz::deleteLevelClick()
{
    const QString sn = currentLevel();
    if (sn.isEmpty())
        return;
    // For the built-in level the question is skipped and deleteLevel answers straight away, so the
    // operator is not asked to confirm first.
    if (sn != kBuiltInLevel && !Prompt::yesNo(QStringLiteral("您确定要删除该等级信息吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        const MemberOutcome o = deleteLevel(sn);
        if (!o.ok())
            Prompt::info(o.message, Prompt::kSystemTitle, this);
        // Runs after a refusal as well as a deletion, so the grid also picks up changes made
        // elsewhere in the meantime.
        refresh();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// Follows deleteLevelClick step by step for schemes: no row ends it, the built-in scheme goes
// without a question, a refusal is shown, and the grids are reloaded.
void TF_Hyksz::deleteSchemeClick()
{
    const QString sn = currentScheme();
    if (sn.isEmpty())
        return;
    if (sn != kBuiltInScheme && !Prompt::yesNo(QStringLiteral("您确定要删除该优惠选项信息吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        const MemberOutcome o = deleteScheme(sn);
        if (!o.ok())
            Prompt::info(o.message, Prompt::kSystemTitle, this);
        refresh();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// The reverse of the loading in FormActivate; a new rule needs a line in both, or saving would
// overwrite it with the default of PointRules. Combo indexes are passed on as the codes, and the
// birthday days are included even while their field is disabled.
PointRules TF_Hyksz::shownRules() const
{
    PointRules r;
    r.rule = comRule->currentIndex();
    r.perPoint = tPerPoint->value();
    r.multiplier = tMultiplier->value();
    r.from = tFrom->date();
    r.to = tTo->date();
    r.birthdayKind = comBirthday->currentIndex();
    r.birthdayDays = tBirthdayDays->value();
    r.birthdayMultiplier = tBirthdayMultiplier->value();
    r.carry = chkCarry->isChecked();
    return r;
}

// Returns true just when the rules were stored. A refusal or a database error shows its message
// and returns false, with the entries left in the controls for another try.
bool TF_Hyksz::btnSaveRulesClick()
{
    try {
        const MemberOutcome o = savePointRules(shownRules());
        if (!o.ok()) {
            Prompt::info(o.message, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    Prompt::info(QStringLiteral("保存成功！"), Prompt::kSystemTitle, this);
    return true;
}
