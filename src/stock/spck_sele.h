#pragma once
#include "core/doc/lineeditor.h"
#include "stock/spckrules.h"

class CurrencyEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(商品出库)": one sale line and the quantity of it to ship, for a new or an existing
// basket row, a line of the entry or of a pending outbound document. The quantity stays within
// the line's open rest and, in base units, the warehouse's physical stock.
class TF_Spck_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Spck_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // "确定(F5)": the quantity's tests, then written where the opener said; true when written.
    bool btnOkClick();
    // The sale line the edited row ships.
    const SaleLine& saleLine() const { return m_line; }

    QLabel *gsn, *gname, *ggname, *dwname, *colorname, *gsccs, *gbz, *gkc;
    CurrencyEdit* tsl;
    QLineEdit *tjhsl, *trksl, *tgldjh, *tph, *tyxq, *tscrq, *tmjph;
    QPushButton *btnOk, *btnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_saleLine = 0;  // the line edited, kept when its sale was taken back meanwhile
    SaleLine m_line;
};
