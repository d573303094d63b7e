/*
 * Keeps partner registrations, the cash and bank journal, the accounts and the payments made on
 * one document. Saves check their input and then write inside financeTransaction, where a refused
 * outcome rolls everything back. Registrations and hand-entered journal rows start unapproved;
 * approval books them or makes them count, and reversal undoes that. Steps that depend on the
 * approval state take lockPostings or make their update conditional on that state, so two
 * workstations do not book the same row twice. After ledger rows change, running balances are
 * recomputed from the earliest date touched.
 */
#include "finance/financerules.h"

#include <QDate>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

#include "core/db/figures.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/postskdj.h"
#include "core/ledger/settledyear.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

const QString kToday() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

FinanceOutcome refused(const QString& message) { return {false, message, {}}; }
FinanceOutcome done(const QString& djh = {}) { return {true, {}, djh}; }

// An amount no money column keeps exactly (figures.h) is refused before anything is written.
std::optional<FinanceOutcome> unfitAmount(double amount)
{
    if (const QString r = unfitFiguresRefusal({amount}); !r.isEmpty())
        return refused(r);
    return std::nullopt;
}

// Rounds as the tables do before making text, so logs and notes show the stored figure.
QString amountText(double v) { return sqlText(QVariant(roundStored(v))); }

// Half a cent is the limit: 0.004 and -0.004 count as zero, 0.01 does not.
bool isZero(double v) { return std::fabs(v) < 0.005; }

const QString kSave = QStringLiteral("保存");

// Declared ahead for the helpers that follow; the definition stands with the code for single
// documents further down.
const DocKind* settledKind(const QString& prefix);

// A payment made on one document (单据付款, 单据收款: the registration names it in gl_djh2) counts
// in the document's paid since from its saving on. Its reversal takes it off there until it is
// approved again; the registration keeps no balance of its own, so its k_ljje holds what was taken
// off meanwhile (0: it counts). Every step runs under the posting lock.
struct DocumentPayment {
    QString document;   // empty: not a document's payment
    double amount = 0;  // as added to the document's paid since
    bool counted = true;
};

// Gives an empty payment when the number is missing, is not an FK or SK row, or names no document
// of a kind that is settled later; callers test `document` for that. A row with k_sfje 500 and
// k_ljje 0 gives amount 500 and counted true; once a reversal has put 500 into k_ljje, counted is
// false.
DocumentPayment documentPaymentOf(const QString& djh)
{
    QSqlQuery& q = openSelect(
        QStringLiteral("select gl_djh2, k_sfje, coalesce(k_ljje,0) from jxc_ysyfk_dj where gl_djh=? and k_djlx in ('FK','SK')"), {djh});
    DocumentPayment p;
    if (q.next() && settledKind(q.value(0).toString().left(2))) {
        p.document = q.value(0).toString();
        p.amount = q.value(1).toDouble();
        p.counted = isZero(q.value(2).toDouble());
    }
    q.finish();
    return p;
}

// Adds to the stored figure, so a negative amount takes money off, and a null column starts from
// 0. Table, column and key come from the document's kind; a prefix without a settled kind changes
// nothing.
void movePaidSince(const QString& document, double amount)
{
    if (const DocKind* k = settledKind(document.left(2)))
        execSql(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where %3=?").arg(k->header, k->head.paidSince, k->number),
                {roundStored(amount), document});
}

// Money dated in a settled year would be recomputed from nothing: it is not saved there. A save
// reads the settled years without the posting lock; approving and reversing check again under it.
std::optional<FinanceOutcome> settledRefusal(const QString& date)
{
    if (const RuleCheck c = checkSettledYear(date, kSave); !c.passes())
        return refused(c.text);
    return std::nullopt;
}

}  // namespace

// Brings both ways of failing into one outcome. A refusal from `work` is thrown as DbError,
// because only an exception makes runInTransaction roll back, and a DbError raised by the database
// or a ledger helper lands in the same catch. On failure djh may still hold a number that was
// rolled back, so callers have to look at ok first.
FinanceOutcome financeTransaction(const std::function<FinanceOutcome()>& work)
{
    FinanceOutcome out;
    try {
        runInTransaction([&] {
            out = work();
            if (!out.ok)
                throw DbError(out.message);
        });
    } catch (const DbError& e) {
        out.ok = false;
        out.message = e.message();
    }
    return out;
}

// ---- Registrations ----

const RegKindInfo& regKindInfo(RegKind kind)
{
    // The single bool is `payment`. It is true for FK and SK, whose amount goes into k_sfje with
    // k_flag -1; YF and YS use k_yfje with k_flag 1.
    static const RegKindInfo yf{"YF", "ghs", "jxc_ghsxx", "ghs_sn", "ghs_name", "供货商", "增加应付款", false, "应付款登记", "应付款不能为0！"};
    static const RegKindInfo fk{"FK", "ghs", "jxc_ghsxx", "ghs_sn", "ghs_name", "供货商", "付款", true, "付款登记", "付款不能为0！"};
    static const RegKindInfo ys{"YS", "kh", "jxc_khxx", "kh_sn", "kh_name", "客户", "增加应收款", false, "应收款登记", "应收款不能为0！"};
    static const RegKindInfo sk{"SK", "kh", "jxc_khxx", "kh_sn", "kh_name", "客户", "收款", true, "收款登记", "收款不能为0！"};
    switch (kind) {
    case RegKind::YF: return yf;
    case RegKind::FK: return fk;
    case RegKind::YS: return ys;
    case RegKind::SK: return sk;
    }
    return yf;
}

// An unknown or empty type falls through to YF, so a caller that must notice a missing row has to
// check for it before asking here.
RegKind regKindOf(const QString& djlx)
{
    if (djlx == QLatin1String("FK"))
        return RegKind::FK;
    if (djlx == QLatin1String("YS"))
        return RegKind::YS;
    if (djlx == QLatin1String("SK"))
        return RegKind::SK;
    return RegKind::YF;
}

