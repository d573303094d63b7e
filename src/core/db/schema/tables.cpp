/*
 * Builds the list of table definitions in one function, one call chain per table, and returns it
 * to Schema::allTables, which keeps it. A chain begins with the local helper table, which appends
 * an empty definition; the calls after it add columns, indexes, default rows or a fill factor. The
 * chains' order is the order of the list. Nothing is checked here: a wrong column name or value
 * count in a default row shows when rowValues converts that row, and placeholders such as {today}
 * are filled then too.
 */
#include "core/db/schema/schema.h"

// Every table of the database with its columns (after the id every table has), its indexes and
// its default rows. Dates are text; yes/no columns are written 1/0.

namespace Schema {

namespace {
// A rights string that allows every function of its menu group.
const QString kAllowAll = QString(32, QLatin1Char('1'));
// Running balances are rewritten in place by every back-dated posting; the room left on each
// page keeps those updates on their page on PostgreSQL.
constexpr int kLedgerFill = 80;
// A back-dated movement rewrites the balance of every later row of its account in one statement:
// each page keeps room for a second version of all its rows, or most of them move off the page
// and every index of the journal is written again.
constexpr int kJournalFill = 45;
}  // namespace

// Names are matched letter by letter: Schema::table lower-cases the name it is asked for and
// TableDef::column compares exactly, so names here stay in lower case. Column lists are split at
// each comma without trimming: "g_sn,ck_sn" names two columns, while a space after the comma would
// become part of the second name. A list spread over several string literals needs its comma at
// the end of each piece but the last.
std::vector<TableDef> defineTables()
{
    std::vector<TableDef> all;
    // Room up front saves moving the definitions while the list grows. Nothing else depends on the
    // number: a builder keeps the position of its table, not its address, so a longer list simply
    // grows.
    all.reserve(182);
    // Inside this function the name hides Schema::table, which looks a table up. The builder it
    // returns is a temporary and the chained methods return references to it, so a chain has to be
    // one statement. A second chain with the same name would add a second definition, not extend
    // the first.
    auto table = [&all](const char* name) { return TableBuilder(all, name); };

    // ---- Goods and master data ----

    table("jxc_goodsclass")
        .v("gc_sn", 16).nv("gc_name", 64).v("gc_jm", 32).i("gc_pid").i("gc_cid")
        .index("gc_cid")
        .index("gc_sn")  // SQLite scans the classes once per goods without it
        .rows("gc_name,gc_pid,gc_cid,gc_sn,gc_jm", {
            {"所有类别", 0, 1, "", "SYLB"},
            {"默认类别", 1, 2, "1000", "MRLB"},
        });

    // The default row names every column, so a column added here needs a place in one of its
    // groups to get a value too. A group's value is converted per column: the shared 1 is stored
    // as 1 in the yes/no g_chk and as 1.0 in the numeric g_dzll. gc_cid 2 with gc_sn 1000 is the
    // class 默认类别 of jxc_goodsclass, and ghs_sn 100001 is the default row of jxc_ghsxx; those codes
    // change together. The three dates come out ten years after the day the row is written.
    table("jxc_goods")
        .v("g_sn", 32).nv("g_name", 64).v("g_jm", 32).nv("g_tym", 64).nv("g_jc", 64)
        .v("g_ywm", 64).v("g_sptm", 64).nv("g_zone", 64).nv("g_sccs", 200).nv("dw_name", 64)
        .n("g_bzq").nv("gsp_name", 32).nv("hj_name", 32).nv("gg_name", 64).n("g_jj").n("g_sj")
        .n("g_sj1").n("g_sj2").n("g_sj3").n("g_sj4").n("g_sj5").n("g_lsj").n("g_pjjj")
        .i("g_zdkc").nv("g_bz", 200).n("g_kc").n("g_scjj").n("g_cbj").v("g_zczh", 32)
        .v("g_zczrq", 16).nv("color_name", 64).v("g_pzwhrq", 16).v("g_gmp", 32).v("g_gmprq", 16)
        .nv("g_scxkz", 64).nv("g_zcsb", 32).nv("g_cztj", 32).nv("g_yhlx", 32).nv("g_zxgg", 32)
        .i("g_cgpl").i("g_xspl").b("g_jy").i("g_tclb").n("g_tc").b("g_iscf").n("g_xzsl")
        .b("g_sykz").b("g_isjk").b("g_dwpz").b("g_dzjgm").b("g_chk").n("g_dzll").b("g_iszp")
        .n("g_zpjf").n("g_clxs").nv("g_yjlx", 64).nv("g_qxlx", 16).b("g_sy").b("g_tjsp")
        .i("gc_cid").v("gc_sn", 16).v("ghs_sn", 8)
        .unique("g_sn").index("g_sptm").index("gc_cid").index("gc_sn").index("ghs_sn")
        .record({
            {"g_sn", "00000000"},
            {"g_name", "优惠商品"},
            {"g_jm", "YHSP"},
            {"g_bz", "在销售或进货有优惠时,平衡商品总额!"},
            {"gc_cid", 2},
            {"gc_sn", "1000"},
            {"ghs_sn", "100001"},
            {"g_chk,g_dzll", 1},
            {"g_zczrq,g_pzwhrq,g_gmprq", "{today+120m}"},
            {"g_tym,g_jc,g_ywm,g_sptm,g_zone,g_sccs,dw_name,gsp_name,hj_name,gg_name,g_zczh,color_name,"
             "g_gmp,g_scxkz,g_zcsb,g_cztj,g_yhlx,g_zxgg,g_yjlx,g_qxlx", ""},
            {"g_bzq,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,g_pjjj,g_zdkc,g_kc,g_scjj,g_cbj,g_cgpl,"
             "g_xspl,g_jy,g_tclb,g_tc,g_iscf,g_xzsl,g_sykz,g_isjk,g_dwpz,g_dzjgm,g_iszp,g_zpjf,g_clxs,g_sy,"
             "g_tjsp", 0},
        });

    // Both indexes are plain, so one goods may have several rows and one g_sptm may stand under
    // several goods: a lookup by g_sptm must expect more than one hit. jxc_goods and jxc_goodsdw
    // hold a g_sptm of their own at the same width.
    table("jxc_goodstm")
        .v("g_sn", 32).v("g_sptm", 64)
        .index("g_sn").index("g_sptm");

    // Repeats the price columns of jxc_goods, from g_jj to g_pjjj, once per dw_name of a goods.
    // The index on g_sn is not unique, as a goods has one row for each dw_name. jxc_goodsdwtmp has
    // the same columns plus a_name and a_station, so a column added here is wanted there as well.
    table("jxc_goodsdw")
        .v("g_sn", 32).nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").n("g_jj").n("g_sj")
        .n("g_sj1").n("g_sj2").n("g_sj3").n("g_sj4").n("g_sj5").n("g_lsj").n("g_scjj")
        .n("g_cbj").n("g_pjjj")
        .index("g_sn").index("g_sptm");

    // hj_flag is a one-character text, not a yes/no column, so it holds and compares as "1" rather
    // than the number 1.
    table("jxc_hjxx")
        .v("hj_sn", 8).nv("hj_name", 64).nv("hj_wz", 32).v("hj_flag", 1)
        .rows("hj_sn,hj_name,hj_wz,hj_flag", {
            {"1001", "默认库位", "默认位置", "1"},
        });

    // The thirteen codes and names are listed again, in the same order, in ghs_jyfwsn and ghs_jyfw
    // of the default row of jxc_ghsxx. A kind added here is not covered by that row until both of
    // its lists are extended: the codes there are parted by plain commas, the names by full-width
    // ones.
    table("jxc_gspcs")
        .v("gsp_sn", 8).nv("gsp_name", 32).b("gsp_sele")
        .rows("gsp_sn,gsp_name,gsp_sele", {
            {"1001", "中药材", 0},
            {"1002", "中药饮片", 0},
            {"1003", "中成药", 0},
            {"1004", "化学原制剂", 0},
            {"1005", "抗生素制剂", 0},
            {"1006", "生化药品", 0},
            {"1007", "生物制品", 0},
            {"1008", "麻醉药品", 0},
            {"1009", "精神药品", 0},
            {"1010", "医疗用毒性药品", 0},
            {"1011", "消毒药品", 0},
            {"1012", "保健食品", 0},
            {"1013", "医疗器械", 0},
        });

    // The rows name their columns in another order than the table creates them. That is harmless,
    // because rowValues pairs values with the names of the row's own list and not with the
    // creation order.
    table("jxc_yjlx")
        .nv("g_yjlx", 32).v("lx_sn", 8)
        .rows("lx_sn,g_yjlx", {
            {"1001", "片剂"},
            {"1002", "胶囊"},
            {"1003", "颗粒"},
            {"1004", "丸剂"},
            {"1005", "散剂"},
            {"1006", "滴丸"},
            {"1007", "口服液"},
            {"1008", "洗剂"},
            {"1009", "膏剂"},
            {"1010", "喷雾剂"},
            {"1011", "粉剂"},
            {"1012", "栓剂"},
            {"1013", "糖浆"},
            {"1014", "针剂"},
            {"1015", "注射器"},
            {"1016", "贴剂"},
            {"1017", "润滑剂"},
        });

    // Starts empty and has no index beyond its id. g_tym is as wide as the column of that name in
    // jxc_goods, so a value chosen here fits there.
    table("jxc_tym")
        .nv("g_tym", 64).v("tym_sn", 8);

    // No other table has dw_sn: goods and document lines hold dw_name as text. A name changed here
    // therefore does not follow into rows that already store the old one.
    table("jxc_dw")
        .v("dw_sn", 8).nv("dw_name", 32)
        .rows("dw_sn,dw_name", {
            {"1001", "盒"},
            {"1002", "瓶"},
            {"1003", "支"},
            {"1004", "袋"},
            {"1005", "贴"},
            {"1006", "粒"},
            {"1007", "克"},
            {"1008", "箱"},
            {"1009", "台"},
            {"1010", "桶"},
        });

    // The code color_sn stays in this table; goods hold color_name. jxc_import gives color_name
    // the caption 批准文号 for jxc_goods and 颜色 for jxc_dbsp, so what users see in that column depends
    // on the table it belongs to.
    table("jxc_color")
        .v("color_sn", 8).nv("color_name", 64).v("color_jm", 64).v("color_date", 16)
        .i("color_click")
        .rows("color_sn,color_name,color_jm,color_date,color_click", {
            {"100001", "红色", "FXG", "2012-01-01", 0},
            {"100002", "蓝色", "MKE B", "2012-01-01", 0},
        });

    // As with jxc_dw, gg_sn is used nowhere else and the goods hold the text gg_name. Both default
    // texts are plain examples of such a name.
    table("jxc_ggxh")
        .v("gg_sn", 8).nv("gg_name", 64)
        .rows("gg_sn,gg_name", {
            {"100001", "500ml"},
            {"100002", "100ml"},
        });

    // One row per named price of a goods, beside the fixed price columns of jxc_goods. Nothing
    // makes g_sn and gp_name unique together, so the writer has to see to it that a name is not
    // entered twice.
    table("jxc_goodsprice")
        .v("gp_name", 32).n("gp_price").v("g_sn", 32);

    // gr_note is an unbounded text, while gr_date is 64 wide, four times the 16 given to most date
    // columns.
    table("jxc_goodsremind")
        .v("gr_mode", 1).v("gr_date", 64).t("gr_note").v("gr_time", 16).v("gr_obj", 8)
        .nv("a_name", 32).v("g_sn", 32);

    // The default rows leave ck_kcsl and ck_kczje out: rebuildWarehouseStockTotals sums them when
    // the table is created. ck_aname and ck_asn are lists in which each entry, the last one too,
    // ends with a comma, as in "admin," and "100001,"; that number is the a_sn of admin in
    // jxc_admin. Of the two warehouses 主仓库 alone has ck_default and ck_pos set.
    table("jxc_ckxx")
        .v("ck_sn", 8).nv("ck_name", 64).v("ck_jm", 32).v("ck_fzr", 32).nv("ck_aname", 200)
        .v("ck_asn", 200).v("ck_tele", 32).nv("ck_address", 64).nv("ck_note", 200)
        .b("ck_default").b("ck_pos")
        // The warehouse's stock quantity and value, kept by triggers on jxc_kcsp (dbo.h).
        .n("ck_kcsl").n("ck_kczje")
        .unique("ck_sn")
        .rows("ck_sn,ck_name,ck_jm,ck_fzr,ck_aname,ck_asn,ck_default,ck_pos,ck_note", {
            {"100001", "主仓库", "ZCK", "张三", "admin,", "100001,", 1, 1, "各种药品"},
            {"100002", "不合格品仓库", "BHGPCK", "张三", "admin,", "100001,", 0, 0, "不合格药品"},
        });

    // The default row is the supplier that the default goods names by ghs_sn 100001. Its u_sn 1001
    // is 默认员工 in jxc_user and its gt_name 经营企业 is a row of jxc_ghstype. ghs_yyrq is filled with a
    // day ten years ahead, the six dates grouped after it with one five years ahead. ghs_jc,
    // ghs_lxrtele, ghs_swrq, ghs_zzrq and ghs_qyxz are not named, so rowValues returns nothing for
    // them.
    table("jxc_ghsxx")
        .v("ghs_sn", 8).nv("ghs_name", 128).v("ghs_jm", 128).nv("ghs_jc", 64).nv("ghs_fr", 32)
        .v("ghs_frno", 32).v("ghs_tele", 64).nv("ghs_lxr", 32).v("ghs_lxrno", 32)
        .v("ghs_lxrtele", 64).v("ghs_http", 64).v("ghs_zip", 8).nv("ghs_address", 128)
        .nv("ghs_khh", 32).v("ghs_yhzh", 32).v("ghs_yyzzh", 32).v("ghs_swdjh", 32)
        .v("ghs_zzdmz", 32).v("ghs_xkzh", 32).v("ghs_gsp", 32).v("ghs_gmp", 32).v("ghs_wtsh", 32)
        .v("ghs_zlbzxy", 32).v("ghs_yyrq", 16).v("ghs_swrq", 16).v("ghs_zzrq", 16)
        .v("ghs_xkrq", 16).v("ghs_gsprq", 16).v("ghs_gmprq", 16).v("ghs_wtrq", 16)
        .v("ghs_zlrq", 16).nv("ghs_jyfw", 200).v("ghs_jyfwsn", 200).nv("ghs_fwkz", 200)
        .v("ghs_qyxz", 1).v("ghs_zczj", 16).v("ghs_qyrs", 8).v("ghs_zgrs", 8).v("ghs_zlrzqk", 32)
        .v("ghs_zlrzrq", 16).b("ghs_chk").nv("ghs_note", 200).n("ghs_lwje").b("ghs_default")
        .b("ghs_forbid").i("ghs_pl").v("u_sn", 8).nv("gt_name", 32).nv("z_name", 32)
        .unique("ghs_sn")
        .record({
            {"ghs_sn", "100001"},
            {"ghs_jm", "PTGHS"},
            {"ghs_name", "普通供货商"},
            {"ghs_yyrq", "{today+120m}"},
            {"ghs_zlrzrq,ghs_zlrq,ghs_xkrq,ghs_gsprq,ghs_gmprq,ghs_wtrq", "{today+60m}"},
            {"ghs_jyfw", "中药材，中药饮片，中成药，化学原制剂，抗生素制剂，生化药品，生物制品，麻醉药品，"
                         "精神药品，医疗用毒性药品，消毒药品，保健食品，医疗器械"},
            {"ghs_note", "普通供货商为一些零碎的，不固定的商品供货商"},
            {"ghs_jyfwsn", "1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012,1013"},
            {"u_sn", "1001"},
            {"ghs_default", 1},
            {"ghs_chk,ghs_lwje,ghs_forbid,ghs_pl", 0},
            {"gt_name", "经营企业"},
            {"ghs_tele,ghs_http,ghs_zip,ghs_address,ghs_fr,ghs_frno,ghs_lxr,ghs_lxrno,ghs_khh,ghs_yhzh,"
             "ghs_yyzzh,ghs_swdjh,ghs_zzdmz,ghs_zczj,ghs_qyrs,ghs_zgrs,ghs_zlrzqk,ghs_zlbzxy,ghs_xkzh,"
             "ghs_gsp,ghs_gmp,ghs_wtsh,z_name", ""},
        });

    // Suppliers store gt_name and not gt_sn, so the name is what ties a row of jxc_ghsxx to its
    // type. Neither default row is marked with gt_default.
    table("jxc_ghstype")
        .v("gt_sn", 8).nv("gt_name", 32).b("gt_default")
        .rows("gt_sn,gt_name,gt_default", {
            {"1001", "经营企业", 0},
            {"1002", "生产企业", 0},
        });

    // z_name is stored as text by both jxc_ghsxx and jxc_khxx, while z_sn appears in this table
    // alone. The default supplier and customer have an empty z_name and so belong to none of the
    // three rows.
    table("jxc_zone")
        .v("z_sn", 8).nv("z_name", 32).v("z_jm", 32).b("z_default")
        .rows("z_sn,z_name,z_jm,z_default", {
            {"100001", "省会地区", "SHDQ", 0},
            {"100002", "地市区域", "DSDQ", 0},
            {"100003", "其他区域", "QTDQ", 0},
        });

    // A customer stores its type twice, as kt_sn and as kt_name; the default row has 1000 and
    // 零售客户, which is the first row of jxc_khtype. A change of type has to write both. kh_uname and
    // kh_usn are lists that end with a comma, like ck_aname of the warehouses.
    table("jxc_khxx")
        .v("kh_sn", 8).nv("kh_name", 128).v("kh_jm", 128).nv("kh_lxr", 32).v("kh_tele", 64)
        .nv("kh_address", 128).nv("kh_note", 200).nv("kh_xkzh", 64).nv("kh_zczh", 64)
        .n("kh_lwje").b("kh_default").i("kh_pl").b("kh_forbid").nv("kh_uname", 200)
        .v("kh_usn", 200).v("kt_sn", 8).nv("kt_name", 32).nv("z_name", 32)
        .unique("kh_sn")
        .rows("kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_note,kh_lwje,kh_default,kh_pl,"
              "kh_forbid,kt_name,z_name,kh_uname,kh_usn,kt_sn,kh_xkzh,kh_zczh", {
            {"100001", "普通客户", "PTKH", "", "", "", "", 0, 1, 0, 0, "零售客户", "", "默认员工,", "100001,", "1000", "", ""},
        });

    // The codes begin at 1000 for 零售客户, and 1001 to 1005 are 一级 to 五级. jxc_import captions g_sj1
    // to g_sj5 with the same five grades, 一级价格 to 五级价格, so a sixth grade here would have no price
    // column to match.
    table("jxc_khtype")
        .v("kt_sn", 8).nv("kt_name", 32).b("kt_default")
        .rows("kt_sn,kt_name,kt_default", {
            {"1000", "零售客户", 0},
            {"1001", "一级", 0},
            {"1002", "二级", 0},
            {"1003", "三级", 0},
            {"1004", "四级", 0},
            {"1005", "五级", 0},
        });

    // The default row 1001 is named by u_sn in the default supplier. Its de_sn 1001 is 采购部 in
    // jxc_dept and its fd_sn 1001 is 总店 in jxc_fd, so these default codes hang together across the
    // four tables.
    table("jxc_user")
        .v("u_sn", 8).nv("u_name", 32).v("u_pwd", 16).v("u_jm", 32).v("u_sex", 2)
        .nv("u_duty", 32).v("u_tele", 32).nv("u_address", 128).nv("u_note", 200).n("u_tc")
        .b("u_cg").b("u_xs").b("u_kc").v("de_sn", 8).v("fd_sn", 8)
        .unique("u_sn")
        .rows("u_sn,u_name,u_pwd,u_jm,u_sex,u_duty,u_tele,u_address,u_tc,de_sn,fd_sn,u_note,u_cg,u_xs,"
              "u_kc", {
            {"1001", "默认员工", "", "MRYG", "男", "", "", "", 0, "1001", "1001", "", 1, 1, 1},
        });

    // The same shape as jxc_khlx, with ghs_sn in place of kh_sn. The notes are unbounded text, and
    // without an index a partner's rows are found by reading the whole table.
    table("jxc_ghslx")
        .v("lx_rq", 16).t("lx_note").v("u_sn", 8).v("ghs_sn", 8);

    table("jxc_khlx")
        .v("lx_rq", 16).t("lx_note").v("u_sn", 8).v("kh_sn", 8);

    // Like jxc_ghslx and jxc_khlx but tied to no partner: u_sn is the one reference a row has.
    table("jxc_ywyrz")
        .v("rz_rq", 16).t("rz_note").v("u_sn", 8);

    // Each row pairs a field with its caption and its table. A field is told by i_fieldid and
    // i_tablename together: z_name and g_sn are listed under two tables each. i_fieldid is plain
    // data that rowValues does not check against i_tablename; the rows for jxc_dbsp include
    // g_name, gg_name and color_name, which that table has no columns for, so code that builds SQL
    // from these rows cannot assume each name is a column of the table beside it.
    table("jxc_import")
        .v("i_fieldid", 32).v("i_fieldname", 32).v("i_tablename", 32)
        .rows("i_fieldid,i_fieldname,i_tablename", {
            {"g_sn", "商品编号", "jxc_goods"},
            {"g_name", "商品名称", "jxc_goods"},
            {"g_sptm", "商品条码", "jxc_goods"},
            {"dw_name", "单位", "jxc_goods"},
            {"gg_name", "产品规格", "jxc_goods"},
            {"color_name", "批准文号", "jxc_goods"},
            {"g_tym", "通用名", "jxc_goods"},
            {"g_yjlx", "药剂类型", "jxc_goods"},
            {"g_jj", "预设进价", "jxc_goods"},
            {"g_sj", "预设售价", "jxc_goods"},
            {"g_sj1", "一级价格", "jxc_goods"},
            {"g_sj2", "二级价格", "jxc_goods"},
            {"g_sj3", "三级价格", "jxc_goods"},
            {"g_sj4", "四级价格", "jxc_goods"},
            {"g_sj5", "五级价格", "jxc_goods"},
            {"g_lsj", "零售价", "jxc_goods"},
            {"g_zdkc", "最低库存", "jxc_goods"},
            {"g_sccs", "生产厂商", "jxc_goods"},
            {"g_bz", "备注", "jxc_goods"},
            {"g_zone", "药品产地", "jxc_goods"},
            {"gsp_name", "药品类型", "jxc_goods"},
            {"g_zczh", "注册证号", "jxc_goods"},
            {"g_gmp", "GMP证号", "jxc_goods"},
            {"g_scxkz", "生产许可证", "jxc_goods"},
            {"g_zcsb", "注册商标", "jxc_goods"},
            {"g_bzq", "有效期(月)", "jxc_goods"},
            {"ghs_name", "供货商名称", "jxc_ghsxx"},
            {"ghs_lxr", "联系人", "jxc_ghsxx"},
            {"ghs_tele", "联系电话", "jxc_ghsxx"},
            {"z_name", "所属地区", "jxc_ghsxx"},
            {"ghs_address", "联系地址", "jxc_ghsxx"},
            {"ghs_note", "备注", "jxc_ghsxx"},
            {"ghs_fr", "法人", "jxc_ghsxx"},
            {"ghs_http", "企业网址", "jxc_ghsxx"},
            {"ghs_zczj", "注册资金", "jxc_ghsxx"},
            {"ghs_qyrs", "企业人数", "jxc_ghsxx"},
            {"ghs_zgrs", "质管部人数", "jxc_ghsxx"},
            {"ghs_khh", "开户行", "jxc_ghsxx"},
            {"ghs_yhzh", "银行账号", "jxc_ghsxx"},
            {"ghs_yyzzh", "营业执照", "jxc_ghsxx"},
            {"ghs_swdjh", "税务登记号", "jxc_ghsxx"},
            {"ghs_zzdmz", "组织代码证", "jxc_ghsxx"},
            {"ghs_xkzh", "许可证号", "jxc_ghsxx"},
            {"ghs_gsp", "GSP证号", "jxc_ghsxx"},
            {"ghs_gmp", "GMP证号", "jxc_ghsxx"},
            {"ghs_wtsh", "委托书号", "jxc_ghsxx"},
            {"ghs_zlbzxy", "质量保证协议号", "jxc_ghsxx"},
            {"ghs_zlrzqk", "质量认证情况", "jxc_ghsxx"},
            {"ghs_frno", "法人身份证", "jxc_ghsxx"},
            {"ghs_lxrno", "联系人身份证", "jxc_ghsxx"},
            {"kh_name", "客户名称", "jxc_khxx"},
            {"kh_lxr", "联系人", "jxc_khxx"},
            {"kh_tele", "联系电话", "jxc_khxx"},
            {"kt_name", "客户类型", "jxc_khxx"},
            {"z_name", "所属地区", "jxc_khxx"},
            {"kh_address", "联系地址", "jxc_khxx"},
            {"kh_note", "备注", "jxc_khxx"},
            {"hy_bh", "会员卡号", "jxc_hyxx"},
            {"hy_name", "会员姓名", "jxc_hyxx"},
            {"hy_mm", "会员密码", "jxc_hyxx"},
            {"hy_sex", "性别", "jxc_hyxx"},
            {"hy_sr", "出生日期", "jxc_hyxx"},
            {"hy_jf", "会员积分", "jxc_hyxx"},
            {"hy_zhje", "卡内金额", "jxc_hyxx"},
            {"hy_zje", "累计消费", "jxc_hyxx"},
            {"hy_jrrq", "加入日期", "jxc_hyxx"},
            {"hy_dwzy", "单位职业", "jxc_hyxx"},
            {"hy_mobile", "移动电话", "jxc_hyxx"},
            {"hy_tele", "固定电话", "jxc_hyxx"},
            {"hy_email", "电子邮件", "jxc_hyxx"},
            {"hy_zjlx", "证件类型", "jxc_hyxx"},
            {"hy_zjhm", "证件号码", "jxc_hyxx"},
            {"hy_address", "联系地址", "jxc_hyxx"},
            {"g_sn", "商品编号", "jxc_dbsp"},
            {"g_name", "名称", "jxc_dbsp"},
            {"dw_name", "单位", "jxc_dbsp"},
            {"gg_name", "规格型号", "jxc_dbsp"},
            {"color_name", "颜色", "jxc_dbsp"},
            {"db_sl", "数量", "jxc_dbsp"},
        });

    // i_fieldid has the width it has in jxc_import, but no table name goes with it, so rows for
    // fields that two tables share look alike here.
    table("jxc_importchk")
        .v("i_fieldid", 32).v("i_excelfield", 64).b("i_sele").i("i_image");

    // Despite the prefix, these columns are ordinary ones and the row's own id is still the
    // separate column every table has.
    table("jxc_importdata")
        .v("id_exceldata", 128).v("id_status", 64).b("id_sele").i("id_image");

    // ---- Purchasing ----

    table("jxc_cgplan")
        .v("gl_djh", 16).v("ghs_sn", 8).v("ck_sn", 8).v("cp_rq", 16).n("cp_yfje").n("cp_sfje")
        .nv("cp_note", 200).nv("a_name", 32).v("u_sn", 8).v("cp_fpno", 32).n("cp_fpje")
        .i("cp_status").nv("cp_checker", 32).v("cp_chkrq", 16).i("cp_jsfs").nv("cp_kmmc", 32)
        // What the clerk set as paid and whether it was the whole (DocColumns::paidSet); the
        // other pending trade documents' headers have the same two.
        .n("cp_sfsd").i("cp_sfqe")
        .unique("gl_djh");

    // The lines of jxc_cgplan, joined by gl_djh. Several lines share a number, so the index is
    // plain where the header's is unique. cp_sele and cp_sele2 are whole numbers and not yes/no
    // columns, so values other than 1 and 0 are possible.
    table("jxc_cgplansp")
        .v("gl_djh", 16).n("cp_dj").n("cp_sl").n("cp_je").n("cp_tax").n("cp_taxdj")
        .n("cp_taxje").n("cp_zje").n("cp_rksl").n("cp_zsl").n("cp_dzl").n("cp_dhsl").i("id2")
        .i("id3").i("cp_sele").i("cp_sele2").nv("dw_name", 64).v("g_sptm", 64).v("g_sn", 32)
        .n("g_zhxs").nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16)
        // The station whose unsaved entry the line is (0: from before stations were told apart);
        // every line table of a back-office document has it.
        .i("a_station")
        .index("gl_djh");

