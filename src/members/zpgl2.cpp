/*
 * Checks and stores giveaway items, books their restocks, and runs the item form and the window
 * that lists items above the movements of the focused one. Typed text travels from a dialog to a
 * free function, which tests it and then writes in a transaction; the message in the returned
 * outcome is the refusal to show. After a change the window searches again and then puts the focus
 * back by item code, since a reload loses the current row. The movements query reads the focused
 * row and both dates, so the dates must be set before the first search.
 */
#include "members/zpgl2.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QShowEvent>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ui/columnedit.h"
#include "core/ui/period.h"
#include "platform/dberror.h"
#include "platform/fielddialog.h"
#include "platform/grid.h"
#include "platform/modelcaptions.h"
#include "platform/prompt.h"
#include "platform/sqldialect.h"
#include "platform/owneddialog.h"

namespace {

const QString kItems = QStringLiteral("jxc_zpxx");

// A whole number of up to six digits; -1 for a negative one, -2 for anything else.
int whole(const QString& text)
{
    // Six digits at most keep toInt far from overflow: "12" gives 12, "-5" gives -1, while "",
    // "1.5" and "1234567" give -2. Callers test for below 0 first and use -1 only to pick the
    // wording.
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,6}$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return -2;
    return t.toInt() < 0 ? -1 : t.toInt();
}

// Restocks and the till's handouts are booked against the item's code and stock.
bool hasMovements(const QString& sn)
{
    // The selected 1 carries no meaning; a valid variant says that a row was found in either
    // table.
    return getSqlVariant(QStringLiteral("select 1 from jxc_zpjh where zp_sn=? union all select 1 from jxc_zszp where zp_sn=? limit 1"),
                         {sn, sn})
        .isValid();
}

// Cleaning comes before the checks, so a code of blanks is refused as empty, and the text tested
// for duplicates is the text written. Quantity and points pass unchanged because whole() trims
// them itself.
GiftItemForm normalised(const GiftItemForm& f)
{
    return {fitText(kItems, QStringLiteral("zp_sn"), filterStr(f.sn.trimmed())), fitText(kItems, QStringLiteral("zp_name"), filterStr2(f.name.trimmed())),
            f.quantity, f.points};
}

}  // namespace

GiftOutcome saveGiftItem(const QString& oldSn, const GiftItemForm& typed)
{
    GiftOutcome o;
    GiftItemForm f = normalised(typed);
    // Both figures are parsed up front, but the chain below reports only the first problem, in the
    // order code, name, quantity, points.
    const int quantity = whole(f.quantity), points = whole(f.points);
    if (f.sn.isEmpty())
        o.message = QStringLiteral("赠品编号必须填写！");
    else if (f.name.isEmpty())
        o.message = QStringLiteral("赠品名称必须填写！");
    else if (quantity < 0)
        o.message = quantity == -1 ? QStringLiteral("赠品数量不能为负数！") : QStringLiteral("赠品数量必须是整数！");
    else if (points < 0)
        o.message = points == -1 ? QStringLiteral("兑换积分不能为负数！") : QStringLiteral("兑换积分必须是整数！");
    // Refused input ends here, before a transaction is opened or a lock taken.
    if (!o.ok())
        return o;
    // A return inside the lambda leaves only the lambda; the refusal gets out through o, which is
    // captured by reference.
    runInTransaction([&] {
        // Item codes are tested and written by one workstation at a time.
        SqlDialect::lockUntilCommit(dm()->ADOConn(), snLockKey(kItems, QStringLiteral("zp_sn")));
        // Tested again here although the form disables its boxes: a restock may have been booked
        // while the form stood open. Then only the points are written, and the other typed values
        // are dropped without a message.
        if (!oldSn.isEmpty() && hasMovements(oldSn)) {
            execSql(QStringLiteral("update jxc_zpxx set zp_jf=? where zp_sn=?"), {points, oldSn});
            return;
        }
        // The item's own code is left out of the search, so saving A1 again as A1 is no duplicate,
        // while renaming it to an existing A2 is refused.
        if (!getSqlValue(QStringLiteral("select zp_sn from jxc_zpxx where zp_sn=? and zp_sn<>?"), {f.sn, oldSn}).isEmpty()) {
            o.message = QStringLiteral("赠品编号已经存在，请重新输入！");
            return;
        }
        // The order must match the column lists of both statements below; the update adds the old
        // code as a sixth value for its where clause. The short code is derived from the name on
        // each full save, so it follows a renamed item.
        const QVariantList values{f.sn, f.name, fitText(kItems, QStringLiteral("zp_jm"), getJm(f.name)), quantity, points};
        if (oldSn.isEmpty())
            execSql(QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name,zp_jm,zp_sl,zp_jf) values (?,?,?,?,?)"), values);
        else
            execSql(QStringLiteral("update jxc_zpxx set zp_sn=?,zp_name=?,zp_jm=?,zp_sl=?,zp_jf=? where zp_sn=?"), QVariantList(values) << oldSn);
    });
    return o;
}