namespace {

QString regWord(const RegKindInfo& k)
{
    if (k.payment)
        return k.type == QLatin1String("ghs") ? QStringLiteral("付款，供货商：") : QStringLiteral("收款，客户：");
    return k.type == QLatin1String("ghs") ? QStringLiteral("应付款，供货商：") : QStringLiteral("应收款，客户：");
}

QString partnerNameOf(const RegKindInfo& k, const QString& sn)
{
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.partnerName, k.partnerTable, k.partnerKey), {sn});
}

FinanceOutcome approveInside(const QString& djh);

}  // namespace

// An empty djh adds a registration; a filled one rewrites that row while it is unapproved. A
// rewrite leaves k_ghskh as it is stored, so r.partner has no effect there and the log names the
// stored partner.
FinanceOutcome saveRegistration(const Registration& r)
{
    const RegKindInfo& k = regKindInfo(r.kind);
    if (isZero(r.amount))
        return refused(k.zeroAmount);
    if (const auto no = unfitAmount(r.amount))
        return *no;
    if (r.uSn.isEmpty())
        return refused(QStringLiteral("经办人不能为空！"));
    const QString note = r.note.trimmed();
    if (note.size() > kNoteWidth)
        return refused(QStringLiteral("备注不能超过%1个字！").arg(kNoteWidth));
    const double amount = roundStored(r.amount);

    return financeTransaction([&]() -> FinanceOutcome {
        if (const auto no = settledRefusal(r.date))
            return *no;
        if (!r.djh.isEmpty()) {
            lockPostings();
            // Only while it is still unapproved: an approval on another workstation wins.
            const QString partner = getSqlValue(QStringLiteral("select k_ghskh from jxc_ysyfk_dj where gl_djh=?"), {r.djh});
            // Read before the update, while k_sfje still holds the old amount. A payment raised
            // from 300 to 500 then moves the document's paid since by 200, not by 500.
            const DocumentPayment p = documentPaymentOf(r.djh);
            // One of the two amount columns takes the figure and the other is set to 0, so a
            // payment of 500 stores k_sfje 500 and k_yfje 0, and a debt the reverse. For a debt
            // k_fkfs gets a fixed word in place of an account.
            const int n = execSql(QStringLiteral("update jxc_ysyfk_dj set a_name=?, u_sn=?, k_yfje=?, k_sfje=?, k_fkfs=?, k_note=?, k_rq=? "
                                                 "where gl_djh=? and coalesce(k_check,0)=0"),
                                  {adminName, r.uSn, k.payment ? 0.0 : amount, k.payment ? amount : 0.0,
                                   k.payment ? r.account : (k.type == QLatin1String("ghs") ? QStringLiteral("应付款") : QStringLiteral("应收款")),
                                   note, r.date, r.djh});
            if (n == 0)
                return refused(QStringLiteral("该单据已审核，不能修改！"));
            // A document's payment changed in amount changes what the document counts as paid.
            if (!p.document.isEmpty() && p.counted && k.payment)
                movePaidSince(p.document, amount - p.amount);
            writeLog(QStringLiteral("修改") + (k.payment || k.type != QLatin1String("ghs") ? QString() : QStringLiteral("未审核")) + regWord(k) + partnerNameOf(k, partner)
                     + QStringLiteral("，金额：") + amountText(amount));
            return done(r.djh);
        }
        // saveSettlement passes the same table and column, so both ways of adding a payment draw
        // their numbers alike. The row itself goes into jxc_ysyfk_dj, and jxc_ysyfk is filled on
        // approval.
        const QString djh = saveWithNewDjh({QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), k.prefix, r.date}, [&](const QString& n) {
            // An empty gl_djh2 marks the row as no document's payment, so documentPaymentOf
            // reports nothing for it and paid since figures stay untouched by its later changes.
            insertRow(QStringLiteral("jxc_ysyfk_dj"),
                      {{"k_ghskh", r.partner}, {"a_name", adminName}, {"u_sn", r.uSn},
                       {"k_fkfs", k.payment ? r.account : (k.type == QLatin1String("ghs") ? QStringLiteral("应付款") : QStringLiteral("应收款"))},
                       {"k_sfje", k.payment ? amount : 0.0}, {"k_yhje", 0}, {"k_qcje", 0}, {"k_ljje", 0},
                       {"k_yfje", k.payment ? 0.0 : amount}, {"k_type", k.type}, {"k_djlx", k.prefix}, {"k_djtxt", k.djtxt},
                       {"k_note", note}, {"k_flag", k.payment ? -1 : 1}, {"k_rq", r.date}, {"gl_djh", n}, {"gl_djh2", QString()},
                       {"k_check", 0}, {"k_checker", QString()}, {"k_chkrq", QString()}});
        });
        writeLog(QStringLiteral("增加") + (k.payment ? QString() : (k.type == QLatin1String("ghs") ? QStringLiteral("未审核") : QString()))
                 + regWord(k) + partnerNameOf(k, r.partner) + QStringLiteral("，金额：") + amountText(amount));
        // Approve-on-save goes by the number, whatever period the list shows.
        if (isTrue(csShdj)) {
            // Runs in this same transaction, so a refused approval also takes back the
            // registration just inserted.
            const FinanceOutcome a = approveInside(djh);
            if (!a.ok)
                return a;
        }
        return done(djh);
    });
}

