#include "purchase/importsource.h"

namespace {

SourcePickerSetup planPicker(const SourceTake& take)
{
    return {.objectName = QStringLiteral("TF_Cgd_Import"), .caption = QStringLiteral("导入采购计划单"), .take = &take};
}

}  // namespace

const SourcePickerSetup& planIntoOrderPicker()
{
    static const SourcePickerSetup setup = planPicker(planIntoOrder());
    return setup;
}

const SourcePickerSetup& planIntoReceiptPicker()
{
    static const SourcePickerSetup setup = planPicker(planIntoReceipt());
    return setup;
}

const SourcePickerSetup& orderIntoReceiptPicker()
{
    static const SourcePickerSetup setup{.objectName = QStringLiteral("TF_Cgjh_Import"), .caption = QStringLiteral("导入采购订单"),
                                         .take = &orderIntoReceipt()};
    return setup;
}
