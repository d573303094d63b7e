/*
 * Maintains the branches in jxc_fd: free functions hold the rules for saving and deleting, and two
 * dialogs sit on top of them. TF_Fdgl shows the table and reloads it after an edit; for adding and
 * changing it fills one reused TF_Fdgl_Sele through setBranch and runs it modally. An empty branch
 * code passed along this way means a new branch. Refusals come back as text for the user, empty
 * when there is no objection, while database failures travel as DbError.
 */
#include "admin/fdgl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {
const QString kHeadOffice = QStringLiteral("1001");
}

QString saveBranch(const QString& fdSn, const BranchInput& in)
{
    // The test for an empty name comes after trimming and filterStr, so a name that these leave
    // empty is refused as well.
    const QString name = filterStr(in.name.trimmed());
    if (name.isEmpty())
        return QStringLiteral("分店名称必须填写！");
    const QVariantMap values = {{QStringLiteral("fd_name"), name},
                                {QStringLiteral("fd_fzr"), filterStr(in.fzr.trimmed())},
                                {QStringLiteral("fd_tele"), filterStr(in.tele.trimmed())},
                                {QStringLiteral("fd_address"), filterStr(in.address.trimmed())}};
    QString refusal;
    // The duplicate check and the write share one transaction. A refusal returns from the lambda
    // before any write, and its text leaves through the captured variable.
    runInTransaction([&] {
        // fd_sn<>? leaves out the row being changed, so saving a branch under its unchanged name
        // is not taken for a duplicate.
        if (!getSqlValue(QStringLiteral("select id from jxc_fd where fd_name=? and fd_sn<>? limit 1"), {name, fdSn}).isEmpty()) {
            refusal = QStringLiteral("分店名称已存在，请重新输入！");
            return;
        }
        if (fdSn.isEmpty()) {
            // fd_spsrc gets its 0 only in a new row; the update below leaves the column alone.
            QVariantMap row = values;
            row.insert(QStringLiteral("fd_spsrc"), 0);
            insertWithNewSn(QStringLiteral("jxc_fd"), QStringLiteral("fd_sn"), row);
        } else {
            execSql(QStringLiteral("update jxc_fd set fd_name=?,fd_fzr=?,fd_tele=?,fd_address=? where fd_sn=?"),
                    {name, values.value(QStringLiteral("fd_fzr")), values.value(QStringLiteral("fd_tele")),
                     values.value(QStringLiteral("fd_address")), fdSn});
        }
    });
    return refusal;
}

// The first reason that applies wins. Code 1001 is refused without a query; another code is
// refused as soon as one row in either staff table carries it. An empty result allows the
// deletion.
QString branchDeleteRefusal(const QString& fdSn)
{
    if (fdSn == kHeadOffice)
        return QStringLiteral("该分店是系统内置分店，不能删除！");
    // The staff list and the GSP staff roster both name their branch.
    if (!getSqlValue(QStringLiteral("select id from jxc_user where fd_sn=? limit 1"), {fdSn}).isEmpty()
        || !getSqlValue(QStringLiteral("select id from jxc_yghmc where fd_sn=? limit 1"), {fdSn}).isEmpty())
        return QStringLiteral("该分店已经在使用，不能删除！");
    return {};
}

// Checks nothing itself, so callers ask branchDeleteRefusal first, as btnDelClick does.
void deleteBranch(const QString& fdSn) { execSql(QStringLiteral("delete from jxc_fd where fd_sn=?"), {fdSn}); }

TF_Fdgl_Sele::TF_Fdgl_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Fdgl_Sele"));
    setWindowTitle(QStringLiteral("分店设置"));
    setEnterMovesFocus(true);
    auto* form = new QGridLayout;
    tName = makeEdit(this, "tName", 64);
    tFzr = makeEdit(this, "tFzr", 16);
    tTele = makeEdit(this, "tTele", 16);
    tAddress = makeEdit(this, "tAddress", 64);
    tName->setMinimumWidth(260);
    addField(form, 0, 0, QStringLiteral("分店名称："), tName);
    addField(form, 1, 0, QStringLiteral("负责人："), tFzr);
    addField(form, 2, 0, QStringLiteral("分店电话："), tTele);
    addField(form, 3, 0, QStringLiteral("分店地址："), tAddress);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

