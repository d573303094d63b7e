#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The rules behind the warehouse, region, supplier, salesman, customer and customer-type windows:
// saving, deleting under the guards, renames carried into the ledgers, the disable flag and the
// mnemonic. Windows and tests call them alike.
//
// Saves and deletes return the refusal to show the operator ("系统提示"), or the empty text when
// the change was written. Every change is one transaction; database failures throw DbError and
// leave the tables as they were.

// ---- Lists of bound operators and salesmen ----

// "a,b," from {"a", "b"}: each entry followed by a comma, as the bound lists are stored.
QString joinBoundList(const QStringList& items);
// The entries of a stored list, without empty ones.
QStringList splitBoundList(const QString& stored);
// Which entries of a tree of (name, code) pairs are bound by the stored lists: an entry is ticked
// when its code is among the stored codes or its name among the stored names, so a renamed or
// reordered entry does not drop the ones after it.
QList<bool> boundTicks(const QStringList& names, const QStringList& codes, const QString& storedNames,
                       const QString& storedCodes);

// ---- Warehouses (jxc_ckxx) ----

struct WarehouseInput {
    QString name, fzr, tele, address, note;
    bool isDefault = false;
    bool isPos = false;
    // The ticked operators in tree order: login names and their numbers.
    QStringList operatorNames, operatorSns;
};

// Adds a warehouse (sn empty) with its month row of the stock summary, or modifies warehouse sn
// and carries a new name into the stock ledger and the cash journal. *savedSn gets the code.
QString saveWarehouse(const WarehouseInput& in, const QString& sn = {}, QString* savedSn = nullptr);
// "该仓库中有商品，或已发生过业务，不能删除！", the built-in refusal, or empty.
QString warehouseDeleteRefusal(const QString& sn);
// Deletes after checking the guards again; returns the refusal when they refuse now.
QString deleteWarehouse(const QString& sn);

// ---- Regions (jxc_zone) ----

// Adds a region (id 0) or renames region `id`; only jxc_zone changes.
QString saveZone(const QString& name, bool isDefault, qint64 id = 0);
QString zoneDeleteRefusal(const QString& name);
QString deleteZone(qint64 id);

// ---- Suppliers (jxc_ghsxx) ----

// The free-text columns of the supplier dialog, each stored trimmed and through filterStr2.
const QStringList& supplierTextColumns();
// The seven expiry date columns, stored "yyyy-MM-dd".
const QStringList& supplierDateColumns();

struct SupplierInput {
    QString name;
    QMap<QString, QString> texts;  // by column of supplierTextColumns()
    QMap<QString, QDate> dates;    // by column of supplierDateColumns()
    QString gtName;                // the type as shown, stored unchanged
    QString uSn;                   // salesman code
    QString zName;                 // region; a new one is added to jxc_zone
    QString jyfw;                  // business scope names
    std::optional<QString> jyfwsn; // scope codes, set only when the scope picker was answered
    bool isDefault = false;
    bool forbid = false;
};

QString saveSupplier(const SupplierInput& in, const QString& sn = {}, QString* savedSn = nullptr);
QString supplierDeleteRefusal(const QString& sn);
QString deleteSupplier(const QString& sn);
void setSupplierForbid(const QString& sn, bool forbid);
// Carries a supplier's new name into its rows of the stock ledger and the cash journal; the
// caller runs it in the transaction that renames the supplier.
void renameSupplierInLedgers(const QString& sn, const QString& oldName, const QString& newName);
// Stores the typed mnemonic upper-cased, trimmed and through filterStr2.
void setSupplierJm(const QString& sn, const QString& typed);

// ---- Salesmen (jxc_user) ----

struct SalesmanInput {
    QString name, sex, duty, tele, address, note;
    QString deSn, fdSn;
    double tc = 0;  // commission in percent
    bool cg = true, xs = true, kc = true;
};

QString saveSalesman(const SalesmanInput& in, const QString& sn = {}, QString* savedSn = nullptr);
QString salesmanDeleteRefusal(const QString& sn);
QString deleteSalesman(const QString& sn);
// "员工信息中已存在该业务员姓名，不能复制！" when the roster has the name, else empty.
QString rosterCopyRefusal(const QString& sn);
// The question asked before the copy.
QString rosterCopyQuestion(const QString& name);
// Copies the salesman into the staff roster jxc_yghmc under a new roster code; returns the
// refusal when the roster took the name meanwhile.
QString copySalesmanToRoster(const QString& sn);
// The other way: the roster's employee becomes a salesman of jxc_user under a new code, who may
// act in purchasing, sales and stock. Refused ("业务员信息中已存在该员工姓名，不能复制！") when a
// salesman has the name, tested under the code's lock so two workstations cannot both copy.
QString copyEmployeeToSalesmen(const QString& uSn, QString* newSn = nullptr);
QString employeeCopyQuestion(const QString& name);

// ---- Customers (jxc_khxx) and customer types (jxc_khtype) ----

struct CustomerInput {
    QString name, ktSn, zName, lxr, tele, address, xkzh, zczh, note;
    bool isDefault = false;
    bool forbid = false;
    // The ticked salesmen in tree order: names and codes.
    QStringList salesmanNames, salesmanSns;
};

// The built-in customer keeps its type.
QString saveCustomer(const CustomerInput& in, const QString& sn = {}, QString* savedSn = nullptr);
QString customerDeleteRefusal(const QString& sn);
QString deleteCustomer(const QString& sn);
void setCustomerForbid(const QString& sn, bool forbid);
void setCustomerJm(const QString& sn, const QString& typed);

// Gives type ktSn a new name (through filterStr) and carries it to the customers of that type.
QString renameCustomerType(const QString& ktSn, const QString& typed);
