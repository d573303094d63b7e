/*
 * Fills the handler combo of a customer document and runs the edit dialog for the customer
 * selected in a lookup panel.
 */
#include "sales/salesui.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/ui/combos.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "masterdata/khgl_modi.h"

void fillCustomerHandlerCombo(QComboBox* box, const QString& customerSn)
{
    if (csXsyh == QLatin1String("1")) {
        setYwyCombo(box, customerSn, QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
        return;
    }
    const QString remembered = box->currentText();
    fillComboSn(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    // findText gives -1 when the remembered name is gone, so nothing is selected; with no
    // remembered name the first row is taken, if there is one.
    box->setCurrentIndex(remembered.isEmpty() ? (box->count() > 0 ? 0 : -1) : box->findText(remembered));
}

void modifyLookupCustomer(PartnerLookupPanel* panel, TF_Khgl_Modi*& dialog, QWidget* parent,
                          const std::function<int(QDialog&)>& runModal)
{
    const int row = panel->currentRow();
    if (row < 0)
        return;
    if (!dialog)
        dialog = new TF_Khgl_Modi(parent);
    dialog->setCustomer(panel->text(row, customerSide().lookupSnColumn));
    dialog->FormActivate();
    runModal(*dialog);
    // Filtering by the same text again rereads the list after the edit.
    panel->filter(panel->search->text());
}
