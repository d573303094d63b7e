#pragma once
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

// Contract and list routines (htgl): the shared supplier and customer lists that several windows
// show and reopen after a change, and the contracts of jxc_htgl with their attachment files.

// A shared list: the statement it currently holds and its rows.
struct SharedList {
    QString sql;
    QVariantList params;
    QSqlQueryModel model;
};

// The supplier list (with the staff member's name) and the customer list (with the customer
// type's name). They start with the whole list; a window may give them its own statement.
SharedList& Q_Ghsxx();
SharedList& Q_Khxx();

// Reopen the list with the statement it holds; the statement's database error is thrown.
void openGhsxx();
void openKhxx();

// Where the program keeps the attachments of supplier ("ghs") and customer ("kh") contracts.
QString contractFolder(const QString& htType);

// Deletes the contract. Its local attachment goes with it only when no other contract names the
// same file and the file lies in one of the contract folders; an attachment on the FTP server, or
// a file that cannot be deleted, stays without a word.
void deleteHt(const QString& htSn);

// Links the contract to a partner and a document.
void setHtDjh(const QString& htSn, const QString& partnerSn, const QString& djh);
