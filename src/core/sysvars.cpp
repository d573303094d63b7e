/*
 * Holds the session's global state and fills it from the settings tables. Tables of column names
 * and variable addresses drive both the reading in readFirstRow and the emptying in clearSysVars.
 * loadSysPara runs in a fixed order: parameters first, then the rights, which depend on them, then
 * the print templates, which depend on both. roleSn and adminSn must be set beforehand, because
 * checkRight reads them.
 */
#include "core/sysvars.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/rights.h"
#include "platform/dberror.h"

QString adminName, adminSn, roleSn, ztName;
QString dbFileName = QStringLiteral("jxc.db");
QString companyName, companyTele, companyAddress, companyJc;
QString csCgdj;
QString csXsdj;
QString csXgdj;
QString csKc;
QString csYsdh;
QString csSpbh;
QString csCt;
QString csXt;
QString csShdj;
QString csXjyh;
QString csCbjs;
QString csPosdj;
QString csDjzddy;
QString csDjzddysl;
QString csTmzdsc;
QString csTmscff;
QString csTjcyjf;
QString csPosfkws;
QString csKp;
QString csHs;
QString csSpck;
QString csSprk;
QString csLsj;
QString csSms;
QString csTax;
QString csDbdj;
QString csJhzk;
QString csKddy;
QString csFzdw;
QString csCgje;
QString csXsje;
QString csDjsh;
QString csSpcz;
QString csPoshooktoday;
QString csBarcode;
QString csBarunique;
QString csZerocost;
QString csPosrq;
// "1" switches on the warehouse limit in boundWarehouseCondition, and through it affects
// checkRight.
QString csCgyh;
QString csXsyh;
// "1" selects the template spxs3 in loadSysPara, unless sale prices are hidden.
QString csEmployts;
QString csXsjgts;
QString csActivatets;
QString csActivate;
QString csEmploy;
int jeDigits = 0;
int slDigits = 0;
// The three rights stay false until loadSysPara works them out, so nothing is granted before that.
bool rightCbj = false;
bool rightModiDate = false;
bool rightSj = false;
QString frxSpxs, frxXsth, frxKcdbd, frxCgjh, frxCgth;
int backSj = 0;
QString backAuto, backExit;
QString jfJfgz, jfMfje, jfDjjf, jfJsrjf, jfJsrjl, jfDbjf, jfDbrq1, jfDbrq2, jfYelj, jfHysk, jfQchy, jfXgxf, jfIck, jfIcktype, jfSrjflx, jfSrjfbs, jfSrjfts;
QString smsSign, smsUser, smsPwd, smsCznote, smsXfnote;
// loadSysPara leaves these three alone; here only clearSysVars touches them.
QString dlgResult, loginMode, curCkName;