namespace {

// Approves inside the caller's transaction. A registration approved meanwhile is no error.
FinanceOutcome approveInside(const QString& djh)
{
    // Type and date are read ahead of everything else: the type chooses the way of posting, and
    // the date lets a settled year stop the approval before a row has changed.
    QSqlQuery& r = openSelect(QStringLiteral("select k_djlx, k_rq from jxc_ysyfk_dj where gl_djh=?"), {djh});
    const bool found = r.next();
    const QString djlx = found ? r.value(0).toString() : QString(), dated = found ? r.value(1).toString() : QString();
    r.finish();
    if (djlx.isEmpty())
        return refused(QStringLiteral("单据“") + djh + QStringLiteral("”不存在！"));
    refuseSettledYear(dated, QStringLiteral("审核"));
    const RegKind kind = regKindOf(djlx);
    if (kind == RegKind::FK || kind == RegKind::SK) {
        // Payments are booked by the shared posting functions. A result other than Done ends here
        // as a success without touching the document, so its paid since is not moved for a posting
        // that this call did not make.
        if ((kind == RegKind::FK ? postFkdj(djh) : postSkdj(djh)) != DocResult::Done)
            return done(djh);
        // Approved again after a reversal: the document counts it once more.
        const DocumentPayment p = documentPaymentOf(djh);
        // Resetting k_ljje must hit exactly one row before the amount goes back, so a repeated
        // approval cannot add it twice. On a first approval k_ljje is 0 and this is skipped,
        // because the saving itself counts the payment. If the amount was changed between reversal
        // and approval, the new one is added, since saveRegistration leaves the document alone
        // while counted is false.
        if (!p.document.isEmpty() && !p.counted
            && execSql(QStringLiteral("update jxc_ysyfk_dj set k_ljje=0 where gl_djh=? and coalesce(k_ljje,0)<>0"), {djh}) == 1)
            movePaidSince(p.document, p.amount);
        return done(djh);
    }
    const RegKindInfo& k = regKindInfo(kind);
    // From here on debts are booked. Rewriting and deleting a registration take this lock too, so
    // the values read next are still the row's values when they are copied into the ledger.
    lockPostings();
    // The inner joins let a registration whose operator or partner is gone yield no row, which is
    // refused below. The last column is the partner's name for the log.
    QSqlQuery& q = openSelect(QStringLiteral("select a.k_ghskh, a.k_rq, a.a_name, a.u_sn, a.k_fkfs, a.k_sfje, a.k_yhje, a.k_qcje, a.k_yfje, "
                                             "a.k_djtxt, a.k_note, a.k_flag, c.%1 from jxc_ysyfk_dj a, jxc_user b, %2 c "
                                             "where a.u_sn=b.u_sn and a.k_ghskh=c.%3 and a.gl_djh=?")
                                  .arg(k.partnerName, k.partnerTable, k.partnerKey),
                              {djh});
    if (!q.next()) {
        q.finish();
        return refused(QStringLiteral("单据“") + djh + QStringLiteral("”的经办人或") + k.partnerWord + QStringLiteral("已不存在，不能记账！"));
    }
    const QString partner = q.value(0).toString(), date = q.value(1).toString(), aName = q.value(2).toString();
    const QString uSn = q.value(3).toString(), fkfs = q.value(4).toString();
    const double sfje = q.value(5).toDouble(), yhje = q.value(6).toDouble(), qcje = q.value(7).toDouble(), yfje = q.value(8).toDouble();
    const QString djtxt = q.value(9).toString(), note = q.value(10).toString();
    const int flag = q.value(11).toInt();
    const QString name = q.value(12).toString();
    q.finish();
    // Marks the row only while it is still unapproved. No row updated means that another
    // workstation came first, and going on would put a second row into jxc_ysyfk for the same
    // number.
    if (execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=1, k_checker=?, k_chkrq=? where gl_djh=? and coalesce(k_check,0)=0"),
                {adminName, kToday(), djh})
        == 0)
        return done(djh);
    // The balance read here plus this amount becomes the new row's k_ljje: 1000 and 250 give 1250.
    // The recalculation after the insert starts at the row's date, because an entry dated back
    // also shifts the balances of the rows behind it.
    const double before = getYsyfkJe(partner, k.type, QStringLiteral("0"), date);
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,k_note,"
                           "k_flag,k_rq,gl_djh,k_ljje,gl_djh2) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'')"),
            {partner, aName, uSn, fkfs, sfje, yhje, qcje, yfje, k.type, k.prefix, djtxt, note, flag, date, djh, roundStored(before + yfje)});
    reCalcYsyfk(partner, k.type, date);
    writeLog(QStringLiteral("审核") + regWord(k) + name + QStringLiteral("，金额：") + amountText(yfje));
    return done(djh);
}

}  // namespace

FinanceOutcome approveRegistration(const QString& djh)
{
    return financeTransaction([&] { return approveInside(djh); });
}

