#pragma once
#include "core/doc/docwindow.h"
#include "gsp/ypxhdjrules.h"

class QDateEdit;
class QLineEdit;
class TF_Ypxhdj_Add;
class TF_Ypxhdj_Sele;

// "药品销毁登记": goods of one warehouse destroyed, each line naming the supplier it was bought
// from; the reason, method, place, transport and the executor's and supervisor's signatures.
class TF_Ypxhdj : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Ypxhdj(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& djh, const QString& flag) override;
    XhHeader header() const;

    QLineEdit *txhyy, *txhfs, *txhdd, *tysgj, *tysr, *txhxcqk, *tzxryj, *txhjdyj, *tyjyj;
    QComboBox *comUserZx, *comUserJd;
    QDateEdit *zxdate, *jddate;
    QLabel *tzsl, *tyfje;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    // The totals follow the lines.
    void setEntryButtons(bool hasLines) override;

private:
    TF_Ypxhdj_Add* m_picker = nullptr;
    TF_Ypxhdj_Sele* m_editor = nullptr;
};
