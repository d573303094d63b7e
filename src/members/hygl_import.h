#pragma once
#include "masterdata/importwizard.h"

class QCheckBox;
class QComboBox;

// "导入会员信息": members from an Excel workbook; a page choosing the level and scheme every
// imported member gets comes first.
class TF_Hygl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Hygl_Import(QWidget* parent = nullptr);
    void FormActivate() override;
    // Step 1's "下一步".
    void btnLevelNextClick();

    QWidget* pageLevel = nullptr;
    QComboBox* comHyfl = nullptr;
    QComboBox* comHyyh = nullptr;
    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkUnique = nullptr;

protected:
    void resetRun() override;
};