// Undoes an approval in a fixed order: clear the approval mark, take a document's payment off its
// paid since, note the journal accounts, delete the ledger and journal rows, then recompute the
// partner and those accounts. The registration itself stays and can be changed, deleted or
// approved again.
FinanceOutcome reverseRegistration(const QString& djh)
{
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        QSqlQuery& q = openSelect(QStringLiteral("select k_ghskh, k_rq, k_djlx, k_sfje, k_yfje from jxc_ysyfk_dj where gl_djh=?"), {djh});
        if (!q.next()) {
            q.finish();
            return refused(QStringLiteral("单据“") + djh + QStringLiteral("”不存在！"));
        }
        const QString partner = q.value(0).toString(), date = q.value(1).toString();
        const RegKindInfo& k = regKindInfo(regKindOf(q.value(2).toString()));
        // Serves the log line only; what is taken off a document comes from documentPaymentOf.
        const double amount = k.payment ? q.value(3).toDouble() : q.value(4).toDouble();
        q.finish();
        refuseSettledYear(date, QStringLiteral("取消审核"));
        // Only while still approved: a second reversal, or one racing another workstation, is a no-op.
        if (execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=0, k_checker='', k_chkrq='' where gl_djh=? and k_check<>0"), {djh}) == 0)
            return done(djh);
        const DocumentPayment p = documentPaymentOf(djh);
        // For a payment of 500, k_ljje becomes 500 and the document's paid since falls by 500.
        // From then on counted is false, so changing or deleting the registration leaves the
        // document alone until an approval sets k_ljje back to 0.
        if (!p.document.isEmpty() && p.counted) {
            execSql(QStringLiteral("update jxc_ysyfk_dj set k_ljje=? where gl_djh=?"), {roundStored(p.amount), djh});
            movePaidSince(p.document, -p.amount);
        }

        // The accounts come from the journal rows themselves: after a rename k_fkfs names an
        // account that no longer exists, while the rows carry the current name.
        QMap<QString, QString> accounts;  // account -> earliest date
        // Has to run before the deletes below, after which no row would be left to name the
        // accounts.
        QSqlQuery& j = openSelect(QStringLiteral("select xj_kmmc, min(xj_rq) from jxc_xjyh where gl_djh=? group by xj_kmmc"), {djh});
        while (j.next())
            accounts.insert(j.value(0).toString(), j.value(1).toString());
        j.finish();

        // Both ledgers lose their rows before the recalculations; in the other order the removed
        // amounts would stay in the balances.
        execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {djh});
        execSql(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {djh});
        reCalcYsyfk(partner, k.type, date);
        // Starts each account at the earlier of its first journal row and the registration's date.
        // The dates are texts of the form yyyy-MM-dd, so std::min picks the earlier day.
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
            reCalcXjyh(it.key(), std::min(it.value(), date));

        const QString name = partnerNameOf(k, partner);
        if (k.prefix == QLatin1String("SK"))
            writeLog(QStringLiteral("取消审核收款，单据号：") + djh + QStringLiteral("，客户：") + name + QStringLiteral("，金额：")
                     + amountText(amount));
        else
            writeLog(QStringLiteral("取消审核") + regWord(k) + name + QStringLiteral("，金额：") + amountText(amount));
        return done(djh);
    });
}

FinanceOutcome deleteRegistration(const QString& djh)
{
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        // Type and payment are read before the delete removes the row. The type then tells a
        // number that does not exist from one that is approved, and the payment says how much the
        // document has to lose.
        const QString djlx = getSqlValue(QStringLiteral("select k_djlx from jxc_ysyfk_dj where gl_djh=?"), {djh});
        const DocumentPayment p = documentPaymentOf(djh);
        if (execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=? and coalesce(k_check,0)=0"), {djh}) == 0)
            return refused(djlx.isEmpty() ? QStringLiteral("单据“") + djh + QStringLiteral("”不存在！")
                                          : QStringLiteral("该单据已审核，不能删除！"));
        // A payment that was reversed earlier is already off the document, so taking it off again
        // would count it twice.
        if (!p.document.isEmpty() && p.counted)
            movePaidSince(p.document, -p.amount);
        if (djlx == QLatin1String("SK"))
            writeLog(QStringLiteral("删除未审核收款，单据号：") + djh);
        return done(djh);
    });
}

// ---- Cash and bank journal ----

FinanceOutcome saveXjyhDoc(const XjyhDoc& d)
{
    if (isZero(d.amount))
        return refused(QStringLiteral("金额必须填写！"));
    if (const auto no = unfitAmount(d.amount))
        return *no;
    if (d.uName.isEmpty())
        return refused(QStringLiteral("请选择经办人！"));
    const QString note = filterStr2(d.note.trimmed());
    if (note.size() > kNoteWidth)
        return refused(QStringLiteral("备注不能超过%1个字！").arg(kNoteWidth));
    // The sign carries the direction: 200 received is stored as 200, and 200 paid out as -200.
    const double je = roundStored(d.moneyIn ? d.amount : -d.amount);
    return financeTransaction([&]() -> FinanceOutcome {
        if (const auto no = settledRefusal(d.date))
            return *no;
        if (!d.djh.isEmpty()) {
            // Restricted to unapproved XJ and XC numbers. A transfer has two rows under one XZ
            // number, and this update would give both the same account and amount.
            if (execSql(QStringLiteral("update jxc_xjyh set xj_rq=?, u_name=?, xj_je=?, xj_kmmc=?, xj_note=? where gl_djh=? and xj_chk='0' "
                                       "and (substr(gl_djh,1,2)='XJ' or substr(gl_djh,1,2)='XC')"),
                        {d.date, d.uName, je, d.account, note, d.djh})
                == 0)
                return refused(QStringLiteral("该单据已审核，不能修改！"));
            return done();
        }
        const QString prefix = d.moneyIn ? QStringLiteral("XJ") : QStringLiteral("XC");
        const QString djh = saveWithNewDjh({QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), prefix, d.date}, [&](const QString& n) {
            // The balance column stays 0 for now: the row is unapproved, and switchJournal has the
            // account recomputed when it is approved.
            insertRow(QStringLiteral("jxc_xjyh"),
                      {{"gl_djh", n}, {"xj_rq", d.date}, {"xj_chk", "0"},
                       {"xj_dlx", d.moneyIn ? QStringLiteral("现金银行收款") : QStringLiteral("现金银行付款")}, {"u_name", d.uName},
                       {"xj_je", je}, {"xj_ljje", 0}, {"xj_kmmc", d.account}, {"xj_note", note}, {"a_name", adminName},
                       {"ghs_sn", QString()}, {"ghs_name", QString()}, {"ck_name", QString()}});
        });
        return done(djh);
    });
}

