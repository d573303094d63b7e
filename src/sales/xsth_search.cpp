/*
 * Supplies the customer editing callback; the dialog is created once, then given the customer
 * before each activation.
 */
#include "sales/xsth_search.h"

#include "masterdata/khgl_modi.h"

TF_Xsth_Search::TF_Xsth_Search(QWidget* parent) : TF_Cgth_Zdth_Search(parent, Partner::Customer)
{
    modifyCustomer = [this](const QString& khSn) {
        if (!m_khModi)
            m_khModi = new TF_Khgl_Modi(this);
        m_khModi->setCustomer(khSn);
        m_khModi->FormActivate();
        runModal(*m_khModi);
    };
}
