#include "masterdata/ckgl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "masterdata/ckgl_modi.h"
#include "masterdata/ckgl_search.h"
#include "masterdata/partnerrules.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"

TF_Ckgl::TF_Ckgl(QWidget* parent) : MasterList(QStringLiteral("TF_Ckgl"), QStringLiteral("仓库管理"), parent)
{
    addButton("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btnDel", QStringLiteral("删除"), [this] { btnDelClick(); });
    addButton("btnSearch", QStringLiteral("查找"), [this] { btnSearchClick(); });
    addButton("btnPrint", QStringLiteral("打印"), [this] { btnPrintClick(); });
    addButton("btnExit", QStringLiteral("退出"), [this] { close(); });

    m_searchRow->addWidget(new QLabel(QStringLiteral("请输入仓库的相关信息进行查询："), this));
    m_searchRow->addWidget(tKey);
    m_searchRow->addWidget(btnQuery);
    m_searchRow->addStretch();
    finishLayout();

    addMenuItem(QStringLiteral("增加(&T)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("修改(&V)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("删除(&W)"), [this] { btnDelClick(); });
    addMenuItem(QStringLiteral("全部(&Y)"), [this] { showAll(); });
    addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });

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
    try {
        setFilter({});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Ckgl::quickSearch()
{
    ListFilter f;
    f.addContainsAny({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"), QStringLiteral("ck_tele"),
                      QStringLiteral("ck_address")},
                     tKey->text().trimmed());
    try {
        setFilter(f);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Ckgl::showAll()
{
    tKey->clear();
    quickSearch();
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
    addDialog()->exec();
    try {
        reload();
        selectRow(QStringLiteral("ck_sn"), m_add->savedSn());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Ckgl::btnModiClick()
{
    const QString sn = currentText(QStringLiteral("ck_sn"));
    if (sn.isEmpty())
        return;
    modiDialog()->setWarehouse(sn);
    m_modi->exec();
    try {
        reload();
        selectRow(QStringLiteral("ck_sn"), sn);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Ckgl::btnDelClick()
{
    const QString sn = currentText(QStringLiteral("ck_sn"));
    if (sn.isEmpty())
        return;
    try {
        QString refusal = warehouseDeleteRefusal(sn);
        if (refusal.isEmpty()) {
            if (!Prompt::yesNo(QStringLiteral("您确定要删除该仓库信息吗！"), Prompt::kInfoTitle, this))
                return;
            refusal = deleteWarehouse(sn);
        }
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        reload();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Ckgl::btnSearchClick()
{
    if (searchDialog()->exec() != QDialog::Accepted)
        return;
    try {
        setFilter(m_search->result());
        tKey->clear();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Ckgl::btnPrintClick()
{
    if (rowCount() == 0)
        return;
    Report report;
    if (prepareListReport(report, QStringLiteral("ckgl")))
        previewReport(report, this);
}
