#pragma once
#include "core/doc/docwindow.h"
#include "stock/spckrules.h"

class TF_Spck_Add;
class TF_Spck_Sele;

// "商品出库": outbound documents that ship approved sales (with csSpck). The entry belongs to a
// customer and a warehouse, both kept while it has lines; its lines come from the picker, the
// barcode panel or a whole sale, never typed. Besides the pending and query tabs the window lists
// the approved sales with an open rest ("待出库单据查询"), ships one whole or cancels its rest.
class TF_Spck : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Spck(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override;
    bool setPrinPara(const QString& djh, const QString& flag) override;
    SpckQuery queryCriteria() const;

    enum QueryView { Documents, GoodsTotals, Lines };
    // The open-sales tab: "整单出库" stages the current sale's open rest into the entry, whose
    // head follows the sale, and shows the entry; "取消出库" cancels its rest after a question.
    bool btnZdrk4Click();
    bool btnQxckClick();

    DocQueryTab* openTab = nullptr;
    QLineEdit* trksl = nullptr;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    void setEntryButtons(bool hasLines) override;

private:
    TF_Spck_Add* m_picker = nullptr;
    TF_Spck_Sele* m_editor = nullptr;
};
