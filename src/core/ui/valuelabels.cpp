/*
 * Creates the labels of an information block and hands each back through its slot.
 */
#include "core/ui/valuelabels.h"

#include <QGridLayout>
#include <QLabel>

#include "platform/dialogkit.h"

void addValueLabels(QWidget* parent, QGridLayout* grid, const QList<ValueLabel>& labels, int firstRow)
{
    for (int i = 0; i < labels.size(); ++i) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(labels[i].name));
        *labels[i].slot = l;
        // With firstRow 1, item 3 goes to row 2, side 1.
        addField(grid, firstRow + i / 2, i % 2, labels[i].caption, l);
    }
}
