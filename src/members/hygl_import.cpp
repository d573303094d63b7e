/*
 * Adds a page for level and discount scheme to the general import wizard and sets it up for
 * members. FormActivate fills the two lists, restores the options and starts on that page. The
 * choices live in the widgets, and resetRun copies them into the run, which is the state the
 * import works from. It therefore has to be called after the lists are filled and again when the
 * level page is left.
 */
#include "members/hygl_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Hygl_Import::TF_Hygl_Import(QWidget* parent)
    : ImportWizard(ImportKind::Members,
                   {QStringLiteral("导入会员信息"), QStringLiteral("会员信息模板.xls"), QStringLiteral("选择要导入的 会员资料"),
                    QStringLiteral("选择要导入的 会员资料"), QStringLiteral("会员编号"), QString()},
                   parent)
{
    setObjectName(QStringLiteral("TF_Hygl_Import"));
    pageLevel = new QWidget(pages);
    {
        auto* outer = new QVBoxLayout(pageLevel);
        auto* group = new QGroupBox(QStringLiteral("请选择会员等级及优惠方式"), pageLevel);
        auto* g = new QGridLayout(group);
        comHyfl = makeCombo(group, "comHyfl");
        comHyyh = makeCombo(group, "comHyyh");
        addField(g, 0, 0, QStringLiteral("会员等级："), comHyfl);
        addField(g, 1, 0, QStringLiteral("优惠方式："), comHyyh);
        g->setRowStretch(2, 1);
        outer->addWidget(group, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* next = makeButton(pageLevel, "btnLevelNext", QStringLiteral("下一步"));
        auto* cancel = makeButton(pageLevel, "btnCancel", QStringLiteral("取消"));
        buttons->addWidget(next);
        buttons->addWidget(cancel);
        outer->addLayout(buttons);
        connect(next, &QPushButton::clicked, this, [this] { btnLevelNextClick(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    pages->addWidget(pageLevel);

    // Made without a parent, since buildFieldPage below takes it for its page. It starts ticked
    // before any handler is connected, so that state reaches the run only through resetRun.
    chkAuto = makeCheckBox(nullptr, "chkAuto", QStringLiteral("自动编号"), true);
    buildFieldPage(true, chkAuto);
    // Going back keeps the selected level and scheme. Moving forward again passes through
    // btnLevelNextClick, which resets the run.
    connect(btnFieldsPrev, &QPushButton::clicked, this, [this] { pages->setCurrentWidget(pageLevel); });
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) { run().autoSn = on; });
    chkUnique = makeCheckBox(nullptr, "chkUnique", QStringLiteral("会员名称不允许重复"));
    buildRowPage(chkUnique);
    connect(chkUnique, &QCheckBox::toggled, this, [this](bool on) { run().uniqueName = on; });
}

void TF_Hygl_Import::FormActivate()
{
    // A database error is shown and then the opening goes on, so the wizard still appears, with
    // whatever the lists hold.
    try {
        fillComboSn(comHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"), {});
        fillComboSn(comHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"), {});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    chkAuto->setChecked(true);
    chkAll->setChecked(true);
    resetRun();
    pages->setCurrentWidget(pageLevel);
}

void TF_Hygl_Import::resetRun()
{
    // The base class resets first, so the choices written below are the last word on the run.
    ImportWizard::resetRun();
    run().autoSn = chkAuto->isChecked();
    run().uniqueName = chkUnique->isChecked();
    // The combos have no change handler, unlike the two check boxes, so a new selection counts
    // only once resetRun is called.
    run().levelSn = getComboSn(comHyfl, comHyfl->currentIndex());
    run().schemeSn = getComboSn(comHyyh, comHyyh->currentIndex());
}

void TF_Hygl_Import::btnLevelNextClick()
{
    // Puts the level and scheme just chosen into the run before the field page is filled and
    // shown.
    resetRun();
    fillFieldGrid();
    pages->setCurrentWidget(pageFields);
}