FinanceOutcome saveTransfer(const XjyhTransfer& t)
{
    if (t.from == t.to)
        return refused(QStringLiteral("出款、入款不能为同一个账户！"));
    // Direction is given by the two accounts, so a negative amount is refused and not read as a
    // transfer the other way.
    if (t.amount <= 0 || isZero(t.amount))
        return refused(QStringLiteral("金额必须大于0！"));
    if (const auto no = unfitAmount(t.amount))
        return *no;
    if (t.uName.isEmpty())
        return refused(QStringLiteral("请选择经办人！"));
    const QString note = filterStr2(t.note.trimmed());
    if (note.size() > kNoteWidth)
        return refused(QStringLiteral("备注不能超过%1个字！").arg(kNoteWidth));
    const double amount = roundStored(t.amount);
    return financeTransaction([&]() -> FinanceOutcome {
        if (const auto no = settledRefusal(t.date))
            return *no;
        // Taken before the balance is read, so a posting on another workstation cannot change the
        // account between the check and the insert.
        lockPostings();
        // The small margin lets a whole balance go out in spite of binary rounding: 100.10 from an
        // account that reads 100.0999999 passes, while 100.11 is refused.
        if (amount - getXjyhJe(t.from) > 5e-7)
            return refused(QStringLiteral("转出的金额不能大于出款账户中的金额！"));
        // Both rows share one number, which lets approval, reversal and deletion treat them as a
        // unit. Moving 300 stores -300 on the paying account and 300 on the receiving one.
        const QString djh = saveWithNewDjh({QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), QStringLiteral("XZ"), t.date}, [&](const QString& n) {
            for (const auto& [account, je] : {std::pair{t.from, -amount}, std::pair{t.to, amount}})
                insertRow(QStringLiteral("jxc_xjyh"),
                          {{"gl_djh", n}, {"xj_rq", t.date}, {"xj_chk", "0"}, {"xj_dlx", QStringLiteral("现金银行转账")}, {"u_name", t.uName},
                           {"xj_je", je}, {"xj_ljje", 0}, {"xj_kmmc", account}, {"xj_note", note}, {"a_name", adminName},
                           {"ghs_sn", QString()}, {"ghs_name", QString()}, {"ck_name", QString()}});
        });
        return done(djh);
    });
}

namespace {

// Covers the prefixes that saveXjyhDoc and saveTransfer draw. Journal rows under other numbers,
// such as those of an approved payment, are removed by their own reversal, which also sets the
// partner ledger right.
bool handEntered(const QString& djh)
{
    const QString p = djh.left(2);
    return p == QLatin1String("XJ") || p == QLatin1String("XC") || p == QLatin1String("XZ");
}

// Every account the number's rows run on, with its earliest date among them.
QMap<QString, QString> accountsOf(const QString& djh)
{
    QMap<QString, QString> out;
    QSqlQuery& q = openSelect(QStringLiteral("select xj_kmmc, min(xj_rq) from jxc_xjyh where gl_djh=? group by xj_kmmc"), {djh});
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();
    return out;
}

// Switches every row of the number that is still `from` and recomputes each account it runs on;
// rows in a settled year are refused. Switched already: nothing to do.
FinanceOutcome switchJournal(const QString& djh, const QString& from, const QString& to, const QString& action)
{
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        // Collected under the lock and checked in full before the update, since a transfer runs on
        // two accounts and a settled date on either of them has to stop both.
        const auto accounts = accountsOf(djh);
        for (const QString& date : accounts)
            refuseSettledYear(date, action);
        if (execSql(QStringLiteral("update jxc_xjyh set xj_chk=? where gl_djh=? and xj_chk=?"), {to, djh, from}) == 0)
            return done(djh);
        // Each account starts from its own earliest date, so a transfer leads to two
        // recalculations.
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
            reCalcXjyh(it.key(), it.value());
        return done(djh);
    });
}

}  // namespace

FinanceOutcome approveXjyh(const QString& djh)
{
    return switchJournal(djh, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("审核"));
}

FinanceOutcome reverseXjyh(const QString& djh)
{
    if (!handEntered(djh))
        return refused(QStringLiteral("只能取消审核出款、入款和转账信息！"));
    return switchJournal(djh, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("取消审核"));
}

FinanceOutcome deleteXjyh(const QString& djh)
{
    if (!handEntered(djh))
        return refused(QStringLiteral("该单据已审核，不能删除！"));
    return financeTransaction([&]() -> FinanceOutcome {
        // Approved rows count in balances: a document approved meanwhile stays.
        if (!getSqlValue(QStringLiteral("select 1 from jxc_xjyh where gl_djh=? and xj_chk<>'0' limit 1"), {djh}).isEmpty())
            return refused(QStringLiteral("该单据已审核，不能删除！"));
        execSql(QStringLiteral("delete from jxc_xjyh where gl_djh=? and xj_chk='0'"), {djh});
        return done(djh);
    });
}

