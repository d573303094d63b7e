#pragma once
#include "core/doc/sourcepicker.h"

// The plan and order imports: the kit's source-line picker configured for each take.
// "导入采购计划单": plan lines into a purchase order or a receipt.
const SourcePickerSetup& planIntoOrderPicker();
const SourcePickerSetup& planIntoReceiptPicker();
// "导入采购订单": order lines into a receipt.
const SourcePickerSetup& orderIntoReceiptPicker();