namespace {

// Ties a column to the global that receives its text. The pointer refers to a variable of static
// lifetime, so the tables own nothing.
struct Binding {
    const char* column;
    QString* variable;
};

// Columns are found by name, so the order of entries is free. A new text parameter needs its
// variable and an entry here; loading and clearing then follow without further code.
const Binding kParameters[] = {
    {"cs_cgdj", &csCgdj},
    {"cs_xsdj", &csXsdj},
    {"cs_xgdj", &csXgdj},
    {"cs_kc", &csKc},
    {"cs_ysdh", &csYsdh},
    {"cs_spbh", &csSpbh},
    {"cs_ct", &csCt},
    {"cs_xt", &csXt},
    {"cs_shdj", &csShdj},
    {"cs_xjyh", &csXjyh},
    {"cs_cbjs", &csCbjs},
    {"cs_posdj", &csPosdj},
    {"cs_djzddy", &csDjzddy},
    {"cs_djzddysl", &csDjzddysl},
    {"cs_tmzdsc", &csTmzdsc},
    {"cs_tmscff", &csTmscff},
    {"cs_tjcyjf", &csTjcyjf},
    {"cs_posfkws", &csPosfkws},
    {"cs_kp", &csKp},
    {"cs_hs", &csHs},
    {"cs_spck", &csSpck},
    {"cs_sprk", &csSprk},
    {"cs_lsj", &csLsj},
    {"cs_sms", &csSms},
    {"cs_tax", &csTax},
    {"cs_dbdj", &csDbdj},
    {"cs_jhzk", &csJhzk},
    {"cs_kddy", &csKddy},
    {"cs_fzdw", &csFzdw},
    {"cs_cgje", &csCgje},
    {"cs_xsje", &csXsje},
    {"cs_djsh", &csDjsh},
    {"cs_spcz", &csSpcz},
    {"cs_poshooktoday", &csPoshooktoday},
    {"cs_barcode", &csBarcode},
    {"cs_barunique", &csBarunique},
    {"cs_zerocost", &csZerocost},
    {"cs_posrq", &csPosrq},
    {"cs_cgyh", &csCgyh},
    {"cs_xsyh", &csXsyh},
    {"cs_employts", &csEmployts},
    {"cs_xsjgts", &csXsjgts},
    {"cs_activatets", &csActivatets},
    {"cs_activate", &csActivate},
    {"cs_employ", &csEmploy},
};

const Binding kPoints[] = {
    {"jf_jfgz", &jfJfgz},
    {"jf_mfje", &jfMfje},
    {"jf_djjf", &jfDjjf},
    {"jf_jsrjf", &jfJsrjf},
    {"jf_jsrjl", &jfJsrjl},
    {"jf_dbjf", &jfDbjf},
    {"jf_dbrq1", &jfDbrq1},
    {"jf_dbrq2", &jfDbrq2},
    {"jf_yelj", &jfYelj},
    {"jf_hysk", &jfHysk},
    {"jf_qchy", &jfQchy},
    {"jf_xgxf", &jfXgxf},
    {"jf_ick", &jfIck},
    {"jf_icktype", &jfIcktype},
    {"jf_srjflx", &jfSrjflx},
    {"jf_srjfbs", &jfSrjfbs},
    {"jf_srjfts", &jfSrjfts},
};

const Binding kSms[] = {
    {"sms_sign", &smsSign},
    {"sms_user", &smsUser},
    {"sms_pwd", &smsPwd},
    {"sms_cznote", &smsCznote},
    {"sms_xfnote", &smsXfnote},
};

// Reads the bound columns of the first row of the table; a table without rows empties them.
template <size_t N>
void readFirstRow(const QString& table, const Binding (&bindings)[N])
{
    // The table name is put into the statement text, so callers pass fixed names only. Ordering by
    // id makes the row with the lowest id the one that counts when there are several.
    QSqlQuery& q = openSelect(QStringLiteral("select * from %1 order by id").arg(table));
    const bool found = q.next();
    for (const Binding& b : bindings) {
        const QString column = QLatin1String(b.column);
        // Checked by name because `select *` accepts a table that lacks a bound column; the error
        // then names table and column. Without a row there is nothing to look up and the variables
        // become empty.
        if (found && q.record().indexOf(column) < 0)
            throw DbError(QStringLiteral("数据表 %1 缺少字段 %2").arg(table, column));
        *b.variable = found ? sqlText(q.value(column)) : QString();
    }
    q.finish();
}

}  // namespace
void loadSysPara()
{
    ztName = kProductTitle;

    {
        QSqlQuery& q = openSelect(QStringLiteral("select c_name, c_tele, c_address, c_jc from jxc_company order by id"));
        const bool found = q.next();
        // Without a company row the four texts are emptied, so nothing from an earlier load
        // remains.
        companyName = found ? sqlText(q.value(0)) : QString();
        companyTele = found ? sqlText(q.value(1)) : QString();
        companyAddress = found ? sqlText(q.value(2)) : QString();
        companyJc = found ? sqlText(q.value(3)) : QString();
        q.finish();
    }

    // Must come before the checkRight calls below: they read csCgyh, and an old or empty value
    // would decide the warehouse limit wrongly.
    readFirstRow(QStringLiteral("jxc_xtcs"), kParameters);
    QString xsws, cbjs;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select cs_xsws, cs_cbjs from jxc_xtcs order by id"));
        if (q.next()) {
            xsws = sqlText(q.value(0));
            cbjs = sqlText(q.value(1));
        }
        q.finish();
    }
    // toInt gives 0 for an empty text or one that is no whole number, so a missing row means no
    // decimals, while "2" gives 2.
    jeDigits = xsws.toInt();
    slDigits = cbjs.toInt();

    // Positions 7 and 9 are the ones isPriceVisible asks for. The results are kept, so a changed
    // role shows here only after another loadSysPara.
    rightCbj = checkRight(QStringLiteral("qtcz"), 7);
    rightModiDate = checkRight(QStringLiteral("qtcz"), 8);
    rightSj = checkRight(QStringLiteral("qtcz"), 9);

    frxSpxs = QStringLiteral("spxs");
    frxXsth = QStringLiteral("xsth");
    // Later tests override earlier ones, so their order is the priority. With csLsj on and
    // csEmployts "1", frxSpxs goes from spxs to spxs2 to spxs3, while frxXsth stays xsth2. Without
    // the right to sale prices both end as spxs4 and xsth4, whatever the parameters say.
    if (isTrue(csLsj)) {
        frxSpxs = QStringLiteral("spxs2");
        frxXsth = QStringLiteral("xsth2");
    }
    if (csEmployts == QLatin1String("1"))
        frxSpxs = QStringLiteral("spxs3");
    frxKcdbd = csDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2") : QStringLiteral("kcdbd");
    // Purchase templates depend on the cost right alone; without it the variants ending in 2 are
    // taken.
    frxCgjh = rightCbj ? QStringLiteral("cgjh") : QStringLiteral("cgjh2");
    frxCgth = rightCbj ? QStringLiteral("cgth") : QStringLiteral("cgth2");
    if (!rightSj) {
        frxSpxs = QStringLiteral("spxs4");
        frxXsth = QStringLiteral("xsth4");
    }

    {
        QSqlQuery& q = openSelect(QStringLiteral("select back_sj, back_auto, back_exit from jxc_backup order by id"));
        const bool found = q.next();
        backSj = found ? sqlText(q.value(0)).toInt() : 0;
        backAuto = found ? sqlText(q.value(1)) : QString();
        backExit = found ? sqlText(q.value(2)) : QString();
        q.finish();
        // A yes/no column may arrive as "True"; it is turned into "1" so that readers compare with
        // one value. Other texts stay as they came.
        if (backAuto == QLatin1String("True"))
            backAuto = QStringLiteral("1");
        if (backExit == QLatin1String("True"))
            backExit = QStringLiteral("1");
    }

    readFirstRow(QStringLiteral("jxc_jfsz"), kPoints);
    loadSmsPara();
}

void loadSmsPara()
{
    // Separate from loadSysPara so that these five texts can be read again without recomputing
    // rights and templates.
    readFirstRow(QStringLiteral("jxc_smscs"), kSms);
}

void clearSysVars()
{
    // dbFileName and ztName are not reset here; the next loadSysPara sets ztName again.
    adminName.clear();
    adminSn.clear();
    roleSn.clear();
    companyName.clear();
    companyTele.clear();
    companyAddress.clear();
    companyJc.clear();
    // The binding tables reach every variable that readFirstRow fills, so a new entry is cleared
    // too.
    for (const Binding& b : kParameters)
        b.variable->clear();
    for (const Binding& b : kPoints)
        b.variable->clear();
    for (const Binding& b : kSms)
        b.variable->clear();
    jeDigits = slDigits = backSj = 0;
    rightCbj = rightModiDate = rightSj = false;
    for (QString* s : {&frxSpxs, &frxXsth, &frxKcdbd, &frxCgjh, &frxCgth, &backAuto, &backExit, &dlgResult, &loginMode,
                       &curCkName})
        s->clear();
}
