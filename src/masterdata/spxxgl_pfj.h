#pragma once
#include "masterdata/goodsui.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

// Bulk wholesale prices (spxxgl_pfj) 批量定义批发价: one price level of the current goods' class, or of every goods, set to another
// price times a factor.
class TF_Spxxgl_Pfj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(QWidget* parent = nullptr);

    // The class of the goods that was current in the list.
    void setGoodsClass(const QString& gcSn, const QString& gcName);
    // "保存(F5)": writes the prices and closes.
    bool btnOKClick();

    QLabel* lClass = nullptr;
    QComboBox* comTarget = nullptr;  // 批发价级别
    QComboBox* comSource = nullptr;  // 批发价=
    QDoubleSpinBox* tFactor = nullptr;
    QComboBox* comScope = nullptr;   // 当前类别 / 全部商品
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    QString m_gcSn;
};
