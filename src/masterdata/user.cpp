/*
 * Lists the salesmen and offers adding, changing, deleting, searching, printing and copying to the
 * staff roster. Buttons, menu entries and a double click lead to the same handlers, which find the
 * current salesman by the u_sn column. The edit and search dialogs are created on first use and
 * kept, so their handlers fetch them through seleDialog and searchDialog before using the member
 * pointers. After an accepted edit the list is reloaded at the salesman concerned.
 */
#include "masterdata/user.h"

#include <QLineEdit>
#include <QTableView>

#include "core/formats.h"
#include "masterdata/partnerrules.h"
#include "masterdata/user_search.h"
#include "masterdata/user_sele.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"

// The query selects twelve columns but gives captions to the first eight. The rest include u_sn,
// which the handlers read from the current row. Sorting by code length before the code itself puts
// 9 ahead of 10, which plain text order would not.
TF_User::TF_User(QWidget* parent) : MasterList(QStringLiteral("TF_User"), QStringLiteral("业务员信息"), parent)
{
    addButton("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btnDel", QStringLiteral("删除"), [this] { btnDelClick(); });
    addButton("btnExit", QStringLiteral("退出"), [this] { close(); });
    addButton("btnPrint", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addButton("btnSearch", QStringLiteral("查找"), [this] { btnSearchClick(); });
    addButton("btnAll", QStringLiteral("全部"), [this] { showAll(); });
    addButton("btnCopy", QStringLiteral("转成员工"), [this] { btnCopyClick(); });

    addSearchRow(QStringLiteral("请输入业务员的相关信息进行查询："));
    finishLayout();

    addMenuItem(QStringLiteral("增加(&U)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("修改(&V)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("删除(&W)"), [this] { btnDelClick(); });
    addMenuItem(QStringLiteral("查找(&X)"), [this] { btnSearchClick(); });
    addMenuItem(QStringLiteral("全部(&Y)"), [this] { showAll(); });
    addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });

    // A salesman whose branch or department was deleted stays listed.
    setListQuery(QStringLiteral("select a.u_name, a.u_duty, a.u_sex, a.u_tc, a.u_tele, a.u_address, a.u_note, c.de_name, "
                                "a.u_sn, a.u_jm, b.fd_name, a.id "
                                "from jxc_user a left join jxc_fd b on a.fd_sn=b.fd_sn left join jxc_dept c on a.de_sn=c.de_sn"),
                 QStringLiteral("length(a.u_sn), a.u_sn"),
                 {QStringLiteral("业务员姓名"), QStringLiteral("所任职务"), QStringLiteral("性别"), QStringLiteral("提成比例"),
                  QStringLiteral("联系电话"), QStringLiteral("联系地址"), QStringLiteral("备注"), QStringLiteral("部门名称")});
    auto* rate = new FormatDelegate(grid->view());
    rate->displayFormat = QStringLiteral("0.00%;-0.00%");
    // Columns count from zero, so 3 is the fourth selected column, a.u_tc. Moving it in the query
    // means changing this index too.
    grid->view()->setItemDelegateForColumn(3, rate);
}

void TF_User::FormActivate()
{
    showFiltered({});
}

void TF_User::quickSearch()
{
    // These names carry the alias a because they refer to jxc_user in the joined list query.
    searchKey({QStringLiteral("a.u_name"), QStringLiteral("a.u_jm"), QStringLiteral("a.u_duty"), QStringLiteral("a.u_tele"),
               QStringLiteral("a.u_address")},
              tKey->text().trimmed());
}

TF_User_Sele* TF_User::seleDialog()
{
    // The dialog is created once with this window as parent, so Qt deletes it together with the
    // window.
    if (!m_sele)
        m_sele = new TF_User_Sele(this);
    return m_sele;
}

TF_User_Search* TF_User::searchDialog()
{
    if (!m_search)
        m_search = new TF_User_Search(this);
    return m_search;
}

void TF_User::btnAddClick()
{
    // The same dialog also serves editing, so add mode has to be set before each run.
    seleDialog()->setAdd();
    // The code is known only after saving, so it is taken from the dialog to place the list on the
    // new salesman.
    if (m_sele->exec() == QDialog::Accepted)
        reloadAt(QStringLiteral("u_sn"), m_sele->savedSn());
}

void TF_User::btnModiClick()
{
    const QString sn = currentText(QStringLiteral("u_sn"));
    // Without a current salesman there is no code, and the edit dialog is not opened.
    if (sn.isEmpty())
        return;
    seleDialog()->setModi(sn);
    if (m_sele->exec() == QDialog::Accepted)
        reloadAt(QStringLiteral("u_sn"), sn);
}

void TF_User::btnDelClick()
{
    // deleteCurrent is given the key column, the check that may refuse, the question and the
    // function that deletes.
    deleteCurrent(QStringLiteral("u_sn"), salesmanDeleteRefusal, QStringLiteral("您确定要删除当前员工吗！"), deleteSalesman);
}

void TF_User::btnSearchClick()
{
    if (searchDialog()->exec() == QDialog::Accepted)
        showSearchResult(m_search->result());
}

void TF_User::btnPrintClick()
{
    // An empty list prints nothing and leaves the current filter in place, since preparePrint is
    // not reached.
    if (rowCount() == 0)
        return;
    Report report;
    if (preparePrint(report))
        previewReport(report, this);
}

bool TF_User::preparePrint(Report& report)
{
    // The result is held while the list is reset, so the filter is dropped even when the report
    // could not be prepared.
    const bool ready = prepareListReport(report, QStringLiteral("user"));
    // The report keeps the rows found; the list goes back to every salesman.
    showAll();
    return ready;
}

void TF_User::btnCopyClick()
{
    const QString sn = currentText(QStringLiteral("u_sn"));
    if (sn.isEmpty())
        return;
    try {
        // The check comes before the question, so the user is not asked to confirm a copy that
        // would be refused anyway.
        QString refusal = rosterCopyRefusal(sn);
        if (refusal.isEmpty()) {
            if (!Prompt::yesNo(rosterCopyQuestion(currentText(QStringLiteral("u_name"))), Prompt::kInfoTitle, this))
                return;
            // The copy can still refuse after the user agreed. Its answer goes into the same
            // variable, so the block below reports a refusal from either step, and the success
            // message appears only when both left it empty.
            refusal = copySalesmanToRoster(sn);
        }
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        Prompt::info(QStringLiteral("业务员信息已复制到员工信息中！"), Prompt::kSystemTitle, this);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}
