#pragma once
#include "masterdata/importwizard.h"

// "导入客户数据": customers from an Excel workbook.
class TF_Khgl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Khgl_Import(QWidget* parent = nullptr);
};
