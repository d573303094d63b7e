#pragma once
#include <QString>

// The question a purchase receipt from a supplier without first-business approval (the seeded
// 普通供货商 among them) asks before it is saved or approved, naming the supplier; empty when
// the supplier passed or is not known.
QString unapprovedSupplierQuestion(const QString& ghsSn);