    // The header of jxc_cgplan over again, with cg_ in place of cp_ in each name. The unique index
    // refuses a second document of the same number; an empty text counts as a value there, so two
    // headers saved with an empty gl_djh would clash, while nulls would not.
    table("jxc_cgd")
        .v("gl_djh", 16).v("ghs_sn", 8).v("ck_sn", 8).v("cg_rq", 16).n("cg_yfje").n("cg_sfje")
        .nv("cg_note", 200).nv("a_name", 32).v("u_sn", 8).v("cg_fpno", 32).n("cg_fpje")
        .i("cg_status").nv("cg_checker", 32).v("cg_chkrq", 16).i("cg_jsfs").nv("cg_kmmc", 32)
        .n("cg_sfsd").i("cg_sfqe")
        .unique("gl_djh");

    // Beside its own gl_djh a line has gl_djh2 and id2. Just gl_djh is indexed, so finding lines
    // by gl_djh2 reads the whole table, unlike in jxc_thsp, which has an index for it.
    table("jxc_cgsp")
        .v("gl_djh", 16).n("cg_dj").n("cg_sl").n("cg_je").n("cg_tax").n("cg_taxdj")
        .n("cg_taxje").n("cg_zje").n("cg_rksl").n("cg_jssl").n("cg_zsl").n("cg_dzl")
        .n("cg_dhsl").i("id2").i("id3").i("cg_sele").v("gl_djh2", 16).nv("dw_name", 64)
        .v("g_sptm", 64).v("g_sn", 32).n("g_zhxs").nv("a_name", 32).v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The document number is j_sn here and not gl_djh, although it is 16 wide like the others.
    // Code written for documents in general has to be told the key column for this table and for
    // jxc_jhsp. j_th is a whole number while j_qk is a yes/no column.
    table("jxc_jhd")
        .v("j_sn", 16).v("ghs_sn", 8).v("ck_sn", 8).v("j_jhrq", 16).n("j_yfje").n("j_sfje")
        .v("u_sn", 8).nv("j_note", 200).nv("a_name", 32).v("j_sn2", 16).n("j_yhje").n("j_hkje")
        .i("j_th").b("j_qk").v("j_fpno", 32).n("j_fpje").n("j_yf").n("j_bzf").v("j_yffs", 16)
        .v("j_dhdid", 16).i("j_status").nv("j_checker", 32).v("j_chkrq", 16).i("j_jsfs")
        .nv("j_kmmc", 32).i("j_dhbz").n("j_sfsd").i("j_sfqe").n("j_wcje")
        // A whole return's mark, released by the return's number when it goes.
        .unique("j_sn").index("j_dhdid");

    // Lines join their header by j_sn. The header's own fields begin with j_ and the lines' with
    // jh_, a prefix that jxc_khjhsp uses too: jh_dj and jh_sl exist in both tables.
    table("jxc_jhsp")
        .v("j_sn", 16).n("jh_dj").n("jh_sl").n("jh_je").n("jh_tax").n("jh_taxdj").n("jh_taxje")
        .n("jh_zje").n("jh_rksl").n("jh_qxsl").n("jh_zsl").n("jh_dzl").n("jh_dhsl")
        .n("jh_jssl").i("id3").i("id2").v("gl_djh2", 16).nv("dw_name", 64).v("g_sptm", 64)
        .v("g_sn", 32).n("g_zhxs").nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        // What the approval's cent moved onto the line under 平摊法; its reversal gives the line back.
        .n("jh_wcft")
        .index("j_sn");

    // Unlike the purchase headers before it, this one has no pair of columns for what the clerk
    // set as paid. Two opinions, js_cgyj and js_zlyj, each have a name and a date beside them.
    table("jxc_jsd")
        .v("gl_djh", 16).v("js_rq", 16).v("ghs_sn", 8).v("ck_sn", 8).n("js_zsl").n("js_yfje")
        .v("js_ysrq", 16).nv("js_cgyj", 200).nv("js_zlyj", 200).nv("js_note", 200)
        .nv("a_name", 32).v("js_cgr", 32).v("js_zlr", 32).v("js_cgrq", 16).v("js_zlrq", 16)
        .i("js_status").nv("js_checker", 32).v("js_chkrq", 16).i("js_jsfs").nv("js_kmmc", 32)
        .unique("gl_djh");

