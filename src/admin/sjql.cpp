/*
 * Runs the data-clearing window, which opens on a choice between clearing by hand and a setup
 * guide. The manual choice turns the stacked widget to a second panel; the other hides the window,
 * runs the guide modally and then rejects. Confirming on the second panel passes a fixed chain of
 * gates: the refusal check, an optional backup, a last question, then the deletion under a
 * progress box. Each showing goes back to the first panel with the milder choices ticked, so
 * nothing picked earlier carries over.
 */
#include "admin/sjql.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/adminrules.h"
#include "core/db/backup.h"
#include "core/db/dataclear.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/progressbox.h"

// An empty result means clearing may go ahead. The role is tested first, so a user with another
// role gets the administrator text and othersUsingDataRefusal is not called.
QString clearingRefusal()
{
    if (roleSn != kAdminRoleSn)
        return QStringLiteral("只有系统管理员才能使用此功能！");
    return othersUsingDataRefusal();
}

namespace {
QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}
}  // namespace

TF_Sjql::TF_Sjql(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sjql"));
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));
    panels = new QStackedWidget(this);

    auto* page1 = new QWidget(panels);
    auto* box1 = new QGroupBox(QStringLiteral("操作方式选择"), page1);
    auto* l1 = new QVBoxLayout(box1);
    rSele11 = radio(box1, "rSele11", QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"));
    rSele12 = radio(box1, "rSele12", QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"));
    l1->addWidget(rSele11);
    l1->addWidget(rSele12);
    auto* v1 = new QVBoxLayout(page1);
    v1->addWidget(box1);
    v1->addWidget(new QLabel(QStringLiteral("该功能用于对软件现有数据库进行清理维护。用户可以\n根据自己的实际情况，选择上面不同的操作方式。"), page1));
    btnOk1 = makeButton(page1, "btnOk1", QStringLiteral("确定(F5)"));
    btnExit1 = makeButton(page1, "btnExit1", QStringLiteral("退出(Esc)"));
    auto* row1 = new QHBoxLayout;
    row1->addStretch();
    row1->addWidget(btnOk1);
    row1->addWidget(btnExit1);
    v1->addLayout(row1);
    panels->addWidget(page1);

    auto* page2 = new QWidget(panels);
    auto* box2 = new QGroupBox(QStringLiteral("操作方式选择"), page2);
    auto* l2 = new QVBoxLayout(box2);
    for (const QString& t : {QStringLiteral("1：系统初始化将删除所有营业数据；"), QStringLiteral("2：数据删除后将不可恢复；"),
                             QStringLiteral("3：保留基本信息是指保留商品信息、用户、客户、\n供货商等基本信息，并将库存清零。")})
        l2->addWidget(new QLabel(t, box2));
    rSele21 = radio(box2, "rSele21", QStringLiteral("保留基本信息"));
    rSele22 = radio(box2, "rSele22", QStringLiteral("删除所有数据(admin密码为空)"));
    l2->addWidget(rSele21);
    l2->addWidget(rSele22);
    auto* v2 = new QVBoxLayout(page2);
    v2->addWidget(box2);
    btnOk2 = makeButton(page2, "btnOk2", QStringLiteral("确定(F6)"));
    btnExit2 = makeButton(page2, "btnExit2", QStringLiteral("退出(Esc)"));
    auto* row2 = new QHBoxLayout;
    row2->addStretch();
    row2->addWidget(btnOk2);
    row2->addWidget(btnExit2);
    v2->addLayout(row2);
    panels->addWidget(page2);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(panels);
    // The two pairs of choices are separate groups.
    auto* g1 = new QButtonGroup(this);
    g1->addButton(rSele11);
    g1->addButton(rSele12);
    auto* g2 = new QButtonGroup(this);
    g2->addButton(rSele21);
    g2->addButton(rSele22);

    // F6 clears whichever panel shows; F5 has no key.
    setOkCancelButtons(nullptr, nullptr);
    bindKey(Qt::Key_F5, std::function<void()>());
    bindKey(Qt::Key_F6, [this] { btnOk2Click(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
    connect(btnOk1, &QPushButton::clicked, this, [this] { btnOk1Click(); });
    connect(btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    connect(btnExit1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Sjql::showEvent(QShowEvent* event)
{
    // The panel and the ticks are reset on every show event, ahead of the base class handling.
    FormActivate();
    KeyedDialog::showEvent(event);
}

void TF_Sjql::FormActivate()
{
    panels->setCurrentIndex(0);
    rSele12->setChecked(true);
    // F6 can start clearing while the first panel still shows, so this preset decides what such a
    // run deletes: the basic information stays.
    rSele21->setChecked(true);
}

// The stack counts from 0 but callers get 1 or 2: index 1, the clearing panel, reads as 2.
int TF_Sjql::currentPanel() const { return panels->currentIndex() + 1; }

void TF_Sjql::btnOk1Click()
{
    if (rSele11->isChecked()) {
        panels->setCurrentIndex(1);
        return;
    }
    // Hidden first so that the guide stands in its place. The reject() at the end is reached even
    // when no guide could be created, so the dialog does not linger hidden.
    hide();
    if (!guide)
        guide = createWindow(QStringLiteral("TF_Guide"), this);
    if (guide) {
        // Called by name through Qt's meta-object system, so no guide type is needed here, but
        // openGuide must stay a slot or invokable under that name. It comes before runModal
        // because that blocks until the guide closes.
        QMetaObject::invokeMethod(guide, "openGuide");
        runModal(*guide);
    }
    reject();
}

bool TF_Sjql::btnOk2Click()
{
    if (const QString r = clearingRefusal(); !r.isEmpty()) {
        Prompt::info(r, Prompt::kSystemTitle, this);
        return false;
    }
    // Answering no skips the backup and goes on. Answering yes goes on only if backupDatabase
    // returns a non-empty string.
    if (Prompt::yesNo(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？"), Prompt::kInfoTitle, this) &&
        backupDatabase(backupFolder).isEmpty())
        return false;  // no clearing without the backup that was asked for
    // Declining here closes the window, whereas a refusal or a stopped backup leaves it open for
    // another try.
    if (!Prompt::yesNoNoFirst(QStringLiteral("是否要删除所有营业数据？"), Prompt::kInfoTitle, this)) {
        reject();
        return false;
    }
    try {
        // The box lives inside the try block, so it is destroyed before either the error or the
        // success message opens. After an error the window stays open and the caller gets false.
        ProgressBox box(this, QStringLiteral("正在清理数据…"), true);
        if (rSele21->isChecked())
            clearBusinessDataAndStock(box.progress());
        else
            clearAllData(box.progress());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    Prompt::info(QStringLiteral("删除完成！"), Prompt::kSystemTitle, this);
    accept();
    return true;
}
