#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Table creation (dbo): creation of the database tables. Each createTableXxx drops its table, creates it empty with
// its indexes and writes its default rows: the one way a table returns to its initial state.
// The shapes come from core/schema/schema.h.

// Re-creates one table by name; throws DbError for a name that is none of ours.
void createTable(const QString& table);
// Creates the table when it does not exist; one that exists is left as it is, rows and all.
void createTableIfMissing(const QString& table);

// Runs `work` as one transaction under the lock every change of the tables' shapes takes (on SQLite
// the write lock of the transaction), so programs starting at once take turns: `work` reads what
// exists inside and finds what the one before it committed.
void changeSchema(const std::function<void()>& work);

// All table names in the order the whole schema is created.
QStringList creationOrder();

// Re-creates every table, in creation order, as one transaction.
void createAllTables();

// Start-up's step after opening: an empty database gets every table; one of ours gets the tables
// it lacks, its rows untouched; any other database throws DbError naming it, with nothing written.
// Also switches a SQLite file to its write-ahead log once it is known to be ours. Programs starting
// at once take turns (changeSchema), and no table that exists is dropped.
void createDatabaseIfEmpty();

void createTableSkin();
void createTableGoodsclass();
void createTableGoods();
void createTableColor();
void createTableDw();
void createTableGgxh();
void createTableCkxx();
void createTableKcsp();
void createTableGoodstmp();
void createTableGhsxx();
void createTableGoodsprice();
void createTableImport();
void createTableImportchk();
void createTableImportdata();
void createTableGoodsremind();
void createTableGhstype();
void createTableZone();
void createTableGhschk();
void createTableKhxx();
void createTableKhtype();
void createTableKhfk();
void createTableUser();
void createTableAdmin();
void createTableCompany();
void createTableGoodslist();
void createTableGlday();
void createTableDjbz();
void createTableJhsp();
void createTableJhd();
void createTableTempspbd();
void createTableTempspxf();
void createTableTempyyfx();
void createTableXjyh();
void createTableShdj();
void createTableShsp();
void createTableGhsbj();
void createTableThd();
void createTableThsp();
void createTableLog();
void createTableFkfs();
void createTableFkmx();
void createTableLsxssp();
void createTableLsxsd();
void createTableXsthsp();
void createTableXsthd();
void createTableKhbj();
void createTableLsxssptemp();
void createTableHyfl();
void createTableHyxx();
void createTableHyjbxx();
void createTablePosxsd();
void createTablePosxssp();
void createTableJfsz();
void createTableJfdh();
void createTablePosprint();
void createTableGnb();
void createTablePosfont();
void createTableYhzh();
void createTableKcdbd();
void createTableDbsp();
void createTableCfd();
void createTableCfsp();
void createTableKbd();
void createTableKbsp();
void createTableYyfy();
void createTableCfsptmp();
void createTableBsd();
void createTableBssp();
void createTableByd();
void createTableBysp();
void createTableKcpd();
void createTableKcpdsp();
void createTableKcpdtemp();
void createTableCkjth();
void createTableKcjs();
void createTableHtgl();
void createTableFtpcs();
void createTableKhhtgl();
void createTableGhslx();
void createTableKhlx();
void createTableYwyrz();
void createTableJhgl();
void createTableTx();
void createTableFylx();
void createTableZcmx();
void createTableGdzc();
void createTableBackup();
void createTableFd();
void createTableLsfdxx();
void createTableNj();
void createTableTm();
void createTableTmdy();
void createTableRole();
void createTableMryt();
void createTableJbgl();
void createTableXtcs();
void createTableTxdisp();
void createTableDxdz();
void createTableCzxf();
void createTablePostable();
void createTablePosthsp();
void createTablePosthd();
void createTableHyxssp();
void createTableHyxsd();
void createTablePoskx();
void createTableDhd();
void createTableDhzp();
void createTableCrk();
void createTableRjd();
void createTableRjsp();
void createTableSptjtmp();
void createTableSptjb();
void createTableTkc();
void createTableZpxx();
void createTableZpjh();
void createTableZsd();
void createTableZszp();
void createTableYjlx();
void createTableTym();
void createTableTxm();
void createTableYsyfk();
void createTableJxchz();
void createTableBqjl();
void createTableRksp();
void createTableRkd();
void createTableCksp();
void createTableCkd();
void createTableYsyfk_dj();
void createTableFpdjb();
void createTableKdd();
void createTableKdgs();
void createTableGoodstm();
void createTableGoodsdw();
void createTableGoodsdwtmp();
void createTableTempspxf2();
void createTablePoscs();
void createTableHyyh();
void createTableHyxf();
void createTableLsxsddy();
void createTableLsxsddy2();
void createTableDept();
void createTableGspcs();
void createTableGoodssp();
void createTableHjxx();
void createTableCgsp();
void createTableCgd();
void createTableCgplansp();
void createTableCgplan();
void createTableJssp();
void createTableJsd();
void createTableBhgyp();
void createTableBhgd();
void createTableXhsp();
void createTableXhd();
void createTableBhgyptmp();
void createTableBhgdtmp();
void createTableJhyssp();
void createTableJhysd();
void createTableThtzsp();
void createTableThtzd();
void createTableXssp();
void createTableXsd();
void createTableXsthtzsp();
void createTableXsthtzd();
void createTableBlfysp();
void createTableYpzhjl();
void createTableBsspsp();
void createTableBsspd();
void createTableZyzdjl();
void createTableZyyhjl();
void createTableKcypyhjl();
void createTableClypjcjl();
void createTableYlqxyhjl();
void createTableYghmc();
void createTableYgtjb();
void createTableYgpxjh();
void createTableYgpxjl();
void createTableSms();
void createTableSmshy();
void createTableSmscs();
void createTableKhjh();
void createTableKhjhsp();
void createTableStation();
void createTablePosshift();
