/*
 * Runs the goods import wizard by placing an introduction page and a class page ahead of the field
 * and row pages built by ImportWizard. Starting loads the class tree and preselects a class; each
 * accepted choice is held in m_node and m_classSn. Leaving the class page forward calls resetRun,
 * which copies that choice and both check boxes into the run. From then on the check boxes write
 * their changes to the run directly.
 */
#include "masterdata/spxxgl_import.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "masterdata/goodsclass.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Spxxgl_Import::TF_Spxxgl_Import(QWidget* parent)
    : ImportWizard(ImportKind::Goods,
                   {QStringLiteral("导入商品信息"), QStringLiteral("商品信息模板.xls"), QStringLiteral("选择要导入的 商品资料"),
                    QStringLiteral("选择要导入的 商品资料"), QStringLiteral("商品编号"), QString()},
                   parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Import"));

    pageIntro = new QWidget(pages);
    {
        auto* outer = new QVBoxLayout(pageIntro);
        auto* group = new QGroupBox(QStringLiteral("商品信息导入功能使用或明"), pageIntro);
        auto* body = new QVBoxLayout(group);
        auto* help = new QLabel(QStringLiteral(
            "1、导入的数据来自Excel文件，Excel表格的第一行为标题信息，即导入数据的项目名称；"
            "标题与软件提供的Excel模板相同的列会自动对应到商品资料的项目。\n\n"
            "2、Excel文件中要导入的工作表必须与文件同名，例如文件“商品信息模板.xls”中的工作表“商品信息模板”。\n\n"
            "3、每次只能导入一个类别的商品；商品编号、商品名称和单位必须填写，选择“自动编号”时由软件按类别编号。\n\n"
            "4、导入后可在导入状态中查看每条记录的结果，失败的记录不会导入，可修改Excel文件后再次导入。"),
            group);
        help->setWordWrap(true);
        body->addWidget(help);
        auto* link = new QLabel(QStringLiteral("<a href=\"#\">软件提供的Excel模板</a>"), group);
        link->setObjectName(QStringLiteral("lblIntroTemplate"));
        connect(link, &QLabel::linkActivated, this, [this] { templateClick(); });
        body->addWidget(link);
        body->addStretch();
        outer->addWidget(group);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* start = makeButton(pageIntro, "btnStart", QStringLiteral("准备开始"));
        auto* cancel = makeButton(pageIntro, "btnCancel", QStringLiteral("取消"));
        buttons->addWidget(start);
        buttons->addWidget(cancel);
        outer->addLayout(buttons);
        connect(start, &QPushButton::clicked, this, [this] { btnStartClick(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    pages->addWidget(pageIntro);

    pageClass = new QWidget(pages);
    {
        auto* outer = new QVBoxLayout(pageClass);
        groupClass = new QGroupBox(QStringLiteral("第一步：选择导入类别"), pageClass);
        auto* body = new QVBoxLayout(groupClass);
        treeClass = new GoodsClassTree(groupClass);
        treeClass->setContextMenuPolicy(Qt::NoContextMenu);
        treeClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
        body->addWidget(treeClass);
        lblClass = new QLabel(QStringLiteral("所选类别："), groupClass);
        body->addWidget(lblClass);
        auto* note = new QLabel(QStringLiteral("说明：每次只能导入一个类别的商品。"), groupClass);
        note->setStyleSheet(QStringLiteral("color: red;"));
        body->addWidget(note);
        outer->addWidget(groupClass);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* prev = makeButton(pageClass, "btnClassPrev", QStringLiteral("上一步"));
        btnClassNext = makeButton(pageClass, "btnClassNext", QStringLiteral("下一步"));
        auto* cancel = makeButton(pageClass, "btnCancel", QStringLiteral("取消"));
        buttons->addWidget(prev);
        buttons->addWidget(btnClassNext);
        buttons->addWidget(cancel);
        outer->addLayout(buttons);
        connect(prev, &QPushButton::clicked, this, [this] { pages->setCurrentWidget(pageIntro); });
        connect(btnClassNext, &QPushButton::clicked, this, [this] { btnClassNextClick(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(treeClass, &GoodsClassTree::nodeActivated, this, [this](int node) { classClick(node); });
    }
    pages->addWidget(pageClass);

    chkAuto = makeCheckBox(nullptr, "chkAuto", QStringLiteral("自动编号"), true);
    buildFieldPage(true, chkAuto);
    // The page before the field page belongs to this wizard, so the way back is wired here and
    // leads to the class choice.
    connect(btnFieldsPrev, &QPushButton::clicked, this, [this] { pages->setCurrentWidget(pageClass); });
    // resetRun reads the box only when a run is reset. Without this handler, a change made later
    // on the field page would not reach the run.
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) { run().autoSn = on; });

    chkUnique = makeCheckBox(nullptr, "chkUnique", QStringLiteral("商品名称不允许重复"));
    buildRowPage(chkUnique);
    connect(chkUnique, &QCheckBox::toggled, this, [this](bool on) { run().uniqueName = on; });
}

void TF_Spxxgl_Import::FormActivate()
{
    // The run still takes the class held from an earlier pass here; btnStartClick clears it, and
    // btnClassNextClick resets the run again with the new choice.
    resetRun();
    pages->setCurrentWidget(pageIntro);
}

void TF_Spxxgl_Import::resetRun()
{
    // The base resets first, so the class and option values assigned below are the last ones
    // written to the run.
    ImportWizard::resetRun();
    run().classNode = m_node;
    run().classSn = m_classSn;
    run().autoSn = chkAuto->isChecked();
    run().uniqueName = chkUnique->isChecked();
}

// Walks the tree from the top, parents before children, and returns the first childless item that
// has a parent. With a root holding A and B, and A holding A1, the result is A1. A childless
// top-level item does not count, so a tree with only a root gives nullptr.
QTreeWidgetItem* TF_Spxxgl_Import::firstLeaf() const
{
    for (QTreeWidgetItemIterator it(treeClass); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent())
            return *it;
    return nullptr;
}

void TF_Spxxgl_Import::btnStartClick()
{
    pages->setCurrentWidget(pageClass);
    try {
        // After a failed load the method carries on with whatever the tree holds; if that has no
        // leaf, the next button stays disabled.
        treeClass->reload();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Drops the class of an earlier pass, so the page cannot be left forward until classClick
    // accepts a class again.
    m_node = 0;
    m_classSn.clear();
    lblClass->setText(QStringLiteral("所选类别："));
    btnClassNext->setEnabled(false);
    if (QTreeWidgetItem* leaf = firstLeaf()) {
        treeClass->selectItem(leaf, true);
        // Called directly, so the class, label and button are set whether or not selecting the
        // item also emits nodeActivated.
        classClick(treeClass->currentNode());
    }
}

void TF_Spxxgl_Import::classClick(int node)
{
    QTreeWidgetItem* item = treeClass->itemOfNode(node);
    // Refuses an unknown node, a class with sub-classes and a top-level item. The previously
    // accepted class stays in the members and the label, but the disabled button keeps it from
    // being carried forward.
    if (!item || item->childCount() > 0 || !item->parent()) {
        btnClassNext->setEnabled(false);
        return;
    }
    m_node = node;
    // The tree reports the code and name of its current node only. If the given node is not
    // current, the code is left empty here, and the block below selects the node before reading
    // it. The label text further down relies on that selection too.
    m_classSn = treeClass->currentNode() == node ? treeClass->currentCode() : QString();
    if (m_classSn.isEmpty()) {
        treeClass->selectNode(node, true);
        m_classSn = treeClass->currentCode();
    }
    lblClass->setText(QStringLiteral("所选类别：") + treeClass->currentName());
    btnClassNext->setEnabled(true);
}

void TF_Spxxgl_Import::btnClassNextClick()
{
    // Must run before the field page appears, because this is where the chosen class enters the
    // run.
    resetRun();
    groupFields->setTitle(QStringLiteral("第二步：请选择要导入的字段"));
    pages->setCurrentWidget(pageFields);
}
