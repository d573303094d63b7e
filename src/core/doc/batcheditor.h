#pragma once
#include <QList>
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

#include "core/doc/gridcolumns.h"
#include "core/doc/lineeditor.h"
#include "core/doc/rulecheck.h"

class CurrencyEdit;
class DataGrid;
class KeyedDialog;
class QLayout;
class QPushButton;

// The lower half the batch line editors share: the tab "商品批次信息" listing the goods' batches
// under the editor's info and input rows, then "确定(F5)" and "退出(Esc)". A click on a batch goes
// to `choose`; the editor connects its OK button itself.
struct BatchTab {
    DataGrid* grid = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* exit = nullptr;
};

// `countColumn`: where the list's footer counts its batches.
BatchTab layOutBatchTab(KeyedDialog* dialog, QLayout* info, QLayout* input, QSqlQueryModel* batches, const QList<GridColumn>& columns,
                        int countColumn, const std::function<void(int row)>& choose);

// One line as a batch editor has it typed. The batch is kept exactly as its stock row has it.
struct BatchEditorLine {
    QString gSn;
    double sl = 0, dj = 0;
    QString dwName;
    double factor = 1;  // base units per chosen unit
    QString ph, mjph, scrq, yxq;
    // The kind's own boxes (`BatchBox::Own*`) in the order the kind lists them; dates as yyyy-MM-dd.
    QStringList own;
    QString partnerSn;  // the partner the line was picked under, where the kind keeps one
};

// A box of the editor's input rows and where it stands.
struct BatchBox {
    enum class Kind {
        Quantity,   // tsl
        Stock,      // gkc1: the chosen batch's stock
        Batch,      // tph
        Mjph,       // tmjph
        Expiry,     // tyxq
        Produced,   // tscrq
        Price,      // tgsj: the goods' average cost, per unit where there are units
        Unit,       // comDw, shown with extra units on
        OwnNumber,  // a quantity of the kind's own
        OwnText,
        OwnDate,    // today on a new line
    };
    Kind kind;
    const char* name;
    QString caption;
    int row = 0, column = 0, span = 1;
    int length = 32;  // the longest text
};

// What one kind's batch editor is: its caption, its boxes, where its rows live and how a line
// is tested and written. The editors differ only here.
struct BatchEditorKind {
    const char* objectName;
    std::function<QString(const HandOff&)> title;
    int width = 720, height = 520;
    QString specCaption = QStringLiteral("规格型号：");
    QList<BatchBox> boxes;
    bool boldQuantity = false;
    // The quantity a new line starts with before a batch is found.
    double quantityWithoutBatch = 1;
    // The line's and the basket's columns; `extra` holds the own boxes' columns in their order,
    // then the partner's where the kind keeps one.
    std::function<LineColumns(const HandOff&)> columns;
    bool keepsPartner = false;
    std::function<RuleCheck(const BatchEditorLine&, const HandOff&, const QStringList& agreed)> check;
    std::function<void(const BatchEditorLine&, const HandOff&, qint64 id, const QString& pendingNumber)> writeLine;
    std::function<void(const BatchEditorLine&, const HandOff&, qint64 basketId)> writeBasket;
};

// A line editor whose batch is taken from the warehouse's batches with stock and never typed:
// a click in the batch list takes that batch with quantity 1; OK runs the kind's test (questions
// asked) and writes the line where the opener said.
class BatchEditor : public LineEditor {
    Q_OBJECT
public:
    BatchEditor(const BatchEditorKind& kind, QWidget* parent = nullptr);

    void FormActivate() override;
    void chooseBatch(int row);
    // "确定(F5)": true when written.
    bool btnOkClick();
    BatchEditorLine line() const;

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblBz, *lblKc;
    CurrencyEdit* tsl = nullptr;
    CurrencyEdit* tgsj = nullptr;
    QLineEdit *tph = nullptr, *tmjph = nullptr, *tyxq = nullptr, *tscrq = nullptr, *gkc1 = nullptr;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkc;
    QPushButton *btnOk, *btnExit;

protected:
    // A box the kind named, for the editors that show it under its own name.
    template <class T>
    T* box(const char* name) const
    {
        return findChild<T*>(QLatin1String(name));
    }

private:
    void setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock);
    void unitChanged();

    const BatchEditorKind& m_kind;
    QList<QWidget*> m_own;  // the own boxes in the kind's order
    QString m_partnerSn;
};