GiftOutcome restockGiftItem(const QString& sn, const QString& quantityText)
{
    GiftOutcome o;
    // Parsed by the same rule as the item form: 0 goes through, "-3" and "abc" are refused with
    // different messages.
    const int quantity = whole(quantityText);
    if (quantity < 0) {
        o.message = quantity == -1 ? QStringLiteral("进货数量不能为负数！") : QStringLiteral("进货数量必须是整数！");
        return o;
    }
    runInTransaction([&] {
        // The update comes first because its row count shows whether the item still exists; with 0
        // rows no history row is written. An empty stock counts as 0, so a restock of 5 gives 5
        // there and 15 on a stock of 10.
        if (execSql(QStringLiteral("update jxc_zpxx set zp_sl=coalesce(zp_sl,0)+? where zp_sn=?"), {quantity, sn}) == 0) {
            o.message = QStringLiteral("该赠品已被删除！");
            return;
        }
        // Booked in the same transaction as the stock change, so the stock and the restock history
        // cannot drift apart. This row is also what hasMovements finds later, which fixes the
        // item's code, name and quantity and bars its deletion.
        insertRow(QStringLiteral("jxc_zpjh"), {{QStringLiteral("zp_sn"), sn},
                                               {QStringLiteral("zp_jhrq"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                                               {QStringLiteral("zp_sl"), quantity},
                                               {QStringLiteral("zp_note"), QStringLiteral("进货")},
                                               {QStringLiteral("a_name"), adminName}});
    });
    return o;
}

GiftOutcome deleteGiftItem(const QString& sn)
{
    GiftOutcome o;
    runInTransaction([&] {
        // The item's row is taken first, so a restock another workstation is booking either lands
        // before the test below sees it or finds the item gone.
        execSql(QStringLiteral("update jxc_zpxx set zp_sn=zp_sn where zp_sn=?"), {sn});
        // On a refusal the only statement run so far has set the code to itself, so the item is
        // unchanged.
        if (hasMovements(sn)) {
            o.message = QStringLiteral("该赠品已经发生过业务，不能删除！");
            return;
        }
        // The row count is not looked at: a code that is already gone ends without a message.
        execSql(QStringLiteral("delete from jxc_zpxx where zp_sn=?"), {sn});
    });
    return o;
}

// ---- item form ----

TF_Zpgl2_Sele::TF_Zpgl2_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Zpgl2_Sele"));
    auto* form = new QGridLayout;
    tSn = columnEdit(this, "tSn", kItems, QStringLiteral("zp_sn"), true);
    tName = columnEdit(this, "tName", kItems, QStringLiteral("zp_name"));
    // A sign and six digits: a negative figure is typed to be refused by name.
    const auto wholeOnly = [](QChar c) { return !c.isDigit() && c != QLatin1Char('-'); };
    // The filter is true for the characters to keep out. It looks at one character at a time, so
    // "5-3" can be typed and is refused only by whole().
    tQuantity = makeEdit(this, "tQuantity", 7, wholeOnly);
    tPoints = makeEdit(this, "tPoints", 7, wholeOnly);
    addField(form, 0, 0, QStringLiteral("赠品编号："), tSn);
    addField(form, 1, 0, QStringLiteral("赠品名称："), tName);
    addField(form, 2, 0, QStringLiteral("赠品数量："), tQuantity);
    addField(form, 3, 0, QStringLiteral("兑换积分："), tPoints);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TF_Zpgl2_Sele::startOn(const QString& oldSn)
{
    m_oldSn = oldSn;
    // The window reuses this dialog. Without the reset, a cancelled form would still report the
    // code saved the time before, and editItem would take it for a new save.
    m_savedSn.clear();
    setWindowTitle(oldSn.isEmpty() ? QStringLiteral("增加赠品信息") : QStringLiteral("修改赠品信息"));
    // Four empty texts stand for a new item, and also for a stored one that is no longer found.
    QStringList v(4);
    if (!oldSn.isEmpty()) {
        // The four columns are read by position and must stay in the order of the edits listed
        // below: code, name, quantity, points.
        QSqlQuery& q = openSelect(QStringLiteral("select zp_sn,zp_name,zp_sl,zp_jf from jxc_zpxx where zp_sn=?"), {oldSn});
        if (q.next())
            for (int i = 0; i < 4; ++i)
                v[i] = sqlText(q.value(i));
        // Ends this read before hasMovements runs its own query.
        q.finish();
    }
    for (int i = 0; i < 4; ++i)
        QList<QLineEdit*>{tSn, tName, tQuantity, tPoints}.at(i)->setText(v.at(i));
    // Movements fix what they were booked against.
    const bool frozen = !oldSn.isEmpty() && hasMovements(oldSn);
    // Set both ways, since a reused form may have been frozen for the item before. The points stay
    // editable, as saveGiftItem still writes them for an item with movements.
    for (QLineEdit* e : {tSn, tName, tQuantity})
        e->setEnabled(!frozen);
}

bool TF_Zpgl2_Sele::btnOkClick()
{
    const GiftItemForm form{tSn->text(), tName->text(), tQuantity->text(), tPoints->text()};
    return acceptSaved([&] {
        // The saved code is noted only on success. With the code box disabled it is the old code;
        // otherwise it is the typed one, trimmed and filtered as saveGiftItem does, so that the
        // window can find the row again.
        const GiftOutcome o = saveGiftItem(m_oldSn, form);
        if (o.ok())
            m_savedSn = tSn->isEnabled() ? filterStr(form.sn.trimmed()) : m_oldSn;
        return o.message;
    });
}

// ---- window ----

TF_Zpgl2::TF_Zpgl2(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Zpgl2"));
    setWindowTitle(QStringLiteral("赠品管理"));
    resize(900, 620);
    runModal = [](QDialog& d) { return d.exec(); };
    auto* body = new QVBoxLayout(this);
    tKey = makeEdit(this, "tKey", 32, isSwallowedKey);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("输入赠品相关信息进行查询赠品："), this), tKey, btnSearch}));
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // The model is set before the connection to currentRowChanged further down, because a Qt view
    // gets its selection model together with its model.
    grid->setModel(&Q_Items);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(grid, 1);
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnRestock = makeButton(this, "btnRestock", QStringLiteral("进货"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    body->addWidget(fieldRow(this, {new QWidget(this), btnAdd, btnModi, btnRestock, btnDelete, btnExit}));
    date1 = makeDateEdit(this, "date1");
    date2 = makeDateEdit(this, "date2");
    btnMoves = makeButton(this, "btnMoves", QStringLiteral("查询(F3)"));
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("业务日期："), this), date1, new QLabel(QStringLiteral("至"), this), date2,
                                    makePeriodButton(this, date1, date2, [this] { guarded([this] { searchMovements(); }); }), btnMoves}));
    gridMoves = new DataGrid(this);
    gridMoves->setObjectName(QStringLiteral("cxGrid2"));
    gridMoves->setModel(&Q_Moves);
    body->addWidget(gridMoves, 1);
    // Searches run inside guarded because an exception must not escape from a slot into Qt's event
    // loop.
    connect(btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { searchItems(); }); });
    connect(btnMoves, &QPushButton::clicked, this, [this] { guarded([this] { searchMovements(); }); });
    // The movements follow the focused item, chosen by mouse or by keys.
    connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded([this] { searchMovements(); }); });
    // The click handlers are connected bare, as each puts its database work through guarded
    // itself.
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { modifyClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { modifyClick(); });
    connect(btnRestock, &QPushButton::clicked, this, [this] { restockClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_F3, btnMoves);
}

