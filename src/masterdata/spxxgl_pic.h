#pragma once
#include "masterdata/goodsui.h"

class QCheckBox;
class QLabel;

// Goods picture (spxxgl_pic, 采集照片): shows, chooses, stores and clears the picture of a goods, picture/<code>.jpg.
class TF_Spxxgl_Pic : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(QWidget* parent = nullptr);

    // The goods code the picture belongs to; what opening does with it.
    void setGoodsSn(const QString& gSn);
    void FormActivate();
    // "选择": an open dialog; the chosen picture is shown but not yet stored.
    bool chooseClick();
    // Shows the file as the chosen picture; false when it cannot be read.
    bool choose(const QString& fileName);
    // "保存": stores the chosen picture and closes; only closes when nothing was chosen.
    bool saveClick();
    // "清除照片": deletes the stored picture.
    void clearClick();
    void setStretched(bool on);

    // The stored picture's file name, empty when there is none.
    QString fileName() const { return m_output; }

    QLabel* image = nullptr;
    QCheckBox* chkStretch = nullptr;  // 平铺
    QPushButton* btnChoose = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* lnkClear = nullptr;

private:
    void showPicture(const QString& file);
    QString m_gSn;
    QString m_chosen;
    QString m_output;
    QPixmap m_pixmap;
};
