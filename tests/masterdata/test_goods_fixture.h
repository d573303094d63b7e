#pragma once
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/goodsrules.h"
#include "tests/support/testdb.h"

// A fresh database with the default rows, the administrator logged in, and goods pictures kept
// in a folder of the test's own.
class GoodsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        pictures = std::make_unique<QTemporaryDir>();
        setGoodsPictureFolder(pictures->filePath(QStringLiteral("picture")));
    }
    void TearDown() override
    {
        setGoodsPictureFolder({});
        AdminDbTest::TearDown();
    }

    // A goods row with the columns that matter to a test; the rest take their defaults.
    static void addGoodsRow(const QString& sn, const QString& name, const QString& gcSn, const QVariantMap& more = {})
    {
        QVariantMap row{{QStringLiteral("g_sn"), sn},
                        {QStringLiteral("g_name"), name},
                        {QStringLiteral("gc_sn"), gcSn},
                        {QStringLiteral("gc_cid"), getSqlValue(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=?"), {gcSn}).toInt()},
                        {QStringLiteral("dw_name"), QStringLiteral("盒")}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_goods"), row);
    }

    static QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
    static double number(const QString& sql, const QVariantList& params = {}) { return getSqlVariant(sql, params).toDouble(); }
    static int count(const QString& sql, const QVariantList& params = {}) { return getSqlVariant(sql, params).toInt(); }

    // A goods input that passes the checks: class 默认类别, unit 盒.
    static GoodsInput validInput(const QString& sn, const QString& name)
    {
        GoodsInput in;
        in.gcCid = 2;
        in.gcSn = QStringLiteral("1000");
        in.className = QStringLiteral("默认类别");
        in.sn = sn;
        in.name = name;
        in.dw = QStringLiteral("盒");
        in.zczrq = in.pzwhrq = in.gmprq = QDate(2030, 1, 31);
        return in;
    }

    std::unique_ptr<QTemporaryDir> pictures;
};
