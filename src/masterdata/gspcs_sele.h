#pragma once
#include "masterdata/goodsattrpicker.h"

// GSP category dialog (gspcs_sele, GSP参数设置): adds a GSP category, or renames the one the category window had current.
class TF_Gspcs_Sele : public GoodsAttrAddDialog {
    Q_OBJECT
public:
    explicit TF_Gspcs_Sele(QWidget* parent = nullptr);

    void setAdd();
    void setModify(qint64 id, const QString& name);
    bool isModify() const { return m_id != 0; }

    void FormActivate() override;

protected:
    QString save() override;

private:
    qint64 m_id = 0;
    QString m_name;
};
