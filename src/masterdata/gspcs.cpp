/*
 * Shows the GSP categories of jxc_gspcs in the shared picker and adds search, modify and Excel
 * export to it. Adding and modifying go through one TF_Gspcs_Sele dialog, which setAdd or
 * setModify must prepare before it is shown. A changed search text rereads the list and makes its
 * first row current.
 */
#include "masterdata/gspcs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/gspcs_sele.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

TF_Gspcs::TF_Gspcs(QWidget* parent)
    : GoodsAttrPicker(GoodsAttr::GspCategory, "TF_Gspcs", QStringLiteral("GSP参数管理"),
                      {QStringLiteral("编号"), QStringLiteral("名称")}, parent)
{
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入相关信息进行查询："), this));
    tKey = makeEdit(this, "tKey", 32, isSwallowedKey);
    search->addWidget(tKey, 1);
    m_layout->insertLayout(0, search);

    btnModify = makeButton(this, "btnModify", QStringLiteral("修改"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    // The order of these two lines matters: position 3 for the export button already counts the
    // modify button inserted at 1.
    m_buttonRow->insertWidget(1, btnModify);
    m_buttonRow->insertWidget(3, btnExport);

    connect(btnModify, &QPushButton::clicked, this, &TF_Gspcs::modifyClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Gspcs::exportClick);
    connect(tKey, &QLineEdit::textChanged, this, &TF_Gspcs::searchChanged);
    resize(460, 480);
}

TF_Gspcs_Sele* TF_Gspcs::sele()
{
    // Created once on first use and kept; the window is its parent and deletes it.
    if (!m_sele)
        m_sele = new TF_Gspcs_Sele(this);
    return m_sele;
}

GoodsAttrAddDialog* TF_Gspcs::addDialog()
{
    return sele();
}

void TF_Gspcs::prepareAdd(GoodsAttrAddDialog*)
{
    sele()->setAdd();
}

void TF_Gspcs::finishAdd() {}

void TF_Gspcs::reload()
{
    // Without a search box or with an empty one, the whole table is read.
    const QString key = tKey ? tKey->text().trimmed().toUpper() : QString();
    QString sql = QStringLiteral("select gsp_sn, gsp_name, id from jxc_gspcs");
    QVariantList params;
    if (!key.isEmpty())
        sql += QStringLiteral(" where ") + containsAnyCondition({QStringLiteral("gsp_name"), QStringLiteral("gsp_sn")}, key, params);
    try {
        openQuery(model, sql + QStringLiteral(" order by id"), params);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("编号"));
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("名称"));
    grid->view()->setColumnHidden(2, true);
    grid->view()->setColumnWidth(0, 90);
}

void TF_Gspcs::searchChanged()
{
    reload();
    setCurrentRow(0);
}

void TF_Gspcs::modifyClick()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    sele()->setModify(id, currentName());
    const int result = runModal(*sele());
    if (result != QDialog::Accepted)
        return;
    // The row number survives the reload because the list is ordered by id, which a rename doesn't
    // change, as long as the new name still matches the search.
    const int row = currentRow();
    reload();
    setCurrentRow(row);
}

void TF_Gspcs::exportClick()
{
    if (rowCount() == 0)
        return;
    grid->exportToExcel(QStringLiteral("GSP参数"), this);
}
