/*
 * Describes the goods and supplier approval sheets as data for the sheet kit, and supplies the few
 * rules the kit can't know. Each SheetKind is built once and names tables, fields, signature
 * steps, approving ticks, print columns and the candidate panel; the new, save, delete and print
 * functions just pass it on. The filters and candidate queries return SQL text and append its
 * values to params in placeholder order. Suppliers also have a write-back step, which checks the
 * name, updates the supplier and carries a rename into the ledgers.
 */
#include "gsp/gsprules.h"

#include <QDate>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "masterdata/partnerrules.h"

namespace {

using S = SheetShow;
constexpr SheetSource kRecord = SheetSource::Record;

// Qt binds a null QString as SQL NULL but an empty one as '', so a value missing from the sheet is
// turned into the empty text.
QString notNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// A field: group, row and pair on the form, caption, column; the rest as given.
SheetField at(int group, int row, int pair, const char* label, const char* column, SheetShow show = S::Text,
              SheetSource source = SheetSource::Sheet, int span = 1)
{
    SheetField f;
    f.group = group;
    f.row = row;
    f.pair = pair;
    f.label = QString::fromUtf8(label);
    f.column = QString::fromUtf8(column);
    f.show = show;
    f.source = source;
    f.span = span;
    // Only what the user can type into the record's own columns goes back to it. With these rules
    // ghs_lxr (Record, Text) is written back, gt_name (Record, Combo) is not, and gf_email (Sheet,
    // Text) is not.
    f.writtenBack = source == kRecord && (show == S::Text || show == S::Date);
    return f;
}

// Works on a copy and returns it, so a field with extras still fits as one entry in the table. It
// runs after at() has derived writtenBack: setting show or source here does not derive it again,
// while setting writtenBack itself wins.
SheetField with(SheetField f, const std::function<void(SheetField&)>& set)
{
    set(f);
    return f;
}

// The arguments are positional texts, so two swapped ones still compile. An empty tick and tickBox
// make a step that is signed without a tick. Each step gets the same "gspgl" entry and differs
// only in the position: 2 for goods, 1 for suppliers.
SheetSignature step(const char* name, const char* caption, const char* opinion, const char* tick, const char* person,
                    const char* date, const char* tickBox, const char* personBox, const char* dateBox,
                    const char* personCaption, const char* dateCaption, const char* defaultOpinion, int rightPosition)
{
    auto L = [](const char* t) { return QString::fromUtf8(t); };
    return {L(name),          L(caption),    L(opinion),       L(tick),          L(person),
            L(date),          L(tickBox),    L(personBox),     L(dateBox),       L(personCaption),
            L(dateCaption),   L(defaultOpinion), QStringLiteral("gspgl"), rightPosition};
}

}  // namespace

// ---- Goods ----

