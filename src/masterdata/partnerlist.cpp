/*
 * Builds the buttons, search row and popup menu shared by the supplier and customer lists and runs
 * their common actions. What differs comes from the PartnerListKind kept in m_kind: column prefix,
 * texts and rule callbacks. Buttons and menu items lead to the same click methods, which pass the
 * kind's columns and callbacks on to the MasterList helpers.
 */
#include "masterdata/partnerlist.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/comm.h"
#include "core/ui/windowregistry.h"
#include "masterdata/partnerui.h"
#include "platform/grid.h"

PartnerList::PartnerList(const PartnerListKind& kind, QWidget* parent)
    : MasterList(kind.objectName, kind.caption, parent), m_kind(kind)
{
    // The lambdas may call the pure virtual click methods because they run on a click, when the
    // derived list is fully constructed.
    addButton("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btnDel", QStringLiteral("删除"), [this] { btnDelClick(); });
    addButton("btnExit", QStringLiteral("退出"), [this] { close(); });
    addButton("btnPrint", QStringLiteral("打印"), [this] { btnPrintClick(); });
    btnImport = addButton("btnImport", QStringLiteral("导入"), [this] { btnImportClick(); });
    addButton("btnSearch", QStringLiteral("查找"), [this] { btnSearchClick(); });
    addButton("btnExport", QStringLiteral("导出"), [this] { btnExportClick(); });

    addSearchRow(kind.searchPrompt, kind.searchHint);
    finishLayout();

    addMenuItem(QStringLiteral("增加(&S)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("修改(&T)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("删除(&U)"), [this] { btnDelClick(); });
    actForbid = addForbidItem([this](bool on) { setForbid(on); });
    addMenuItem(QStringLiteral("查找(&X)"), [this] { btnSearchClick(); });
    addMenuItem(QStringLiteral("全部(&Y)"), [this] { showAll(); });
    addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
    addMenuItem(QStringLiteral("修改简码(&W)"), [this] { btnJmClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

QString PartnerList::column(const char* name) const { return m_kind.prefix + u'_' + QLatin1String(name); }

void PartnerList::FormActivate() { showFiltered({}); }

void PartnerList::quickSearch()
{
    // For the prefix "ghs" this gives a.ghs_sn, a.ghs_name and so on, so the kind's select must
    // give its partner table the alias a.
    QStringList columns;
    for (const char* c : {"sn", "name", "jm", "lxr", "tele", "address"})
        columns << QStringLiteral("a.") + column(c);
    searchKey(columns, filterStr2(tKey->text().trimmed()));
}

void PartnerList::btnDelClick() { deleteCurrent(column("sn"), m_kind.deleteRefusal, m_kind.deleteQuestion, m_kind.remove); }

void PartnerList::preparePopup()
{
    // A text that is no number counts as 0 and leaves the item unticked.
    actForbid->setChecked(currentText(column("forbid")).toInt() != 0);
    actForbid->setEnabled(rowCount() > 0);
}

void PartnerList::setForbid(bool forbid) { forbidCurrent(column("sn"), forbid, m_kind.setForbid); }

void PartnerList::btnJmClick() { changeCurrentJm(jmAsk(this, m_jm), column("sn"), column("name"), column("jm"), m_kind.setJm); }

void PartnerList::btnPrintClick() { printList(m_kind.printTemplate); }

void PartnerList::btnExportClick()
{
    if (rowCount() == 0)
        return;
    grid->exportToExcel(m_kind.exportTitle, this);
}

void PartnerList::btnImportClick()
{
    // An import window that cannot be created leaves the list as it is.
    if (QDialog* w = createWindow(m_kind.importWindow, this)) {
        w->exec();
        delete w;
        // The list is reread whatever exec() returned, so a wizard that was cancelled also leads
        // here.
        reload();
    }
}
