/*
 * Builds a panel of buttons from one static table and opens the window behind each. A click passes
 * the button's object name to openButton, which finds the table entry, applies its rule through
 * refusal, creates the window on first use and shows it through runModal. Layout, rule and window
 * class all come from the table, so a change there is enough to alter a button.
 */
#include "admin/xtwh.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/adminrules.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/prompt.h"

// The list is built on the first call and lives on, which is why openButton may keep a pointer
// into it. Its order is the order on the panel. functionText closes the refusal sentence, so it
// carries the final "！" itself.
const QList<TF_Xtwh::PanelButton>& TF_Xtwh::panelButtons()
{
    static const QList<PanelButton> buttons = {
        {"btnBackup", QStringLiteral("备份/恢复数据"), 12, false, QStringLiteral("备份/恢复数据库！"), QStringLiteral("TF_Backup"), false},
        {"btnSjql", QStringLiteral("软件数据清理"), 0, true, {}, QStringLiteral("TF_Sjql"), false},
        {"btnPwdModi", QStringLiteral("修改密码"), 0, false, {}, QStringLiteral("TF_PwdModi"), false},
        {"btnBbsj", QStringLiteral("报表设计"), 17, false, QStringLiteral("报表设计！"), QStringLiteral("TF_Bbsj"), false},
        {"btnViewLog", QStringLiteral("查看日志"), 13, false, QStringLiteral("查看日志！"), QStringLiteral("TF_ViewLog"), false},
        {"btnNzjs", QStringLiteral("年终结算"), 0, true, {}, QStringLiteral("TF_Nzjs"), false},
        {"btnQcjz", QStringLiteral("期初建账"), 15, false, QStringLiteral("期初建账！"), QStringLiteral("TF_Qcjz"), false},
        {"btnTmdy", QStringLiteral("条码打印"), 16, false, QStringLiteral("条码打印！"), QStringLiteral("TF_Tmdy"), false},
        {"btnSkin", QStringLiteral("更换皮肤"), 0, false, {}, QStringLiteral("TF_Skin"), false},
        {"btnRole", QStringLiteral("角色管理"), 0, true, {}, QStringLiteral("TF_Role"), false},
        // The main window has no entry of its own for the account sets: this is their way in.
        {"btnZtgl", QStringLiteral("帐套管理"), 18, false, QStringLiteral("帐套管理！"), QStringLiteral("TF_Ztgl"), false},
        // Shown: without it the staff editor offers only the head office.
        {"btnFdgl", QStringLiteral("分店管理"), 0, true, {}, QStringLiteral("TF_Fdgl"), false},
        // Shown: the giveaway stock the till hands out is kept nowhere else.
        {"btnZpgl", QStringLiteral("赠品管理"), 0, false, {}, QStringLiteral("TF_Zpgl2"), false},
    };
    return buttons;
}

TF_Xtwh::TF_Xtwh(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Xtwh"));
    setWindowTitle(QStringLiteral("系统维护"));

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    int shown = 0;
    for (const PanelButton& b : panelButtons()) {
        QPushButton* w = makeButton(this, b.objectName, b.caption);
        w->setMinimumSize(132, 44);
        // Buttons of windows the program does not have yet are shown disabled.
        w->setEnabled(isWindowAvailable(b.windowClass));
        w->setVisible(!b.hidden);
        m_buttons.insert(QLatin1String(b.objectName), w);
        const QString name = QLatin1String(b.objectName);
        connect(w, &QPushButton::clicked, this, [this, name] { openButton(name); });
        // Only visible buttons take a grid cell, four to a row, so a hidden one leaves no gap:
        // with five already placed, the next goes to row 1, column 1. Hidden buttons can still be
        // found through button().
        if (!b.hidden) {
            grid->addWidget(w, shown / 4, shown % 4);
            ++shown;
        }
    }
    outer->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(exit);
    outer->addLayout(row);

    // exec() returns when the window closes, so openButton blocks until then unless runModal is
    // replaced.
    runModal = [](QDialog& d) { d.exec(); };
}

// The administrator rule comes first and stands alone: for such a button `right` is not looked at.
// For btnBackup, an operator without right 12 gets "您没有权限进行备份/恢复数据库！".
QString TF_Xtwh::refusal(const PanelButton& b)
{
    if (b.adminOnly)
        return roleSn == kAdminRoleSn ? QString() : QStringLiteral("只有系统管理员才能使用此功能！");
    if (b.right > 0 && !checkRight(QStringLiteral("qtcz"), b.right))
        return QStringLiteral("您没有权限进行") + b.functionText;
    return {};
}

bool TF_Xtwh::openButton(const QString& objectName)
{
    const PanelButton* found = nullptr;
    for (const PanelButton& b : panelButtons())
        if (QLatin1String(b.objectName) == objectName)
            found = &b;
    if (!found)
        return false;
    // The rule is applied at the click and not when the panel is built, so it follows the operator
    // logged in now. A database error counts as a refusal and opens nothing.
    try {
        if (const QString r = refusal(*found); !r.isEmpty()) {
            Prompt::info(r, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // Windows are kept by class name and shown again as they were left. A class that cannot be
    // created is not stored, so the next click tries again.
    QDialog* window = m_windows.value(found->windowClass);
    if (!window) {
        window = createWindow(found->windowClass, this);
        if (!window)
            return false;
        m_windows.insert(found->windowClass, window);
    }
    runModal(*window);
    return true;
}