// Defined here, where FieldDialog is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
TF_Zpgl2::~TF_Zpgl2() = default;

// A DbError abandons the rest of the step and is shown to the user; other exceptions pass through.
void TF_Zpgl2::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Zpgl2::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; it
    // must not wipe the search key and dates in use.
    if (!event->spontaneous())
        guarded([this] { FormActivate(); });
}

void TF_Zpgl2::FormActivate()
{
    const QDate today = QDate::currentDate();
    // On 17 May the range becomes 1 May to 17 May. Dates and key are set before searchItems, which
    // reads the key and, through searchMovements, the dates.
    date1->setDate(QDate(today.year(), today.month(), 1));
    date2->setDate(today);
    tKey->clear();
    searchItems();
}

void TF_Zpgl2::searchItems()
{
    QString sql = QStringLiteral("select zp_sn,zp_name,zp_jm,zp_sl,zp_jf from jxc_zpxx");
    QVariantList params;
    const QString key = filterStr(tKey->text().trimmed());
    // An empty key lists all items. Otherwise one key is matched against code, name and short
    // code, with one parameter for each placeholder; the short code is compared in upper case on
    // both sides, so "ab" finds "AB".
    if (!key.isEmpty()) {
        sql += QStringLiteral(" where zp_sn like ? escape '\\' or zp_name like ? escape '\\' or upper(zp_jm) like ? escape '\\'");
        params << likeContains(key) << likeContains(key) << likeContains(key.toUpper());
    }
    // The code must stay the first column, as currentSn and selectItem read column 0.
    openQuery(Q_Items, sql + QStringLiteral(" order by id desc"), params);
    setModelCaptions(Q_Items, {QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("简码"), QStringLiteral("库存数量"), QStringLiteral("兑换积分")});
    // Loading the query resets the view's current row, so the first row is taken to give the
    // buttons and the lower grid an item.
    if (Q_Items.rowCount() > 0 && !grid->view()->currentIndex().isValid())
        grid->view()->setCurrentIndex(Q_Items.index(0, 0));
    // Called directly as well, because a search without hits changes to no new row, and the lower
    // grid would keep showing the movements of an item no longer listed.
    searchMovements();
}

