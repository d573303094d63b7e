#pragma once
#include <QSqlQueryModel>

#include "core/doc/returnwindow.h"

class TF_Khgl_Modi;
class TF_Xsth_Add;
class TF_Xsth_Sele;

// The customer return window "顾客退货". The entry tab "销售退货" takes the goods one customer
// brings back into one warehouse, each into a batch of its batch stock; its lines are stored at
// once under the number shown and the operator's name, the header (amounts negated) on saving.
// The tab "待审核退货单" lists the saved returns that wait for approval, where their lines and
// date may still change and they are approved one by one or all together.
//
// A return of a whole sale arrives filled (takeWholeSale): its header stays through activations
// while it names the sale, and saving marks the sale by the number saved.
//
// The window is the return window (returnwindow.h) configured for customers; the rules are in xsthrules.h.
class TF_Xsth : public ReturnWindow {
    Q_OBJECT
public:
    explicit TF_Xsth(QWidget* parent = nullptr);

    // ---- Entry tab ----
    void FormActivate() override;
    void barcodeEnter() override {}
    void modifyCustomerClick();
    // "整单退货(F7)": its checks, then the sales query that fills this window.
    void btnZdthClick();

    // What the sales query calls for a whole-sale return: the sale's header into the entry, its
    // lines copied under the entry's number, customer and warehouse locked, the sale
    // named; lines left in the entry are replaced once the clerk agrees. False, changing nothing,
    // when the clerk keeps the lines, the sale is missing or, told here, cannot be returned whole
    // (read under the posting lock as its lines are copied). The opener tells wholeXsthRefusal first.
    bool takeWholeSale(const QString& saleDjh);
    // "导入退货通知单".
    void btnImportClick() { importNotice(); }

    // The return's own buttons.
    QPushButton *btnZdth, *btnImport;

public Q_SLOTS:
    // Closing forgets the sale of a whole-sale return that was not saved.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void partnerChosen() override;
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    std::unique_ptr<TF_DocCheck> newCheckDialog() override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

private:
    void applyVisibility();
    void fillEntryCombos();

    TF_Xsth_Sele* m_editor = nullptr;
    TF_Xsth_Add* m_picker = nullptr;
    TF_Khgl_Modi* m_khModi = nullptr;
};
