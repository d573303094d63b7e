/*
 * Holds the menu of the program as data: which button sits on which panel, what it opens, and
 * which buttons are linked as steps of one flow. A click can be resolved by passing the button's
 * name to findFunction, whose row gives a window class name, and registerAllWindows supplies the
 * factories that such names stand for. Three sets of strings therefore have to agree without help
 * from the compiler: button names in the table and in panelFlows, and class names in the table and
 * in the registrations. The panel numbers are likewise shared by the table, panelFlows and
 * panelTitle.
 */
#include "apps/pharvel/functions.h"

#include "admin/admin.h"
#include "apps/pharvel/mainform.h"
#include "core/ui/about.h"
#include "core/ui/bqjl.h"
#include "core/ui/rjbz.h"
#include "core/ui/windowregistry.h"
#include "core/ui/skin.h"
#include "gsp/gsp.h"
#include "masterdata/masterdata.h"
#include "finance/finance.h"
#include "purchase/purchase.h"
#include "sales/sales.h"
#include "stock/stock.h"
#include "members/members.h"
#include "statistics/statistics.h"

// Rows are filled in by position, so a new value has to go in the same place in each of them. The
// button name is the only key: TF_Kccx appears with cggl 5 on panel 1 and with xsgl 5 on panel 2,
// so neither the window nor the panel settles the group and number. Rows with an empty group carry
// the number 0. The flag is true on the rows whose button name contains _Right and false on the
// others. btn_Menu4_BtnB names PopupMenu_Pos in place of a window class, and the rows of panel -1
// are that menu's entries.
const QList<MenuFunction>& menuFunctions()
{
    // Panel 0 is the top bar; panel -1 the POS reports menu of the statistics panel.
    static const QList<MenuFunction> table = {
        {1, QStringLiteral("btn_Menu1_Btn6"), QStringLiteral("采购计划单"), QStringLiteral("cggl"), 8, QStringLiteral("TF_Cgplan"), QStringLiteral("采购计划单"), false, 0, 0},
        {1, QStringLiteral("btn_Menu1_Btn7"), QStringLiteral("采购订单"), QStringLiteral("cggl"), 10, QStringLiteral("TF_Cgd"), QStringLiteral(""), false, 0, 1},
        {1, QStringLiteral("btn_Menu1_Btn1"), QStringLiteral("采购进货"), QStringLiteral("cggl"), 1, QStringLiteral("TF_Cgjh"), QStringLiteral(""), false, 0, 2},
        {1, QStringLiteral("btn_Menu1_Btn9"), QStringLiteral("进货验收单"), QStringLiteral("cggl"), 14, QStringLiteral("TF_Jhys"), QStringLiteral(""), false, 0, 3},
        {1, QStringLiteral("btn_Menu1_Btn8"), QStringLiteral("药品拒收单"), QStringLiteral("cggl"), 12, QStringLiteral("TF_Cgjs"), QStringLiteral(""), false, 1, 3},
        {1, QStringLiteral("btn_Menu1_BtnA"), QStringLiteral("不合格药品登记单"), QStringLiteral("cggl"), 16, QStringLiteral("TF_Bhgdj"), QStringLiteral(""), false, 2, 3},
        {1, QStringLiteral("btn_Menu1_BtnB"), QStringLiteral("采购退货通知单"), QStringLiteral("cggl"), 18, QStringLiteral("TF_Cgthtzd"), QStringLiteral(""), false, 1, 1},
        {1, QStringLiteral("btn_Menu1_Btn2"), QStringLiteral("采购退货"), QStringLiteral("cggl"), 2, QStringLiteral("TF_Cgth"), QStringLiteral(""), false, 1, 2},
        {1, QStringLiteral("btn_Menu1_Btn3"), QStringLiteral("往来账务"), QStringLiteral("cggl"), 3, QStringLiteral("TF_WlzwGhs"), QStringLiteral(""), false, 2, 0},
        {1, QStringLiteral("btn_Menu1_Btn4"), QStringLiteral("进退货查询"), QStringLiteral("cggl"), 4, QStringLiteral("TF_Jthcx"), QStringLiteral(""), false, 2, 1},
        {1, QStringLiteral("btn_Menu1_Btn5"), QStringLiteral("当前库存查询"), QStringLiteral("cggl"), 5, QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询"), false, 2, 2},
        {1, QStringLiteral("btn_Menu1_Right1"), QStringLiteral("商品管理"), QStringLiteral("qtcz"), 1, QStringLiteral("TF_Spxxgl"), QStringLiteral(""), true, 0, 0},
        {1, QStringLiteral("btn_Menu1_Right2"), QStringLiteral("供货商设置"), QStringLiteral("qtcz"), 2, QStringLiteral("TF_Ghsgl"), QStringLiteral(""), true, 1, 0},
        {1, QStringLiteral("btn_Menu1_Right3"), QStringLiteral("仓库设置"), QStringLiteral("qtcz"), 5, QStringLiteral("TF_Ckgl"), QStringLiteral(""), true, 2, 0},
        {1, QStringLiteral("btn_Menu1_Right4"), QStringLiteral("业务员设置"), QStringLiteral("qtcz"), 4, QStringLiteral("TF_User"), QStringLiteral(""), true, 3, 0},
        {1, QStringLiteral("btn_Menu1_Right5"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 4, 0},
        {2, QStringLiteral("btn_Menu2_Btn8"), QStringLiteral("销售订单"), QStringLiteral("xsgl"), 11, QStringLiteral("TF_Spdd"), QStringLiteral(""), false, 0, 0},
        {2, QStringLiteral("btn_Menu2_Btn1"), QStringLiteral("商品销售"), QStringLiteral("xsgl"), 1, QStringLiteral("TF_Spxs"), QStringLiteral(""), false, 0, 1},
        {2, QStringLiteral("btn_Menu2_BtnA"), QStringLiteral("商品销售"), QStringLiteral("xsgl"), 1, QStringLiteral("TF_Spxs"), QStringLiteral(""), false, 0, 1},
        {2, QStringLiteral("btn_Menu2_Btn3"), QStringLiteral("商品出库"), QStringLiteral("xsgl"), 6, QStringLiteral("TF_Spck"), QStringLiteral(""), false, 0, 2},
        {2, QStringLiteral("img_Menu2_Cangku"), QStringLiteral("当前库存查询"), QStringLiteral("xsgl"), 5, QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询"), false, 0, 3},
        {2, QStringLiteral("btn_Menu2_Btn9"), QStringLiteral("销售退货通知单"), QStringLiteral("xsgl"), 13, QStringLiteral("TF_Xsthtzd"), QStringLiteral(""), false, 1, 0},
        {2, QStringLiteral("btn_Menu2_Btn4"), QStringLiteral("顾客退货"), QStringLiteral("xsgl"), 2, QStringLiteral("TF_Xsth"), QStringLiteral(""), false, 1, 1},
        {2, QStringLiteral("btn_Menu2_Btn5"), QStringLiteral("往来账务"), QStringLiteral("xsgl"), 3, QStringLiteral("TF_WlzwKh"), QStringLiteral("往来账务(客户)"), false, 2, 0},
        {2, QStringLiteral("btn_Menu2_Btn6"), QStringLiteral("销售退货查询"), QStringLiteral("xsgl"), 4, QStringLiteral("TF_Xsdjcx"), QStringLiteral(""), false, 2, 1},
        {2, QStringLiteral("btn_Menu2_Btn2"), QStringLiteral("快递打印"), QStringLiteral("xsgl"), 10, QStringLiteral("TF_Kdddy"), QStringLiteral(""), false, 2, 2},
        {2, QStringLiteral("btn_Menu2_Btn7"), QStringLiteral("当前库存查询"), QStringLiteral("xsgl"), 5, QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询"), false, 2, 2},
        {2, QStringLiteral("btn_Menu2_Right1"), QStringLiteral("商品管理"), QStringLiteral("qtcz"), 1, QStringLiteral("TF_Spxxgl"), QStringLiteral(""), true, 0, 0},
        {2, QStringLiteral("btn_Menu2_Right2"), QStringLiteral("客户设置"), QStringLiteral("qtcz"), 3, QStringLiteral("TF_Khgl"), QStringLiteral(""), true, 1, 0},
        {2, QStringLiteral("btn_Menu2_Right3"), QStringLiteral("仓库设置"), QStringLiteral("qtcz"), 5, QStringLiteral("TF_Ckgl"), QStringLiteral(""), true, 2, 0},
        {2, QStringLiteral("btn_Menu2_Right4"), QStringLiteral("业务员设置"), QStringLiteral("qtcz"), 4, QStringLiteral("TF_User"), QStringLiteral(""), true, 3, 0},
        {2, QStringLiteral("btn_Menu2_Right5"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 4, 0},
        {3, QStringLiteral("btn_Menu3_Btn1"), QStringLiteral("库存调拨"), QStringLiteral("kcgl"), 1, QStringLiteral("TF_Kcdb"), QStringLiteral(""), false, 0, 0},
        {3, QStringLiteral("btn_Menu3_Btn2"), QStringLiteral("商品拆分捆绑"), QStringLiteral("kcgl"), 5, QStringLiteral("TF_Cfkb"), QStringLiteral(""), false, 0, 1},
        {3, QStringLiteral("btn_Menu3_Btn8"), QStringLiteral("药品报损审批单"), QStringLiteral("kcgl"), 13, QStringLiteral("TF_Bssp"), QStringLiteral(""), false, 0, 2},
        {3, QStringLiteral("btn_Menu3_Btn3"), QStringLiteral("库存报损报溢"), QStringLiteral("kcgl"), 3, QStringLiteral("TF_Bsby"), QStringLiteral(""), false, 0, 3},
        {3, QStringLiteral("img_Menu3_Cangku"), QStringLiteral("库存变动情况"), QStringLiteral("kcgl"), 6, QStringLiteral("TF_Kccx"), QStringLiteral("库存商品变动查询"), false, 1, 1},
        {3, QStringLiteral("btn_Menu3_Btn4"), QStringLiteral("库存盘点"), QStringLiteral("kcgl"), 2, QStringLiteral("TF_Kcpd"), QStringLiteral(""), false, 1, 3},
        {3, QStringLiteral("btn_Menu3_Btn5"), QStringLiteral("库存变动情况"), QStringLiteral("kcgl"), 6, QStringLiteral("TF_Kccx"), QStringLiteral("库存商品变动查询"), false, 2, 0},
        {3, QStringLiteral("btn_Menu3_Btn6"), QStringLiteral("库存报警查询"), QStringLiteral("kcgl"), 4, QStringLiteral("TF_Kcbj"), QStringLiteral(""), false, 2, 1},
        {3, QStringLiteral("btn_Menu3_Btn7"), QStringLiteral("过期查询"), QStringLiteral("kcgl"), 12, QStringLiteral("TF_Bzqcx"), QStringLiteral(""), false, 2, 2},
        {3, QStringLiteral("btn_Menu3_Right1"), QStringLiteral("商品管理"), QStringLiteral("qtcz"), 1, QStringLiteral("TF_Spxxgl"), QStringLiteral(""), true, 0, 0},
        {3, QStringLiteral("btn_Menu3_Right2"), QStringLiteral("仓库设置"), QStringLiteral("qtcz"), 5, QStringLiteral("TF_Ckgl"), QStringLiteral(""), true, 1, 0},
        {3, QStringLiteral("btn_Menu3_Right3"), QStringLiteral("库存成本统计"), QStringLiteral("kcgl"), 7, QStringLiteral("TF_Kccb"), QStringLiteral(""), true, 2, 0},
        {3, QStringLiteral("btn_Menu3_Right4"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 3, 0},
        {8, QStringLiteral("btn_Menu8_Btn1"), QStringLiteral("应收登记"), QStringLiteral("wlzk"), 1, QStringLiteral("TF_Yskdj"), QStringLiteral(""), false, 0, 0},
        {8, QStringLiteral("btn_Menu8_Btn2"), QStringLiteral("收款登记"), QStringLiteral("wlzk"), 2, QStringLiteral("TF_Ysksk"), QStringLiteral(""), false, 0, 1},
        {8, QStringLiteral("btn_Menu8_Btn3"), QStringLiteral("应收帐表"), QStringLiteral("wlzk"), 3, QStringLiteral("TF_Yskgl"), QStringLiteral(""), false, 0, 2},
        {8, QStringLiteral("btn_Menu8_Btn7"), QStringLiteral("进货发票"), QStringLiteral("wlzk"), 12, QStringLiteral("TF_Fpcg"), QStringLiteral(""), false, 1, 0},
        {8, QStringLiteral("img_Menu8_Cangku"), QStringLiteral("库存变动情况"), QStringLiteral("kcgl"), 6, QStringLiteral("TF_Kccx"), QStringLiteral("库存商品变动查询"), false, 1, 1},
        {8, QStringLiteral("btn_Menu8_Btn8"), QStringLiteral("销售发票"), QStringLiteral("wlzk"), 13, QStringLiteral("TF_Fpxs"), QStringLiteral(""), false, 1, 2},
        {8, QStringLiteral("btn_Menu8_Btn4"), QStringLiteral("应付登记"), QStringLiteral("wlzk"), 4, QStringLiteral("TF_Yfkdj"), QStringLiteral(""), false, 2, 0},
        {8, QStringLiteral("btn_Menu8_Btn5"), QStringLiteral("付款登记"), QStringLiteral("wlzk"), 5, QStringLiteral("TF_Yfkfk"), QStringLiteral(""), false, 2, 1},
        {8, QStringLiteral("btn_Menu8_Btn6"), QStringLiteral("应付帐表"), QStringLiteral("wlzk"), 6, QStringLiteral("TF_Yfkgl"), QStringLiteral(""), false, 2, 2},
        {8, QStringLiteral("btn_Menu8_Right1"), QStringLiteral("费用及收入"), QStringLiteral("rcgl"), 6, QStringLiteral("TF_Fyjsr"), QStringLiteral(""), true, 0, 0},
        {8, QStringLiteral("btn_Menu8_Right2"), QStringLiteral("现金银行"), QStringLiteral("rcgl"), 7, QStringLiteral("TF_Xjyh"), QStringLiteral(""), true, 1, 0},
        {8, QStringLiteral("btn_Menu8_Right3"), QStringLiteral("固定资产"), QStringLiteral("rcgl"), 8, QStringLiteral("TF_Gdzc"), QStringLiteral("财务报表管理--固定资产"), true, 2, 0},
        {8, QStringLiteral("btn_Menu8_Right4"), QStringLiteral("财务报表"), QStringLiteral("rcgl"), 9, QStringLiteral("TF_Cwbb"), QStringLiteral(""), true, 3, 0},
        {4, QStringLiteral("btn_Menu4_BtnJ"), QStringLiteral("进销存统计"), QStringLiteral("tjgl"), 13, QStringLiteral("TF_Jxctj"), QStringLiteral(""), false, 0, 0},
        {4, QStringLiteral("btn_Menu4_Btn1"), QStringLiteral("供货商供货统计"), QStringLiteral("tjgl"), 1, QStringLiteral("TF_WlzwGhs"), QStringLiteral("供货商供货统计"), false, 0, 1},
        {4, QStringLiteral("btn_Menu4_Btn2"), QStringLiteral("商品采购统计"), QStringLiteral("tjgl"), 2, QStringLiteral("TF_Spcgtj"), QStringLiteral(""), false, 0, 2},
        {4, QStringLiteral("btn_Menu4_Btn3"), QStringLiteral("业务员采购统计"), QStringLiteral("tjgl"), 3, QStringLiteral("TF_Ywycgtj"), QStringLiteral(""), false, 0, 3},
        {4, QStringLiteral("btn_Menu4_Btn5"), QStringLiteral("库存变动查询"), QStringLiteral("tjgl"), 7, QStringLiteral("TF_Kccx"), QStringLiteral("库存商品变动查询"), false, 1, 0},
        {4, QStringLiteral("img_Menu4_Cangku"), QStringLiteral("库存变动查询"), QStringLiteral("tjgl"), 7, QStringLiteral("TF_Kccx"), QStringLiteral("库存商品变动查询"), false, 1, 1},
        {4, QStringLiteral("btn_Menu4_Btn4"), QStringLiteral("库存成本统计"), QStringLiteral("tjgl"), 8, QStringLiteral("TF_Kccb"), QStringLiteral(""), false, 1, 2},
        {4, QStringLiteral("btn_Menu4_Btn6"), QStringLiteral("客户销售统计"), QStringLiteral("tjgl"), 4, QStringLiteral("TF_WlzwKh"), QStringLiteral("客户销售统计"), false, 2, 0},
        {4, QStringLiteral("btn_Menu4_BtnB"), QStringLiteral("POS报表"), QStringLiteral(""), 0, QStringLiteral("PopupMenu_Pos"), QStringLiteral(""), false, 1, 3},
        {4, QStringLiteral("btn_Menu4_Btn7"), QStringLiteral("业务员销售统计"), QStringLiteral("tjgl"), 6, QStringLiteral("TF_Ywyxstj"), QStringLiteral(""), false, 2, 1},
        {4, QStringLiteral("btn_Menu4_Btn8"), QStringLiteral("商品销售统计"), QStringLiteral("tjgl"), 5, QStringLiteral("TF_Spxstj"), QStringLiteral(""), false, 2, 2},
        {4, QStringLiteral("btn_Menu4_Btn9"), QStringLiteral("商品销售排行"), QStringLiteral("tjgl"), 10, QStringLiteral("TF_Spxsph"), QStringLiteral(""), false, 2, 3},
        {4, QStringLiteral("btn_Menu4_BtnA"), QStringLiteral("营业分析"), QStringLiteral("tjgl"), 9, QStringLiteral("TF_Yyfx"), QStringLiteral(""), false, 3, 0},
        {4, QStringLiteral("btn_Menu4_Right1"), QStringLiteral("商品管理"), QStringLiteral("qtcz"), 1, QStringLiteral("TF_Spxxgl"), QStringLiteral(""), true, 0, 0},
        {4, QStringLiteral("btn_Menu4_Right2"), QStringLiteral("供货商设置"), QStringLiteral("qtcz"), 2, QStringLiteral("TF_Ghsgl"), QStringLiteral(""), true, 1, 0},
        {4, QStringLiteral("btn_Menu4_Right3"), QStringLiteral("客户设置"), QStringLiteral("qtcz"), 3, QStringLiteral("TF_Khgl"), QStringLiteral(""), true, 2, 0},
        {4, QStringLiteral("btn_Menu4_Right4"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 3, 0},
        {5, QStringLiteral("btn_Menu5_Btn1"), QStringLiteral("供货商管理"), QStringLiteral("rcgl"), 1, QStringLiteral("TF_GhsZhgl"), QStringLiteral(""), false, 0, 0},
        {5, QStringLiteral("btn_Menu5_Btn3"), QStringLiteral("业务员综合"), QStringLiteral("rcgl"), 4, QStringLiteral("TF_Ywygl"), QStringLiteral(""), false, 0, 1},
        {5, QStringLiteral("btn_Menu5_Btn2"), QStringLiteral("合同管理"), QStringLiteral("rcgl"), 3, QStringLiteral("TF_Htgl"), QStringLiteral(""), false, 0, 2},
        {5, QStringLiteral("img_Menu5_Cangku"), QStringLiteral("当前库存查询"), QStringLiteral("rcgl"), 10, QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询"), false, 1, 1},
        {5, QStringLiteral("btn_Menu5_Btn4"), QStringLiteral("客户综合管理"), QStringLiteral("rcgl"), 2, QStringLiteral("TF_Khzhgl"), QStringLiteral(""), false, 1, 0},
        {5, QStringLiteral("btn_Menu5_Btn8"), QStringLiteral("商品均价修改"), QStringLiteral("rcgl"), 5, QStringLiteral("TF_Spjjxg"), QStringLiteral(""), false, 1, 2},
        {5, QStringLiteral("btn_Menu5_BtnA"), QStringLiteral("赠品管理"), QStringLiteral("rcgl"), 11, QStringLiteral("TF_Zpgl"), QStringLiteral(""), false, 2, 1},
        {5, QStringLiteral("btn_Menu5_Right1"), QStringLiteral("费用及收入"), QStringLiteral("rcgl"), 6, QStringLiteral("TF_Fyjsr"), QStringLiteral(""), true, 0, 0},
        {5, QStringLiteral("btn_Menu5_Right2"), QStringLiteral("现金银行"), QStringLiteral("rcgl"), 7, QStringLiteral("TF_Xjyh"), QStringLiteral(""), true, 1, 0},
        {5, QStringLiteral("btn_Menu5_Right3"), QStringLiteral("固定资产"), QStringLiteral("rcgl"), 8, QStringLiteral("TF_Gdzc"), QStringLiteral("财务报表管理--固定资产"), true, 2, 0},
        {5, QStringLiteral("btn_Menu5_Right4"), QStringLiteral("财务报表"), QStringLiteral("rcgl"), 9, QStringLiteral("TF_Cwbb"), QStringLiteral(""), true, 3, 0},
        {5, QStringLiteral("btn_Menu5_Right5"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 4, 0},
        {7, QStringLiteral("lgsp001"), QStringLiteral("首营企业审批表"), QStringLiteral("gspgl"), 1, QStringLiteral("TF_Ghssp"), QStringLiteral(""), false, 0, 0},
        {7, QStringLiteral("lgsp002"), QStringLiteral("首营品种审批表"), QStringLiteral("gspgl"), 2, QStringLiteral("TF_Spxxsp"), QStringLiteral("首营品种审批表"), false, 1, 0},
        {7, QStringLiteral("lgsp003"), QStringLiteral("药品采购进货计划表"), QStringLiteral("gspgl"), 3, QStringLiteral("TF_Gsp003"), QStringLiteral(""), false, 2, 0},
        {7, QStringLiteral("lgsp004"), QStringLiteral("购进药品退出记录"), QStringLiteral("gspgl"), 4, QStringLiteral("TF_CgthJl"), QStringLiteral(""), false, 3, 0},
        {7, QStringLiteral("lgsp005"), QStringLiteral("销售药品退回台账"), QStringLiteral("gspgl"), 5, QStringLiteral("TF_XsthJl"), QStringLiteral(""), false, 4, 0},
        {7, QStringLiteral("lgsp006"), QStringLiteral("药品不良反应报告表"), QStringLiteral("gspgl"), 6, QStringLiteral("TF_Blfydj"), QStringLiteral("药品不良反应报告表"), false, 5, 0},
        {7, QStringLiteral("lgsp007"), QStringLiteral("药品召回记录"), QStringLiteral("gspgl"), 7, QStringLiteral("TF_Ypzhjl"), QStringLiteral("药品召回记录"), false, 0, 1},
        {7, QStringLiteral("lgsp017"), QStringLiteral("药品销毁登记"), QStringLiteral("gspgl"), 8, QStringLiteral("TF_Ypxhdj"), QStringLiteral(""), false, 1, 1},
        {7, QStringLiteral("lgsp008"), QStringLiteral("中药饮片装斗复核记录"), QStringLiteral("gspgl"), 10, QStringLiteral("TF_Zyzdjl"), QStringLiteral(""), false, 2, 1},
        {7, QStringLiteral("lgsp009"), QStringLiteral("中药材饮片在库养护记录"), QStringLiteral("gspgl"), 11, QStringLiteral("TF_Zyyhjl"), QStringLiteral("中药材饮片在库养护记录"), false, 3, 1},
        {7, QStringLiteral("lgsp010"), QStringLiteral("库存药品养护检查记录"), QStringLiteral("gspgl"), 12, QStringLiteral("TF_Kcypyhjl"), QStringLiteral(""), false, 4, 1},
        {7, QStringLiteral("lgsp011"), QStringLiteral("陈列库存药品质量检查记录"), QStringLiteral("gspgl"), 13, QStringLiteral("TF_Clypjcjl"), QStringLiteral(""), false, 5, 1},
        {7, QStringLiteral("lgsp012"), QStringLiteral("医疗器械养护记录"), QStringLiteral("gspgl"), 14, QStringLiteral("TF_Ylqxyhjl"), QStringLiteral(""), false, 0, 2},
        {7, QStringLiteral("lgsp013"), QStringLiteral("企业员工花名册"), QStringLiteral("gspgl"), 15, QStringLiteral("TF_Yghmc"), QStringLiteral("企业员工花名册"), false, 1, 2},
        {7, QStringLiteral("lgsp014"), QStringLiteral("员工体检记录"), QStringLiteral("gspgl"), 16, QStringLiteral("TF_Ygtjjl"), QStringLiteral(""), false, 2, 2},
        {7, QStringLiteral("lgsp015"), QStringLiteral("员工培训计划表"), QStringLiteral("gspgl"), 17, QStringLiteral("TF_Ygpxjh"), QStringLiteral("员工培训计划表"), false, 3, 2},
        {7, QStringLiteral("lgsp016"), QStringLiteral("员工培训记录"), QStringLiteral("gspgl"), 18, QStringLiteral("TF_Ygpxjl"), QStringLiteral(""), false, 4, 2},
        {7, QStringLiteral("btn_Menu7_Right1"), QStringLiteral("商品管理"), QStringLiteral("qtcz"), 1, QStringLiteral("TF_Spxxgl"), QStringLiteral(""), true, 0, 0},
        {7, QStringLiteral("btn_Menu7_Right2"), QStringLiteral("GSP参数设置"), QStringLiteral("gspgl"), 19, QStringLiteral("TF_Gspcs"), QStringLiteral(""), true, 1, 0},
        {7, QStringLiteral("btn_Menu7_Right4"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 2, 0},
        {6, QStringLiteral("btn_Menu6_Btn1"), QStringLiteral("商品管理"), QStringLiteral("qtcz"), 1, QStringLiteral("TF_Spxxgl"), QStringLiteral(""), false, 0, 0},
        {6, QStringLiteral("btn_Menu6_Btn2"), QStringLiteral("供货商设置"), QStringLiteral("qtcz"), 2, QStringLiteral("TF_Ghsgl"), QStringLiteral(""), false, 0, 1},
        {6, QStringLiteral("btn_Menu6_Btn3"), QStringLiteral("操作员设置"), QStringLiteral("qtcz"), 6, QStringLiteral("TF_Admin"), QStringLiteral(""), false, 0, 2},
        {6, QStringLiteral("btn_Menu6_Btn8"), QStringLiteral("会员管理"), QStringLiteral("qtcz"), 10, QStringLiteral("TF_Hygl"), QStringLiteral(""), false, 0, 3},
        {6, QStringLiteral("btn_Menu6_Btn4"), QStringLiteral("系统设置"), QStringLiteral("qtcz"), 11, QStringLiteral("TF_Xtcs"), QStringLiteral(""), false, 1, 0},
        {6, QStringLiteral("btn_Menu6_Btn5"), QStringLiteral("仓库设置"), QStringLiteral("qtcz"), 5, QStringLiteral("TF_Ckgl"), QStringLiteral(""), false, 1, 1},
        {6, QStringLiteral("btn_Menu6_Btn6"), QStringLiteral("客户设置"), QStringLiteral("qtcz"), 3, QStringLiteral("TF_Khgl"), QStringLiteral(""), false, 1, 2},
        {6, QStringLiteral("btn_Menu6_Btn7"), QStringLiteral("业务员设置"), QStringLiteral("qtcz"), 4, QStringLiteral("TF_User"), QStringLiteral(""), false, 1, 3},
        {6, QStringLiteral("btn_Menu6_Btn9"), QStringLiteral("系统维护"), QStringLiteral(""), 0, QStringLiteral("TF_Xtwh"), QStringLiteral(""), false, 2, 0},
        {6, QStringLiteral("btn_Menu6_Right5"), QStringLiteral("更换皮肤"), QStringLiteral(""), 0, QStringLiteral("TF_Skin"), QStringLiteral(""), true, 0, 0},
        {0, QStringLiteral("btn_Bqjl"), QStringLiteral("便签记录"), QStringLiteral(""), 0, QStringLiteral("TF_Bqjl"), QStringLiteral(""), false, 0, 0},
        {0, QStringLiteral("btn_Djcx"), QStringLiteral("单据查询"), QStringLiteral("tjgl"), 11, QStringLiteral("TF_Djcx"), QStringLiteral(""), false, 0, 2},
        {0, QStringLiteral("btn_Kcgl"), QStringLiteral("会员管理"), QStringLiteral("qtcz"), 10, QStringLiteral("TF_Hygl"), QStringLiteral(""), false, 0, 3},
        {0, QStringLiteral("btn_Xsfx"), QStringLiteral("商品查询"), QStringLiteral("tjgl"), 12, QStringLiteral("TF_Spcx"), QStringLiteral(""), false, 0, 4},
        {0, QStringLiteral("btn_Rjbz"), QStringLiteral("软件帮助"), QStringLiteral(""), 0, QStringLiteral("TF_Rjbz"), QStringLiteral(""), false, 0, 5},
        {0, QStringLiteral("btn_Xgmm"), QStringLiteral("修改密码"), QStringLiteral(""), 0, QStringLiteral("TF_PwdModi"), QStringLiteral(""), false, 0, 6},
        {-1, QStringLiteral("pos_Lsz"), QStringLiteral("POS销售流水账"), QStringLiteral("tjgl"), 14, QStringLiteral("TF_Posxs_Lsz"), QStringLiteral(""), false, 0, 0},
        {-1, QStringLiteral("pos_Tj"), QStringLiteral("POS商品销售统计"), QStringLiteral("tjgl"), 15, QStringLiteral("TF_Posxs_Tj"), QStringLiteral(""), false, 1, 0},
        {-1, QStringLiteral("pos_Ph"), QStringLiteral("POS销售排行"), QStringLiteral("tjgl"), 16, QStringLiteral("TF_Posxs_Ph"), QStringLiteral(""), false, 2, 0},
        {-1, QStringLiteral("pos_Hy"), QStringLiteral("会员消费统计"), QStringLiteral("tjgl"), 17, QStringLiteral("TF_Posxs_Hy"), QStringLiteral(""), false, 3, 0},
        {-1, QStringLiteral("pos_Sytj"), QStringLiteral("收银员收银统计"), QStringLiteral("tjgl"), 18, QStringLiteral("TF_Posxs_Sytj"), QStringLiteral(""), false, 4, 0},
        {-1, QStringLiteral("pos_Crk"), QStringLiteral("收银员出入款管理"), QStringLiteral("tjgl"), 19, QStringLiteral("TF_Posxs_Crk"), QStringLiteral(""), false, 5, 0},
        {-1, QStringLiteral("pos_Rj"), QStringLiteral("POS日结管理"), QStringLiteral("tjgl"), 20, QStringLiteral("TF_Posxs_Rj"), QStringLiteral(""), false, 6, 0},
    };
    // The list is a function-local static, so it is built on the first call and the same one is
    // returned after that. Being const it is never resized or detached, which is what lets
    // findFunction give out pointers into it. The closing pair of numbers is not unique within a
    // panel: btn_Menu2_Btn1 and btn_Menu2_BtnA both have 0, 1 and open the same window, while
    // btn_Menu2_Btn2 and btn_Menu2_Btn7 both have 2, 2 and open different ones. Code that looks a
    // row up by its position would therefore be ambiguous.
    return table;
}

// Scans the table from the top and gives the first row whose button name is equal, case included.
// The names are all different at present; if one were added twice, the later row could never be
// reached through here. The result belongs to the table, so callers must not delete it and may
// keep it for as long as the table exists.
const MenuFunction* findFunction(const QString& button)
{
    // The loop variable has to stay a reference. With a copy, the address returned below would
    // point at a local that is gone when the function returns.
    for (const MenuFunction& f : menuFunctions())
        if (f.button == button)
            return &f;
    // An unknown name is an ordinary outcome, not an error, so callers have to test for null
    // before reading the row.
    return nullptr;
}

// Gives the links between the buttons of one panel, each pair running from a step to the one that
// follows it. A button may stand in several pairs, so the result describes a graph and not a
// single chain, and buttons without a link are simply absent. Nothing here checks the names
// against menuFunctions: after renaming a button in the table, its pairs need the same change, or
// they name a button that findFunction does not know.
QList<QPair<QString, QString>> panelFlows(int panel)
{
    // Takes plain literals to keep the lists short. Latin-1 is enough because button names are
    // pure ASCII; a Chinese caption passed here would come out garbled, so pairs must be given by
    // button name and never by caption.
    auto flow = [](const char* a, const char* b) { return qMakePair(QString::fromLatin1(a), QString::fromLatin1(b)); };
    switch (panel) {
    case 1:
        // The main line runs plan, order, purchase, acceptance, rejection and unqualified goods,
        // that is Btn6, Btn7, Btn1, Btn9, Btn8, BtnA. The return Btn2 is reached in two ways, from
        // the notice BtnB and straight from the purchase Btn1, and leads on to the stock query
        // Btn5. Btn1 thus begins two links, and removing it would cut both the acceptance line and
        // the direct return.
        return {flow("btn_Menu1_Btn6", "btn_Menu1_Btn7"), flow("btn_Menu1_Btn7", "btn_Menu1_Btn1"), flow("btn_Menu1_Btn1", "btn_Menu1_Btn9"),
                flow("btn_Menu1_Btn9", "btn_Menu1_Btn8"), flow("btn_Menu1_Btn8", "btn_Menu1_BtnA"), flow("btn_Menu1_BtnB", "btn_Menu1_Btn2"),
                flow("btn_Menu1_Btn1", "btn_Menu1_Btn2"), flow("btn_Menu1_Btn2", "btn_Menu1_Btn5")};
    case 2:
        // The order Btn8 forks to both sales buttons, Btn1 and BtnA, which open the same window.
        // Only Btn1 goes on to the delivery Btn3 and the warehouse picture. The customer return
        // Btn4 has three links coming in: from the notice Btn9 and from each of the two sales
        // buttons. A change to the sales step usually concerns both buttons, as each has its own
        // pairs.
        return {flow("btn_Menu2_Btn8", "btn_Menu2_Btn1"), flow("btn_Menu2_Btn8", "btn_Menu2_BtnA"), flow("btn_Menu2_Btn1", "btn_Menu2_Btn3"),
                flow("btn_Menu2_Btn3", "img_Menu2_Cangku"), flow("btn_Menu2_Btn9", "btn_Menu2_Btn4"), flow("btn_Menu2_Btn1", "btn_Menu2_Btn4"),
                flow("btn_Menu2_BtnA", "btn_Menu2_Btn4")};
    case 3:
        // Two lines that do not meet: transfer, splitting and bundling, warehouse picture and
        // stock alarm on one side; loss approval, loss and surplus, and stocktaking on the other.
        // The picture is a middle step here, with one link in and one out.
        return {flow("btn_Menu3_Btn1", "btn_Menu3_Btn2"), flow("btn_Menu3_Btn2", "img_Menu3_Cangku"), flow("btn_Menu3_Btn8", "btn_Menu3_Btn3"),
                flow("btn_Menu3_Btn3", "btn_Menu3_Btn4"), flow("img_Menu3_Cangku", "btn_Menu3_Btn6")};
    case 8:
        // Receivables (Btn1 to Btn3) and payables (Btn4 to Btn6) are separate chains of three
        // buttons, so there is no pair from Btn3 to Btn4. The two invoice buttons and the
        // warehouse picture are in the table but take part in no link.
        return {flow("btn_Menu8_Btn1", "btn_Menu8_Btn2"), flow("btn_Menu8_Btn2", "btn_Menu8_Btn3"), flow("btn_Menu8_Btn4", "btn_Menu8_Btn5"),
                flow("btn_Menu8_Btn5", "btn_Menu8_Btn6")};
    case 4:
        // A straight line through the middle of the panel: the table gives these three the
        // positions 1, 0 then 1, 1 then 1, 2. The first two open the same window with the same
        // title, so the first link joins two ways into one function.
        return {flow("btn_Menu4_Btn5", "img_Menu4_Cangku"), flow("img_Menu4_Cangku", "btn_Menu4_Btn4")};
    case 5:
        // The same shape as on panel 4: positions 1, 0 to 1, 1 to 1, 2, with the warehouse picture
        // between customer management and the average price change.
        return {flow("btn_Menu5_Btn4", "img_Menu5_Cangku"), flow("img_Menu5_Cangku", "btn_Menu5_Btn8")};
    default:
        // Panels 6 and 7 have buttons but no order among them, so an empty list is a normal
        // answer. The top bar 0, the POS menu -1 and unknown numbers end here as well.
        return {};
    }
}

// Gives the heading that belongs to a panel number from the table. The numbers are identifiers and
// not places in a sequence: the table lists panel 8 between 3 and 4, and 7 before 6. Renumbering a
// panel means changing it here, in its table rows and in panelFlows together.
QString panelTitle(int panel)
{
    switch (panel) {
    case 1: return QStringLiteral("采购管理");
    case 2: return QStringLiteral("销售管理");
    case 3: return QStringLiteral("库存管理");
    case 4: return QStringLiteral("统计报表");
    case 5: return QStringLiteral("日常管理");
    case 6: return QStringLiteral("系统设置");
    case 7: return QStringLiteral("GSP管理");
    case 8: return QStringLiteral("往来帐款");
    // The top bar and the POS menu have no heading, so 0 and -1 give a null string like any
    // unknown number. Callers can test it with isEmpty().
    default: return {};
    }
}

// Ties window class names to factories, so that the menu table can name a window without knowing
// its type. It has to run before a window is asked for by name. What is handed over is a function
// taking the parent, not a finished window, so the parent is chosen when the window is made. The
// windows from core/ui are registered right here, the rest by their own modules.
void registerAllWindows()
{
    // The name must match the table letter for letter. This one entry serves the skin buttons of
    // panels 1 to 7; a typing slip would compile and show only when one of them is used.
    registerWindow(QStringLiteral("TF_Skin"), [](QWidget* parent) { return new TF_Skin(parent); });
    registerWindow(QStringLiteral("TF_Bqjl"), [](QWidget* parent) { return new TF_Bqjl(parent); });
    // Has no row in the menu table, so findFunction cannot lead to it; it can be asked for by its
    // class name only.
    registerWindow(QStringLiteral("TF_About"), [](QWidget* parent) { return new TF_About(parent); });
    // Needs more than a constructor call, because the help window opens further windows and
    // dialogs and has to do so in the main window's way. Its two callbacks are therefore replaced
    // when the parent is the main window. For another parent, or none, qobject_cast gives null and
    // the help window keeps whatever callbacks it was constructed with.
    registerWindow(QStringLiteral("TF_Rjbz"), [](QWidget* parent) {
        auto* help = new TF_Rjbz(parent);
        // The tip of the day and the reminders are the main window's own, as at start-up.
        if (auto* main = qobject_cast<TF_MainForm*>(parent)) {
            // The lambda holds a bare pointer to the main window. That relies on the help window
            // being its child, since a Qt parent deletes its children and so the callback does not
            // outlive its target by way of the parent.
            help->windowOnce = [main](const QString& windowClass) { return main->windowOnce(windowClass); };
            // This callback must yield an int, and the main window's runModal is called without
            // using a result, so the answer is a constant 0. That equals QDialog::Rejected
            // whatever the user pressed, so code behind the callback must read the outcome from
            // the dialog itself and not from this number.
            help->runModal = [main](QDialog& d) {
                main->runModal(d);
                return 0;
            };
        }
        // Returned only after the callbacks are in place, so whoever asked for the window never
        // sees it half connected.
        return help;
    });
    // From here on each module registers its own windows. A new window in a module is added to
    // that module's function, and gets a row in menuFunctions with the same class name if a button
    // should open it; neither step brings the other with it.
    registerAdminWindows();
    registerMasterdataWindows();
    registerPurchaseWindows();
    registerSalesWindows();
    registerStockWindows();
    registerGspWindows();
    registerFinanceWindows();
    registerStatisticsWindows();
    registerMemberWindows();
}
