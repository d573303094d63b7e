#pragma once
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// One read-only value of a dialog's information block: where the dialog keeps its label, the
// label's object name and the caption before it.
struct ValueLabel {
    QLabel** slot;
    const char* name;
    QString caption;
};

// Makes the labels and lays them out two to a row, caption before value, from `firstRow` of
// `grid`: the goods block the line dialogs show above what the operator types.
void addValueLabels(QWidget* parent, QGridLayout* grid, const QList<ValueLabel>& labels, int firstRow = 0);
