/*
 * Shows the warehouse list read from jxc_ckxx and routes its buttons, popup menu and double click
 * to one set of handlers. The add, modify and search dialogs are created on first request and then
 * reused, so a handler calls the accessor first and may use the member pointer only after that.
 * Rows are identified by ck_sn: it picks the warehouse to modify or delete, and the list is
 * reloaded at it afterwards. The search dialog hands back a filter that replaces the one in use.
 */
#include "masterdata/ckgl.h"

#include <QLineEdit>
#include <QTableView>

#include "masterdata/ckgl_modi.h"
#include "masterdata/ckgl_search.h"
#include "masterdata/partnerrules.h"
#include "platform/grid.h"

TF_Ckgl::TF_Ckgl(QWidget* parent) : MasterList(QStringLiteral("TF_Ckgl"), QStringLiteral("仓库管理"), parent)
{
    addButton("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btnDel", QStringLiteral("删除"), [this] { btnDelClick(); });
    addButton("btnSearch", QStringLiteral("查找"), [this] { btnSearchClick(); });
    addButton("btnPrint", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addButton("btnExit", QStringLiteral("退出"), [this] { close(); });

    addSearchRow(QStringLiteral("请输入仓库的相关信息进行查询："));
    finishLayout();

    addMenuItem(QStringLiteral("增加(&T)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("修改(&V)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("删除(&W)"), [this] { btnDelClick(); });
    addMenuItem(QStringLiteral("全部(&Y)"), [this] { showAll(); });
    addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });

    // The eight captions match the first eight selected columns by position, so a new visible
    // column needs its caption at the same place. The trailing ck_sn, ck_jm and id have no
    // caption; handlers fetch ck_sn by name.
    setListQuery(QStringLiteral("select ck_name, ck_fzr, ck_aname, ck_tele, ck_address, "
                                "case when ck_default<>0 then '√' else '' end as ck_defaulttext, "
                                "case when ck_pos<>0 then '√' else '' end as ck_postext, ck_note, ck_sn, ck_jm, id from jxc_ckxx"),
                 QStringLiteral("id desc"),
                 {QStringLiteral("仓库名称"), QStringLiteral("负责人"), QStringLiteral("操作员"), QStringLiteral("联系电话"),
                  QStringLiteral("仓库地址"), QStringLiteral("默认仓库"), QStringLiteral("默认POS仓库"), QStringLiteral("备注")});
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计:"));
}

void TF_Ckgl::FormActivate()
{
    showFiltered({});
}

void TF_Ckgl::quickSearch()
{
    // One trimmed key is tried against five columns. The operators in ck_aname are listed but not
    // searched here.
    searchKey({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"), QStringLiteral("ck_tele"),
               QStringLiteral("ck_address")},
              tKey->text().trimmed());
}

TF_Ckgl_Add* TF_Ckgl::addDialog()
{
    if (!m_add)
        m_add = new TF_Ckgl_Add(this);
    return m_add;
}

TF_Ckgl_Modi* TF_Ckgl::modiDialog()
{
    if (!m_modi)
        m_modi = new TF_Ckgl_Modi(this);
    return m_modi;
}

TF_Ckgl_Search* TF_Ckgl::searchDialog()
{
    if (!m_search)
        m_search = new TF_Ckgl_Search(this);
    return m_search;
}

void TF_Ckgl::btnAddClick()
{
    // The reload runs however the dialog was closed. Each showing clears the saved code, so after
    // a cancel reloadAt gets an empty code, not that of an earlier add.
    addDialog()->exec();
    reloadAt(QStringLiteral("ck_sn"), m_add->savedSn());
}

void TF_Ckgl::btnModiClick()
{
    const QString sn = currentText(QStringLiteral("ck_sn"));
    if (sn.isEmpty())
        return;
    // The code must be set before exec, because showing the dialog is what loads the row.
    modiDialog()->setWarehouse(sn);
    m_modi->exec();
    reloadAt(QStringLiteral("ck_sn"), sn);
}

void TF_Ckgl::btnDelClick()
{
    deleteCurrent(QStringLiteral("ck_sn"), warehouseDeleteRefusal, QStringLiteral("您确定要删除该仓库信息吗！"), deleteWarehouse);
}

void TF_Ckgl::btnSearchClick()
{
    if (searchDialog()->exec() != QDialog::Accepted)
        return;
    // The key box is cleared only once the search's rows are shown.
    guarded([this] {
        setFilter(m_search->result());
        tKey->clear();
    });
}

void TF_Ckgl::btnPrintClick()
{
    printList(QStringLiteral("ckgl"));
}
