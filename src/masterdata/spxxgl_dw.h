#pragma once
#include <functional>

#include "masterdata/goodsrules.h"
#include "masterdata/goodsui.h"

class CurrencyEdit;
class QComboBox;
class QDoubleSpinBox;
class TF_Dwgl;

// Extra units (spxxgl_dw): the prices typed in the goods dialog, which a new staged unit scales by its factor.
struct GoodsPrices {
    double jj = 0, sj = 0, sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0, lsj = 0;
};

// 辅助单位设置: a further unit of a goods with its factor, barcode and prices.
class TF_Spxxgl_Dw : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dw(QWidget* parent = nullptr);

    // What the goods dialog hands over before running the dialog: the mode, the goods, the row
    // to edit and the prices it holds. Fills the fields at once.
    void prepare(GoodsExtraMode mode, const GoodsExtraContext& context, const GoodsPrices& goodsPrices);
    // The factor changed: a new staged unit's prices become the factor times the goods' prices.
    void factorChanged();
    // "增加新单位..." was chosen: the unit list opens.
    void newUnitChosen();
    // "保存(F5)".
    bool btnOKClick();

    GoodsUnitInput input() const;

    QComboBox* comDw = nullptr;
    QDoubleSpinBox* tZhxs = nullptr;
    QLineEdit* tSptm = nullptr;
    CurrencyEdit *tJj = nullptr, *tSj = nullptr, *tSj1 = nullptr, *tSj2 = nullptr, *tSj3 = nullptr, *tSj4 = nullptr,
                 *tSj5 = nullptr, *tLsj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

private:
    void fillUnits();
    GoodsExtraMode m_mode = GoodsExtraMode::StageAdd;
    GoodsExtraContext m_ctx;
    GoodsPrices m_prices;
    TF_Dwgl* m_dwgl = nullptr;
    QWidget* m_lsjRow = nullptr;
};