const SheetKind& goodsSheetKind()
{
    // Built on the first call and shared afterwards, so callers may keep the reference, and nobody
    // can change the table at run time.
    static const SheetKind kind = [] {
        SheetKind k;
        k.table = QStringLiteral("jxc_goodssp");
        k.key = QStringLiteral("g_sn");
        k.prefix = QStringLiteral("GS");
        k.dateColumn = QStringLiteral("gs_rq");
        k.statusColumn = QStringLiteral("gs_status");
        k.recordTable = QStringLiteral("jxc_goods");
        k.flagColumn = QStringLiteral("g_chk");
        k.noRecord = QStringLiteral("请选择商品！");
        // The goods card columns use the Card kinds, so by at()'s rule none of them is written
        // back; the gs_ columns belong to the sheet. A span counts label pairs: g_name starts at
        // pair 0 with span 2, so the next field in that row is at pair 2. Where fromRecord is set,
        // it names the goods column behind a sheet field, and g_jj serves both gs_ccj and gs_ghj.
        k.fields = {
            with(at(0, 0, 0, "商品名称：", "g_name", S::Card, kRecord, 2), [](SheetField& f) { f.button = QStringLiteral("btnClass"); }),
            at(0, 0, 2, "通用名称：", "g_tym", S::Card, kRecord),
            at(0, 0, 3, "剂型：", "g_yjlx", S::Card, kRecord),
            at(0, 1, 0, "英文名：", "g_ywm", S::Card, kRecord),
            at(0, 1, 1, "药品规格：", "gg_name", S::Card, kRecord),
            at(0, 1, 2, "单位：", "dw_name", S::Card, kRecord),
            with(at(0, 1, 3, "有  效  期：", "g_bzq", S::CardNumber, kRecord), [](SheetField& f) { f.suffix = QStringLiteral("月"); }),
            at(0, 2, 0, "储藏条件：", "g_cztj", S::Card, kRecord),
            at(0, 2, 1, "批准文号：", "color_name", S::Card, kRecord),
            at(0, 2, 2, "生产许可证号：", "g_scxkz", S::Card, kRecord),
            at(0, 2, 3, "生产厂商：", "g_sccs", S::Card, kRecord),
            at(0, 3, 0, "GMP证书号：", "g_gmp", S::Card, kRecord),
            at(0, 3, 1, "GMP有效期：", "g_gmprq", S::CardDate, kRecord),
            at(0, 3, 2, "认证时间：", "gs_gmprq", S::Date),
            with(at(0, 3, 3, "药品包装：", "gs_ypbz"), [](SheetField& f) { f.defaultText = QStringLiteral("包装完好"); }),
            at(0, 4, 0, "营业执照号：", "gs_yyzz"),
            // A licence is good for ten years.
            with(at(0, 4, 1, "营业执照有效期：", "gs_yyzzrq", S::Date), [](SheetField& f) { f.defaultText = QStringLiteral("+120"); }),
            at(0, 4, 2, "质量标准：", "gs_zlbz"),
            with(at(0, 4, 3, "详细地址：", "gs_address"), [](SheetField& f) { f.fromRecord = QStringLiteral("g_zone"); }),
            at(0, 5, 0, "适应症或功能主治：", "gs_cfygn", S::Text, SheetSource::Sheet, 4),
            at(0, 6, 0, "样品批号：", "gs_cpph"),
            at(0, 6, 1, "出厂检验报告书号：", "gs_ccbgsh"),
            with(at(0, 6, 2, "（首营）检验结论：", "gs_jyjl"), [](SheetField& f) { f.defaultText = QStringLiteral("与出厂检验报告一致"); }),
            at(0, 6, 3, "（首营）检验报告书号：", "gs_jybgsh"),
            with(at(0, 7, 0, "出厂价：", "gs_ccj", S::Money), [](SheetField& f) { f.fromRecord = QStringLiteral("g_jj"); }),
            with(at(0, 7, 1, "供货价：", "gs_ghj", S::Money), [](SheetField& f) { f.fromRecord = QStringLiteral("g_jj"); }),
            with(at(0, 7, 2, "批发价：", "gs_pfj", S::Money), [](SheetField& f) { f.fromRecord = QStringLiteral("g_sj1"); }),
            with(at(0, 7, 3, "零售价：", "gs_lsj", S::Money), [](SheetField& f) { f.fromRecord = QStringLiteral("g_lsj"); }),
        };
        // The first two steps, application and business department, have no tick column and no
        // tick box; the other three have both.
        k.signatures = {
            step("申请", "申请原因：", "gs_sqyy", "", "gs_sqr", "gs_sqrq", "", "comSqr", "dateSqr", "申请人：", "申请日期：",
                 "经营需要。", 2),
            step("业务部审批", "业务部意见：", "gs_ywbyj", "", "gs_ywr", "gs_ywrq", "", "comCg", "dateCg", "业务部经理签字：",
                 "审批日期：", "产品资料收集齐全，建议购进。", 2),
            step("质量部审批", "质量部意见：", "gs_zlyj", "gs_zlchk", "gs_zlr", "gs_zlrq", "chkZl", "comZl", "dateZl", "质量经理签字：",
                 "审批日期：", "产品资料齐备，经审核符合要求。", 2),
            step("主管部门审批", "主管部门意见：", "gs_zgyj", "gs_zgchk", "gs_zgr", "gs_zgrq", "chkZg", "comZg", "dateZg",
                 "主管经理签字：", "审批日期：", "产品资料齐全合法，证件信息有效，经审核符合规定，可以购进。", 2),
            step("公司领导审批", "领导审批意见：", "gs_jlyj", "gs_jlchk", "gs_jlr", "gs_jlrq", "chkJl", "comJl", "dateJl", "经理签字：",
                 "审批日期：", "同意采购。", 2),
        };
        // These names must match the tick columns of the signature steps above. gs_ywchk is left
        // out because fixedColumns stores it as 1 whatever the user does, so it says nothing about
        // approval.
        k.approvingTicks = {QStringLiteral("gs_zlchk"), QStringLiteral("gs_zgchk"), QStringLiteral("gs_jlchk")};
        // The purchasing columns are kept empty and the business department always agrees.
        k.fixedColumns = [](QVariantMap& row) {
            // Inserting into the map replaces a value the row already holds under the same name,
            // so these four columns do not depend on what the form delivered.
            row.insert(QStringLiteral("gs_cgyj"), QStringLiteral(""));
            row.insert(QStringLiteral("gs_cgr"), QStringLiteral(""));
            // The date column gets today's date, not the sheet's gs_rq.
            row.insert(QStringLiteral("gs_cgrq"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            row.insert(QStringLiteral("gs_ywchk"), 1);
        };
        // Wider than the form: g_jm, g_zone, g_sptm, g_chk and g_sykz are printed from the goods
        // record though no card field shows them.
        k.printColumns = {QStringLiteral("g_name"), QStringLiteral("g_tym"),   QStringLiteral("g_jm"),      QStringLiteral("g_yjlx"),
                          QStringLiteral("g_ywm"),  QStringLiteral("gg_name"), QStringLiteral("dw_name"),   QStringLiteral("g_cztj"),
                          QStringLiteral("color_name"), QStringLiteral("g_scxkz"), QStringLiteral("g_sccs"), QStringLiteral("g_zone"),
                          QStringLiteral("g_bzq"),  QStringLiteral("g_gmp"),   QStringLiteral("g_gmprq"),   QStringLiteral("g_sptm"),
                          QStringLiteral("g_chk"),  QStringLiteral("g_sykz")};

        k.objectName = QStringLiteral("TF_Spxxsp_Sele");
        k.windowTitle = QStringLiteral("首营品种审批");
        k.title = QStringLiteral("首营品种审批表");
        k.signaturesCaption = QStringLiteral("审批意见");
        k.groups = {SheetGroup{QString(), 0, 0, 1, 1, 4}};
        k.framed = true;
        k.signaturesRow = 1;
        // The seven captions cover the first seven columns of goodsCandidatesSql; its eighth,
        // g_jm, has none and is hidden by CandidatePanel::load. The 0 is the position of g_sn in
        // that select.
        k.panel = {{"RzPanel_Goods", "tGoods", "cxGridGoodsView", "btnSpOK", "btnExit"},
                   QStringLiteral("查找商品："),
                   QString(),
                   {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                    QStringLiteral("药剂类型"), QStringLiteral("批准文号"), QStringLiteral("生产厂商")},
                   0,
                   goodsCandidatesSql};
        return k;
    }();
    return kind;
}

SheetValues newGoodsSheet() { return newSheet(goodsSheetKind()); }

SheetSaved saveGoodsSheet(const QString& gSn, const SheetValues& values) { return saveSheet(goodsSheetKind(), gSn, values); }

void deleteGoodsSheet(const QString& gSn) { deleteSheet(goodsSheetKind(), gSn); }

// An empty result means no condition, and params is then left untouched. The condition relies on
// the list's select calling the sheet table a and the goods table b.
QString goodsSheetFilter(const QString& key, QVariantList* params)
{
    const QString k = filterStr(key.trimmed());
    if (k.isEmpty())
        return {};
    return containsAnyCondition({QStringLiteral("b.g_name"), QStringLiteral("a.g_sn"), QStringLiteral("b.g_jm")}, k, *params);
}

// The column order is a contract with the panel in goodsSheetKind(): g_sn must stay first, as the
// key, and the shown columns must follow the captions. The fixed conditions hold no placeholders,
// so the values appended for the key are the only ones this text needs.
QString goodsCandidatesSql(const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral("select g_sn, g_name, dw_name, gg_name, g_yjlx, color_name, g_sccs, g_jm from jxc_goods "
                                 "where g_jy=0 and g_sn<>'00000000' and g_sykz<>0 and g_chk=0");
    const QString k = key.trimmed();
    if (!k.isEmpty())
        sql += QStringLiteral(" and ") + containsAnyCondition({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")}, k, *params);
    return sql + QStringLiteral(" order by g_sn");
}

// Takes the sheet's number, unlike save and delete, which take the goods code.
ReportData goodsSheetPrintData(const QString& djh) { return sheetPrintData(goodsSheetKind(), djh); }

// ---- Suppliers ----

namespace {

// The supplier's own columns the sheet edits: its name (a rename goes into the ledgers), the
// mnemonic that follows it, its type, and the contact and licence fields.
QString writeSupplierBack(const QString& ghsSn, const SheetValues& values)
{
    // The function returns the refusal to show, and an empty text when the supplier was written. A
    // blank name is refused before the database is touched.
    const QString typed = values.value(QStringLiteral("ghs_name")).toString().trimmed();
    if (typed.isEmpty())
        return QStringLiteral("请选择供货商！");
    // Compared in the form it is stored in, so a name that differs only in punctuation is caught.
    const QString name = filterStr2(typed);
    // The supplier's own row is excluded, otherwise saving with an unchanged name would be refused
    // as a duplicate of itself. One hit is enough to refuse, hence the limit.
    if (!getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_name=? and ghs_sn<>? limit 1"), {name, ghsSn}).isEmpty())
        return QStringLiteral("供货商名称不能重复！");
    // Must be read before the update below; afterwards it would equal the new name and the ledgers
    // would miss the rename.
    const QString oldName = getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"), {ghsSn});

    // These three columns are set by hand because the loop skips them: ghs_name has writtenBack
    // switched off and gt_name is a Combo. With the 20 fields the loop adds, the update sets 23
    // columns. Every entry in sets needs its value at the same place in params.
    QStringList sets{QStringLiteral("ghs_name=?"), QStringLiteral("ghs_jm=?"), QStringLiteral("gt_name=?")};
    // The mnemonic is made from the name as typed, not from its stored form, and cut to 32
    // characters before filterStr2 sees it.
    QVariantList params{name, notNull(filterStr2(getJm(typed).left(32))), notNull(values.value(QStringLiteral("gt_name")).toString())};
    // Asking for the kind here is fine although the kind refers to this function: its initializer
    // only stores the function and does not call it, so the static is complete by the time a save
    // runs.
    for (const SheetField& f : supplierSheetKind().fields) {
        if (!f.writtenBack)
            continue;
        sets << f.column + QStringLiteral("=?");
        if (f.show == S::Date) {
            // A blank or unreadable date is stored as today's, the same fallback setDateText uses
            // for the box, so the column gets a valid date in any case.
            const QDate d = QDate::fromString(values.value(f.column).toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
            params << (d.isValid() ? d : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
        } else {
            params << notNull(filterStr2(values.value(f.column).toString().trimmed()));
        }
    }
    // The code comes last, for the placeholder in the where clause: 23 values for the columns,
    // then this one.
    params << ghsSn;
    execSql(QStringLiteral("update jxc_ghsxx set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ghs_sn=?"), params);
    // Compared in stored form, so retyping the name with a difference that filterStr2 removes does
    // not touch the ledgers. It runs after the update, when the supplier already has the new name.
    if (oldName != name)
        renameSupplierInLedgers(ghsSn, oldName, name);
    return {};
}

}  // namespace

const SheetKind& supplierSheetKind()
{
    // Built on the first call. The lambda must not call supplierSheetKind() itself, since entering
    // a static's initialization again from inside it is undefined.
    static const SheetKind kind = [] {
        SheetKind k;
        k.table = QStringLiteral("jxc_ghschk");
        k.key = QStringLiteral("ghs_sn");
        k.prefix = QStringLiteral("GF");
        k.dateColumn = QStringLiteral("gf_rq");
        k.statusColumn = QStringLiteral("gf_status");
        k.recordTable = QStringLiteral("jxc_ghsxx");
        k.flagColumn = QStringLiteral("ghs_chk");
        k.noRecord = QStringLiteral("请选择供货商！");
        // Shorthand for a field of the supplier's record. Through at() a Text or Date made with it
        // is written back, so choosing R instead of at decides whether a save changes the
        // supplier. Its last argument is the span, where at() expects the source first.
        auto R = [](int group, int row, int pair, const char* label, const char* column, SheetShow show = S::Text, int span = 1) {
            return at(group, row, pair, label, column, show, kRecord, span);
        };
        // Plain at() fields are gf_ columns and stay with the sheet. Of the R fields three are not
        // written back by the loop in writeSupplierBack: ghs_name, gt_name and the label ghs_jyfw.
        // Three fields carry the caption for business scope but are separate columns: ghs_jyfw,
        // gf_xjyfw and gf_jyfw.
        k.fields = {
            // 供货商信息: the name row, contact rows, address and scope.
            with(R(0, 0, 0, "企业名称：", "ghs_name", S::Text, 2), [](SheetField& f) {
                // TF_Ghssp_Sele looks the button up under this name.
                f.button = QStringLiteral("btnZone");
                // Left on, as at() set it, the loop in writeSupplierBack would add ghs_name=? a
                // second time to the same update.
                f.writtenBack = false;  // with its own checks
            }),
            with(R(0, 0, 2, "企业类型：", "gt_name", S::Combo), [](SheetField& f) {
                f.objectName = QStringLiteral("comType");
                f.comboTable = QStringLiteral("jxc_ghstype");
                f.comboColumn = QStringLiteral("gt_name");
            }),
            at(0, 1, 0, "电子邮件：", "gf_email"),
            R(0, 1, 1, "联系人：", "ghs_lxr"),
            R(0, 1, 2, "联系电话：", "ghs_tele"),
            at(0, 2, 0, "传真：", "gf_fax"),
            R(0, 2, 1, "邮政编码：", "ghs_zip"),
            at(0, 2, 2, "拟供品种：", "gf_ngpz"),
            R(0, 3, 0, "详细地址：", "ghs_address", S::Text, 3),
            R(0, 4, 0, "经营范围：", "ghs_jyfw", S::Label, 3),
            // 许可证
            at(1, 0, 0, "许可证名称：", "gf_xkzmc"),
            R(1, 0, 1, "许可证号：", "ghs_xkzh"),
            R(1, 1, 0, "有效期：", "ghs_xkrq", S::Date),
            at(1, 1, 1, "经营范围：", "gf_xjyfw"),
            at(1, 2, 0, "发照机关：", "gf_xfzjg"),
            at(1, 2, 1, "负责人：", "gf_xfzr"),
            // 营业执照
            R(2, 0, 0, "注册号：", "ghs_yyzzh"),
            at(2, 0, 1, "发照机关：", "gf_fzjg"),
            R(2, 1, 0, "有效期限：", "ghs_yyrq", S::Date),
            R(2, 1, 1, "法人代表：", "ghs_fr"),
            at(2, 2, 0, "经济性质：", "gf_jjxz"),
            R(2, 2, 1, "注册资金：", "ghs_zczj"),
            at(2, 3, 0, "经营范围：", "gf_jyfw"),
            R(2, 3, 1, "开户银行：", "ghs_khh"),
            R(2, 4, 0, "银行账号：", "ghs_yhzh"),
            // 质量信誉
            R(3, 0, 0, "质量认证证书号：", "ghs_zlrzqk"),
            R(3, 0, 1, "有效期限：", "ghs_zlrzrq", S::Date),
            R(3, 1, 0, "GSP证书编号：", "ghs_gsp"),
            R(3, 1, 1, "GSP有效期：", "ghs_gsprq", S::Date),
            R(3, 2, 0, "GMP证书编号：", "ghs_gmp"),
            R(3, 2, 1, "GMP有效期：", "ghs_gmprq", S::Date),
            with(at(3, 3, 0, "实地考察结论：", "gf_kcjl"),
                 [](SheetField& f) { f.defaultText = QStringLiteral("企业资料齐全，合法，有效，可以作为供货方。"); }),
            with(at(3, 4, 0, "考察日期：", "gf_kcrq", S::Date), [](SheetField& f) { f.objectName = QStringLiteral("dateKcrq"); }),
            with(at(3, 4, 1, "考察人：", "gf_kcr", S::Person), [](SheetField& f) { f.objectName = QStringLiteral("comKcr"); }),
            // 委托书
            at(4, 0, 0, "受委托人：", "gf_wtr"),
            at(4, 0, 1, "委托地区：", "gf_wtdq"),
            R(4, 1, 0, "委托书号：", "ghs_wtsh"),
            R(4, 1, 1, "委托有效期：", "ghs_wtrq", S::Date),
        };
        // Each of the three steps has a tick, and all three ticks are listed as approving below.
        k.signatures = {
            step("采购部审批", "采购部审批意见：", "gf_cgyj", "gf_cgchk", "gf_cgr", "gf_cgrq", "chkCg", "comCg", "dateCg", "审批人：",
                 "审批日期：", "经营需要，同意从该企业购进商品。该企业资料收集齐备，建议建立业务关系。", 1),
            step("质量部审批", "质量部审批意见：", "gf_zlyj", "gf_zlchk", "gf_zlr", "gf_zlrq", "chkZl", "comZl", "dateZl", "审批人：",
                 "审批日期：", "资质合格，可作为合格供货方。经审核资料符合要求。", 1),
            step("公司领导审批", "公司领导审批意见：", "gf_jlyj", "gf_jlchk", "gf_jlr", "gf_jlrq", "chkJl", "comJl", "dateJl",
                 "审批人：", "审批日期：", "同意作为合格供货方。", 1),
        };
        k.approvingTicks = {QStringLiteral("gf_cgchk"), QStringLiteral("gf_zlchk"), QStringLiteral("gf_jlchk")};
        // Goods set no such function; their record columns are only shown on the sheet.
        k.writeBack = writeSupplierBack;
        // Starts with the five columns the loop below can't supply, since none of them is marked
        // writtenBack. The loop adds the 20 that are, which makes 25, so a new written-back field
        // is printed without a change here.
        k.printColumns = {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("gt_name"), QStringLiteral("ghs_jyfw"),
                          QStringLiteral("ghs_chk")};
        // Has to come after k.fields is filled; earlier it would find nothing to add.
        for (const SheetField& f : k.fields)
            if (f.writtenBack)
                k.printColumns << f.column;

        k.objectName = QStringLiteral("TF_Ghssp_Sele");
        k.windowTitle = QStringLiteral("首营企业审批");
        k.title = QStringLiteral("首营企业审批表");
        k.signaturesCaption = QStringLiteral("审批");
        // The position in this list is the group number the fields use, and the numbers that
        // follow the title place the group on the form. The fifth group therefore sits in row 2,
        // above the fourth in row 3, and the business licence in column 1 covers rows 1 and 2
        // beside its two neighbours.
        k.groups = {SheetGroup{QStringLiteral("供货商信息"), 0, 0, 1, 2, 3}, SheetGroup{QStringLiteral("许可证"), 1, 0, 1, 1, 2},
                    SheetGroup{QStringLiteral("营业执照"), 1, 1, 2, 1, 2}, SheetGroup{QStringLiteral("质量信誉"), 3, 0, 1, 2, 2},
                    SheetGroup{QStringLiteral("委托书"), 2, 0, 1, 1, 2}};
        // The groups occupy rows 0 to 3, so the signatures start in the next row and stretch over
        // both columns.
        k.signaturesRow = 4;
        k.signaturesColSpan = 2;
        // Five captions for the first five columns of supplierCandidatesSql. The 6 is the position
        // of ghs_sn there, counted from 0, a column the panel hides but still reads as the key.
        k.panel = {{"RzPanelGhs", "tkey", "cxGridGhsView", "btnGhsOK", "btnGhsExit"},
                   QStringLiteral("查找供货商(F2)："),
                   QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"),
                   {QStringLiteral("供货商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("联系地址"),
                    QStringLiteral("供货商类型")},
                   6,
                   supplierCandidatesSql};
        return k;
    }();
    return kind;
}

SheetValues newSupplierSheet() { return newSheet(supplierSheetKind()); }

QVariantMap supplierCard(const QString& ghsSn) { return loadRecord(supplierSheetKind(), ghsSn); }

SheetSaved saveSupplierSheet(const QString& ghsSn, const SheetValues& values) { return saveSheet(supplierSheetKind(), ghsSn, values); }

void deleteSupplierSheet(const QString& ghsSn) { deleteSheet(supplierSheetKind(), ghsSn); }

// The same contract as goodsSheetFilter: empty text for an empty key, and aliases a and b as in
// the select of TF_Ghssp.
QString supplierSheetFilter(const QString& key, QVariantList* params)
{
    const QString k = filterStr(key.trimmed());
    if (k.isEmpty())
        return {};
    return containsAnyCondition({QStringLiteral("b.ghs_name"), QStringLiteral("a.ghs_sn"), QStringLiteral("b.ghs_jm")}, k, *params);
}

// Inserting a column before ghs_sn would shift it from position 6 and make the panel return
// another column as the supplier code. The name, contact, telephone, address and type must stay in
// front, in the order of the captions. Telephone and address are searched too, which
// supplierSheetFilter does not do.
QString supplierCandidatesSql(const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral("select ghs_name, ghs_lxr, ghs_tele, ghs_address, gt_name, id, ghs_sn, ghs_jm, z_name, ghs_lwje, "
                                 "ghs_default, ghs_forbid, ghs_note, ghs_pl from jxc_ghsxx where ghs_forbid=0 and ghs_chk=0");
    const QString k = key.trimmed();
    if (!k.isEmpty())
        sql += QStringLiteral(" and ")
               + containsAnyCondition({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_tele"),
                                       QStringLiteral("ghs_address")},
                                      k, *params);
    return sql + QStringLiteral(" order by id");
}

// Takes the sheet's number, not the supplier code.
ReportData supplierSheetPrintData(const QString& djh) { return sheetPrintData(supplierSheetKind(), djh); }
