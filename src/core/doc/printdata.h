#pragma once
#include <QString>

class Report;

// What a document's print reads besides its header: the supplier's contact in ghsName, ghsLxr,
// ghsTele and ghsAddress (empty when the code names none), and the document's lines in
// `linesTable` with their goods' names and details, in the order they were typed.
void setSupplierPrintVariables(Report& report, const QString& ghsSn);
void setPrintLines(Report& report, const QString& linesTable, const QString& number);