// An empty account name stands for the whole of jxc_yhzh in id order. Progress is told 0 first and
// then once after each account, so three accounts give 0, 1, 2 and 3 of 3. Everything shares one
// transaction: an exception part way undoes the accounts already done, and it reaches the caller,
// as no outcome is returned here.
void recalcAccounts(const QString& account, const QString& date, const Progress& progress)
{
    runInTransaction([&] {
        lockPostings();
        QStringList names;
        if (!account.isEmpty()) {
            names << account;
        } else {
            QSqlQuery& q = openSelect(QStringLiteral("select yh_name from jxc_yhzh order by id"));
            while (q.next())
                names << q.value(0).toString();
            q.finish();
        }
        tellOrStop(progress, 0, int(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            reCalcXjyh(names[i], date);
            tellOrStop(progress, i + 1, int(names.size()));
        }
    });
}

// Spreads an amount over boxes of one character each. Every box starts out empty, so the ones not
// reached stay blank. 1234.56 gives fen 6, jiao 5, yuan 4, shi 3, bai 2, qian 1 and the currency
// sign in wan.
QMap<QString, QString> voucherBoxes(double amount)
{
    static const QStringList names = {"fen", "jiao", "yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"};
    QMap<QString, QString> boxes;
    for (const QString& n : names)
        boxes.insert(n, QString());
    // "#.00": no leading zero below 1, so such an amount fills only jiao and fen.
    QString text = QString::number(amount, 'f', 2);
    if (text.startsWith(QLatin1String("0.")) || text.startsWith(QLatin1String("-0.")))
        text.remove(text.indexOf(QLatin1Char('0')), 1);
    boxes[QStringLiteral("fen")] = text.right(1);
    boxes[QStringLiteral("jiao")] = text.mid(text.size() - 2, 1);
    // Cuts off the point and the two decimals: 1234.56 leaves 1234, and .56 leaves nothing, so no
    // box from yuan upward is filled and no sign is set.
    const QString digits = text.left(text.size() - 3);
    // Ten integer boxes from yuan up to shiyi; the one above the highest digit takes the sign.
    const int shown = std::min<int>(digits.size(), 10);
    // Reads the digits from the right, and names[2] is yuan: of 1234 the 4 goes there and the 1
    // into names[5], qian. Of more than ten digits only the lowest ten are placed.
    for (int i = 0; i < shown; ++i)
        boxes[names[2 + i]] = digits.at(digits.size() - 1 - i);
    // Four digits put the sign into names[6], wan, and nine put it into the last box, names[11].
    // Ten digits need that box themselves, so the sign is left out.
    if (!digits.isEmpty() && digits.size() < 10)
        boxes[names[2 + digits.size()]] = QStringLiteral("￥");
    return boxes;
}

// ---- Accounts ----

namespace {

// An account's opening amount lies on its first row: in a settled year it is the balance carried,
// and changing it there would change no balance after it.
std::optional<FinanceOutcome> openingRefusal(const QString& account, double amount)
{
    QSqlQuery& q = openSelect(QStringLiteral("select xj_rq, xj_je from jxc_xjyh where xj_kmmc=? and xj_dlx='期初金额' order by id limit 1"),
                              {account});
    const bool found = q.next();
    const QString date = found ? q.value(0).toString() : QString();
    const double je = found ? q.value(1).toDouble() : 0;
    q.finish();
    // An account without an opening row, or one whose amount stays the same, passes whatever the
    // date is, so an account opened in a settled year can still get a new name or note.
    if (!found || sameAmount(je, amount))
        return std::nullopt;
    return settledRefusal(date);
}

}  // namespace

bool accountHasBusiness(const QString& name)
{
    // The opening row is not business, so an account that has nothing else can be deleted together
    // with it.
    return !getSqlValue(QStringLiteral("select xj_kmmc from jxc_xjyh where xj_kmmc=? and xj_dlx<>'期初金额' limit 1"), {name}).isEmpty();
}

// Id 0 adds an account with its opening row in the journal; another id rewrites both and carries a
// new name into the journal rows. The journal knows an account by its name alone, and this decides
// the order of the steps in the second half.
FinanceOutcome saveAccount(const YhzhAccount& a)
{
    const QString name = filterStr2(a.name.trimmed()), type = filterStr2(a.type.trimmed()), note = filterStr2(a.note.trimmed());
    if (name.isEmpty())
        return refused(QStringLiteral("账户名称必须填写！"));
    if (type.isEmpty())
        return refused(QStringLiteral("账户类型必须填写！"));
    if (name.size() > 32 || type.size() > 32 || note.size() > kNoteWidth)
        return refused(QStringLiteral("账户名称、账户类型或备注太长！"));
    // When the amount was not shown in an edit, the stored one is kept and a.amount is never
    // written, so its fit does not matter.
    if (const auto no = unfitAmount(a.amount); no && (a.id == 0 || a.amountShown))
        return *no;
    return financeTransaction([&]() -> FinanceOutcome {
        // Built-in types end with a blank: compare trimmed on both sides.
        if (!getSqlValue(QStringLiteral("select 1 from jxc_yhzh where (trim(yh_name)=? or trim(yh_type)=?) and id<>? limit 1"),
                         {name, type, a.id})
                 .isEmpty())
            return refused(QStringLiteral("账户名称或账户类型不能重复！"));
        if (a.id == 0) {
            if (const auto no = settledRefusal(a.date))
                return *no;
            const double amount = roundStored(a.amount);
            saveWithNewSn(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), [&](const QString& sn) {
                insertRow(QStringLiteral("jxc_yhzh"), {{"yh_sn", sn}, {"yh_type", type}, {"yh_name", name}, {"yh_zje", amount}, {"yh_note", note}});
            });
            // The opening amount enters the journal as an approved row without a document number.
            // Later changes find it through the account name together with its xj_dlx text, so
            // neither may be written differently here.
            insertRow(QStringLiteral("jxc_xjyh"),
                      {{"gl_djh", QString()}, {"u_name", QString()}, {"ghs_sn", QString()}, {"ghs_name", QString()}, {"ck_name", QString()},
                       {"xj_rq", a.date}, {"xj_chk", "1"}, {"xj_dlx", QStringLiteral("期初金额")}, {"xj_je", amount}, {"xj_ljje", amount},
                       {"xj_kmmc", name}, {"xj_note", note}, {"a_name", adminName}});
            lockPostings();
            reCalcXjyh(name, a.date);
            return done();
        }
        // The name as stored, since it is the only link to the journal rows. The trimmed form
        // serves the comparison alone; a blank at the end has to stay for the searches below.
        const QString old = getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {a.id});
        if (old.trimmed() == QStringLiteral("现金"))
            return refused(QStringLiteral("“现金”不能修改！"));
        lockPostings();
        if (a.amountShown)
            if (const auto no = openingRefusal(old, roundStored(a.amount)))
                return *no;
        if (a.amountShown)
            execSql(QStringLiteral("update jxc_yhzh set yh_type=?, yh_name=?, yh_note=?, yh_zje=? where id=?"), {type, name, note, roundStored(a.amount), a.id});
        else
            execSql(QStringLiteral("update jxc_yhzh set yh_type=?, yh_name=?, yh_note=? where id=?"), {type, name, note, a.id});
        // Looked up while the rows still carry the old name; after the renaming below, a search
        // for that name would find nothing.
        const QString openDate = getSqlValue(QStringLiteral("select xj_rq from jxc_xjyh where xj_kmmc=? and xj_dlx='期初金额' order by id limit 1"), {old});
        if (a.amountShown)
            execSql(QStringLiteral("update jxc_xjyh set xj_je=? where xj_kmmc=? and xj_dlx='期初金额'"), {roundStored(a.amount), old});
        execSql(QStringLiteral("update jxc_xjyh set xj_note=?, a_name=? where xj_kmmc=? and xj_dlx='期初金额'"), {note, adminName, old});
        // Comes after the other journal updates because they search by the old name. The account's
        // rows of settled years are renamed as well, so its history stays in one piece.
        execSql(QStringLiteral("update jxc_xjyh set xj_kmmc=? where xj_kmmc=?"), {name, old});
        // Without an opening row there is no date to start from, and the balances are left as they
        // are.
        if (!openDate.isEmpty())
            reCalcXjyh(name, openDate);
        return done();
    });
}

