/*
 * Collects up to six search conditions and turns them into a ListFilter for the opener. Each
 * showing clears the boxes and refills the combos, so a search starts blank. The base class does
 * all the work; a derived class supplies the texts, the columns to search and the table of types.
 * Labels, columns, widgets and values are matched by position alone, so their order must agree:
 * name, contact, telephone, address, type, region.
 */
#include "masterdata/ghsgl_search.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

PartnerSearch::PartnerSearch(const QString& objectName, const QString& caption, const QStringList& labels,
                             const QStringList& columns, const QString& typeTable, const QString& typeField, QWidget* parent)
    : KeyedDialog(parent), m_columns(columns), m_typeTable(typeTable), m_typeField(typeField)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    tName = makeEdit(this, "tName", 0, isSwallowedKey);
    tLxr = makeEdit(this, "tLxr", 0, isSwallowedKey);
    tTele = makeEdit(this, "tTele", 0, isSwallowedKey);
    tAddress = makeEdit(this, "tAddress", 0, isSwallowedKey);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    comZone = new QComboBox(this);
    comZone->setObjectName(QStringLiteral("comZone"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));

    auto* form = new QGridLayout;
    const QList<QWidget*> fields{tName, tLxr, tTele, tAddress, comType, comZone};
    // Stops at the shorter list, so a missing label leaves its widget out of the form.
    for (int i = 0; i < fields.size() && i < labels.size(); ++i)
        addField(form, i, 0, labels.at(i), fields.at(i));
    tName->setMinimumWidth(240);
    layOutOkCancel(form, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void PartnerSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void PartnerSearch::FormActivate()
{
    for (QLineEdit* e : {tName, tLxr, tTele, tAddress})
        e->clear();
    try {
        fillCxComboBox(comType, m_typeTable, m_typeField, QStringLiteral("id"), QStringLiteral("1"), {});
        fillCxComboBox(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("id"), QStringLiteral("1"), {});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Runs after a failed load too; on an empty combo index 0 selects nothing and the text is
    // empty.
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
    tName->setFocus();
}

void PartnerSearch::btnOkClick()
{
    // Same order as m_columns. Only the typed texts pass through filterStr2; the combo texts are
    // just trimmed.
    const QStringList values{filterStr2(tName->text().trimmed()), filterStr2(tLxr->text().trimmed()),
                             filterStr2(tTele->text().trimmed()), filterStr2(tAddress->text().trimmed()),
                             comType->currentText().trimmed(), comZone->currentText().trimmed()};
    // Starts from an empty filter, so conditions of an earlier search do not pile up. m_result is
    // replaced only here, which means a cancelled dialog still holds the previous filter.
    ListFilter f;
    for (int i = 0; i < values.size() && i < m_columns.size(); ++i)
        f.addContainsAny({m_columns.at(i)}, values.at(i));
    m_result = f;
    accept();
}

// The "a." prefix means the list's select must expose these columns under the alias a.
TF_Ghsgl_Search::TF_Ghsgl_Search(QWidget* parent)
    : PartnerSearch(QStringLiteral("TF_Ghsgl_Search"), QStringLiteral("供货商查找"),
                    {QStringLiteral("供货商名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："), QStringLiteral("联系地址："),
                     QStringLiteral("供货商类型："), QStringLiteral("所属地区：")},
                    {QStringLiteral("a.ghs_name"), QStringLiteral("a.ghs_lxr"), QStringLiteral("a.ghs_tele"), QStringLiteral("a.ghs_address"),
                     QStringLiteral("a.gt_name"), QStringLiteral("a.z_name")},
                    QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), parent)
{
}
