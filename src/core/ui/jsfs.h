#pragma once
#include <QString>
#include <QStringList>

// The settlement modes' texts in the order of setJsfsCombo, whose index a document stores: 0
// settles at the amount paid or received, 1 keeps the rest open ("cg" owed to the supplier, "xs"
// by the customer).
QStringList jsfsTexts(const QString& side);
