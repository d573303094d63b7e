#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

// The rules behind the goods windows: the class tree, the goods list's filter, saving a goods
// record with its extra units and barcodes, deleting and disabling under the guards, price levels,
// the mnemonic and the goods picture. Windows and tests call them alike.
//
// Saves and deletes return the refusal to show the operator ("系统提示"), or the empty text when
// the change was written. Every change of more than one row is one transaction; database failures
// throw DbError and leave the tables as they were.

// ---- Goods classes (jxc_goodsclass) ----

struct GoodsClassRow {
    int cid = 0;  // node number
    int pid = 0;  // parent node number, 0 for the root
    QString sn;   // class code, empty for the root
    QString name;
};

// Every class in id order, the root first.
QList<GoodsClassRow> loadGoodsClasses();
GoodsClassRow goodsClass(int node);

// A new class "新类别" under the parent, with its node number (never 20, 30, ...) and code.
int createGoodsClass(int parentNode);
// A new name for the class, trimmed, with its mnemonic; false (nothing changed) for an empty name.
bool renameGoodsClassTo(int node, const QString& name);
// "该类别是系统内置类别，不能删除！" for the root and class 1000, "该类别下有商品信息，不能删除！" when a
// goods of the class or of a class below it exists; empty otherwise.
QString goodsClassDeleteRefusal(int node);
// Deletes the class with the classes below it (which hold no goods, as the guard saw), after
// checking the guards again.
QString deleteGoodsClass(int node);
// Name of the first class below the root whose mnemonic or name begins with the text; empty
// when there is none.
QString findGoodsClassName(const QString& text);

// ---- The goods list ----

// Which goods the list shows. The search and the class filter exclude each other: a search
// lists matches of every class.
struct GoodsListFilter {
    bool showDisabled = false;
    QString search;       // contains-match on code, name, mnemonic, short name, pack size, barcode, approval no.
    QString classPrefix;  // goods whose class code begins with it; empty: every class
};

// "from jxc_goods a, jxc_goodsclass b where ..." for the filter, with its values. The discount
// pseudo-goods 00000000 is never listed.
QString goodsListFrom(const GoodsListFilter& filter, QVariantList& params);
// Total stock of the listed goods that are not disabled, as the footer shows it.
double goodsStockTotal(const GoodsListFilter& filter);

// A receipt line, a sale line, a stock row or a stock ledger row names the goods.
bool goodsInUse(const QString& gSn);
// "该商品已发生过业务，不能删除！" while the goods is in use, else empty.
QString goodsDeleteRefusal(const QString& gSn);
// Deletes the goods with its extra units and barcodes in one transaction, then its picture, so a
// later goods that takes the code over inherits none of them.
QString deleteGoods(const QString& gSn);

// The disable flag of one goods, and of every goods of exactly that class (not its sub-classes).
void setGoodsDisabled(qint64 id, bool disabled);
void setClassGoodsDisabled(const QString& gcSn, bool disabled);

// Sets price level `target` (0-4: g_sj1 to g_sj5, 5: g_lsj) to price `source` (0: g_sj,
// 1-5: g_sj1 to g_sj5, 6: g_lsj) times the factor, stored with six decimals, for the goods of
// exactly class gcSn, or of every goods when gcSn is empty. Extra units keep their prices.
void setPriceLevel(int target, int source, double factor, const QString& gcSn);

// Stores the typed mnemonic trimmed, upper-cased and through filterStr2; empty is allowed.
void setGoodsJm(qint64 id, const QString& typed);

// ---- The goods record ----

// What the goods dialogs hold, as typed; the save trims and sanitises.
struct GoodsInput {
    int gcCid = 0;
    QString gcSn;
    QString className;
    QString sn, name, jc, tym, sptm, ywm, dw, gg, gsp, yjlx, qxlx, hj, yhlx, zxgg, scxkz, zcsb;
    QString zone, sccs, bz, zczh, pzwh, gmp, cztj;
    double bzq = 24, zdkc = 0;
    int tclb = 0;  // 0 不提成, 1 按金额提成, 2 按比例提成, 3 按利润提成
    double tc = 0;
    QDate zczrq, pzwhrq, gmprq;
    double jj = 0, sj = 0, sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0, lsj = 0;
    double xzsl = 0;
    bool canSplit = false;
    double clxs = 0;
    bool iszp = false, iscf = false, sykz = false, isjk = false, dwpz = false, dzjgm = false;
};

