#pragma once
#include <QString>
#include <QVariantList>

class Report;

// What a document's print button needs: the report variables of the document (company, partner,
// header fields, amounts in figures and in capital numerals) and the query of its printed lines.

// The select of a document's printed lines, with its values for the `?` placeholders.
struct PrinSql {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The company's name, phone and address: comName, comTele, comAddress.
void setCompanyVariables(Report& report);

// Sets the report's variables for document `djh` of `kind`: a document kind's print variables
// ("cgjh", read through the kind's header columns; a kind naming a partner first removes every
// other variable, the others add to the variables the template defines), or "spcf", "spkb",
// "spbs", "spby" (these add too). Any other kind changes nothing. A number without a header gives
// empty texts and 零元整. Values are the texts as the database returns them.
void setFrxPara(Report& report, const QString& djh, const QString& kind);

// The printed lines of document `djh` of `type` ("XS", "XT", "CJ", "CT", "DB", "BS", "BY", "CF",
// "KB", "PD"); empty for any other type. Sales merge the batches of one goods into one line when
// csEmployts is "1".
PrinSql getPrinSql(const QString& djh, const QString& type);

// Runs getPrinSql and puts the lines into the report's detail data (empty for another type).
void openPrinData(Report& report, const QString& djh, const QString& type);

// The print buttons' steps: loads report/<templateBase> beside the program, sets the variables
// and fills the lines. False, after telling the user which file is missing or malformed, when
// the template cannot be loaded. Database errors are thrown as DbError.
bool prepareDocumentReport(Report& report, const QString& templateBase, const QString& djh, const QString& kind,
                           const QString& type);
