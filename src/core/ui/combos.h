#pragma once
#include <QString>
#include <QVariantList>
#include <QtCore/qnamespace.h>

class QComboBox;

// Combo boxes that show master data by name and keep the code of each item, and the small
// lookups document windows need while a line is entered.
//
// Table and field names must be plain identifiers (DbError otherwise). The order by and where
// arguments go into the statement as they are: they are the calling window's own constant texts,
// never typed input; values belong in `params` behind `?`. Every filler empties the box first.

// The role under which each item keeps its code.
inline constexpr int kComboSnRole = Qt::UserRole;
// The code of the "all" item (a caption such as 所有仓库 that means no filter).
inline const QString kComboAllSn = QStringLiteral("-1");

// Adds an item showing `text` that carries `code`.
void addComboSn(QComboBox* box, const QString& text, const QString& code);
// The code of the item at that index ("-1" for the all item; empty outside the items).
QString getComboSn(const QComboBox* box, int index);
// The index of the first item carrying that code, or -1.
int findComboSn(const QComboBox* box, const QString& code);

// Plain list: the empty item when blankFlag is "1", then firstItem when not empty, then `field`
// of every row of the table.
void fillComboBox(QComboBox* box, const QString& table, const QString& field, const QString& orderBy,
                  const QString& blankFlag, const QString& firstItem);
// As fillComboBox for the boxes inside grids, but firstItem (增加新单位...) comes before the empty item.
void fillCxComboBox(QComboBox* box, const QString& table, const QString& field, const QString& orderBy,
                    const QString& blankFlag, const QString& firstItem);

// Names coded with their codes, after the all item when allCaption is not empty.
void fillComboSn(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
                 const QString& orderBy, const QString& allCaption);
// The same over the rows that `where` (with the word "where") selects; the all item first.
void fillComboSnAll(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
                    const QString& orderBy, const QString& where, const QString& allCaption,
                    const QVariantList& params = {});
// The same with the all item last, and only when both `where` and allCaption are given.
void fillComboSnWhere(QComboBox* box, const QString& table, const QString& nameField, const QString& codeField,
                      const QString& orderBy, const QString& where, const QString& allCaption,
                      const QVariantList& params = {});

// The warehouses open to the logged-in operator (boundWarehouseCondition) by id; the all item
// first when allCaption is given and every warehouse is open.
void fillOperatorWarehouses(QComboBox* box, const QString& allCaption = {});

// Staff of jxc_user by code, those the customer `customerSn` lists first; then the all item
// when allCaption is given; the first item selected.
void setYwyCombo(QComboBox* box, const QString& customerSn, const QString& nameField, const QString& codeField,
                 const QString& allCaption);
// Settlement modes: "1" 按实付款结算, "2" 余款记入应付帐 ("cg") or 余款记入应收帐 ("xs").
void setJsfsCombo(QComboBox* box, const QString& side);
// Units of a goods: its base unit, then its extra units when they are switched on (csFzdw).
void setDwCombo(QComboBox* box, const QString& goodsSn);

// Defaults of new documents: the default (else the first) supplier, customer and warehouse not
// disabled, and the first staff member; the empty text when there is none.
QString getDefaultGhsSn();
QString getDefaultGhsName();
QString getDefaultKhSn();
QString getDefaultKhName();
QString getDefaultCkName();
QString getDefaultUser();

// Customer type code, "1000" (零售客户) when none.
QString getKhType(const QString& khSn);
// Suggested sale price: the customer's last approved price of the goods in its base unit, else
// the price of the customer's type (g_sj for 1000, g_sj1 to g_sj5 for 1001 to 1005), "0" when
// the goods is missing. A type that names no price column gets g_sj.
QString getKhsj(const QString& khSn, const QString& goodsSn);
// Physical stock of the goods in the warehouse, "0" without a stock row.
QString getKcsl(const QString& ckSn, const QString& goodsSn);
// Moving-average cost in the warehouse, else the goods' preset purchase price, else 0.
double getCbj(const QString& goodsSn, const QString& ckSn);
// Units of the base unit in one `unit`; 1 for the base unit and unknown units.
double getZhxs(const QString& goodsSn, const QString& unit);
// Barcode of the goods in a unit: with extra units on, that unit's barcode, else the goods' own,
// else one of its extra barcodes; otherwise the goods' own.
QString getSptm(const QString& goodsSn, const QString& unit);
// Member level whose points range holds the points.
QString getHlSn(double points);
// Column that an Excel import heading maps to.
QString getImportFieldId(const QString& fieldName, const QString& tableName);
// The first row that `condition` (with "where") selects has a non-empty `field`.
bool hasRecord(const QString& table, const QString& field, const QString& condition, const QVariantList& params = {});

// Adds the region the first time its name is used, with a new code and its mnemonic.
void addZone(const QString& name);
