/*
 * Holds the settings of the five source-line pickers, one function for each. Every setup is a
 * local static, built at the first call and kept until the program ends, so callers may hold on to
 * the returned reference.
 */
#include "purchase/importsource.h"

namespace {

// Only the address of the take is kept, so the object passed in must live as long as the static
// setup built from it.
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

const SourcePickerSetup& noticeIntoCgthPicker()
{
    static const SourcePickerSetup setup{.objectName = QStringLiteral("TF_Cgth_Import"), .caption = QStringLiteral("导入退货通知单"),
                                         .take = &noticeIntoCgth(), .warehouseLabel = QStringLiteral("出货仓库："),
                                         .warehouseCaption = QStringLiteral("仓库名称")};
    return setup;
}

// The partner here is a customer, so the key label and partner caption are set; the other four
// setups leave both at their defaults.
const SourcePickerSetup& noticeIntoXsthPicker()
{
    static const SourcePickerSetup setup{.objectName = QStringLiteral("TF_Xsth_Import"), .caption = QStringLiteral("导入销售退货通知单"),
                                         .take = &noticeIntoXsth(), .warehouseLabel = QStringLiteral("出货仓库："),
                                         .keyLabel = QStringLiteral("客户/单据号："), .partnerCaption = QStringLiteral("客户名称"),
                                         .warehouseCaption = QStringLiteral("仓库名称")};
    return setup;
}
