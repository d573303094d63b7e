#pragma once
#include "core/doc/sourcepicker.h"

// "选择报损审批单" (TF_Bsby_Import): the source picker set up for approved drug-loss sheets
// (gsp/bssprules.h) into the loss being typed: several at once, no taken mark, a sheet taken again
// replacing what it brought before (stock/bsby_importrules.h).
const SourcePickerSetup& lossSheetPicker();
