#pragma once
#include "core/doc/sourcepicker.h"

// The plan and order imports: the kit's source-line picker configured for each take.
// "导入采购计划单": plan lines into a purchase order or a receipt.
const SourcePickerSetup& planIntoOrderPicker();
const SourcePickerSetup& planIntoReceiptPicker();
// "导入采购订单": order lines into a receipt.
const SourcePickerSetup& orderIntoReceiptPicker();
// "导入退货通知单": an approved purchase return notice's open lines into a purchase return.
const SourcePickerSetup& noticeIntoCgthPicker();
// "导入销售退货通知单": an approved customer return notice's open lines into a customer return.
const SourcePickerSetup& noticeIntoXsthPicker();