// The opening amount is held twice, in yh_zje and in the opening journal row. Both are set in one
// transaction and the account is recomputed from that row's date, so the two do not drift apart.
FinanceOutcome setOpeningAmount(qint64 id, double amount)
{
    if (const auto no = unfitAmount(amount))
        return *no;
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        const QString name = getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id});
        if (const auto no = openingRefusal(name, roundStored(amount)))
            return *no;
        execSql(QStringLiteral("update jxc_yhzh set yh_zje=? where id=?"), {roundStored(amount), id});
        const QString openDate = getSqlValue(QStringLiteral("select xj_rq from jxc_xjyh where xj_kmmc=? and xj_dlx='期初金额' order by id limit 1"), {name});
        execSql(QStringLiteral("update jxc_xjyh set xj_je=? where xj_kmmc=? and xj_dlx='期初金额'"), {roundStored(amount), name});
        if (!openDate.isEmpty())
            reCalcXjyh(name, openDate);
        return done();
    });
}

FinanceOutcome deleteAccount(qint64 id)
{
    return financeTransaction([&]() -> FinanceOutcome {
        const QString name = getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id});
        // The stored name may end in a blank, so it is trimmed for this test but used as read in
        // the queries below.
        if (name.trimmed() == QStringLiteral("现金"))
            return refused(QStringLiteral("“现金”不能删除！"));
        lockPostings();
        // Tested under the posting lock. Once it passes, the journal holds no more than the
        // account's opening entry, so the delete that follows takes no business rows with it.
        if (accountHasBusiness(name))
            return refused(QStringLiteral("该账户已发生过业务，不能删除！"));
        execSql(QStringLiteral("delete from jxc_xjyh where xj_kmmc=?"), {name});
        execSql(QStringLiteral("delete from jxc_yhzh where id=?"), {id});
        return done();
    });
}

// ---- One document ----

namespace {

// The kinds a payment or collection settles: those naming a partner that are paid against later.
const DocKind* settledKind(const QString& prefix)
{
    // Null stands for an unknown prefix, a kind without a partner to register a payment under, or
    // one without a column to count later payments in.
    const DocKind* k = kindByPrefix(prefix);
    return k && k->partner != DocPartner::None && !k->head.paidSince.isEmpty() ? k : nullptr;
}

// Gives false for customer documents and for unknown prefixes alike, so saveSettlement rules out
// unknown ones through settledKind first.
bool supplierSide(const QString& prefix)
{
    const DocKind* k = kindByPrefix(prefix);
    return k && k->partner == DocPartner::Supplier;
}

struct SettleTexts {
    QString registrationNote, documentNote;
};

// Composes the note of the payment's own row and the note of the document. The first quotes the
// document's number and ignores clearOnly. The second quotes the payment's number, except with
// clearOnly, where no payment row exists. noteRoom measures these same texts, so a change of
// wording here changes the room for notes by itself.
SettleTexts settleTexts(const QString& prefix, const QString& number, const QString& fkNumber, const QString& amt, const QString& date,
                        const QString& note, bool clearOnly)
{
    const bool supplier = supplierSide(prefix);
    const QString word = supplier ? QStringLiteral("付款") : QStringLiteral("收款");
    SettleTexts t;
    t.registrationNote = QStringLiteral("单据【") + number + QStringLiteral("】") + word + QStringLiteral(" ") + note;
    t.documentNote = clearOnly ? QStringLiteral("单据清款:") + amt + QStringLiteral("，清款日期：") + date + QStringLiteral(" ") + note
                               : QStringLiteral(" ") + word + QStringLiteral(":") + fkNumber + QStringLiteral("金额:") + amt + QStringLiteral("，")
                                     + word + QStringLiteral("日期：") + date + QStringLiteral(" ") + note;
    return t;
}

}  // namespace

// The first two characters of the number choose the kind, which supplies the table and column
// names. An unknown kind and a missing row both give nullopt.
std::optional<SettleDoc> readSettleDoc(const QString& number)
{
    const DocKind* k = settledKind(number.left(2));
    if (!k)
        return std::nullopt;
    const DocColumns& h = k->head;
    // The left joins keep a document whose operator or partner has been deleted; its name is then
    // just empty. The two halves are filled separately before they are joined, because both count
    // their places from %1. The reads below follow the order of the select.
    QSqlQuery& q = openSelect(QStringLiteral("select a.%1, c.%2, b.u_name, a.%3, a.%4, a.%5, a.%6 from %7 a left join jxc_user b on a.%8=b.u_sn ")
                                      .arg(k->partnerKey(), k->partnerName(), h.account, h.payable, h.paid, h.paidSince, k->header, h.handler)
                                  + QStringLiteral("left join %1 c on a.%2=c.%2 where a.%3=?").arg(k->partnerTable(), k->partnerKey(), k->number),
                              {number});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    SettleDoc d;
    d.number = number;
    d.prefix = k->prefix;
    d.partnerSn = q.value(0).toString();
    d.partnerName = q.value(1).toString();
    d.uName = q.value(2).toString();
    d.account = q.value(3).toString();
    d.payable = q.value(4).toDouble();
    d.paid = q.value(5).toDouble();
    d.paidSince = q.value(6).toDouble();
    q.finish();
    return d;
}

