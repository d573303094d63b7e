#pragma once
#include "masterdata/importwizard.h"

// "导入供货商信息": suppliers from an Excel workbook.
class TF_Ghsgl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Import(QWidget* parent = nullptr);
};
