/*
 * Shows a grid of buttons, each of which opens one report template in the designer. A single
 * static table drives it: the constructor turns each entry into a button and binds its click to
 * openTemplate with the entry's template name, and button() finds a button again through the same
 * table. A further report is added as one more entry with its own object name, caption and base
 * name.
 */
#include "admin/bbsj.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogkit.h"
#include "platform/report/reportdesigner.h"

// Built on the first call and shared by later ones, so the returned reference stays valid while
// the program runs. The order of the entries is the order of the buttons on screen. Captions and
// object names have to stay unique, since button() searches by caption first and then by object
// name.
const QList<TF_Bbsj::TemplateButton>& TF_Bbsj::templateButtons()
{
    // The two payment slips have no print of their own, so their buttons stay hidden.
    static const QList<TemplateButton> buttons = {
        {"btnCgjh", QStringLiteral("采购进货单"), QStringLiteral("cgjh"), false},
        {"btnCgth", QStringLiteral("采购退货单"), QStringLiteral("cgth"), false},
        {"btnGhsfk", QStringLiteral("供货商付款单"), QStringLiteral("ghsfukuan"), true},
        {"btnSpxs", QStringLiteral("销售单"), QStringLiteral("spxs"), false},
        {"btnXsth", QStringLiteral("销售退货单"), QStringLiteral("xsth"), false},
        {"btnKhsk", QStringLiteral("客户付款单"), QStringLiteral("khsk"), true},
        {"btnKcdbd", QStringLiteral("库存调拨单"), QStringLiteral("kcdbd"), false},
        {"btnKhjh", QStringLiteral("客户借货单"), QStringLiteral("khjh"), false},
        {"btnPosxp", QStringLiteral("POS小票"), QStringLiteral("posxp"), false},
        {"btnPosjb", QStringLiteral("交班小票"), QStringLiteral("posjb"), false},
        {"btnSpxs2", QStringLiteral("销售单(含零售价)"), QStringLiteral("spxs2"), false},
        {"btnCgjh2", QStringLiteral("采购进货单(无进价)"), QStringLiteral("cgjh2"), false},
        {"btnCgth2", QStringLiteral("采购退货单(无进价)"), QStringLiteral("cgth2"), false},
        {"btnKbd2", QStringLiteral("商品捆绑单(无进价)"), QStringLiteral("kbd2"), false},
        {"btnCfd2", QStringLiteral("商品拆分单(无进价)"), QStringLiteral("cfd2"), false},
        {"btnKbd", QStringLiteral("商品捆绑单"), QStringLiteral("kbd"), false},
        {"btnCfd", QStringLiteral("商品拆分单"), QStringLiteral("cfd"), false},
        {"btnBsby", QStringLiteral("商品报损报溢单"), QStringLiteral("bsby"), false},
        {"btnBsby2", QStringLiteral("商品报损报溢单(无进价)"), QStringLiteral("bsby2"), false},
        {"btnYskmxb", QStringLiteral("应收款明细表"), QStringLiteral("yskmxb"), false},
        {"btnYfkmxb", QStringLiteral("应付款明细表"), QStringLiteral("yfkmxb"), false},
        {"btnKccx", QStringLiteral("库存查询表"), QStringLiteral("kccx"), false},
        {"btnGoodsprice", QStringLiteral("商品标价签"), QStringLiteral("goodsprice"), false},
        {"btnSpck", QStringLiteral("商品出库单"), QStringLiteral("spck"), false},
        {"btnCgrk", QStringLiteral("商品入库单"), QStringLiteral("cgrk"), false},
        {"btnSpxs3", QStringLiteral("销售单(商品合并)"), QStringLiteral("spxs3"), false},
        {"btnFpcgmxb", QStringLiteral("进货发票明细表"), QStringLiteral("fpcgmxb"), false},
        {"btnFpxsmxb", QStringLiteral("销售发票明细表"), QStringLiteral("fpxsmxb"), false},
        {"btnGhsdzd", QStringLiteral("供货商对帐单"), QStringLiteral("ghsdzd"), false},
        {"btnKhdzd", QStringLiteral("客户对帐单"), QStringLiteral("khdzd"), false},
        {"btnKcdbd2", QStringLiteral("库存调拨单(预设售价)"), QStringLiteral("kcdbd2"), false},
        {"btnXsth2", QStringLiteral("销售退货单(含零售价)"), QStringLiteral("xsth2"), false},
        {"btnCgd", QStringLiteral("采购订单"), QStringLiteral("cgd"), false},
        {"btnCgplan", QStringLiteral("采购计划单"), QStringLiteral("cgplan"), false},
        {"btnXsthmxb", QStringLiteral("销售退货明细表"), QStringLiteral("xsthmxb"), false},
        {"btnJthmxb", QStringLiteral("进退货明细表"), QStringLiteral("jthmxb"), false},
        {"btnXsth4", QStringLiteral("销售退货单(不含售价)"), QStringLiteral("xsth4"), false},
        {"btnSpxs4", QStringLiteral("销售单(不含售价)"), QStringLiteral("spxs4"), false},
        {"btnJsd", QStringLiteral("药品拒收单"), QStringLiteral("jsd"), false},
        {"btnJhysd", QStringLiteral("进货验收单"), QStringLiteral("jhysd"), false},
        {"btnBhgdjd", QStringLiteral("不合格药品登记单"), QStringLiteral("bhgdjd"), false},
        {"btnCgthtzd", QStringLiteral("采购退货通知单"), QStringLiteral("cgthtzd"), false},
        {"btnSpdd", QStringLiteral("销售订单"), QStringLiteral("spdd"), false},
        {"btnXsthtzd", QStringLiteral("销售退货通知单"), QStringLiteral("xsthtzd"), false},
        {"btnBsspd", QStringLiteral("药品报损审批单"), QStringLiteral("bsspd"), false},
        {"btnYpxhd", QStringLiteral("药品销毁单"), QStringLiteral("ypxhd"), false},
    };
    return buttons;
}

TF_Bbsj::TF_Bbsj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bbsj"));
    setWindowTitle(QStringLiteral("报表设计"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Counts only the visible buttons, so a hidden entry leaves no gap. Five go in a row: btnSpxs
    // is the fourth entry but, with btnGhsfk hidden, the third one placed, so shown is 2 and it
    // lands in row 0, column 2; btnKhjh gets 5 and starts row 1.
    int shown = 0;
    for (const TemplateButton& b : templateButtons()) {
        QPushButton* w = makeButton(this, b.objectName, b.caption);
        w->setMinimumSize(170, 32);
        // The click handler keeps its own copy of the name; a reference to this loop-local string
        // would dangle after the pass.
        const QString base = b.baseName;
        connect(w, &QPushButton::clicked, this, [this, base] { openTemplate(base); });
        // A hidden button is still created and connected as a child of the dialog, so button()
        // finds it too. Without hide() it would appear with the dialog although no layout places
        // it.
        if (b.hidden) {
            w->hide();
            continue;
        }
        grid->addWidget(w, shown / 5, shown % 5);
        ++shown;
    }
    outer->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(exit);
    outer->addLayout(row);
}

// Compares the whole caption and returns the button of the first match, or null when no entry has
// it: "POS小票" leads to the child named btnPosxp.
QPushButton* TF_Bbsj::button(const QString& caption) const
{
    for (const TemplateButton& b : templateButtons()) {
        if (b.caption == caption)
            return findChild<QPushButton*>(QLatin1String(b.objectName));
    }
    return nullptr;
}

void TF_Bbsj::openTemplate(const QString& baseName) { ReportDesigner::editTemplate(baseName, this); }
