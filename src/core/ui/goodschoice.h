#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "platform/dialogkit.h"

class QTableWidget;

// A scanned barcode may answer to several goods (one goods' own barcode is another's unit or
// extra barcode): the clerk chooses among them instead of being given the first.

// Runs `sql` (first column: goods code, in the order to offer) and returns the goods meant: the
// only one found, the one chosen when several are found, empty when none is found or the choice
// is cancelled (scanChoiceCancelled() tells which).
QString chooseScannedGoods(const QString& sql, const QVariantList& params);
bool scanChoiceCancelled();

// Who chooses among several codes: the dialog below, or a test's script (an empty function
// restores the dialog). Returns the code chosen, empty when cancelled.
using GoodsChoiceFn = std::function<QString(const QStringList& codes)>;
void setGoodsChoice(const GoodsChoiceFn& choose);

// The chooser: the goods with code, name, pack size, unit and maker; Enter or F5 takes the current row.
class GoodsChoiceDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit GoodsChoiceDialog(const QStringList& codes, QWidget* parent = nullptr);
    QString chosen() const;

    QTableWidget* list = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
};
