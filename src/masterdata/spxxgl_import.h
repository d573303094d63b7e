#pragma once
#include "masterdata/importwizard.h"

class QTreeWidgetItem;

// "导入商品信息": goods of one class from an Excel workbook, after an introduction and the choice
// of the class.
class TF_Spxxgl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Import(QWidget* parent = nullptr);

    QWidget* pageIntro = nullptr;
    QWidget* pageClass = nullptr;
    QGroupBox* groupClass = nullptr;
    GoodsClassTree* treeClass = nullptr;
    QLabel* lblClass = nullptr;
    QPushButton* btnClassNext = nullptr;
    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkUnique = nullptr;

    // "准备开始": the class page with the first class that has no sub-classes chosen.
    void btnStartClick();
    // A click in the tree: a class with sub-classes cannot be chosen.
    void classClick(int node);
    // The class page's "下一步": the field page, emptied.
    void btnClassNextClick();
    void FormActivate() override;

protected:
    void resetRun() override;

private:
    QTreeWidgetItem* firstLeaf() const;
    int m_node = 0;
    QString m_classSn;
};