QString TF_Zpgl2::currentSn() const
{
    if (Q_Items.rowCount() == 0)
        return {};
    const QModelIndex at = grid->view()->currentIndex();
    // Without a current row the first one counts. The answer is empty only for an empty list or an
    // empty code, which the handlers take as nothing to do.
    return Q_Items.data(Q_Items.index(at.isValid() ? at.row() : 0, 0)).toString();
}

bool TF_Zpgl2::selectItem(const QString& sn)
{
    // The row is missing when the search key filters it out, as after renaming an item away from
    // the key; the focus then stays where searchItems put it. Moving to another row reloads the
    // movements through currentRowChanged.
    for (int r = 0; r < Q_Items.rowCount(); ++r)
        if (Q_Items.data(Q_Items.index(r, 0)).toString() == sn) {
            grid->view()->setCurrentIndex(Q_Items.index(r, 0));
            return true;
        }
    return false;
}

void TF_Zpgl2::searchMovements()
{
    const QString sn = currentSn();
    const QString from = date1->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The end of the day is added so that a restock stored with a time on the last date is still
    // inside; restockGiftItem itself stores the bare date. In the query below, goods going out
    // carry a minus, so a handout of 3 shows as -3, and part keeps the three kinds apart, each
    // with its newest first.
    const QString to = date2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // Only restocks keep to the dates; a redemption or a handout counts whenever it was.
    openQuery(Q_Moves,
              QStringLiteral("select kind,rq,zp_sn,zp_name,sl,a_name from ("
                             "select 1 as part,'进货' as kind,j.zp_jhrq as rq,j.zp_sn,z.zp_name,j.zp_sl as sl,j.a_name,j.id as k "
                             "from jxc_zpjh j join jxc_zpxx z on z.zp_sn=j.zp_sn where j.zp_sn=? and j.zp_jhrq>=? and j.zp_jhrq<=? "
                             "union all select 2,h.dh_note,h.dh_dhrq,l.g_sn,z.zp_name,-l.dh_sl,l.a_name,l.id "
                             "from jxc_dhzp l join jxc_dhd h on h.gl_djh=l.gl_djh join jxc_zpxx z on z.zp_sn=l.g_sn where l.g_sn=? "
                             "union all select 3,h.zp_note,h.zp_zsrq,l.zp_sn,z.zp_name,-l.zp_sl,l.a_name,l.id "
                             "from jxc_zszp l join jxc_zsd h on h.gl_djh=l.gl_djh join jxc_zpxx z on z.zp_sn=l.zp_sn where l.zp_sn=?"
                             ") m order by part, rq desc, k desc"),
              {sn, from, to, sn, sn});
    // Six captions in the order of the outer select's columns.
    setModelCaptions(Q_Moves, {QStringLiteral("业务类型"), QStringLiteral("业务日期"), QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("业务数量"),
                       QStringLiteral("操作员")});
}

