#pragma once
#include "gsp/qualityregister.h"
#include "gsp/ypxhdjrules.h"

// "药品销毁登记": goods of one warehouse destroyed, each line naming the supplier it was bought
// from; the reason, method, place, transport and the executor's and supervisor's signatures.
class TF_Ypxhdj : public QualityRegisterWindow {
    Q_OBJECT
public:
    explicit TF_Ypxhdj(QWidget* parent = nullptr);

    QLineEdit* txhyy = box<QLineEdit>("txhyy");
    QLabel* tzsl = box<QLabel>("tzsl");
};
