#pragma once
#include <QString>

// The five small lists the goods dialogs choose from: units, generic names, dosage forms, storage
// locations and GSP categories. Goods keep the chosen text, not the code, so changing a list
// never changes a goods.

enum class GoodsAttr { Unit, GenericName, DosageForm, Location, GspCategory };

struct GoodsAttrDef {
    QString table;
    QString snColumn;
    QString nameColumn;
    QString orderBy;         // of the picker and of the goods dialogs' lists
    QString emptyRefusal;    // shown for an empty name
    QString duplicate;       // shown for a name already stored; empty: names may repeat
    QString deleteQuestion;  // asked before a delete ("信息提醒")
};

const GoodsAttrDef& goodsAttrDef(GoodsAttr attr);

// Adds the trimmed, sanitised name under a new code; returns the refusal or empty. *savedSn gets
// the code.
QString addGoodsAttr(GoodsAttr attr, const QString& typed, QString* savedSn = nullptr);
// Renames GSP category `id`, refusing a name another category has.
QString modifyGspCategory(qint64 id, const QString& typed);
// The built-in default location and GSP category stay, and so does a category some goods names.
QString goodsAttrDeleteRefusal(GoodsAttr attr, qint64 id);
QString deleteGoodsAttr(GoodsAttr attr, qint64 id);
