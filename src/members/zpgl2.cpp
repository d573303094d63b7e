#include "members/zpgl2.h"

#include <QDate>
#include <QDateEdit>
#include <QInputDialog>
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
#include "core/ui/period.h"
#include "platform/grid.h"
#include "platform/modelcaptions.h"
#include "platform/prompt.h"
#include "platform/sqldialect.h"

namespace {

const QString kItems = QStringLiteral("jxc_zpxx");

// A whole number of up to six digits; -1 for a negative one, -2 for anything else.
int whole(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,6}$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return -2;
    return t.toInt() < 0 ? -1 : t.toInt();
}

bool restocked(const QString& sn)
{
    return getSqlValue(QStringLiteral("select count(*) from jxc_zpjh where zp_sn=?"), {sn}).toInt() > 0;
}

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
    const int quantity = whole(f.quantity), points = whole(f.points);
    if (f.sn.isEmpty())
        o.message = QStringLiteral("赠品编号必须填写！");
    else if (f.name.isEmpty())
        o.message = QStringLiteral("赠品名称必须填写！");
    else if (quantity < 0)
        o.message = quantity == -1 ? QStringLiteral("赠品数量不能为负数！") : QStringLiteral("赠品数量必须是整数！");
    else if (points < 0)
        o.message = points == -1 ? QStringLiteral("兑换积分不能为负数！") : QStringLiteral("兑换积分必须是整数！");
    if (!o.ok())
        return o;
    runInTransaction([&] {
        // Item codes are tested and written by one workstation at a time.
        SqlDialect::lockUntilCommit(dm()->ADOConn(), snLockKey(kItems, QStringLiteral("zp_sn")));
        if (!oldSn.isEmpty() && restocked(oldSn)) {
            execSql(QStringLiteral("update jxc_zpxx set zp_jf=? where zp_sn=?"), {points, oldSn});
            return;
        }
        if (!getSqlValue(QStringLiteral("select zp_sn from jxc_zpxx where zp_sn=? and zp_sn<>?"), {f.sn, oldSn}).isEmpty()) {
            o.message = QStringLiteral("赠品编号已经存在，请重新输入！");
            return;
        }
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
    const int quantity = whole(quantityText);
    if (quantity < 0) {
        o.message = quantity == -1 ? QStringLiteral("进货数量不能为负数！") : QStringLiteral("进货数量必须是整数！");
        return o;
    }
    runInTransaction([&] {
        if (execSql(QStringLiteral("update jxc_zpxx set zp_sl=coalesce(zp_sl,0)+? where zp_sn=?"), {quantity, sn}) == 0) {
            o.message = QStringLiteral("该赠品已被删除！");
            return;
        }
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
        if (restocked(sn)) {
            o.message = QStringLiteral("该赠品已经发生过业务，不能删除！");
            return;
        }
        execSql(QStringLiteral("delete from jxc_zpxx where zp_sn=?"), {sn});
    });
    return o;
}

TF_Zpgl2::TF_Zpgl2(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Zpgl2"));
    setWindowTitle(QStringLiteral("赠品管理"));
    resize(900, 620);
    auto* body = new QVBoxLayout(this);
    tKey = makeEdit(this, "tKey", 32, isSwallowedKey);
    auto* search = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("输入赠品相关信息进行查询赠品："), this), tKey, search}));
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&Q_Items);
    body->addWidget(grid, 1);
    auto* add = makeButton(this, "btnAdd", QStringLiteral("增加"));
    auto* modify = makeButton(this, "btnModi", QStringLiteral("修改"));
    auto* restock = makeButton(this, "btnRestock", QStringLiteral("进货"));
    auto* del = makeButton(this, "btnDelete", QStringLiteral("删除"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出"));
    body->addWidget(fieldRow(this, {new QWidget(this), add, modify, restock, del, exit}));
    date1 = makeDateEdit(this, "date1");
    date2 = makeDateEdit(this, "date2");
    auto* moves = makeButton(this, "btnMoves", QStringLiteral("查询(F3)"));
    body->addWidget(fieldRow(this, {new QWidget(this), new QLabel(QStringLiteral("业务日期："), this), date1, new QLabel(QStringLiteral("至"), this), date2,
                                    makePeriodButton(this, date1, date2, [this] { searchMovements(); }), moves}));
    gridMoves = new DataGrid(this);
    gridMoves->setObjectName(QStringLiteral("cxGrid2"));
    gridMoves->setModel(&Q_Moves);
    body->addWidget(gridMoves, 1);
    connect(search, &QPushButton::clicked, this, [this] { searchItems(); });
    connect(moves, &QPushButton::clicked, this, [this] { searchMovements(); });
    connect(grid->view(), &QTableView::clicked, this, [this] { searchMovements(); });
    connect(add, &QPushButton::clicked, this, [this] { editItem(true); });
    connect(modify, &QPushButton::clicked, this, [this] { editItem(false); });
    connect(restock, &QPushButton::clicked, this, [this] { restockClick(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, search);
    bindKey(Qt::Key_F3, moves);
}

void TF_Zpgl2::FormActivate()
{
    const QDate today = QDate::currentDate();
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
    if (!key.isEmpty()) {
        sql += QStringLiteral(" where zp_sn like ? escape '\\' or zp_name like ? escape '\\' or upper(zp_jm) like ? escape '\\'");
        params << likeContains(key) << likeContains(key) << likeContains(key.toUpper());
    }
    openQuery(Q_Items, sql + QStringLiteral(" order by id desc"), params);
    setModelCaptions(Q_Items, {QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("简码"), QStringLiteral("库存数量"), QStringLiteral("兑换积分")});
    searchMovements();
}

QString TF_Zpgl2::currentSn() const
{
    if (Q_Items.rowCount() == 0)
        return {};
    const QModelIndex at = grid->view()->currentIndex();
    return Q_Items.data(Q_Items.index(at.isValid() ? at.row() : 0, 0)).toString();
}

void TF_Zpgl2::searchMovements()
{
    const QString sn = currentSn();
    const QString from = date1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = date2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // The till's handouts have no table of their own yet; restocks and redemption lines are shown.
    openQuery(Q_Moves,
              QStringLiteral("select kind,rq,zp_sn,zp_name,sl,a_name from ("
                             "select 1 as part,'进货' as kind,j.zp_jhrq as rq,j.zp_sn,z.zp_name,j.zp_sl as sl,j.a_name,j.id as k "
                             "from jxc_zpjh j join jxc_zpxx z on z.zp_sn=j.zp_sn where j.zp_sn=? and j.zp_jhrq>=? and j.zp_jhrq<=? "
                             "union all select 2,h.dh_note,h.dh_dhrq,l.g_sn,z.zp_name,-l.dh_sl,l.a_name,l.id "
                             "from jxc_dhzp l join jxc_dhd h on h.gl_djh=l.gl_djh join jxc_zpxx z on z.zp_sn=l.g_sn where l.g_sn=?"
                             ") m order by part, rq desc, k desc"),
              {sn, from, to, sn});
    setModelCaptions(Q_Moves, {QStringLiteral("业务类型"), QStringLiteral("业务日期"), QStringLiteral("赠品编号"), QStringLiteral("赠品名称"), QStringLiteral("业务数量"),
                       QStringLiteral("操作员")});
}

void TF_Zpgl2::editItem(bool add)
{
    const QString sn = add ? QString() : currentSn();
    if (!add && sn.isEmpty())
        return;
    GiftItemForm f;
    if (!add) {
        const QModelIndex at = grid->view()->currentIndex();
        const int row = at.isValid() ? at.row() : 0;
        f = {sn, Q_Items.data(Q_Items.index(row, 1)).toString(), Q_Items.data(Q_Items.index(row, 3)).toString(),
             Q_Items.data(Q_Items.index(row, 4)).toString()};
    }
    const QString title = add ? QStringLiteral("增加赠品信息") : QStringLiteral("修改赠品信息");
    bool ok = false;
    f.sn = QInputDialog::getText(this, title, QStringLiteral("赠品编号："), QLineEdit::Normal, f.sn, &ok);
    if (!ok)
        return;
    f.name = QInputDialog::getText(this, title, QStringLiteral("赠品名称："), QLineEdit::Normal, f.name, &ok);
    if (!ok)
        return;
    f.quantity = QInputDialog::getText(this, title, QStringLiteral("赠品数量："), QLineEdit::Normal, f.quantity, &ok);
    if (!ok)
        return;
    f.points = QInputDialog::getText(this, title, QStringLiteral("兑换积分："), QLineEdit::Normal, f.points, &ok);
    if (!ok)
        return;
    const GiftOutcome o = saveGiftItem(sn, f);
    if (!o.ok())
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    searchItems();
}

void TF_Zpgl2::restockClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    bool ok = false;
    const QString quantity = QInputDialog::getText(this, QStringLiteral("赠品进货"), QStringLiteral("进货数量："), QLineEdit::Normal, {}, &ok);
    if (!ok)
        return;
    const GiftOutcome o = restockGiftItem(sn, quantity);
    if (!o.ok())
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    searchItems();
}

void TF_Zpgl2::deleteClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty() || !Prompt::yesNo(QStringLiteral("您确定要删除该赠品信息吗？"), Prompt::kInfoTitle, this))
        return;
    const GiftOutcome o = deleteGiftItem(sn);
    if (!o.ok())
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    searchItems();
}
