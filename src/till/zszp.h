#pragma once
#include <QSet>

#include "till/poslinelist.h"
#include "till/zszprules.h"

class QLabel;
class QLineEdit;
class QSqlQueryModel;

// "赠送赠品": items of the gift stock handed out against a paid till sale, laid out and keyed as
// the till's return window.
class TF_Zszp : public PosLineListDialog {
    Q_OBJECT
public:
    explicit TF_Zszp(QWidget* parent = nullptr);

    // A fresh number with no lines and no sale.
    void FormActivate();
    // Enter in the sale number; false when refused (told).
    bool lookUpSale();
    // Enter in the gift code: a line of one piece; false when nothing was added.
    bool addGift();
    void refresh() override;
    // Saves the handout; false when nothing was saved.
    bool btnOkClick() override;
    // Lines not confirmed are no handout: they go with the window.
    bool closeAsked() override;

    HandoutSale sale;
    QString number;
    int mark = 0;  // the till session's mark its lines carry; drawn at opening when none
    QString lastSaved;
    // Items the cashier took although their stock was 0 or below: saving asks no more about them.
    QSet<QString> takenShort;
    // The lines as the grid last showed them, which saving hands on.
    EntryFigures seen;

    QLabel* gldjh;
    QLineEdit* txsdh;
    QLabel* pos_yfje;
    QLineEdit* tzpbh;
    QSqlQueryModel* Q_Zszp;

protected:
    void showEvent(QShowEvent* event) override;
};