TF_Zpgl2_Sele& TF_Zpgl2::itemDialog() { return ownedDialog(m_item, this); }

FieldDialog& TF_Zpgl2::restockDialog()
{
    // Made at the first restock and kept for later ones, so restockClick must set it up anew each
    // time.
    if (!m_restock)
        m_restock = std::make_unique<FieldDialog>(this, "TF_Zpgl2_Jh", QStringLiteral("赠品进货"), QStringLiteral("进货数量："), 7,
                                                  [](QChar c) { return !c.isDigit() && c != QLatin1Char('-'); });
    return *m_restock;
}

void TF_Zpgl2::addClick() { editItem({}); }

void TF_Zpgl2::modifyClick()
{
    const QString sn = currentSn();
    if (!sn.isEmpty())
        editItem(sn);
}

void TF_Zpgl2::editItem(const QString& sn)
{
    // The saved code decides, not the dialog's result: it is empty after a cancel because startOn
    // cleared it. The search must come before selectItem, which looks through the reloaded rows.
    guarded([&] {
        TF_Zpgl2_Sele& d = itemDialog();
        d.startOn(sn);
        runModal(d);
        if (d.savedSn().isEmpty())
            return;
        searchItems();
        selectItem(d.savedSn());
    });
}

void TF_Zpgl2::restockClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    guarded([&] {
        FieldDialog& d = restockDialog();
        d.startOn();
        // Replaced at each opening, since the kept dialog would otherwise book against the item
        // chosen before. The code is captured by value, so the restock goes to the item the user
        // clicked for.
        d.confirm = [sn](const QString& quantity) { return restockGiftItem(sn, quantity).message; };
        if (runModal(d) != QDialog::Accepted)
            return;
        searchItems();
        selectItem(sn);
    });
}

void TF_Zpgl2::deleteClick()
{
    // Read before the question, so the item deleted is the one that was focused when the button
    // was pressed.
    const QString sn = currentSn();
    if (sn.isEmpty() || !Prompt::yesNo(QStringLiteral("您确定要删除该赠品信息吗？"), Prompt::kInfoTitle, this))
        return;
    guarded([&] {
        const GiftOutcome o = deleteGiftItem(sn);
        if (!o.ok())
            Prompt::info(o.message, Prompt::kSystemTitle, this);
        // The list is reloaded after a refusal too, which brings in what other workstations have
        // changed.
        searchItems();
    });
}
