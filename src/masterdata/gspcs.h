#pragma once
#include "masterdata/goodsattrpicker.h"

class TF_Gspcs_Sele;

// GSP categories (gspcs, GSP参数管理): the GSP categories, as the goods dialogs' picker and as a window of the GSP menu
// with modify, search and export.
class TF_Gspcs : public GoodsAttrPicker {
    Q_OBJECT
public:
    explicit TF_Gspcs(QWidget* parent = nullptr);

    void modifyClick();
    // The search box changed: categories whose name or code contains the text.
    void searchChanged();
    void exportClick();

    QLineEdit* tKey = nullptr;
    QPushButton* btnModify = nullptr;
    QPushButton* btnExport = nullptr;

protected:
    GoodsAttrAddDialog* addDialog() override;
    void prepareAdd(GoodsAttrAddDialog* dialog) override;
    void finishAdd() override;
    void reload() override;

private:
    TF_Gspcs_Sele* sele();
    TF_Gspcs_Sele* m_sele = nullptr;
};
