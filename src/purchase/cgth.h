#pragma once
#include <QSqlQueryModel>

#include "core/doc/returnwindow.h"
#include "purchase/cgthrules.h"

class TF_Cgth_Add;
class TF_Cgth_Sele;
class TF_Jthcx;
struct ZdthPrepared;

// The purchase return window "采购退货". The entry tab takes one new return: goods leave the
// warehouse batch by batch back to the supplier, the lines are stored at once under the number
// shown and the operator's name, the header (amounts negated) only on saving. The tab
// "待审核退货单" lists the saved returns that wait for approval, where their lines and date may
// still change and they are approved one by one or all together.
//
// A whole approved receipt becomes a return through the purchase query ("整单退货"): the query
// fills this window's header and lines and names the receipt; the activation keeps what it filled
// and the save marks the receipt with the number saved.
//
// The window is the return window (returnwindow.h) configured for suppliers; the rules are in cgthrules.h.
class TF_Cgth : public ReturnWindow {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

    // ---- Entry tab ----
    void FormActivate() override;
    void barcodeEnter() override {}
    // "整单退货": the purchase query, which fills the entry from one approved receipt.
    void btnZdthClick();
    // What the purchase query prepared from a whole receipt: the header as the receipt had it,
    // supplier and warehouse locked by its lines.
    void applyZdth(const ZdthPrepared& p);
    // Prepares the whole return of an approved receipt under the number the window would show (the
    // next free one when another workstation took it) and shows it, lines left in the entry
    // replaced once the clerk agrees; false when the clerk keeps them, the receipt is missing or,
    // told here, can no longer be returned whole. The opener tells zdthRefusal first.
    bool takeWholeReturn(const QString& receipt);
    // "导入退货通知单".
    void btnTzdClick() { importNotice(); }

    // The return's own buttons.
    QPushButton *btnZdth, *btnTzd;

public Q_SLOTS:
    void done(int result) override;

protected:
    // While the entry has lines the supplier stays: the lines are its batches.
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    std::unique_ptr<TF_DocCheck> newCheckDialog() override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

private:
    void applyVisibility();

    TF_Cgth_Add* m_picker = nullptr;
    TF_Cgth_Sele* m_editor = nullptr;
    TF_Jthcx* m_query = nullptr;
};
