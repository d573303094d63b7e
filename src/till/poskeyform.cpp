/*
 * Shows a box for each till function and stores a key as soon as it is released in one.
 * eventFilter catches the boxes' key events and hands releases to keyReleased, which calls
 * assignFunctionKey and shows either the refusal or the new name. The boxes are disabled whenever
 * the dialog is shown, until btnStart enables them. Since keys are stored at once, leaving by 退出
 * does not take them back.
 */
#include "till/poskeyform.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/prompt.h"
#include "till/poskey.h"

namespace {

// `function` serves as the box's label, as its key in `edits` and as gn_name in jxc_gnb, so it
// must match the texts in TillKeys::load.
struct KeyBox {
    const char* objectName;
    const char* function;
};

// In the order the boxes stand on the form.
const KeyBox kBoxes[] = {
    {"tfk", "付款结账"},  {"txgzk", "修改折扣"}, {"txgsl", "修改数量"}, {"tsc", "删除当前"},
    {"tqq", "删除全部"},  {"txzhy", "选择会员"}, {"tqx", "打开钱箱"},  {"tgd", "挂单"},
    {"tjg", "解挂"},      {"tlltp", "浏览图片"}, {"tsj", "锁定屏幕"}, {"tzszp", "赠送赠品"},
    {"thb", "交班小票"},
};

}  // namespace

TF_PosKey::TF_PosKey(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("快捷键设置"));
    auto* body = new QVBoxLayout;
    auto* grid = new QGridLayout;
    int i = 0;
    for (const KeyBox& b : kBoxes) {
        const QString fn = QString::fromUtf8(b.function);
        QLineEdit* e = makeEdit(this, b.objectName, 16);
        e->setReadOnly(true);
        e->installEventFilter(this);
        edits.insert(fn, e);
        // Two boxes to a row: the seventh, with i = 6, lands in row 3, column 0.
        addField(grid, i / 2, i % 2, fn + QStringLiteral("："), e);
        ++i;
    }
    body->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("快捷键不能设置成数字键或字母键，请选用各功能键！\n(默认F5为“付款”的快捷键，上下方向键为选择记录键！)"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    body->addWidget(note);
    btnStart = makeButton(this, "btnStart", QStringLiteral("单击该按钮开始设置快捷键"));
    body->addWidget(btnStart);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    QHBoxLayout* row = layOutOkCancel(body, btnOK, nullptr);
    row->addWidget(btnExit);
    // Keys released in the boxes are what is being set: F5 must not press 确定 there.
    setOkCancelButtons(nullptr, nullptr);
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

void TF_PosKey::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// Reads the names from the table again on each showing and locks the boxes, so a stray key changes
// nothing before btnStart is clicked.
void TF_PosKey::FormActivate()
{
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        it.value()->setText(getGnKeyName(it.key()));
        it.value()->setEnabled(false);
    }
    btnStart->setFocus();
}

void TF_PosKey::btnStartClick()
{
    for (QLineEdit* e : edits)
        e->setEnabled(true);
    edits.value(QStringLiteral("付款结账"))->setFocus();
}

void TF_PosKey::keyReleased(const QString& function, int vk)
{
    QLineEdit* e = edits.value(function);
    // Covers an unknown function name as well as a box that is still locked.
    if (!e || !e->isEnabled())
        return;
    const KeyAssignment a = assignFunctionKey(function, vk);
    if (!a.refusal.isEmpty()) {
        Prompt::info(a.refusal, Prompt::kSystemTitle, this);
        return;
    }
    // A key without a name was not stored, so the box goes on showing the old one.
    if (!a.name.isEmpty())
        e->setText(a.name);
}

void TF_PosKey::btnOKClick()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (refreshLegend)
        refreshLegend();
    accept();
}

// Holding a key down produces repeated releases; they are swallowed without being stored, so one
// long press assigns once. Events of other widgets go on to the base class.
bool TF_PosKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (auto it = edits.begin(); it != edits.end(); ++it) {
            if (it.value() != watched)
                continue;
            // The press is swallowed so no key acts in the dialog; the release sets it.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
                keyReleased(it.key(), vkFromQtKey(key->key(), key->modifiers()));
            return true;
        }
    }
    return KeyedDialog::eventFilter(watched, event);
}
