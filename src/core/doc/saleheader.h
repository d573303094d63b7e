#pragma once
#include <QString>
#include <optional>

// How the till was paid for a sale, the member it counts for and its profit.
struct SaleTenders {
    int zffs = 0;                           // the tender chosen: cash, card, bank, voucher or mixed
    double xj = 0, czk = 0, yhk = 0, djq = 0;  // cash, stored-value card, bank card, voucher
    QString rjid;                           // the till's software id
    QString hySn;                           // the member, empty without one
    double profit = 0;                      // ls_lr
};

// A sale header (jxc_lsxsd) as the back office and the till both write it. A back-office sale
// carries a source number and who pays the freight; a till sale carries its tenders instead.
struct SaleHeaderRow {
    QString djh, khSn, ckSn, uSn, date, note;
    double yfje = 0, sfje = 0, yhje = 0;
    int jsfs = 0;
    QString kmmc;
    int status = 0;
    QString checker, chkrq;
    int dhbz = 0;
    QString fpno;
    double fpje = 0, yf = 0, bzf = 0;
    QString djh2, yffs;                     // the back office's only
    std::optional<SaleTenders> tenders;     // the till's only
};

// Writes the header under the operator's name; inside the caller's transaction.
void writeSaleHeader(const SaleHeaderRow& row);