    // Joined to jxc_jsd by gl_djh. js_jsyy is stored per line, so lines of one document can differ
    // in it, while the opinions are stored once on the header.
    table("jxc_jssp")
        .v("gl_djh", 16).n("js_dj").n("js_sl").n("js_je").n("js_tax").n("js_taxdj")
        .n("js_taxje").n("js_zje").n("js_zsl").n("js_dzl").nv("js_jsyy", 200).v("gl_djh2", 16)
        .nv("dw_name", 64).v("g_sptm", 64).v("g_sn", 32).n("g_zhxs").nv("a_name", 32)
        .v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The columns begin with t_, a prefix that many later tables share, such as jxc_thtzd,
    // jxc_bhgd and jxc_xhd. A name like t_rq or t_status does not tell the table, so a query that
    // joins two of them has to qualify it.
    table("jxc_jhysd")
        .v("gl_djh", 16).v("t_rq", 16).n("t_zsl").n("t_yfje").v("ghs_sn", 8).v("ck_sn", 8)
        .nv("a_name", 32).v("gl_djh2", 16).i("t_status").nv("t_checker", 32).v("t_chkrq", 16)
        .unique("gl_djh");

    // Each line has three quantities, t_sl, t_sl2 and t_sl3, and a t_zsl, t_zsl2 and t_zsl3 to
    // match. A change to how one pair is worked out has to be considered for the other two.
    table("jxc_jhyssp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_sl2").n("t_sl3").n("t_je").n("t_tax")
        .n("t_taxdj").n("t_taxje").n("t_zje").n("t_zsl").n("t_zsl2").n("t_zsl3").n("t_dzl")
        .v("t_dhrq", 16).nv("t_ccbg", 32).nv("t_zlzk", 64).v("t_ysjl", 32).v("t_ysr", 32)
        .v("t_ysrq", 16).nv("dw_name", 64).v("g_sptm", 64).v("g_sn", 32).n("g_zhxs")
        .nv("a_name", 32).v("gl_djh2", 16).i("id2").v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The same columns as jxc_xsthtzd, with ghs_sn where that one has kh_sn. Three opinions, each
    // 200 wide, have the name of their giver beside them, but a single date, t_chkrq, belongs to
    // the check.
    table("jxc_thtzd")
        .v("gl_djh", 16).v("t_rq", 16).n("t_zsl").n("t_yfje").v("ghs_sn", 8).v("ck_sn", 8)
        .nv("a_name", 32).v("gl_djh2", 16).nv("t_tjyj", 200).nv("t_tjr", 32).nv("t_zlyj", 200)
        .nv("t_zlr", 32).nv("t_jlyj", 200).nv("t_jlr", 32).i("t_status").nv("t_checker", 32)
        .v("t_chkrq", 16)
        .unique("gl_djh");

    // Column for column the same as jxc_xsthtzsp, so a change to one of the two line tables is
    // normally due in the other.
    table("jxc_thtzsp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_je").n("t_tax").n("t_taxdj").n("t_taxje")
        .n("t_zje").n("t_zsl").n("t_dzl").v("t_jhrq", 16).nv("t_tcfs", 32).nv("t_thyy", 64)
        .v("g_sn", 32).nv("a_name", 32).v("gl_djh2", 16).i("id2").i("t_sele").v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // th_ also begins the columns of the sales return jxc_xsthd. Names such as th_yfje, th_sfje
    // and th_wcje exist in both, and so do their lines' th_dj and th_zje.
    table("jxc_thd")
        .v("gl_djh", 16).v("ghs_sn", 8).v("ck_sn", 8).v("th_thrq", 16).n("th_yfje").n("th_sfje")
        .n("th_hkje").v("u_sn", 8).nv("th_note", 200).i("th_status").nv("th_checker", 32)
        .v("th_chkrq", 16).i("th_jsfs").nv("th_kmmc", 32).v("th_fpno", 32).n("th_fpje")
        .nv("a_name", 32).b("th_qk").n("th_sfsd").i("th_sfqe").n("th_wcje")
        .unique("gl_djh");

    // The clerk's own amount of a line is th_zje less th_ftje: with th_zje 101 and th_ftje 1 it is
    // 100. Code that spreads a refund afresh has to start from that difference, or it would add to
    // an earlier spread.
    table("jxc_thsp")
        .v("gl_djh", 16).v("g_sn", 32).n("th_dj").n("th_sl").n("th_dzl").n("th_je").n("th_tax")
        .n("th_taxdj").n("th_taxje").n("th_zje").n("th_zsl").n("g_zhxs").nv("dw_name", 64)
        .v("g_sptm", 64).nv("a_name", 32).i("id2").v("gl_djh2", 16).v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        // What the spread of the return's refund added to th_zje: the rest is the clerk's.
        .n("th_ftje")
        // What returns took of a receipt line.
        .index("gl_djh").index("gl_djh2,id2");

    // The counterpart of jxc_ckd, with ghs_sn where that has kh_sn and rk_ for the document's own
    // fields. It holds a quantity, rk_zsl, but no amount.
    table("jxc_rkd")
        .v("gl_djh", 16).v("rk_rq", 16).n("rk_zsl").v("ck_sn", 8).v("ghs_sn", 8).v("u_sn", 8)
        .nv("rk_note", 200).nv("a_name", 32).i("rk_status").nv("rk_checker", 32)
        .v("rk_chkrq", 16)
        .unique("gl_djh");