namespace {

// Composes both texts with an empty note and filler of 13 characters for a number and 10 for a
// date, and takes the longest. If that has 70 characters and kNoteWidth is 200, 130 are left. The
// result turns negative when the fixed parts alone are too long, so callers clamp it before
// showing it.
int noteRoom(const QString& prefix, const QString& amount)
{
    const QString number(13, QLatin1Char('X')), date(10, QLatin1Char('X'));
    int used = 0;
    for (bool clear : {false, true}) {
        const SettleTexts t = settleTexts(prefix, number, number, amount, date, QString(), clear);
        used = std::max<int>({used, int(t.registrationNote.size()), int(t.documentNote.size())});
    }
    return kNoteWidth - used;
}

}  // namespace

int settlementNoteRoom(const QString& prefix, double amount) { return noteRoom(prefix, amountText(amount)); }

// A limit that can be set before the amount is known. The 22 characters are one for the sign, 15
// digits, one for the point and five for an exponent such as e+308; a shorter amount leaves more
// room, which settlementNoteRoom works out.
int settlementNoteCap(const QString& prefix)
{
    // An amount reads back in at most 15 significant digits: sign, digits, point and exponent.
    return std::max(noteRoom(prefix, QString(22, QLatin1Char('9'))), 0);
}

// Counts a payment or collection on one document. With clearOnly just the document's paid since
// and note change; otherwise an FK or SK registration naming the document is added as well. The
// returned djh is that registration's number and stays empty with clearOnly.
FinanceOutcome saveSettlement(const Settlement& s)
{
    const QString prefix = s.number.left(2);
    const DocKind* k = settledKind(prefix);
    if (!k)
        return refused(QStringLiteral("单据“") + s.number + QStringLiteral("”不能付款或收款！"));
    const bool supplier = supplierSide(prefix);
    if (isZero(s.amount))
        return refused(supplier ? QStringLiteral("付款不能为0！") : QStringLiteral("收款不能为0！"));
    if (const auto no = unfitAmount(s.amount))
        return *no;
    if (s.uSn.isEmpty())
        return refused(QStringLiteral("经办人不能为空！"));
    const QString note = filterStr(s.note.trimmed());
    // Rounded first, because the amount's text is part of the notes and its length decides how
    // much room is left.
    const double amount = roundStored(s.amount);
    // Both composed texts must fit their 200-wide columns, or PostgreSQL refuses them.
    const int room = settlementNoteRoom(prefix, amount);
    if (note.size() > room)
        return refused(QStringLiteral("备注太长，最多%1个字！").arg(std::max(room, 0)));

    return financeTransaction([&]() -> FinanceOutcome {
        if (const auto no = settledRefusal(s.date))
            return *no;
        const auto doc = readSettleDoc(s.number);
        if (!doc)
            return refused(QStringLiteral("单据“") + s.number + QStringLiteral("”不存在！"));
        QString fk;
        if (!s.clearOnly) {
            const RegKindInfo& k = regKindInfo(supplier ? RegKind::FK : RegKind::SK);
            // Needs no payment number, since this note quotes only the document, so it can be
            // ready before the number is drawn.
            const QString regNote = settleTexts(prefix, s.number, QString(), amountText(amount), s.date, note, false).registrationNote;
            fk = saveWithNewDjh({QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), k.prefix, s.date}, [&](const QString& n) {
                // gl_djh2 makes this row the document's payment for documentPaymentOf, and k_ljje
                // 0 says that it counts. Both have to be set here, or a later change, reversal or
                // deletion would miss the document's paid since.
                insertRow(QStringLiteral("jxc_ysyfk_dj"),
                          {{"k_ghskh", doc->partnerSn}, {"a_name", adminName}, {"u_sn", s.uSn}, {"k_fkfs", s.account}, {"k_sfje", amount},
                           {"k_yhje", 0}, {"k_qcje", 0}, {"k_ljje", 0}, {"k_yfje", 0}, {"k_type", k.type}, {"k_djlx", k.prefix},
                           {"k_djtxt", supplier ? QStringLiteral("单据付款") : QStringLiteral("单据收款")}, {"k_note", regNote}, {"k_flag", -1},
                           {"k_rq", s.date}, {"gl_djh", n}, {"gl_djh2", s.number}, {"k_check", 0}, {"k_checker", QString()},
                           {"k_chkrq", QString()}});
            });
            writeLog((supplier ? QStringLiteral("增加付款，供货商：") : QStringLiteral("增加收款，客户：")) + doc->partnerName
                     + QStringLiteral("，金额：") + amountText(amount));
            // The new row has k_ljje 0, so the approval does not add to the paid since; the update
            // below counts the amount, and it is counted once with or without approval.
            if (isTrue(csShdj))
                approveInside(fk);
        }
        // Composed after the insert because it quotes the number that was drawn.
        const QString docNote = settleTexts(prefix, s.number, fk, amountText(amount), s.date, note, s.clearOnly).documentNote;
        // Adds inside the statement and does not write back the figure read earlier, so payments
        // saved at the same time on two workstations both count: 300 and a new 200 give 500. The
        // note replaces the document's former one.
        execSql(QStringLiteral("update %1 set %2=coalesce(%2,0)+?, %3=? where %4=?").arg(k->header, k->head.paidSince, k->head.note, k->number),
                {amount, docNote, s.number});
        return done(fk);
    });
}