// A barcode as every barcode is stored and compared: trimmed and through filterStr.
QString barcodeForm(const QString& typed);
// The barcode the code gives when barcodes follow codes (csTmzdsc): the code, or with csTmscff
// "1" the class node number followed by the code; empty when the rule is off or the code empty.
QString barcodeFromCode(const QString& code, const QString& node);

// The checks both goods dialogs make before anything is written (required fields, then prices);
// codeLast puts the code check after the unit's, as the modify dialog does.
QString goodsInputRefusal(const GoodsInput& in, bool codeLast);
// A preset purchase price, preset sale price, price level, retail price or commission that is no
// number, negative or past the figures' limit, or a commission ratio over 100 %, refused with the
// field's name; empty when the prices are sound.
QString goodsPriceRefusal(const GoodsInput& in);
// The name of another goods than gSn (empty for a new goods) that already answers to the barcode,
// as its own, a unit's or an extra barcode; empty when none does.
QString barcodeUsedBy(const QString& typed, const QString& gSn);
// The question asked before saving a goods whose barcode another goods already uses.
QString barcodeUsedQuestion(const QString& otherGoodsName);

// Adds the goods with the operator's staged extra units and barcodes, dropping those that repeat
// a barcode or the base unit; the staging rows are used up. With autoSn (codes drawn by class)
// the code is drawn again inside the transaction, so it may differ from in.sn when another
// workstation took that one; a barcode made from the code follows. *savedSn gets the code.
QString addGoods(const GoodsInput& in, bool autoSn, QString* savedSn = nullptr);
// Modifies goods `id`. Its average cost g_pjjj stays once the goods has stock or a ledger row;
// before that it follows the preset purchase price. A new code is taken only while the goods is
// in no receipt, sale, stock or ledger row, and carries its extra units, barcodes and picture.
QString modifyGoods(qint64 id, const GoodsInput& in);

// The operator's staging rows of the add dialog are deleted.
void clearGoodsStaging();

// ---- Extra units and barcodes ----

// Where the unit and barcode dialogs write: the operator's staging rows of the add dialog, or
// the stored rows of the goods being modified.
enum class GoodsExtraMode { StageAdd, StageModify, StoredAdd, StoredModify };
GoodsExtraMode goodsExtraMode(const QString& tag);  // "spxxgl_add", "spxxgl_modi", "..._add2", "..._modi2"

struct GoodsExtraContext {
    QString goodsSn;     // the goods being modified (stored modes)
    QString baseUnit;    // the unit shown in the modify dialog (stored modes)
    QString ownBarcode;  // the barcode shown in the modify dialog (stored modes), as typed
    qint64 rowId = 0;    // the row being modified (modify modes)
};

struct GoodsUnitInput {
    QString dw;
    double zhxs = 1;
    QString sptm;
    double jj = 0, sj = 0, sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0, lsj = 0;
};

QString saveGoodsUnit(GoodsExtraMode mode, const GoodsExtraContext& ctx, const GoodsUnitInput& in);
QString saveGoodsBarcode(GoodsExtraMode mode, const GoodsExtraContext& ctx, const QString& typed);

// ---- The goods picture: picture/<goods code>.jpg in the program folder ----

QString goodsPictureFolder();
// Tests keep their pictures elsewhere; an empty folder restores the program folder's.
void setGoodsPictureFolder(const QString& folder);
QString goodsPicturePath(const QString& gSn);
// Writes the chosen picture as the goods' JPEG file: a .jpg as it is, other pictures converted.
// False with the reason in *error when the file cannot be read or written.
bool storeGoodsPicture(const QString& gSn, const QString& sourceFile, QString* error = nullptr);
void removeGoodsPicture(const QString& gSn);