    // Lines name a second document by j_sn, the key of jxc_jhd, with id2 beside it, where most
    // line tables use gl_djh2. g_xlh is unbounded text. There is no a_station column, so an
    // unsaved line cannot be told apart by station here.
    table("jxc_rksp")
        .v("gl_djh", 16).n("rk_sl").v("g_sn", 32).nv("a_name", 32).v("j_sn", 16).i("id2")
        .n("rk_zsl").nv("dw_name", 64).v("g_sptm", 64).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16).t("g_xlh")
        .index("gl_djh");

    // Same shape as jxc_khbj, with ghs_sn and the prefix gb_. No index and nothing unique: a goods
    // may have many rows for one partner, parted by date, and a reader looking for the latest has
    // to order them itself.
    table("jxc_ghsbj")
        .v("g_sn", 32).n("gb_bj").v("ghs_sn", 8).v("gb_bjrq", 16).v("u_sn", 8).nv("a_name", 32)
        .nv("gb_note", 200);

    // The state is kept in sh_djzt, a name of its own, where most headers have a column ending in
    // _status with a checker and a date. The prefix sh_ is used by jxc_posshift as well, for quite
    // different columns.
    table("jxc_shdj")
        .v("gl_djh", 16).v("ghs_sn", 8).v("ck_sn", 8).v("sh_rq", 16).n("sh_yfje").n("sh_sfje")
        .n("sh_yhje").v("u_sn", 8).nv("sh_note", 200).nv("a_name", 32).v("gl_djh2", 16)
        .i("sh_th").v("sh_flag", 8).i("sh_djzt").nv("sh_kmmc", 32)
        .unique("gl_djh");

    // Carries the batch fields of a line but neither dw_name nor g_zhxs, so a line says nothing
    // about the unit it was entered in.
    table("jxc_shsp")
        .v("gl_djh", 16).v("g_sn", 32).n("sh_dj").n("sh_sl").n("sh_zje").n("sh_dzl")
        .n("sh_zhje").nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16)
        .index("gl_djh");

    // ---- Sales ----

    table("jxc_xsd")
        .v("gl_djh", 16).v("kh_sn", 8).v("ck_sn", 8).v("ls_xsrq", 16).n("ls_yfje").n("ls_sfje")
        .v("u_sn", 8).nv("ls_note", 200).nv("a_name", 32).v("gl_djh2", 16).n("ls_yhje")
        .n("ls_hkje").i("ls_th").b("ls_qk").v("ls_fpno", 32).n("ls_fpje").n("ls_yf")
        .n("ls_bzf").v("ls_yffs", 16).v("ls_fdmc", 50).v("ls_hy", 50).v("ls_ckrq", 16)
        .i("ls_status").nv("ls_checker", 32).v("ls_chkrq", 16).i("ls_jsfs").nv("ls_kmmc", 32)
        .i("ls_dhbz").n("ls_sfsd").i("ls_sfqe")
        .unique("gl_djh");

    // jxc_lsxssp has each of these columns and adds ls_qxsl, ls_hybh and ls_wcft. Statements
    // copied from one to the other must allow for those three, and for the partial indexes that
    // jxc_lsxssp alone has.
    table("jxc_xssp")
        .v("gl_djh", 16).v("g_sn", 32).n("ls_dj").n("ls_sl").n("ls_je").n("ls_cbj").n("ls_zcb")
        .n("ls_tax").n("ls_taxdj").n("ls_taxje").n("ls_lsj").n("ls_zje").n("ls_cksl")
        .nv("a_name", 32).n("ls_dzl").i("id2").n("ls_zhje").n("ls_dhdj").n("ls_zsl")
        .nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").i("ls_dhbz").nv("t_zp", 16)
        .v("ghs_sn", 8).v("gl_djh2", 16).nv("t_cfsm", 32).nv("ls_xm", 32).v("ls_cardno", 32)
        .v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // Has the columns of jxc_xsd and adds the member hy_sn, the pos_ amounts, ls_lr and ls_wcje.
    // ls_fdmc is indexed but not unique, so one mark can stand on several sales and a release by
    // it must expect more than one row.
    table("jxc_lsxsd")
        .v("gl_djh", 16).v("kh_sn", 8).v("ck_sn", 8).v("ls_xsrq", 16).n("ls_yfje").n("ls_sfje")
        .v("u_sn", 8).nv("ls_note", 200).nv("a_name", 32).v("gl_djh2", 16).n("ls_yhje")
        .n("ls_hkje").i("ls_th").b("ls_qk").v("ls_fpno", 32).n("ls_fpje").n("ls_yf")
        .n("ls_bzf").v("ls_yffs", 16).v("ls_fdmc", 50).v("ls_hy", 50).v("ls_ckrq", 16)
        .i("ls_status").nv("ls_checker", 32).v("ls_chkrq", 16).i("ls_jsfs").nv("ls_kmmc", 32)
        .i("ls_dhbz").n("ls_lr").v("hy_sn", 8).i("pos_zffs").n("pos_xj").n("pos_czk")
        .n("pos_yhk").n("pos_djq").v("pos_rjid", 50).n("ls_sfsd").i("ls_sfqe")
        // What the approval added to the lines to bring them to the cent; its reversal takes it back.
        .n("ls_wcje")
        // ls_fdmc: a whole return's mark, released by the return's number when it goes.
        .unique("gl_djh").index("ls_xsrq").index("ls_fdmc");

    // Both partial conditions count a missing value as 0. A line with ls_sl 10, ls_cksl 6 and
    // ls_qxsl 4 gives 10>10 and is out of the open index; with ls_qxsl null it gives 10>6 and is
    // in. A line with id2 -1 is in the tillopen index, one with null is not. Both indexes are used
    // just when a query repeats the condition word for word, so the text here and in the query
    // change together. The tag also keeps the second name apart from the plain index on gl_djh.
    table("jxc_lsxssp")
        .v("gl_djh", 16).v("g_sn", 32).n("ls_dj").n("ls_sl").n("ls_je").n("ls_cbj").n("ls_zcb")
        .n("ls_tax").n("ls_taxdj").n("ls_taxje").n("ls_lsj").n("ls_zje").n("ls_cksl")
        .n("ls_qxsl").nv("a_name", 32).n("ls_dzl").i("id2").n("ls_zhje").n("ls_dhdj")
        .n("ls_zsl").nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").i("ls_dhbz").nv("t_zp", 16)
        .v("ghs_sn", 8).v("gl_djh2", 16).nv("t_cfsm", 32).nv("ls_xm", 32).v("ls_cardno", 32)
        .v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        // The member card a till's open sale is priced for, so a till started again takes it up.
        .v("ls_hybh", 32)
        // What the approval's cent moved onto the line under 平摊法; its reversal gives the line back.
        .n("ls_wcft")
        // A goods' last price to a customer is looked up by goods among a year of till lines; the
        // document number beside it answers "sold, under a saved sale" from the index alone.
        .index("gl_djh").index("g_sn,gl_djh")
        // The tills' few open lines among years of sale lines (tillOpenLine states the same condition).
        .partial("a_name", "coalesce(id2,0)<0", "tillopen")
        // The few lines still to ship among a year of sales (spckIsOpen states the same condition).
        .partial("gl_djh", "coalesce(ls_sl,0)>coalesce(ls_cksl,0)+coalesce(ls_qxsl,0)", "open");

    // The customer's side of jxc_thtzd: kh_sn takes the place of ghs_sn and the rest is the same.
    table("jxc_xsthtzd")
        .v("gl_djh", 16).v("t_rq", 16).n("t_zsl").n("t_yfje").v("kh_sn", 8).v("ck_sn", 8)
        .nv("a_name", 32).v("gl_djh2", 16).nv("t_tjyj", 200).nv("t_tjr", 32).nv("t_zlyj", 200)
        .nv("t_zlr", 32).nv("t_jlyj", 200).nv("t_jlr", 32).i("t_status").nv("t_checker", 32)
        .v("t_chkrq", 16)
        .unique("gl_djh");

    // No foreign key ties a line to its header, here or in any other table: the definitions have
    // no way to state one. Code that deletes a document has to delete its lines itself.
    table("jxc_xsthtzsp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_je").n("t_tax").n("t_taxdj").n("t_taxje")
        .n("t_zje").n("t_zsl").n("t_dzl").v("t_jhrq", 16).nv("t_tcfs", 32).nv("t_thyy", 64)
        .v("g_sn", 32).nv("a_name", 32).v("gl_djh2", 16).i("id2").i("t_sele").v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The document number is unique, while th_qxdjh is merely indexed: it is empty on ordinary
    // returns, so a unique index would refuse the second of them. The four amounts taken from the
    // member, th_hyjf, th_hyje, th_hycs and th_hyzhje, are written down so that a reversal need
    // not work them out again.
    table("jxc_xsthd")
        .v("gl_djh", 16).v("kh_sn", 8).v("ck_sn", 8).v("th_xsrq", 16).n("th_yfje").n("th_sfje")
        .n("th_hkje").v("u_sn", 8).nv("th_note", 200).nv("a_name", 32).b("th_qk").i("th_status")
        .nv("th_checker", 32).v("th_chkrq", 16).i("th_jsfs").nv("th_kmmc", 32).v("th_fpno", 32)
        .n("th_fpje").v("th_fdmc", 50).n("th_lr").v("hy_sn", 8).i("pos_zffs").n("pos_xj")
        .n("pos_czk").n("pos_yhk").n("pos_djq").n("pos_yhje").v("pos_rjid", 50)
        // The sale whose unshipped rest this return cancelled (取消出库 writes it); empty for any other.
        .v("th_qxdjh", 16)
        // What the return took back of its till ticket's member (hy_sn): points, spend, visits and
        // stored value, so a later return takes only what is left and a reversal gives back this.
        .n("th_hyjf").n("th_hyje").i("th_hycs").n("th_hyzhje")
        .n("th_sfsd").i("th_sfqe").n("th_wcje")
        // What the cashier took off the refund the till offered (negative), kept as the clerk's
        // figure through a reversal and every restatement.
        .n("th_mlje")
        // Asked on every 取消审核 of a sale: which return cancelled its rest.
        .unique("gl_djh").index("th_xsrq").index("th_qxdjh");

    // The clerk's figure of a line is th_zje less th_ftje, and th_mlft is already contained in
    // th_ftje, so taking both away would count that part twice. The index on gl_djh2 and id2 finds
    // the returns of one sale line without reading the other lines of the sale.
    table("jxc_xsthsp")
        .v("gl_djh", 16).v("g_sn", 32).n("th_dj").n("th_cbj").n("th_zcb").n("th_sl").n("th_je")
        .n("th_tax").n("th_taxdj").n("th_taxje").n("th_zje").n("th_lsj").n("th_zsl")
        .nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").nv("a_name", 32).n("th_dzl").n("th_zhje")
        .i("id2").v("gl_djh2", 16).nv("t_cfsm", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        // The till session that copied an unposted till return line (tilllines.h).
        .i("pos_mark")
        // What the spread of the return's refund added to th_zje: the rest is the clerk's.
        .n("th_ftje")
        // The part of th_ftje a cashier's lowering of the refund took: it stays with these goods.
        .n("th_mlft")
        // What earlier returns took back of a sale line.
        .i("a_station")
        .index("gl_djh").index("g_sn").index("gl_djh2,id2");

    // The customer's side of jxc_ghsbj. Its prefix kb_ is shared with jxc_kbd and jxc_kbsp, which
    // have nothing of jxc_khbj but the goods and the clerk in common.
    table("jxc_khbj")
        .v("g_sn", 32).n("kb_bj").v("kh_sn", 8).v("kb_bjrq", 16).v("u_sn", 8).nv("a_name", 32)
        .nv("kb_note", 200);

    // The one document date jh_rq sits on the header; the lines in jxc_khjhsp have none of their
    // own except the batch dates.
    table("jxc_khjh")
        .v("kh_sn", 8).v("jh_rq", 16).v("gl_djh", 16).v("ck_sn", 8).v("u_sn", 8).i("jh_status")
        .nv("jh_checker", 32).v("jh_chkrq", 16).nv("a_name", 32).nv("jh_note", 200)
        .unique("gl_djh");

    // Beside jh_sl a line has jh_hhsl and jh_xssl, so its quantity is kept in three parts that
    // later steps can change on their own. There is no a_station column, unlike in most line
    // tables of this group.
    table("jxc_khjhsp")
        .v("gl_djh", 16).v("g_sn", 32).n("jh_dj").n("jh_sl").n("jh_hhsl").n("jh_xssl")
        .v("gl_djh2", 16).v("jh_flag", 4).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16).t("g_xlh").nv("a_name", 32)
        .index("gl_djh");

    // Holds header and line in one row: number, date, customer and warehouse stand beside the
    // goods. gl_djh is therefore repeated from row to row and is neither unique nor indexed.
    table("jxc_jhgl")
        .v("kh_sn", 8).v("jh_rq", 16).v("gl_djh", 16).v("g_sn", 32).n("jh_dj").n("jh_sl")
        .v("ck_sn", 8).v("u_sn", 8).nv("a_name", 32).nv("jh_note", 200).v("jh_flag", 2)
        .v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16);

    // ---- Stock ----

    // Every posting rewrites the stock and batch rows it moves; their indexes hold only the keys,
    // so with room on the page the rewrite stays in place.
    table("jxc_kcsp")
        .n("kc_sl").n("kc_cbj").n("kc_zsl").n("kc_xssl").v("g_sn", 32).v("ck_sn", 8)
        .index("g_sn,ck_sn")
        .fillFactor(kLedgerFill);

    // The index leads to the rows of a goods in a warehouse; the batch fields are outside it, so
    // the batch wanted is picked out among those rows. It is not unique, and several batches of
    // one goods in one warehouse are the normal case. A posting that adds a batch must look for it
    // first, as the database will not refuse a second row for it.
    table("jxc_tkc")
        // Goods codes are 32 wide everywhere, so a long code cannot fail a posting halfway.
        .v("g_sn", 32).v("t_jhrq", 16).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16).n("t_sl").v("ck_sn", 8)
        .index("g_sn,ck_sn")
        .fillFactor(kLedgerFill);

    // Names of goods, partner, warehouse and handler are copied into each row, so reports read
    // them without a join. Indexes may end with id, the column every table has although no chain
    // names it. Where covering is given true, PostgreSQL takes the key alone; the one that begins
    // with g_sn lacks it and is not built there. The partial index on g_sn and ghs_sn exists on
    // both engines with different extra columns, the one on u_name and g_sn on SQLite alone. Their
    // condition covers the kinds xs and xt.
    table("jxc_goodslist")
        .v("gl_flag", 8).v("gl_djh", 16).v("gl_kdrq", 16).v("g_sn", 32).nv("g_name", 64)
        .v("g_jm", 32).nv("dw_name", 64).n("gl_dj").n("gl_cbj").n("gl_zcb").n("gl_sl")
        .n("gl_dzl").n("gl_zje").n("gl_je").n("gl_tax").n("gl_taxdj").n("gl_taxje").n("gl_lsj")
        .n("gl_lr").n("gl_qxsl").nv("gl_checker", 32).v("gl_chkrq", 16).n("gl_sqsl")
        .n("gl_sqje").n("gl_pjjj").n("gl_kc").n("gl_kczje").nv("gl_note", 200).nv("u_name", 32)
        .nv("a_name", 32).v("ck_sn", 8).nv("ck_name", 64).v("ghs_sn", 8).nv("ghs_name", 128)
        .nv("gg_name", 64).nv("color_name", 64).n("gl_sysl").i("id2").v("gl_djh2", 16)
        .v("gl_fdmc", 64).n("gl_dqkc").nv("t_cfsm", 32).v("gl_xm", 32).v("gl_cardno", 32)
        .v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        // The last row of a goods in a warehouse (its balance) is the end of this index; with the id
        // in it PostgreSQL reads that row straight off, without sorting the day's rows.
        .index("g_sn,ck_sn,gl_kdrq,id").index("gl_kdrq").index("gl_djh")
        // A kind's days in date order with their figures: the daily and monthly sums of the
        // analysis and the stock cost read this index alone instead of fetching every row.
        .covering("gl_flag,gl_kdrq,ck_sn", "gl_sl,gl_je,gl_taxje,gl_zje,gl_lr", true)
        .index("ck_name,g_sn,gl_kdrq,id")  // the movement detail's order: its first page without a sort
        // A register of one kind over years pages in number order without sorting the kind.
        .index("gl_flag,gl_djh")
        // The statistics sum a period per goods and per partner straight from these two.
        .covering("g_sn,gl_flag,gl_kdrq", "ck_sn,ghs_sn,gl_sl,gl_je,gl_taxje,gl_zje,gl_lr,gl_zcb,g_name,ghs_name")
        .covering("ghs_sn,gl_flag,gl_kdrq", "g_sn,ck_sn,gl_sl,gl_je,gl_taxje,gl_zje,gl_lr,ghs_name", true)
        // The goods-and-customer ranking groups the sale rows by goods then customer as they come;
        // PostgreSQL's copy carries what the ranking's order and count read, not the page's sums.
        .partial("g_sn,ghs_sn", "gl_flag in ('xs','xt')", "sale", "gl_kdrq,ck_sn,gl_sl,gl_je,gl_taxje,gl_zje,gl_lr,g_name,ghs_name,gl_flag",
                 "gl_kdrq,ck_sn,gl_sl")
        // The staff performance sums the sale rows per handler name and goods as they come.
        .partial("u_name,g_sn", "gl_flag in ('xs','xt')", "sale", "gl_kdrq,ck_sn,gl_sl,gl_zje,gl_lr,gl_flag")
        // The staff sales documents sum a kind's rows per number without visiting the rows.
        .covering("gl_flag,gl_djh,gl_kdrq", "u_name,ck_name,gl_lr,a_name,ghs_name,ghs_sn")
        .fillFactor(kLedgerFill);

    // The ledger summed per day, kind, warehouse, partner and handler, kept by triggers on the
    // ledger in the transaction of every posting (ledgerdays.h): a year's sums per day, partner or
    // handler read some thousand rows instead of every ledger row. Goods are not in the key: a goods
    // is sold a few times a day at most, so per goods it would be as long as the ledger itself.
    table("jxc_glday")
        .v("gl_kdrq", 16).v("gl_flag", 8).v("ck_sn", 8).v("ghs_sn", 8).nv("u_name", 32).i("gd_rows")
        .n("gl_sl").n("gl_je").n("gl_taxje").n("gl_zje").n("gl_lr").n("gl_zcb")
        .unique("gl_flag,gl_kdrq,ck_sn,ghs_sn,u_name")
        .partial("gd_rows", "gd_rows=0", "emptied")  // the triggers drop the rows of keys left without rows
        .fillFactor(kLedgerFill);

    // The index puts the warehouse before the date, so it serves one warehouse over a period; a
    // period over every warehouse cannot use the date part to narrow its search. Being plain, it
    // lets a day be stored twice for a warehouse.
    table("jxc_kcjs")
        .v("js_rq", 16).n("js_sl").n("js_zje").n("js_xssl").n("js_xsje").n("js_cgsl")
        .n("js_cgje").n("js_xslr").n("js_xscb").v("ck_sn", 8)
        .index("ck_sn,js_rq");

    // The document's own fields begin with ck_, like those of the warehouse table: ck_note exists
    // both here and in jxc_ckxx, while ck_sn is the warehouse of the document. A query joining the
    // two has to qualify ck_note and ck_sn.
    table("jxc_ckd")
        .v("gl_djh", 16).v("ck_rq", 16).n("ck_zsl").v("ck_sn", 8).v("kh_sn", 8).v("u_sn", 8)
        .nv("ck_note", 200).nv("a_name", 32).i("ck_status").nv("ck_checker", 32)
        .v("ck_chkrq", 16)
        .unique("gl_djh");

    // Unlike its counterpart jxc_rksp, a line points at its source by gl_djh2 and id2, and it has
    // a_station.
    table("jxc_cksp")
        .v("gl_djh", 16).n("ck_sl").v("g_sn", 32).nv("a_name", 32).v("gl_djh2", 16).i("id2")
        .n("ck_zsl").nv("dw_name", 64).v("g_sptm", 64).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16).t("g_xlh")
        .i("a_station")
        .index("gl_djh");

    // A transfer has two warehouses, ck_out and ck_in, and no ck_sn. A filter by warehouse written
    // for other headers has to test both columns here.
    table("jxc_kcdbd")
        .v("gl_djh", 16).v("ck_out", 8).v("ck_in", 8).v("db_dbrq", 16).i("db_status")
        .nv("db_checker", 32).v("db_chkrq", 16).v("u_sn", 8).nv("db_note", 200).nv("a_name", 32)
        .unique("gl_djh");

    // Lines carry no warehouse, so both ends of the movement are known from jxc_kcdbd alone. db_dj
    // and db_sj are two prices on one line, with the single amount db_zje.
    table("jxc_dbsp")
        .v("gl_djh", 16).v("g_sn", 32).n("db_sl").n("db_dj").n("db_sj").n("db_zje").n("db_zsl")
        .nv("dw_name", 64).v("g_sptm", 64).nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // pd_sl and kc_sl stand on the header and again on each line of jxc_kcpdsp, and kc_sl is a
    // column of jxc_kcsp as well. A query that joins these tables has to say whose quantity it
    // means.
    table("jxc_kcpd")
        .v("gl_djh", 16).n("pd_sl").n("kc_sl").v("pd_rq", 16).nv("pd_note", 200).i("pd_status")
        .nv("pd_checker", 32).v("pd_chkrq", 16).v("ck_sn", 8).v("u_sn", 8).nv("a_name", 32)
        .unique("gl_djh");

    // Keeps kc_sl beside pd_sl, so the difference of a line can be read from the line itself:
    // pd_sl 8 against kc_sl 10 is a shortage of 2. Later movements in the stock table do not alter
    // it.
    table("jxc_kcpdsp")
        .v("gl_djh", 16).v("g_sn", 32).n("pd_sl").n("pd_dj").n("pd_zje").i("id2").n("kc_sl")
        .n("kc_zsl").nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The same header as jxc_byd with bs_ in place of by_. The document holds no total, so an
    // amount for the whole is the sum of its lines.
    table("jxc_bsd")
        .v("gl_djh", 16).v("ck_sn", 8).v("bs_bsrq", 16).i("bs_status").nv("bs_checker", 32)
        .v("bs_chkrq", 16).v("u_sn", 8).nv("bs_note", 200).nv("a_name", 32)
        .unique("gl_djh");

    // Has gl_djh2, which jxc_bysp lacks; for the rest the two line tables match apart from the
    // prefix. bs_note exists on both header and line, so a join needs it qualified.
    table("jxc_bssp")
        .v("gl_djh", 16).v("g_sn", 32).n("bs_sl").n("bs_dj").n("bs_zje").nv("bs_note", 200)
        .nv("a_name", 32).v("gl_djh2", 16).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The counterpart of jxc_bsd; a new column on one of them is normally wanted on the other.
    table("jxc_byd")
        .v("gl_djh", 16).v("ck_sn", 8).v("by_byrq", 16).i("by_status").nv("by_checker", 32)
        .v("by_chkrq", 16).v("u_sn", 8).nv("by_note", 200).nv("a_name", 32)
        .unique("gl_djh");

    // by_note is held per line as well as on the header, each 200 wide.
    table("jxc_bysp")
        .v("gl_djh", 16).v("g_sn", 32).n("by_sl").n("by_dj").n("by_zje").nv("by_note", 200)
        .nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The header itself is a goods movement: it has one goods with its batch, cost and quantity,
    // and the other goods are the lines in jxc_cfsp. A sum over the lines alone leaves that goods
    // out.
    table("jxc_cfd")
        .v("gl_djh", 16).v("ck_sn", 8).v("cf_cfrq", 16).v("g_sn", 32).n("cf_cbj").n("cf_sl")
        .i("cf_status").nv("cf_checker", 32).v("cf_chkrq", 16).v("u_sn", 8).nv("a_name", 32)
        .nv("cf_note", 200).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .unique("gl_djh");

    // Each line has a ck_sn of its own beside the header's, so goods of one document may lie in
    // different warehouses. cf_sl is on both tables and has to be qualified in a join.
    table("jxc_cfsp")
        .v("gl_djh", 16).v("g_sn", 32).n("cf_dj").n("cf_sl").n("cf_zje").v("ck_sn", 8)
        .nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // Built like jxc_cfd, with kb_ in place of cf_: one goods with its batch on the header, the
    // others on the lines in jxc_kbsp.
    table("jxc_kbd")
        .v("gl_djh", 16).v("ck_sn", 8).v("kb_kbrq", 16).v("g_sn", 32).n("kb_cbj").n("kb_sl")
        .i("kb_status").nv("kb_checker", 32).v("kb_chkrq", 16).v("u_sn", 8).nv("a_name", 32)
        .nv("kb_note", 200).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .unique("gl_djh");

    // Matches jxc_cfsp column for column apart from the prefix, the warehouse per line included.
    table("jxc_kbsp")
        .v("gl_djh", 16).v("g_sn", 32).n("kb_dj").n("kb_sl").n("kb_zje").v("ck_sn", 8)
        .nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The partner is held by name, ghs_name, and not by number, so rows do not follow when a
    // partner is renamed. There is no document number, and the one-character jt_flag is text.
    table("jxc_ckjth")
        .v("g_sn", 32).n("jt_sl").nv("ghs_name", 128).v("jt_flag", 1).v("jt_rq", 16);

    // ---- Quality records (GSP) ----

    table("jxc_goodssp")
        .v("gl_djh", 16).v("gs_rq", 16).v("g_sn", 32).nv("gs_ypbz", 32).nv("gs_cfygn", 200)
        .v("gs_gmprq", 16).v("gs_cpph", 32).v("gs_ccbgsh", 32).nv("gs_jyjl", 32)
        .v("gs_jybgsh", 32).nv("gs_zlbz", 32).nv("gs_yyzz", 32).nv("gs_yyzzrq", 32)
        .nv("gs_address", 32).n("gs_ccj").n("gs_ghj").n("gs_pfj").n("gs_lsj").nv("gs_sqyy", 64)
        .nv("gs_sqr", 32).v("gs_sqrq", 16).nv("gs_cgyj", 64).nv("gs_cgr", 32).v("gs_cgrq", 16)
        .nv("gs_ywbyj", 64).nv("gs_ywr", 32).v("gs_ywrq", 16).b("gs_ywchk").nv("gs_zlyj", 64)
        .nv("gs_zlr", 32).v("gs_zlrq", 16).b("gs_zlchk").nv("gs_zgyj", 64).nv("gs_zgr", 32)
        .v("gs_zgrq", 16).b("gs_zgchk").nv("gs_jlyj", 64).nv("gs_jlr", 32).v("gs_jlrq", 16)
        .b("gs_jlchk").nv("a_name", 32).i("gs_status")
        .unique("gl_djh");

    // One wide row per document and no line table. Three rounds, cg, zl and jl, each have an
    // opinion, a name, a date and a yes/no mark, and gf_status is stored apart from those marks,
    // so whoever sets a mark also has to keep the status in step.
    table("jxc_ghschk")
        .v("gl_djh", 16).v("gf_rq", 16).v("ghs_sn", 8).v("gf_email", 64).v("gf_fax", 32)
        .nv("gf_qylb", 16).nv("gf_ngpz", 32).nv("gf_xkzmc", 64).nv("gf_xfzr", 32)
        .nv("gf_xjyfw", 64).v("gf_xfzjg", 64).nv("gf_jyfw", 64).nv("gf_jjxz", 64)
        .nv("gf_jyfs", 32).nv("gf_fzjg", 64).nv("gf_wtr", 32).nv("gf_wqymc", 64)
        .nv("gf_wtdq", 32).v("gf_wtyxq", 16).nv("gf_kcjl", 128).nv("gf_kcr", 32).v("gf_kcrq", 16)
        .nv("gf_cgyj", 64).nv("gf_cgr", 32).v("gf_cgrq", 16).b("gf_cgchk").nv("gf_zlyj", 64)
        .nv("gf_zlr", 32).v("gf_zlrq", 16).b("gf_zlchk").nv("gf_jlyj", 64).nv("gf_jlr", 32)
        .v("gf_jlrq", 16).b("gf_jlchk").nv("a_name", 32).i("gf_status")
        .unique("gl_djh");

    // Has ck_out and ck_in like jxc_kcdbd, and no ck_sn. The opinions zl, gl, jl and yj each have
    // text, name and date; tj has just name and date. jxc_bhgdtmp repeats the columns up to
    // gl_djh2 and the status with its checker.
    table("jxc_bhgd")
        .v("gl_djh", 16).v("t_rq", 16).v("ghs_sn", 8).v("ck_out", 8).v("ck_in", 8).n("t_zsl")
        .n("t_yfje").nv("a_name", 32).v("gl_djh2", 16).nv("t_bhgxm", 200).nv("t_tjr", 32)
        .v("t_tjrq", 16).nv("t_zlyj", 200).nv("t_zlr", 32).v("t_zlrq", 16).nv("t_glyj", 200)
        .nv("t_glr", 32).v("t_glrq", 16).nv("t_jlyj", 200).nv("t_jlr", 32).v("t_jlrq", 16)
        .nv("t_yjyj", 200).nv("t_yjr", 32).v("t_yjrq", 16).i("t_status").nv("t_checker", 32)
        .v("t_chkrq", 16).i("t_jsfs").nv("t_kmmc", 32)
        .unique("gl_djh");

    // The lines of jxc_bhgd, joined by gl_djh although the table name does not follow the
    // header's. jxc_bhgyptmp has the same columns without a_station, so a column added here is
    // wanted there too.
    table("jxc_bhgyp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_je").n("t_tax").n("t_taxdj").n("t_taxje")
        .n("t_zje").n("t_zsl").n("t_dzl").nv("t_zlbz", 64).nv("t_ccjy", 32).v("t_bgsh", 32)
        .n("t_sl2").v("t_jhrq", 16).v("t_ysrq", 16).v("gl_djh2", 16).nv("dw_name", 64)
        .v("g_sptm", 64).v("g_sn", 32).n("g_zhxs").nv("a_name", 32).v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The header has a ghs_sn and so does every line of jxc_xhsp. An opinion here comes with a
    // name and a date, and the status with a separate checker and check date.
    table("jxc_xhd")
        .v("gl_djh", 16).v("t_rq", 16).v("ghs_sn", 8).v("ck_sn", 8).n("t_zsl").n("t_yfje")
        .nv("a_name", 32).nv("t_xhyy", 200).nv("t_xhfs", 32).nv("t_xhdd", 64).nv("t_ysgj", 32)
        .nv("t_ysr", 32).nv("t_xhxcqk", 200).nv("t_zxryj", 200).nv("t_zxr", 32).v("t_zxrq", 16)
        .nv("t_xhjdyj", 200).nv("t_jdr", 32).v("t_jdrq", 16).nv("t_yjyj", 200).nv("t_yjr", 32)
        .v("t_yjrq", 16).i("t_status").nv("t_checker", 32).v("t_chkrq", 16).i("t_jsfs")
        .nv("t_kmmc", 32)
        .unique("gl_djh");

    // As a line has its own ghs_sn and gl_djh2, one document can gather goods from several
    // suppliers and source documents. A report by supplier reads the line's column.
    table("jxc_xhsp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_zje").n("t_zsl").nv("t_bhgyy", 64)
        .nv("t_bz", 64).v("ghs_sn", 8).v("gl_djh2", 16).v("g_sn", 32).n("g_zhxs")
        .nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // Its lines are in jxc_bsspsp. The opinions yj, zl, gl and jl each have a text, a name and a
    // date, none of which says by itself that the document was checked: that is in t_status and
    // t_checker.
    table("jxc_bsspd")
        .v("gl_djh", 16).v("t_rq", 16).v("ghs_sn", 8).v("ck_sn", 8).n("t_zsl").n("t_yfje")
        .nv("a_name", 32).v("gl_djh2", 16).nv("t_bsyy", 64).nv("t_yjyj", 200).nv("t_yjr", 32)
        .v("t_yjrq", 16).nv("t_zlyj", 200).nv("t_zlr", 32).v("t_zlrq", 16).nv("t_glyj", 200)
        .nv("t_glr", 32).v("t_glrq", 16).nv("t_jlyj", 200).nv("t_jlr", 32).v("t_jlrq", 16)
        .i("t_status").nv("t_checker", 32).v("t_chkrq", 16).v("u_sn", 8)
        .unique("gl_djh");

    // Holds t_sl and t_zje but no t_zsl, though the header has one. As in jxc_xhsp, ghs_sn is
    // stored per line.
    table("jxc_bsspsp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_zje").nv("t_bhgyy", 64).v("ghs_sn", 8)
        .v("gl_djh2", 16).v("g_sn", 32).nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station")
        .index("gl_djh");

    // The columns of jxc_thtzsp without a_station, with t_rq and ck_sn added so that a row stands
    // alone without a header. No index is defined, so a search by gl_djh reads the table through.
    table("jxc_ypzhjl")
        .v("gl_djh", 16).v("t_rq", 16).v("ck_sn", 8).n("t_dj").n("t_sl").n("t_je").n("t_tax")
        .n("t_taxdj").n("t_taxje").n("t_zje").n("t_zsl").n("t_dzl").v("t_jhrq", 16)
        .nv("t_tcfs", 32).nv("t_thyy", 64).v("g_sn", 32).nv("a_name", 32).v("gl_djh2", 16)
        .i("id2").i("t_sele").v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16);

    // The goods is given by its name t_ypmc, t_yjlx and t_ph, without g_sn, so a row cannot be
    // joined safely to jxc_goods. Nor is there an a_name to say who entered it.
    table("jxc_blfysp")
        .v("gl_djh", 16).v("t_rq", 16).nv("t_qymc", 64).v("t_tele", 32).v("t_bgrq", 16)
        .nv("t_name", 32).nv("t_sex", 4).nv("t_mz", 16).nv("t_tz", 4).nv("t_blh", 32)
        .nv("t_address", 64).v("t_tele2", 32).nv("t_yhjb", 32).nv("t_blfymc", 32)
        .v("t_blfysj", 16).nv("t_jzblfy", 8).nv("t_jwblfy", 8).nv("t_blfybx", 200)
        .nv("t_blfyclqk", 200).nv("t_blfyjg", 16).nv("t_death", 8).nv("t_zjsy", 32)
        .nv("t_swsj", 16).nv("t_dyhjbyx", 16).nv("t_dzsw", 8).nv("t_sjpj", 16).nv("t_gjpj", 16)
        .nv("t_gnqk", 64).nv("t_gwqk", 64).nv("t_qt", 64).nv("t_bz", 64).nv("t_ypmc", 64)
        .nv("t_yjlx", 64).v("t_ph", 64);

    // A checker is named by t_checker, but there is no status and no check date, so a row does not
    // go through the approval steps the documents have.
    table("jxc_zyzdjl")
        .v("gl_djh", 16).v("t_rq", 16).v("ck_sn", 8).n("t_sl").nv("t_zlzk", 64).nv("t_bz", 64)
        .v("g_sn", 32).nv("a_name", 32).nv("t_checker", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16);

    // t_jhrq is 32 wide in this and the three record tables after it, against 16 in the return
    // lines. Text copied from here to a return line has to fit the narrower column.
    table("jxc_zyyhjl")
        .v("gl_djh", 16).v("t_rq", 16).v("ck_sn", 8).v("ghs_sn", 8).n("t_sl").v("t_jhrq", 32)
        .nv("t_yhff", 64).nv("t_yhjl", 64).nv("t_clcs", 64).nv("t_yhsb", 64).nv("t_yhr", 32)
        .v("g_sn", 32).nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16);

    // Has the columns of jxc_zyyhjl in another order, with t_bz added. Statements that copy
    // between the record tables should name their columns and not rely on position.
    table("jxc_kcypyhjl")
        .v("gl_djh", 16).v("t_rq", 16).v("ck_sn", 8).v("ghs_sn", 8).n("t_sl").v("t_jhrq", 32)
        .nv("t_yhff", 64).nv("t_yhsb", 64).nv("t_clcs", 64).nv("t_yhjl", 64).nv("t_bz", 64)
        .nv("t_yhr", 32).v("g_sn", 32).nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16);

    // The same columns in the same order as jxc_ylqxyhjl; the table a row is in is all that tells
    // the two kinds of record apart.
    table("jxc_clypjcjl")
        .v("gl_djh", 16).v("t_rq", 16).v("ck_sn", 8).v("ghs_sn", 8).n("t_sl").v("t_jhrq", 32)
        .nv("t_clcs", 64).nv("t_yhsb", 64).nv("t_yhff", 64).nv("t_yhjl", 64).nv("t_yhr", 32)
        .v("g_sn", 32).nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16);

    table("jxc_ylqxyhjl")
        .v("gl_djh", 16).v("t_rq", 16).v("ck_sn", 8).v("ghs_sn", 8).n("t_sl").v("t_jhrq", 32)
        .nv("t_clcs", 64).nv("t_yhsb", 64).nv("t_yhff", 64).nv("t_yhjl", 64).nv("t_yhr", 32)
        .v("g_sn", 32).nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16)
        .v("t_yxq", 16);

    // Repeats u_name, u_jm, u_sex and u_duty of jxc_user under the same u_sn. The index is not
    // unique and there is no default row, so 默认员工 exists in jxc_user but not here, and a join from
    // jxc_user has to allow for a missing row.
    table("jxc_yghmc")
        .v("u_sn", 8).nv("u_name", 32).v("u_jm", 32).nv("u_sex", 2).nv("u_duty", 32)
        .v("u_csrq", 16).nv("u_mz", 16).nv("u_jg", 8).nv("u_xl", 8).nv("u_zy", 32)
        .nv("u_bysj", 16).nv("u_jszc", 16).nv("u_zyzg", 32).nv("u_pddw", 64).nv("u_gw", 32)
        .v("u_gsny", 16).v("u_dabh", 32).b("u_islz").b("u_isys").v("de_sn", 8).v("fd_sn", 8)
        .index("u_sn");

    // Rows belong to a person by u_sn, without an index. No column makes them unique, so a person
    // can have one row for each t_jrq-like date u_tjrq.
    table("jxc_ygtjb")
        .v("u_sn", 8).nv("u_jwbs", 200).nv("u_cgjc", 64).nv("u_xt", 64).nv("u_hyjc", 64)
        .nv("u_wgjc", 64).nv("u_jcyj", 64).nv("u_tjdw", 32).v("u_tjrq", 16).nv("a_name", 32);

    // Holds id2 beside u_sn, as jxc_ygpxjl does. These are the two training tables, and id2 is a
    // plain whole number in both, with no index on it.
    table("jxc_ygpxjh")
        .v("u_sn", 8).v("u_rq", 16).nv("u_pxzt", 32).nv("u_pxmd", 64).nv("u_pxnr", 200)
        .nv("u_dd", 64).nv("u_js", 32).v("u_ydsj", 16).nv("u_pxdx", 32).nv("u_khfs", 32)
        .nv("u_pxfs", 32).nv("u_bz", 64).i("id2").nv("a_name", 32);

    table("jxc_ygpxjl")
        .v("u_sn", 8).v("u_pxsj", 16).nv("u_pxbx", 64).nv("u_khjg", 64).nv("u_cj", 16)
        .nv("u_pdr", 16).nv("u_bz", 64).i("id2").nv("a_name", 32);

    // ---- Finance ----

    table("jxc_ysyfk")
        .v("gl_djh", 16).v("k_rq", 32).v("k_fkfs", 32).n("k_yfje").n("k_sfje").n("k_qcje")
        .n("k_yhje").n("k_ljje").i("k_flag").v("k_type", 4).v("k_djlx", 4).nv("k_djtxt", 16)
        .v("gl_djh2", 16).nv("k_note", 200).v("u_sn", 8).nv("a_name", 32).v("k_ghskh", 8)
        .index("k_ghskh,k_type,k_rq").index("gl_djh")
        // A statement's period over every partner reads its month, not the whole ledger.
        .index("k_type,k_rq")
        // A reversal finds the payments registered against its document by it.
        .index("gl_djh2")
        .fillFactor(kLedgerFill);

    // The columns of jxc_ysyfk plus k_check, k_checker and k_chkrq, for entries that carry a check
    // of their own. It has neither the partner index nor the page room of the ledger, only the
    // index on the number.
    table("jxc_ysyfk_dj")
        .v("gl_djh", 16).v("k_rq", 32).v("k_fkfs", 32).n("k_yfje").n("k_sfje").n("k_qcje")
        .n("k_yhje").n("k_ljje").i("k_flag").v("k_type", 4).v("k_djlx", 4).nv("k_djtxt", 16)
        .v("gl_djh2", 16).nv("k_note", 200).b("k_check").nv("k_checker", 32).v("k_chkrq", 16)
        .v("u_sn", 8).nv("a_name", 32).v("k_ghskh", 8)
        .index("gl_djh");

    // One table holds both the check and the running fp_ljje that the payments split between
    // jxc_ysyfk_dj and jxc_ysyfk. The default supplier and the default customer both have the
    // number 100001, so fp_ghskh by itself does not name one partner; the index takes fp_type next
    // and then the date.
    table("jxc_fpdjb")
        .v("gl_djh", 16).v("fp_rq", 32).v("fp_no", 32).n("fp_yfje").n("fp_sfje").n("fp_kpje")
        .n("fp_qcje").n("fp_ljje").i("fp_flag").v("fp_type", 4).v("fp_djlx", 4)
        .nv("fp_djtxt", 16).nv("fp_note", 200).v("fp_ghskh", 8).b("fp_check")
        .nv("fp_checker", 32).v("fp_chkrq", 16).v("u_sn", 8).nv("a_name", 32)
        .index("fp_ghskh,fp_type,fp_rq").index("gl_djh")
        .fillFactor(kLedgerFill);

    // The three default rows share an empty gl_djh, which is one reason the index on it cannot be
    // unique. Their xj_kmmc values are the yh_name values of jxc_yhzh, so a renamed account needs
    // both tables changed. {today} becomes the day the row is written. The fill of 45 percent
    // leaves room for a second version of all rows on a page, since twice 45 is 90; at 80 the
    // second version would not fit.
    table("jxc_xjyh")
        .v("xj_rq", 16).v("gl_djh", 16).nv("xj_dlx", 32).n("xj_je").n("xj_ljje").v("xj_chk", 1)
        .nv("u_name", 32).nv("ghs_name", 128).v("ghs_sn", 8).nv("ck_name", 64).nv("xj_kmmc", 32)
        .nv("xj_note", 200).nv("a_name", 32)
        .index("xj_kmmc,xj_rq").index("gl_djh").fillFactor(kJournalFill)
        .rows("gl_djh,xj_rq,xj_dlx,u_name,ghs_sn,ghs_name,ck_name,xj_je,xj_kmmc,xj_note,a_name,xj_ljje,xj_chk", {
            {"", "{today}", "期初金额", "", "", "", "", 0, "现金", "现金期初数", "admin", 0, "1"},
            {"", "{today}", "期初金额", "", "", "", "", 0, "工行帐号", "工行期初数", "admin", 0, "1"},
            {"", "{today}", "期初金额", "", "", "", "", 0, "建行帐号", "建行期初数", "admin", 0, "1"},
        });

    // The yh_type texts end with a space, as in "工行合计 ", so a comparison has to include it or
    // trim. yh_name has no such space, and it is what xj_kmmc in the journal repeats.
    table("jxc_yhzh")
        .v("yh_sn", 8).v("yh_type", 32).nv("yh_name", 32).n("yh_zje").nv("yh_note", 200)
        .rows("yh_sn,yh_type,yh_name,yh_zje,yh_note", {
            {"100001", "现金 ", "现金", 0, ""},
            {"100002", "工行合计 ", "工行帐号", 0, ""},
            {"100003", "建行合计 ", "建行帐号", 0, ""},
        });

    // fy_chk and fy_flag are one-character texts. fy_lx holds the name of a row in jxc_fylx, at
    // the same width of 64, since that table has no code to refer to.
    table("jxc_yyfy")
        .v("fy_rq", 16).v("gl_djh", 16).nv("fy_lx", 64).n("fy_je").v("fy_flag", 1).v("u_sn", 8)
        .v("de_sn", 8).nv("fy_kmmc", 32).v("fy_chk", 1).nv("fy_note", 200).nv("a_name", 32)
        .nv("fy_sc", 16)
        .index("gl_djh");

    // fy_fx parts the kinds: 费用, 运费 and 包装费 have 0 and are spending by their notes, 收入 has 1. A
    // new kind needs the right fy_fx, as the name alone does not tell the direction.
    table("jxc_fylx")
        .nv("fy_lx", 64).i("fy_fx").nv("fy_note", 200)
        .rows("fy_lx,fy_fx,fy_note", {
            {"费用", 0, "费用支出"},
            {"运费", 0, "运费支出"},
            {"包装费", 0, "包装费支出"},
            {"收入", 1, "收入类型"},
        });

    // One row of two totals, written as zeros on creation so that a later update has a row to
    // change. An update on an empty table would touch nothing and raise no error.
    table("jxc_gdzc")
        .n("zc_qcje").n("zc_ljje")
        .rows("zc_qcje,zc_ljje", {
            {0, 0},
        });

    // The single entries have no number linking them to the totals row of jxc_gdzc; the amount
    // zc_je and the kind zc_lx are what a total could be worked out from.
    table("jxc_zcmx")
        .v("zc_rq", 16).n("zc_je").nv("zc_lx", 32).nv("zc_note", 200).nv("u_name", 32)
        .nv("a_name", 32);

    // ht_note is unbounded, while ht_path takes 128 characters, so a long path has to be cut or
    // refused before it is saved. The customers' table jxc_khhtgl has no gl_djh, note, attachment
    // or type.
    table("jxc_htgl")
        .v("gl_djh", 16).v("ht_sn", 8).v("ht_rq", 16).nv("ht_name", 64).v("ht_jm", 32)
        .t("ht_note").nv("ht_path", 128).v("ht_fujian", 32).nv("ht_fjname", 64).v("ht_type", 4)
        .v("u_sn", 8).v("ghs_sn", 8);

    // The customer's contracts with fewer columns than jxc_htgl. ht_sn is in both tables and
    // unique in neither, so a number alone does not say which table it belongs to.
    table("jxc_khhtgl")
        .v("ht_sn", 8).v("ht_rq", 16).nv("ht_name", 64).nv("ht_path", 128).v("ht_jm", 32)
        .v("u_sn", 8).v("kh_sn", 8);

    // No default row: the table is empty until settings are first saved, so a reader has to cope
    // with no row and the first save has to insert. ftp_port is a text and not a number.
    table("jxc_ftpcs")
        .v("ftp_ip", 32).v("ftp_user", 32).v("ftp_pwd", 32).v("ftp_port", 8).nv("ftp_folder", 32);

    // The codes are used as de_sn by jxc_user, jxc_yghmc and jxc_yyfy; the default user has 1001.
    // de_name is stored here alone, so a department can be renamed without touching other rows,
    // but its code cannot be changed so easily.
    table("jxc_dept")
        .v("de_sn", 8).nv("de_name", 64)
        .rows("de_sn,de_name", {
            {"1001", "采购部"},
            {"1002", "销售部"},
            {"1003", "质量部"},
            {"1004", "仓储部"},
            {"1005", "财务部"},
            {"1006", "经理室"},
        });

    // fk_sn is 8 wide here and 16 in jxc_fkmx, where it stands beside a document number, so the
    // same column name does not mean the two tables can be joined by it.
    table("jxc_fkfs")
        .v("fk_sn", 8).nv("fk_name", 32)
        .rows("fk_sn,fk_name", {
            {"100001", "现金"},
            {"100002", "银行转帐"},
        });

    // Ties an fk_sn to a gl_djh with the amount fk_je of that pair. With no unique index, the same
    // pair can be stored more than once, and a sum takes each row in.
    table("jxc_fkmx")
        .v("fk_sn", 16).v("gl_djh", 16).n("fk_je").b("fk_lx");

    // Has two amounts, kf_fkje and kf_je, and one gl_djh, so a payment that covers several
    // documents would take several rows.
    table("jxc_khfk")
        .v("kf_sn", 16).v("kf_fkrq", 16).v("kf_fkfs", 32).n("kf_fkje").nv("kf_note", 200)
        .v("gl_djh", 16).n("kf_je").v("kf_fdmc", 32).v("u_sn", 8).nv("a_name", 32).v("kh_sn", 8);

    // ---- Members, messages and till ----

    table("jxc_hyfl")
        .v("hl_sn", 8).nv("hl_name", 32).n("hl_zk").n("hl_jfxx").n("hl_jfsx")
        .rows("hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx", {
            {"100001", "普通会员", 1, 0, 0},
        });

    // The default member belongs to hl_sn 100001 in jxc_hyfl and hh_sn 100001 in jxc_hyyh, both of
    // which are default rows. hy_sn is unique but hy_bh is just indexed, so a search by hy_bh may
    // find more than one member. The default row leaves out hy_status and hy_chk, among others, so
    // it has no value of its own for them.
    table("jxc_hyxx")
        // hy_mm holds a salted password hash, hence 128 wide.
        .v("hy_sn", 8).v("hy_fsn", 8).v("hy_bh", 32).nv("hy_name", 32).v("hy_jm", 32)
        .b("hy_status").v("hl_sn", 8).v("hh_sn", 8).v("hy_mm", 128).n("hy_jf").n("hy_zhje")
        .n("hy_ye").n("hy_zje").v("hy_jrrq", 16).v("hy_dqrq", 16).b("hy_sj").b("hy_qx")
        .i("hy_cs").n("hy_syje").n("hy_xjsyje").nv("hy_note", 200).v("hy_fd", 32)
        .v("hy_fdzt", 32).v("hy_hyidkh", 32).i("hy_glnl").nv("hy_sex", 2).v("hy_sr", 16)
        .v("hy_tele", 32).v("hy_mobile", 16).v("hy_email", 64).nv("hy_zjlx", 64)
        .nv("hy_zjhm", 64).nv("hy_dwzy", 64).nv("hy_address", 64).nv("hy_qtxx", 64).b("hy_cg")
        .b("hy_chk")
        .unique("hy_sn").index("hy_bh")
        .rows("hy_sn,hy_bh,hy_name,hl_sn,hh_sn,hy_jf,hy_zhje,hy_ye,hy_zje,hy_sj,hy_qx,hy_cs,hy_syje,"
              "hy_xjsyje,hy_glnl,hy_cg,hy_jrrq", {
            {"100001", "0000", "无卡客户", "100001", "100001", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "2010-01-01"},
        });

    // The default hh_yh1 of 1 is the factor in its note 实际款=所付存款*1: a deposit of 100 counts as
    // 100, so the row changes nothing. hh_zl and hh_zlname store the kind twice, as a number and
    // as text.
    table("jxc_hyyh")
        .v("hh_sn", 8).nv("hh_name", 32).i("hh_zl").n("hh_yh1").n("hh_yh2").n("hh_yh3")
        .nv("hh_zlname", 32).nv("hh_note", 200)
        .rows("hh_sn,hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_zlname,hh_note", {
            {"100001", "不优惠", 0, 1, 0, 0, "存款优惠", "实际款=所付存款*1"},
        });

    // xf_rq is 32 wide, enough for a day with its time. Its two indexes serve a member's history
    // and a period over all members separately; neither contains the other's column.
    table("jxc_hyxf")
        .v("hy_sn", 8).v("xf_rq", 32).n("xf_je").n("xf_yhje").n("xf_xj").n("xf_czk")
        .n("xf_xyk").n("xf_djq").nv("xf_note", 200).v("xf_zt", 32).v("xf_fdzt", 32)
        .v("xf_fd", 32).v("xf_id", 32).nv("a_name", 32)
        .index("hy_sn").index("xf_rq");

    // xf_je is a column of jxc_hyxf too, while the date here is hy_rq and the clerk a_admin, not
    // the usual a_name.
    table("jxc_czxf")
        .v("hy_sn", 8).n("xf_je").v("hy_rq", 16).nv("a_admin", 32).nv("hy_bz", 64);

    // A settings table of one row. The seventeen values are matched by position to the list above
    // them: the first, jf_jfgz, is 1, the seventh and eighth are the dates jf_dbrq1 and jf_dbrq2
    // as empty text, and the others are 0. A name added to the list needs its value at the same
    // place, or rowValues throws.
    table("jxc_jfsz")
        .i("jf_jfgz").n("jf_mfje").b("jf_djjf").i("jf_jsrjf").i("jf_jsrjl").i("jf_dbjf")
        .v("jf_dbrq1", 32).v("jf_dbrq2", 32).i("jf_srjflx").i("jf_srjfbs").i("jf_srjfts")
        .b("jf_yelj").b("jf_hysk").b("jf_qchy").b("jf_xgxf").b("jf_ick").i("jf_icktype")
        .rows("jf_jfgz,jf_mfje,jf_djjf,jf_jsrjf,jf_jsrjl,jf_dbjf,jf_dbrq1,jf_dbrq2,jf_srjflx,jf_srjfbs,"
              "jf_srjfts,jf_yelj,jf_hysk,jf_qchy,jf_xgxf,jf_ick,jf_icktype", {
            {1, 0, 0, 0, 0, 0, "", "", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        });

    // Entries are tied to a member by hy_sn with no index, so one member's rows are found by a
    // scan.
    table("jxc_jfdh")
        .v("hy_sn", 8).n("jf_xfjf").v("jf_rq", 16).nv("a_name", 32).nv("jf_note", 200);

    // One row for a goods and a member class, hl_sn being the code from jxc_hyfl. Nothing prevents
    // a second row for the same pair, so the writer must replace the old one.
    table("jxc_dxdz")
        .v("g_sn", 32).v("hl_sn", 8).n("hl_dxzk");

    // Its last three columns run parallel to hl_zk, hl_jfxx and hl_jfsx of jxc_hyfl. hj_sn is also
    // the key of jxc_hjxx, an unrelated table of the same prefix.
    table("jxc_hyjbxx")
        .v("hj_sn", 8).v("hj_jbid", 16).nv("hj_jbmc", 32).n("hj_zkl").n("hj_jfxx").n("hj_jfsx");

    // Besides the amounts of the sale it keeps hy_jfye and hy_zhje, names for the member's figures
    // in the document itself, so a later change in jxc_hyxx does not alter an old document.
    table("jxc_hyxsd")
        .v("gl_djh", 16).v("hy_sn", 8).v("hy_xsrq", 16).n("hy_je").nv("a_name", 32).v("u_sn", 8)
        .nv("hy_note", 200).i("hy_zffs").n("hy_xj").n("hy_czk").n("hy_yhk").n("hy_djq")
        .n("hy_zfje").n("hy_bcjf").n("hy_jfye").n("hy_zhje").n("hy_zjf")
        .unique("gl_djh");

    // Holds t_ph, t_mjph and t_yxq but no t_scrq, which most line tables have; a general statement
    // over the four batch fields fails here.
    table("jxc_hyxssp")
        .v("gl_djh", 16).v("g_sn", 32).n("hy_dj").n("hy_sl").n("hy_zje").nv("a_name", 32)
        .n("hy_dzl").n("hy_zhje").v("t_ph", 64).v("t_mjph", 64).v("t_yxq", 16)
        .index("gl_djh");

    // The index on zp_sn is plain, so uniqueness of the code is left to the code that adds a row.
    // zp_sl and zp_jf are numeric and can hold fractions.
    table("jxc_zpxx")
        .v("zp_sn", 8).nv("zp_name", 32).v("zp_jm", 32).n("zp_sl").n("zp_jf")
        .index("zp_sn");

    // Additions refer to jxc_zpxx by zp_sn and have no document number, so a row can be told from
    // another of the same day by its id alone.
    table("jxc_zpjh")
        .v("zp_sn", 8).v("zp_jhrq", 16).n("zp_sl").nv("zp_note", 200).nv("a_name", 32);

    // gl_xsdjh names a second document beside the unique gl_djh and has no index. The total zp_sl
    // repeats what the lines in jxc_zszp hold one by one.
    table("jxc_zsd")
        .v("gl_djh", 16).v("gl_xsdjh", 16).v("zp_zsrq", 16).n("zp_sl").n("zp_zl")
        .nv("zp_note", 200).nv("a_name", 32)
        .unique("gl_djh");

    table("jxc_zszp")
        .v("gl_djh", 16).v("zp_sn", 8).n("zp_sl").nv("a_name", 32)
        .i("pos_mark")  // the till session that typed the unposted line (tilllines.h)
        .i("a_station")
        .index("gl_djh");

    // The line table is jxc_dhzp. dh_sl and dh_jf exist on the header and on each line, so sums
    // over a join have to qualify them, and the header's figures would be counted once per line.
    table("jxc_dhd")
        .v("gl_djh", 16).v("hy_sn", 8).v("dh_dhrq", 16).n("dh_sl").n("dh_jf").nv("dh_note", 200)
        .nv("a_name", 32).v("ck_sn", 8)
        .unique("gl_djh");

    // Lines name goods by g_sn, not a zp_sn as in jxc_zszp, though the table names look alike. The
    // document's warehouse is ck_sn on jxc_dhd.
    table("jxc_dhzp")
        .v("gl_djh", 16).v("g_sn", 32).n("dh_zpjf").n("dh_sl").n("dh_jf").nv("a_name", 32)
        .i("pos_mark")  // the till session or window that typed the unposted line (tilllines.h)
        .i("a_station")
        .index("gl_djh");

    // Starts without a row, like jxc_ftpcs, so a reader must allow for missing settings. The two
    // templates are 250 wide, while a filled one is kept in jxc_smshy at up to 500.
    table("jxc_smscs")
        .v("sms_sign", 32).v("sms_user", 32).v("sms_pwd", 32).nv("sms_cznote", 250)
        .nv("sms_xfnote", 250).v("sms_url", 128);

    // gl_djh has no unique index here although it is the batch's header; in jxc_smshy it is
    // indexed, as many recipients share a batch.
    table("jxc_sms")
        .v("gl_djh", 16).v("sms_rq", 16).nv("sms_note", 250).nv("a_name", 32);

    table("jxc_smshy")
        // A filled template with its signature outgrows the 200 characters typed.
        .v("gl_djh", 16).v("hy_sn", 8).v("hy_mobile", 16).v("sms_rq", 32).nv("sms_note", 500)
        .nv("a_name", 32)
        // The station whose open batch an unsent row is, as in the baskets (0: from before).
        .i("a_station")
        .index("gl_djh");

    // The texts are filled when the row is written and have to fit 64 characters with the brand in
    // them. The longest surrounding text is that of pp_jz2, 8 characters with its space, which
    // leaves 56 for the brand. pp_khs and pp_fs are texts, so their defaults are written "2" and
    // "1". pp_printer is not named in the row.
    table("jxc_posprint")
        .b("pp_zjdy").b("pp_dkqx").b("pp_zdqz").i("pp_dyfs").i("pp_dyj").nv("pp_bt1", 64)
        .nv("pp_bt2", 64).nv("pp_jz1", 64).nv("pp_jz2", 64).v("pp_khs", 2).v("pp_fs", 4)
        .b("pp_xfjf").b("pp_fkfs").b("pp_jedx").b("pp_bzxx").nv("pp_printer", 128)
        .rows("pp_zjdy,pp_dkqx,pp_zdqz,pp_dyfs,pp_dyj,pp_bt1,pp_bt2,pp_jz1,pp_jz2,pp_khs,pp_fs,pp_xfjf,"
              "pp_fkfs,pp_jedx,pp_bzxx", {
            {0, 0, 0, 0, 0, "{brand}旗舰店", "欢迎惠顾", "欢迎使用{brand}进销存", "管理软件 {brand}是专家", "2",
             "1", 0, 0, 0, 1},
        });

    // pos_xsrq is 32 wide where ls_xsrq of a sale is 16, so it can hold a time as well as a day.
    // If it does, a day is to be searched as a range, which its index serves, and not by equality
    // with the bare day.
    table("jxc_posxsd")
        .v("gl_djh", 16).v("hy_sn", 8).v("pos_xsrq", 32).v("kh_sn", 8).v("ck_sn", 8)
        .n("pos_yfje").n("pos_sfje").n("pos_mlje").nv("a_name", 32).v("u_sn", 8)
        .nv("pos_note", 200).i("pos_zffs").n("pos_xj").n("pos_czk").n("pos_yhk").n("pos_djq")
        .n("pos_yhje").n("pos_yhzkje").v("pos_rjid", 50).n("pos_bcjf").n("pos_jfye")
        .n("pos_zlje").n("pos_zjf")
        // What the member bookkeeping booked for the ticket, so a reversal takes back only that.
        .i("pos_hyjz")
        // The station whose till wrote it (stationMark; 0 or none: written before, counted for
        // the login): a shift's handover sums its own till's tickets.
        .i("pos_station")
        // 1 once the back office took the document back (tillTicketStands): the row stays what the
        // counter took.
        .i("pos_qxsh")
        // A cashier's day among a year of tickets.
        .unique("gl_djh").index("pos_xsrq");

    // Two indexes begin with gl_djh. The covering one is given without a key for PostgreSQL, so
    // that engine has just the plain index. Dropping the plain one as a seeming duplicate would
    // leave PostgreSQL without any on this table.
    table("jxc_posxssp")
        .v("gl_djh", 16).v("g_sn", 32).n("pos_dj").n("pos_sl").n("pos_zje").nv("a_name", 32)
        .n("pos_dzl").n("pos_cbj").n("pos_zcb").n("pos_lsj").n("pos_zsl").nv("dw_name", 64)
        .v("g_sptm", 64).n("g_zhxs").n("pos_zhje").nv("t_cfsm", 32).nv("pos_xm", 32)
        .v("pos_cardno", 32).v("t_scrq", 16).v("t_ph", 64).v("t_mjph", 64).v("t_yxq", 16)
        // The number's own index serves both engines (PostgreSQL builds no carrying index);
        // carrying quantity and amount lets SQLite read a period's totals from the index alone.
        .index("gl_djh")
        .covering("gl_djh,g_sn", "pos_sl,pos_zje");

    // The columns of jxc_posxsd without pos_hyjz, pos_station and pos_qxsh, and without the index
    // on pos_xsrq. A report that sums both tables by station has no station to go by here.
    table("jxc_posthd")
        .v("gl_djh", 16).v("hy_sn", 8).v("pos_xsrq", 32).v("kh_sn", 8).v("ck_sn", 8)
        .n("pos_yfje").n("pos_sfje").n("pos_mlje").nv("a_name", 32).v("u_sn", 8)
        .nv("pos_note", 200).i("pos_zffs").n("pos_xj").n("pos_czk").n("pos_yhk").n("pos_djq")
        .n("pos_yhje").n("pos_yhzkje").v("pos_rjid", 50).n("pos_bcjf").n("pos_jfye")
        .n("pos_zlje").n("pos_zjf")
        .unique("gl_djh");

    // Adds pos_xssl to the quantities of jxc_posxssp and lacks t_cfsm, pos_xm and pos_cardno. It
    // has just the one index on the number.
    table("jxc_posthsp")
        .v("gl_djh", 16).v("g_sn", 32).n("pos_dj").n("pos_xssl").n("pos_sl").n("pos_zje")
        .nv("a_name", 32).n("pos_dzl").n("pos_cbj").n("pos_zcb").n("pos_lsj").n("pos_zsl")
        .nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").n("pos_zhje").v("t_scrq", 16)
        .v("t_ph", 64).v("t_mjph", 64).v("t_yxq", 16)
        .index("gl_djh");

    table("jxc_postable")
        .v("posnumber", 16).nv("posname", 32).v("posunique", 32);

    // In virtual-key numbers F1 is 112, so 113 for 选择会员 is F2 and 118 for 修改折扣 is F7; 46 is Delete
    // and 34 is Page Down. gn_jz is not unique, so the database accepts the same key for two
    // functions and the program has to prevent it.
    table("jxc_gnb")
        .nv("gn_name", 32).i("gn_jz")
        // Key codes are the virtual-key numbers the till's key map stores.
        .rows("gn_name,gn_jz", {
            {"付款结账", 187},
            {"修改折扣", 118},
            {"修改数量", 115},
            {"删除当前", 46},
            {"删除全部", 34},
            {"选择会员", 113},
            {"打开钱箱", 117},
            {"挂单", 119},
            {"解挂", 120},
            {"锁定屏幕", 121},
            {"浏览图片", 122},
        });

    // The size is a text column, so it is stored as "14" and has to be converted before use as a
    // number. The inner braces make a row of one value, as every entry of rows is a list.
    table("jxc_posfont")
        .v("font_size", 32)
        .rows("font_size", {
            {"14"},
        });

    table("jxc_poskx")
        .v("pos_com", 8);

    // Its lines are in jxc_rjsp. Both tables have rj_sl and rj_je, the header once for the
    // document and the line per goods, so a join must not sum the header's.
    table("jxc_rjd")
        .v("gl_djh", 16).v("rj_rq", 16).n("rj_sl").n("rj_je").nv("a_name", 32)
        .unique("gl_djh");

    // Each line has a sale day rj_xsrq of its own, which may differ from rj_rq on the header.
    table("jxc_rjsp")
        // 32 wide like every goods code (see jxc_tkc).
        .v("gl_djh", 16).v("rj_xsrq", 16).v("g_sn", 32).n("rj_sl").n("rj_je").nv("a_name", 32)
        .index("gl_djh");

    // The index on a_name and id reads one cashier's entries after a given id directly, already in
    // writing order. Three station columns have different uses: crk_station says where the entry
    // was written, crk_till which drawer a back-office entry names, and crk_shift which handover
    // has counted it. In crk_shift 0 or no value both mean not yet counted, so a test for open
    // entries has to cover the two.
    table("jxc_crk")
        .v("gl_djh", 16).v("crk_rq", 16).v("crk_flag", 1).n("crk_je").nv("crk_note", 200)
        .nv("a_name", 32).nv("a_name2", 32)
        // The station whose till wrote it, as jxc_posxsd.pos_station; the back office's entries 0.
        .i("crk_station")
        // The till a back-office entry names: the station whose drawer it counts in (0: none named).
        .i("crk_till")
        // The shift whose printed 交班小票 counted it in its drawer (0 or none: no slip yet).
        .i("crk_shift")
        // The till numbers its entries while the back office adds some: a number is stored once.
        // A handover reads the cashier's entries since the shift before.
        .unique("gl_djh").index("a_name,id");

    // The tills' shifts: a cashier's at a station from its start to its handover, bounded by the cash
    // entries written before it began and before it ended (0 while it is open), as entries carry
    // their day only. A back-office entry naming no till counts in the drawer of the one shift of the
    // cashier open when it was written (posEntryDrawer).
    table("jxc_posshift")
        .i("sh_station").nv("a_name", 32).v("sh_start", 20).i("sh_first").i("sh_last").i("sh_handed")
        // The last ticket written before it began: its tickets are the later ones of its station.
        .i("sh_tfirst")
        // Years of a cashier's shifts: those open when an entry was written, the one before a shift;
        // a station's newest, which a till started again goes on with.
        .index("a_name,sh_first").index("sh_station,id");

    // tj_nr holds at most 255 characters, more than the 200 that most notes have. Several rows per
    // goods are possible.
    table("jxc_sptjb")
        // 32 wide like every goods code (see jxc_tkc).
        .v("g_sn", 32).v("tj_rq", 16).v("tj_nr", 255).nv("a_name", 32);

    // ---- Administration and settings ----

    table("jxc_skin")
        .v("skin_name", 64).nv("a_name", 32)
        .rows("skin_name,a_name", {
            {"iMaginary", "admin"},
        });

    // The default admin has r_sn 100001, the one default row of jxc_role, and its a_sn is the
    // number in the ck_asn lists of the default warehouses. The name admin is repeated as text in
    // jxc_skin and in the opening rows of jxc_xjyh. a_sn and a_name have no unique index here.
    table("jxc_admin")
        // a_pwd holds a salted password hash, hence 128 wide.
        .v("a_sn", 8).nv("a_name", 32).v("r_sn", 8).n("a_zreoje").v("a_pwd", 128).v("a_fdmc", 64)
        .rows("a_sn,a_name,r_sn,a_pwd,a_zreoje", {
            {"100001", "admin", "100001", "", 0},
        });

    // The eight columns from cggl to qtcz are rights strings with one character per function.
    // kAllowAll fills 32 of their 64 characters, so a function placed beyond the thirty-second
    // would not be allowed to this role until that constant grows.
    table("jxc_role")
        .v("r_sn", 8).nv("r_name", 32).v("cggl", 64).v("xsgl", 64).v("kcgl", 64).v("wlzk", 64)
        .v("tjgl", 64).v("rcgl", 64).v("gspgl", 64).v("qtcz", 64)
        .rows("r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,qtcz", {
            {"100001", "系统管理员", kAllowAll, kAllowAll, kAllowAll, kAllowAll, kAllowAll, kAllowAll,
             kAllowAll, kAllowAll},
        });

    // The filled company name has to fit c_name, which is 32 wide, as rowValues does not measure
    // texts. Columns such as c_address are not named in the row.
    table("jxc_company")
        .v("c_sn", 8).nv("c_name", 32).nv("c_jc", 32).v("c_tele", 32).nv("c_address", 128)
        .nv("c_fr", 32).nv("c_yyzzh", 32).nv("c_swdjh", 32).nv("c_khh", 32).nv("c_yhzh", 32)
        .nv("c_xkzh", 32).nv("c_zslx", 32).nv("c_zsbh", 32).nv("c_jyfw", 200)
        .rows("c_sn,c_name,c_jc,c_tele", {
            {"100001", "{company}", "{companyShort}", "{tel}"},
        });

    // One row holds all settings, and the record names every column once, grouped by value: first
    // those at 0, then at 1, at 2 and with an empty text. A setting added as a column also has to
    // join one of these groups, or the row is written without it. cs_tax is numeric and gets 0.0
    // from the same shared 0 that whole-number and yes/no columns store as 0.
    table("jxc_xtcs")
        .i("cs_cgdj").i("cs_xsdj").b("cs_xgdj").b("cs_kc").b("cs_ysdh").b("cs_spbh").b("cs_ct")
        .b("cs_xt").i("cs_cgyh").i("cs_xsyh").b("cs_shdj").b("cs_shtc").b("cs_xjyh")
        .i("cs_cbjs").i("cs_xsws").v("cs_ts", 64).b("cs_posdj").b("cs_tjcyjf").i("cs_posfkws")
        .b("cs_posblur").b("cs_poshooktoday").b("cs_barcode").b("cs_barunique").b("cs_zerocost")
        .b("cs_possk").i("cs_xsjgts").i("cs_djsh").b("cs_employ").i("cs_employts")
        .v("cs_employdate", 20).b("cs_kp").b("cs_hs").n("cs_tax").b("cs_sms").b("cs_sprk")
        .b("cs_spck").b("cs_lsj").b("cs_scjh").b("cs_scrk").b("cs_spcz").i("cs_dbdj")
        .b("cs_jhzk").b("cs_kddy").b("cs_fzdw").i("cs_cgje").i("cs_xsje").b("cs_activate")
        .i("cs_activatets").b("cs_djzddy").i("cs_djzddysl").b("cs_tmzdsc").i("cs_tmscff")
        .b("cs_posrq")
        .record({
            {"cs_cgdj,cs_xsdj,cs_cgyh,cs_xsyh,cs_shdj,cs_shtc,cs_xjyh,cs_posdj,cs_tjcyjf,cs_barcode,"
             "cs_barunique,cs_zerocost,cs_possk,cs_djsh,cs_employts,cs_dbdj,cs_kp,cs_hs,cs_tax,cs_sms,"
             "cs_sprk,cs_spck,cs_lsj,cs_scjh,cs_scrk,cs_spcz,cs_jhzk,cs_kddy,cs_fzdw,cs_cgje,cs_xsje,"
             "cs_djzddy,cs_djzddysl,cs_tmzdsc,cs_tmscff,cs_posrq", 0},
            {"cs_xgdj,cs_kc,cs_ysdh,cs_spbh,cs_ct,cs_xt,cs_posblur,cs_poshooktoday,cs_xsjgts,cs_employ,"
             "cs_activate,cs_activatets", 1},
            {"cs_cbjs,cs_xsws,cs_posfkws", 2},
            {"cs_ts,cs_employdate", ""},
        });

    // The row's list ends with pos_kxjk although that column is created third, so the last 0
    // belongs to it. pos_lastmark is left out: a mark drawn from a new database starts from a
    // column without a value. pos_jzqz and pos_jsqz are texts, hence "24" and "25".
    table("jxc_poscs")
        .i("pos_qxjk").i("pos_jkzl").i("pos_kxjk").b("pos_dkqx").i("pos_tmlx").v("pos_jzqz", 4)
        .v("pos_jsqz", 4).i("pos_jews").i("pos_djws").i("pos_zlws")
        .i("pos_lastmark")  // the last session mark drawn (drawTillMark), never saved with the settings
        .rows("pos_qxjk,pos_jkzl,pos_dkqx,pos_tmlx,pos_jzqz,pos_jsqz,pos_jews,pos_djws,pos_zlws,"
              "pos_kxjk", {
            {0, 0, 1, 0, "24", "25", 2, 2, 2, 0},
        });

    // The station marks running programs hold (core/db/stationhold.h): one row a program, gone
    // when it ends; a row its program no longer refreshes is passed over. Each refresh stamps it
    // and counts a beat.
    table("jxc_station")
        .i("st_mark").v("st_program", 16).v("st_token", 40).v("st_machine", 64).v("st_boot", 64)
        .nv("st_host", 128).i("st_pid").n("st_seen").i("st_beats")
        .unique("st_mark,st_program");

    // Without a default row, so the settings are missing until they are first saved.
    table("jxc_backup")
        .b("back_auto").i("back_sj").i("back_days").nv("back_path", 200).b("back_exit");

    // log_time is text and its index is in text order, so a period reads correctly as long as the
    // times are written largest unit first and padded with zeros.
    table("jxc_log")
        .v("log_time", 32).nv("a_name", 32).nv("log_note", 200)
        .index("log_time");

    table("jxc_djbz")
        .v("dj_sn", 8).nv("dj_name", 32).i("dj_pl");

    table("jxc_bqjl")
        .t("bq_txt").v("bq_flag", 8);

    // Times, kinds and marks are short texts beside the whole numbers tx_fs and tx_lb, so tx_flag
    // and tx_zt compare as characters. There is no index.
    table("jxc_tx")
        .v("tx_dx", 32).i("tx_fs").v("tx_fstxt", 16).v("tx_sj", 64).nv("tx_note", 200)
        .v("tx_tjsj", 16).nv("a_name", 32).i("tx_lb").v("tx_flag", 1).v("tx_ts", 4)
        .v("tx_zt", 1).v("g_sn", 32);

    // One row of two switches kept as one-character texts, "1" and "0"; they are not yes/no
    // columns, so rowValues leaves them as text.
    table("jxc_txdisp")
        .v("t_mryt", 1).v("t_sjtx", 1)
        .rows("t_mryt,t_sjtx", {
            {"1", "0"},
        });

    // mr_ts is 200 wide, and PostgreSQL refuses a longer text where SQLite would take it, so a new
    // tip has to be measured against that. Quotation marks inside a tip are escaped for C++ and
    // stored plainly. All rows start with mr_state "0".
    table("jxc_mryt")
        .nv("mr_ts", 200).v("mr_state", 1).v("mr_rq", 16)
        .rows("mr_ts,mr_state,mr_rq", {
            {"同一个操作员不可以同时在不同的机器上登录，因为系统要记录正在操作的操作员。保存单据时会保存呢操作员的信息，如果同时登录可能会造成单据信息的重复。", "0", "2011-1-1"},
            {"商品的自动编号规则：例如商品编号28000010，其中28是该商品的类别号，000010是该类商品的序号，由000001开始向后排。", "0", "2011-1-1"},
            {"把某个常用的仓库、供货商、客户设置为默认的，可以提高工作效率。如：打开商品销售窗口，客户名称显示的将是默认客户，仓库显示的也将是默认仓库。", "0", "2011-1-1"},
            {"普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，统称为普通供货商。", "0", "2011-1-1"},
            {"普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通客户。", "0", "2011-1-1"},
            {"经办人和业务员指的是同一类型的员工，都是在员工设置中增加，如果增加了一个员工，在开单窗口的经办人后将会列出该员工。", "0", "2011-1-1"},
            {"在程序正式使用前要进行期初建帐，首先确定程序没有进行过采购或销售等业务。在“系统设置”中点击“系统维护”按钮，在出现的窗口中选择期初建帐功能。", "0", "2011-1-1"},
            {"在系统设置中点击“系统维护”按钮，在打开的窗口中点击“修改密码”即可修改当前操作员的密码。", "0", "2011-1-1"},
            {"系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以最小单位为准。", "0", "2011-1-1"},
            {"供货商或客户的期初应付或期初应收金额，可以在往来帐款模块的应付登记和应收登记中输入。", "0", "2011-1-1"},
            {"系统对商品成本价，采用加权平均算法! ", "0", "2011-1-1"},
            {"各功能中的制单和审核的操作权限是分离的，有审核权限的用户才可以审核单据!", "0", "2011-1-1"},
            {"在往来帐款中逐笔记录与供货商或客户之间的往来帐款，可以直观的看出供货商与客户的应付应收款发生情况! ", "0", "2011-1-1"},
            {"在\"进销存统计\"功能中，可以查询不同商品的在不同的仓库的发生变化的明细信息，可以准确看出该商品在各个仓库的变化及库存情况! ", "0", "2011-1-1"},
            {"单据在未审核状态可以删除，审核过的单据不能删除。单据只有在审核通过之后才会使库存、往来帐款等信息发生变化。已审核的单据可以取消审核!", "0", "2011-1-1"},
            {"系统中的商品进价可以屏蔽，使有些用户不能看到进价，确保某些信息的保密与安全。 ", "0", "2011-1-1"},
        });

    table("jxc_nj")
        .v("nj_jsrq", 16).v("nj_year", 4).nv("nj_xm", 32).i("nj_ds").n("nj_sl").n("nj_je");

    table("jxc_tm")
        .v("g_sn", 32).n("tm_sl");

    table("jxc_txm")
        .v("tm_code", 64);

    // The values match the column list by position, so among the bare numbers 14 is tm_codetype.
    // Defaults fit together: tm_codetop 50 plus tm_codeheight 50 gives 100, the tm_foottop, so the
    // foot begins where the code ends. Both {brand} texts are filled when the row is written.
    table("jxc_tmdy")
        .i("tm_width").i("tm_height").i("tm_num").i("tm_padding").b("tm_titledisp")
        .v("tm_title", 64).i("tm_titleleft").i("tm_titletop").i("tm_titlepadding")
        .i("tm_titlealign").v("tm_code", 64).i("tm_codeleft").i("tm_codetop").i("tm_codeheight")
        .i("tm_codetype").b("tm_codedisp").b("tm_footdisp").v("tm_foot", 64).i("tm_footleft")
        .i("tm_foottop").i("tm_footpadding").i("tm_footalign")
        .rows("tm_width,tm_height,tm_num,tm_padding,tm_titledisp,tm_title,tm_titleleft,tm_titletop,"
              "tm_titlepadding,tm_titlealign,tm_code,tm_codeleft,tm_codetop,tm_codeheight,tm_codetype,"
              "tm_codedisp,tm_footdisp,tm_foot,tm_footleft,tm_foottop,tm_footpadding,tm_footalign", {
            {100, 30, 1, 150, 1, "{brand}软件标题", 2, 2, 2, 0, "1234567890", 2, 50, 50, 14, 1, 1,
             "{brand}软件脚注", 2, 100, 2, 0},
        });

    // The code kg_sn is what jxc_kdd stores, so a name can be corrected here without touching the
    // slips, while a code in use has to stay.
    table("jxc_kdgs")
        .v("kg_sn", 8).nv("kg_name", 64)
        .rows("kg_sn,kg_name", {
            {"1001", "EMS"},
            {"1002", "顺丰快递"},
            {"1003", "汇通快运"},
            {"1004", "申通快递"},
            {"1005", "天天快递"},
            {"1006", "星晨急便"},
            {"1007", "圆通速递"},
            {"1008", "韵达快运"},
            {"1009", "宅急送"},
            {"1010", "中铁快运"},
            {"1011", "中通速递"},
        });

    // The address fields come twice, the second set ending in 2, and a statement that mixes the
    // sets would still be valid SQL. kd_dh is neither unique nor indexed, and gl_djh links a slip
    // to a document without an index.
    table("jxc_kdd")
        .v("kd_dh", 32).v("kg_sn", 8).v("kd_rq", 32).n("kd_zl").n("kd_je").nv("kd_jjr", 32)
        .nv("kd_src", 32).nv("kd_dwmc", 64).nv("kd_address", 200).v("kd_tele", 32)
        .v("kd_mobile", 32).v("kd_zip", 8).nv("kd_sjr", 32).nv("kd_dest", 32).nv("kd_dwmc2", 64)
        .nv("kd_address2", 200).v("kd_tele2", 32).v("kd_mobile2", 32).v("kd_zip2", 8)
        .nv("kd_note", 200).v("gl_djh", 16).nv("a_name", 32);

    // The default row 1001 is the fd_sn of the default user in jxc_user. jxc_lsfdxx has a similar
    // list with fd_lxr for fd_fzr and no default row.
    table("jxc_fd")
        .v("fd_sn", 8).nv("fd_name", 64).v("fd_fzr", 32).v("fd_tele", 32).nv("fd_address", 64)
        .i("fd_spsrc")
        .rows("fd_sn,fd_name,fd_fzr,fd_tele,fd_address,fd_spsrc", {
            {"1001", "总店", "", "", "", 0},
        });

    table("jxc_lsfdxx")
        .v("fd_sn", 8).v("fd_name", 64).v("fd_lxr", 32).v("fd_tele", 32).v("fd_address", 128)
        .nv("fd_note", 200);

    // jb_curruser and jb_nextuser hold names, not numbers, so they do not follow a renamed login.
    // The shifts themselves are in jxc_posshift, with which this table shares no column.
    table("jxc_jbgl")
        .v("jb_time", 16).nv("jb_curruser", 32).nv("jb_nextuser", 32).n("jb_jjzje")
        .n("jb_bbskzje").n("jb_sjyyk").n("jb_xfyyk").nv("jb_note", 200);

    // ---- Staging and work tables ----

    table("jxc_tempspxf")
        .v("g_sn", 32).n("ts_dj").n("ts_cbj").n("ts_zcb").n("ts_sl").n("ts_je").n("ts_tax")
        .n("ts_taxdj").n("ts_taxje").n("ts_lsj").n("ts_zje").nv("a_name", 32).n("ts_dzl")
        .nv("ts_note", 200).nv("t_zp", 16).v("t_cfsm", 64).v("ghs_sn", 8).v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16)
        // The station whose basket or work row the row is (basketrows.h).
        .i("a_station")
        .index("a_name");

    // Holds every column of jxc_tempspxf, with more for unit, serial numbers, member and free
    // text. t_cfsm is 32 wide here and 64 there, so a text copied across has to fit the smaller.
    // The index is on a_name alone; a_station is then checked among that login's rows, which are
    // few.
    table("jxc_tempspxf2")
        .v("g_sn", 32).n("ts_dj").n("ts_cbj").n("ts_zcb").n("ts_sl").n("ts_je").n("ts_tax")
        .n("ts_taxdj").n("ts_taxje").n("ts_lsj").n("ts_zje").nv("a_name", 32).n("ts_dzl")
        .n("ts_zhdj").nv("ts_note", 200).nv("t_zp", 16).n("ts_zsl").nv("dw_name", 64)
        .v("g_sptm", 64).v("ghs_sn", 8).nv("t_cfsm", 32).v("ts_xm", 32).v("ts_cardno", 32)
        .v("t_ph", 64).v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16).v("t_txt1", 32)
        .v("t_txt2", 32).v("t_txt3", 32).v("t_txt4", 32).v("t_txt5", 32).v("gl_djh2", 16)
        .v("hy_sn", 8).t("g_xlh")
        // The station whose basket the row is (basketrows.h).
        .i("a_station")
        .index("a_name");

    // A work row is told by a_name and a_station together, since one login may be at work on two
    // stations. Clearing by a_name alone would take the other station's rows as well.
    table("jxc_goodstmp")
        .v("g_sn", 32).v("g_sptm", 64).nv("a_name", 32)
        .i("a_station");

    // The columns of jxc_goodsdw with the two owner columns added, so rows can be copied over once
    // the goods is saved. The copy must leave a_name and a_station behind.
    table("jxc_goodsdwtmp")
        .v("g_sn", 32).nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").n("g_jj").n("g_sj")
        .n("g_sj1").n("g_sj2").n("g_sj3").n("g_sj4").n("g_sj5").n("g_lsj").n("g_scjj")
        .n("g_cbj").n("g_pjjj").nv("a_name", 32)
        .i("a_station");

    table("jxc_cfsptmp")
        .v("g_sn", 32).nv("g_name", 64).n("tmp_cksl").n("tmp_ckje").n("tmp_rksl").n("tmp_rkje")
        .n("tmp_currkc").n("tmp_kc").nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        .i("a_station");

    // The columns of jxc_bhgyp without a_station: rows here are told apart by a_name alone, so one
    // login has a single set of them.
    table("jxc_bhgyptmp")
        .v("gl_djh", 16).n("t_dj").n("t_sl").n("t_je").n("t_tax").n("t_taxdj").n("t_taxje")
        .n("t_zje").n("t_zsl").n("t_dzl").nv("t_zlbz", 64).nv("t_ccjy", 32).v("t_bgsh", 32)
        .n("t_sl2").v("t_jhrq", 16).v("t_ysrq", 16).v("gl_djh2", 16).nv("dw_name", 64)
        .v("g_sptm", 64).v("g_sn", 32).n("g_zhxs").nv("a_name", 32).v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16);

    // Part of the header jxc_bhgd: number, date, partner, both warehouses, totals and check,
    // without the opinions.
    table("jxc_bhgdtmp")
        .v("gl_djh", 16).v("t_rq", 16).v("ghs_sn", 8).v("ck_out", 8).v("ck_in", 8).n("t_zsl")
        .n("t_yfje").nv("a_name", 32).v("gl_djh2", 16).i("t_status").nv("t_checker", 32)
        .v("t_chkrq", 16);

    // Three pairs of quantity and amount, for hz_kc, hz_rksl and hz_cksl, and a fourth beginning
    // with hz_gl. Rows belong to one login at one station.
    table("jxc_jxchz")
        .v("g_sn", 32).n("hz_kc").n("hz_kczje").n("hz_rksl").n("hz_rkzje").n("hz_cksl")
        .n("hz_ckzje").n("hz_glkc").n("hz_glkczje").nv("a_name", 32)
        .i("a_station");

    // Holds six quantities side by side for a day and a goods. It has a_name but no station, as do
    // the tables from here on that name an owner.
    table("jxc_tempspbd")
        .v("t_rq", 16).v("g_sn", 32).nv("g_name", 64).n("t_cg").n("t_ct").n("t_cj").n("t_xs")
        .n("t_xt").n("t_xj").nv("a_name", 32);

    table("jxc_tempyyfx")
        .v("yy_rq", 16).n("yy_cgsl").n("yy_cgje").n("yy_xssl").n("yy_xsje").n("yy_xscb")
        .n("yy_xslr").nv("a_name", 32);

    // g_name is 32 wide here against 64 in jxc_goods, and there is no g_sn, so rows are for
    // showing and cannot be led back to one goods with certainty.
    table("jxc_sptjtmp")
        .v("hl_sn", 8).nv("hl_name", 32).v("g_name", 32).n("sp_sj").n("sp_dzll").n("sp_zk")
        .v("sp_dxdz", 8).n("sp_zzzk").v("sp_tjsp", 8).n("sp_tj").n("sp_zzdj").nv("a_name", 32);

    table("jxc_kcpdtemp")
        .v("gl_djh", 16).n("pd_sl").n("sp_sl").v("ck_name", 32).v("pd_rq", 16).b("pd_status")
        .nv("a_name", 32).v("t_ph", 64).v("t_mjph", 64).v("t_yxq", 16);

    // Shares most columns with jxc_xssp and adds ls_flag and ls_xsrq to the line, so a row can be
    // read without its header. A filler has to name its columns, since the order differs from the
    // sale lines towards the end.
    table("jxc_lsxssptemp")
        .v("gl_djh", 16).v("g_sn", 32).n("ls_dj").n("ls_sl").n("ls_je").n("ls_cbj").n("ls_zcb")
        .n("ls_tax").n("ls_taxdj").n("ls_taxje").n("ls_lsj").n("ls_zje").n("ls_cksl")
        .nv("a_name", 32).n("ls_dzl").i("id2").n("ls_zhje").n("ls_dhdj").n("ls_zsl")
        .nv("dw_name", 64).v("g_sptm", 64).n("g_zhxs").i("ls_dhbz").v("ls_flag", 8)
        .v("ghs_sn", 8).v("gl_djh2", 16).v("ls_xsrq", 16).v("t_ph", 64).v("t_mjph", 64)
        .v("t_scrq", 16).v("t_yxq", 16)
        .index("gl_djh");

    // gl_djh is 32 wide here, twice the width of a document number elsewhere. Header and line
    // values stand together in each row, and figures such as ls_zjetxt, ls_jstxt and ls_page are
    // kept as text ready for printing.
    table("jxc_lsxsddy")
        .v("gl_djh", 32).v("g_sn", 32).n("ls_dj").n("ls_sl").n("ls_je").n("ls_tax")
        .n("ls_taxdj").n("ls_taxje").n("ls_lsj").n("ls_zje").n("ls_dzl").n("ls_zhje")
        .n("ls_dhdj").n("ls_zsl").n("ls_js").n("ls_byjs").n("ls_zjs").n("g_zhxs").n("ls_zjje")
        .n("ls_byje").nv("dw_name", 64).v("g_sptm", 64).nv("t_zp", 16).v("t_ph", 64)
        .v("t_mjph", 64).v("t_scrq", 16).v("t_yxq", 16).nv("ls_zjjedx", 200).nv("ls_byjedx", 200)
        .v("ls_zjetxt", 32).v("ls_jstxt", 16).v("ls_page", 4).v("ls_cw", 32).v("ls_lb", 32)
        .nv("a_name", 32).v("czy", 32);

    // The last argument, 20, writes the one listed row twenty times; rows that are alike but for
    // their id are intended. dy_txt11 alone holds "/ /", the others are empty. The values are
    // matched by position, so the mark has to stay eleventh.
    table("jxc_lsxsddy2")
        // The print layout expects twenty blank text rows to fill.
        .v("dy_txt1", 32).v("dy_txt2", 32).v("dy_txt3", 32).v("dy_txt4", 32).v("dy_txt5", 32)
        .v("dy_txt6", 32).v("dy_txt7", 32).v("dy_txt8", 32).v("dy_txt9", 32).v("dy_txt10", 32)
        .v("dy_txt11", 32).v("dy_txt12", 32).v("dy_txt13", 32).v("dy_txt14", 32)
        .v("dy_txt15", 32)
        .rows("dy_txt1,dy_txt2,dy_txt3,dy_txt4,dy_txt5,dy_txt6,dy_txt7,dy_txt8,dy_txt9,dy_txt10,"
              "dy_txt11,dy_txt12,dy_txt13,dy_txt14,dy_txt15", {
            {"", "", "", "", "", "", "", "", "", "", "/ /", "", "", "", ""},
        }, 20);

    // The caller stores this vector as a constant and takes pointers into it afterwards, so the
    // list has to be complete here.
    return all;
}

}  // namespace Schema