// The dialog is reused, so the boxes are cleared before anything is loaded; otherwise a new
// branch, or a code no longer in the table, would show the previous branch's values.
void TF_Fdgl_Sele::setBranch(const QString& fdSn)
{
    m_sn = fdSn;
    tName->clear();
    tFzr->clear();
    tTele->clear();
    tAddress->clear();
    if (fdSn.isEmpty())
        return;
    QSqlQuery& q = openSelect(QStringLiteral("select fd_name,fd_fzr,fd_tele,fd_address from jxc_fd where fd_sn=?"), {fdSn});
    if (q.next()) {
        tName->setText(sqlText(q.value(0)));
        tFzr->setText(sqlText(q.value(1)));
        tTele->setText(sqlText(q.value(2)));
        tAddress->setText(sqlText(q.value(3)));
    }
    q.finish();
}

bool TF_Fdgl_Sele::btnOkClick()
{
    // m_sn from setBranch decides between insert and update. The braces fill BranchInput by
    // position, so their order has to follow the struct: name, fzr, tele, address.
    return acceptSaved([this] { return saveBranch(m_sn, {tName->text(), tFzr->text(), tTele->text(), tAddress->text()}); });
}

TF_Fdgl::TF_Fdgl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Fdgl"));
    setWindowTitle(QStringLiteral("分店管理"));
    resize(760, 420);
    auto* outer = new QVBoxLayout(this);
    grid = new DataGrid(this);
    grid->setModel(&Q_Fd);
    outer->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    row->addStretch();
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnExit})
        row->addWidget(b);
    outer->addLayout(row);
    setOkCancelButtons(nullptr, btnExit);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
    runModal = [](QDialog& d) { d.exec(); };
}

void TF_Fdgl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Fdgl::FormActivate()
{
    try {
        refresh();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Fdgl::refresh(const QString& keepSn)
{
    openQuery(Q_Fd, QStringLiteral("select fd_sn,fd_name,fd_fzr,fd_tele,fd_address from jxc_fd order by id"));
    // QSqlQueryModel may load a result in portions; fetching to the end makes rowCount() and the
    // search for keepSn cover every branch.
    while (Q_Fd.canFetchMore())
        Q_Fd.fetchMore();
    const QStringList names = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("负责人"), QStringLiteral("电话"),
                               QStringLiteral("地址")};
    for (int i = 0; i < names.size(); ++i)
        Q_Fd.setHeaderData(i, Qt::Horizontal, names[i]);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Stays at the first row when keepSn is empty or gone, as after a deletion. With the codes
    // 1001, 1002 and 1003 in the list and keepSn 1003, it becomes 2.
    int at = 0;
    for (int r = 0; r < Q_Fd.rowCount(); ++r) {
        if (Q_Fd.index(r, 0).data().toString() == keepSn)
            at = r;
    }
    if (Q_Fd.rowCount() > 0)
        grid->view()->setCurrentIndex(Q_Fd.index(at, 0));
    grid->refreshFooter();
}

// Column 0 of the query is fd_sn. The result is empty when no row is current, which btnModiClick
// and btnDelClick take as nothing to do.
QString TF_Fdgl::currentSn() const
{
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() && Q_Fd.rowCount() > 0 ? Q_Fd.index(i.row(), 0).data().toString() : QString();
}

void TF_Fdgl::btnAddClick()
{
    if (!m_sele)
        m_sele = new TF_Fdgl_Sele(this);
    m_sele->setBranch({});
    runModal(*m_sele);
    // currentSn() is evaluated before the reload, so the row that was current stays selected, not
    // the new branch.
    refresh(currentSn());
}

void TF_Fdgl::btnModiClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    if (!m_sele)
        m_sele = new TF_Fdgl_Sele(this);
    m_sele->setBranch(sn);
    runModal(*m_sele);
    refresh(sn);
}

void TF_Fdgl::btnDelClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    try {
        // A refused branch is reported without asking for confirmation. After a deletion the plain
        // refresh() selects the first row, because the old code can't be found again.
        if (const QString why = branchDeleteRefusal(sn); !why.isEmpty()) {
            Prompt::info(why, Prompt::kSystemTitle, this);
            return;
        }
        if (!Prompt::yesNo(QStringLiteral("您确定要删除该分店信息吗！"), Prompt::kInfoTitle, this))
            return;
        deleteBranch(sn);
        refresh();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}
