/*
 * Leads a new user through five steps, each a page of one stacked widget: way of use, company
 * data, clearing the database, basic records, and first stock or purchase. btnNextClick does the
 * work of the visible step and then shows the following page, stays, or closes the guide. Going
 * back only changes the page and undoes nothing already written. Other windows are created by
 * class name on first use, kept in m_windows and run modally over the guide.
 */
#include "admin/guide.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "admin/sjql.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/rights.h"
#include "core/ui/columnedit.h"
#include "core/ui/windowregistry.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/progressbox.h"

namespace {

// One button of step 4: the window it opens, the number of the right checked first, and the words
// put into the refusal, so that 供货商设置 gives "您没有权限进行供货商设置！".
struct RecordButton {
    const char* name;
    QString caption;
    QString windowClass;
    int right;  // in qtcz
    QString function;
};

// The constructor and openRecords read the same list, which keeps a button and its rights check
// together. The order of the entries gives the layout and has to match the numbers in the
// captions.
const QList<RecordButton>& recordButtonList()
{
    // The rights are those of the same windows on the main window's panels.
    static const QList<RecordButton> list = {
        {"btnAdmin", QStringLiteral("（1）设置操作员"), QStringLiteral("TF_Admin"), 6, QStringLiteral("操作员设置")},
        {"btnGhs", QStringLiteral("（2）设置供货商信息"), QStringLiteral("TF_Ghsgl"), 2, QStringLiteral("供货商设置")},
        {"btnKh", QStringLiteral("（3）设置客户信息"), QStringLiteral("TF_Khgl"), 3, QStringLiteral("客户设置")},
        {"btnCk", QStringLiteral("（4）设置仓库信息"), QStringLiteral("TF_Ckgl"), 5, QStringLiteral("仓库设置")},
        {"btnUser", QStringLiteral("（5）设置员工信息"), QStringLiteral("TF_User"), 4, QStringLiteral("业务员设置")},
        {"btnGoods", QStringLiteral("（6）设置商品信息"), QStringLiteral("TF_Spxxgl"), 1, QStringLiteral("商品管理")},
        {"btnXtcs", QStringLiteral("（7）系统参数设置"), QStringLiteral("TF_Xtcs"), 11, QStringLiteral("系统设置")},
    };
    return list;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QLabel* note(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

TF_Guide::TF_Guide(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Guide"));
    setWindowTitle(QStringLiteral("使用向导"));
    resize(760, 480);

    auto* steps = new QVBoxLayout;
    for (const QString& s : {QStringLiteral("第一步：使用方式"), QStringLiteral("第二步：单位信息"), QStringLiteral("第三步：清理数据"),
                             QStringLiteral("第四步：基本信息"), QStringLiteral("第五步：建立库存")}) {
        auto* l = new QLabel(s, this);
        // showPanel makes the label at index panel - 1 bold, so the labels have to stand in the
        // order of the pages.
        m_steps << l;
        steps->addWidget(l);
    }
    steps->addStretch();

    // Steps count from 1 in the code and from 0 in the stack; the order of the addWidget calls
    // therefore fixes which page showPanel and btnNextClick take for which step.
    panels = new QStackedWidget(this);
    // 1
    auto* p1 = new QWidget(panels);
    auto* v1 = new QVBoxLayout(p1);
    v1->addWidget(note(p1, QStringLiteral("注：第一步，选择使用方式")));
    rData = radio(p1, "rData", QStringLiteral("我要使用软件自带的数据来熟悉它的功能"));
    rUse = radio(p1, "rUse", QStringLiteral("我要正式使用本系统，并进行系统初始化"));
    v1->addWidget(rData);
    v1->addWidget(rUse);
    v1->addStretch();
    panels->addWidget(p1);
    // 2
    auto* p2 = new QWidget(panels);
    auto* g2 = new QGridLayout(p2);
    tname = columnEdit(p2, "tname", QStringLiteral("jxc_company"), QStringLiteral("c_name"));
    tjc = columnEdit(p2, "tjc", QStringLiteral("jxc_company"), QStringLiteral("c_jc"));
    ttele = columnEdit(p2, "ttele", QStringLiteral("jxc_company"), QStringLiteral("c_tele"));
    taddress = columnEdit(p2, "taddress", QStringLiteral("jxc_company"), QStringLiteral("c_address"));
    addField(g2, 0, 0, QStringLiteral("公司全名："), tname);
    addField(g2, 1, 0, QStringLiteral("公司简称："), tjc);
    addField(g2, 2, 0, QStringLiteral("联系电话："), ttele);
    addField(g2, 3, 0, QStringLiteral("联系地址："), taddress);
    g2->setRowStretch(4, 1);
    panels->addWidget(p2);
    // 3
    auto* p3 = new QWidget(panels);
    auto* v3 = new QVBoxLayout(p3);
    v3->addWidget(note(p3, QStringLiteral("注：第三步，清除当前数据库中的数据！")));
    v3->addWidget(note(p3, QStringLiteral("提醒：此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。")));
    lblBackup = new QLabel(QStringLiteral("建议您在清理数据库之前，先<a href=\"backup\">对数据库进行备份</a>操作。"), p3);
    lblBackup->setObjectName(QStringLiteral("lblBackup"));
    connect(lblBackup, &QLabel::linkActivated, this, [this] { openBackup(); });
    v3->addWidget(lblBackup);
    rClear1 = radio(p3, "rClear1", QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"));
    rClear2 = radio(p3, "rClear2", QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"));
    rClear3 = radio(p3, "rClear3", QStringLiteral("我需要保留供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。"));
    rClear4 = radio(p3, "rClear4", QStringLiteral("跳出该步骤，不清除任何数据。"));
    for (QRadioButton* r : {rClear1, rClear2, rClear3, rClear4})
        v3->addWidget(r);
    rClear1->setChecked(true);
    v3->addStretch();
    panels->addWidget(p3);
    // 4
    auto* p4 = new QWidget(panels);
    auto* v4 = new QVBoxLayout(p4);
    v4->addWidget(note(p4, QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！")));
    auto* g4 = new QGridLayout;
    int i = 0;
    for (const RecordButton& b : recordButtonList()) {
        QPushButton* w = makeButton(p4, b.name, b.caption);
        // Availability is asked once, while the guide is built, not again at the click.
        w->setEnabled(isWindowAvailable(b.windowClass));
        recordButtons.insert(b.windowClass, w);
        // Two to a row: TF_Ckgl with i = 3 goes to row 1, column 1, and the seventh button with i
        // = 6 stands alone in row 3.
        g4->addWidget(w, i / 2, i % 2);
        ++i;
        const QString cls = b.windowClass;
        connect(w, &QPushButton::clicked, this, [this, cls] { openRecords(cls); });
    }
    v4->addLayout(g4);
    v4->addStretch();
    panels->addWidget(p4);
    // 5
    auto* p5 = new QWidget(panels);
    auto* v5 = new QVBoxLayout(p5);
    rSele51 = radio(p5, "rSele51", QStringLiteral("我已经有商品存货，对这些商品建立期初库存。"));
    rSele52 = radio(p5, "rSele52", QStringLiteral("我有新的采购业务，进行商品采购开单操作。"));
    v5->addWidget(rSele51);
    v5->addWidget(rSele52);
    rSele52->setChecked(true);
    v5->addStretch();
    panels->addWidget(p5);

    auto* title = new QLabel(QStringLiteral("欢迎使用") + softBrand + QStringLiteral("进销存管理系统"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    auto* foot = note(this, QStringLiteral("注：本向导适用于刚接触") + softBrand + QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。"));

    btnPrev = makeButton(this, "btnPrev", QStringLiteral("上一步"));
    btnNext = makeButton(this, "btnNext", QStringLiteral("下一步"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* body = new QHBoxLayout;
    body->addLayout(steps);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    body->addWidget(line);
    body->addWidget(panels, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(foot, 1);
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(title);
    outer->addLayout(body, 1);
    outer->addLayout(buttons);

    // A group for each page of choices keeps each set exclusive on its own, so picking a clearing
    // option doesn't touch the answers of steps 1 and 5.
    auto* g1 = new QButtonGroup(this);
    g1->addButton(rData);
    g1->addButton(rUse);
    auto* g3 = new QButtonGroup(this);
    for (QRadioButton* r : {rClear1, rClear2, rClear3, rClear4})
        g3->addButton(r);
    auto* g5 = new QButtonGroup(this);
    g5->addButton(rSele51);
    g5->addButton(rSele52);

    setOkCancelButtons(nullptr, btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    // With rData chosen, step 1 ends the guide, so the button reads 确定 there. The page check keeps
    // a change of rData from relabelling the button on another page.
    connect(rData, &QRadioButton::toggled, this, [this] {
        if (currentPanel() == 1)
            btnNext->setText(rData->isChecked() ? QStringLiteral("确定") : QStringLiteral("下一步"));
    });
    // Comes last because it uses the pages, step labels and buttons made above.
    openGuide();
}

void TF_Guide::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
}

// Resets only the first choice; the clearing and stock choices and the text boxes keep what they
// had.
void TF_Guide::openGuide()
{
    rData->setChecked(true);
    showPanel(1);
}

int TF_Guide::currentPanel() const { return panels->currentIndex() + 1; }

// Brings the page, the bold step label and the buttons in line with one step number. For panel 5
// the stack shows index 4, the fifth label turns bold, btnPrev is visible and btnNext reads 完成;
// for panel 1 btnPrev is hidden.
void TF_Guide::showPanel(int panel)
{
    panels->setCurrentIndex(panel - 1);
    for (int i = 0; i < m_steps.size(); ++i) {
        QFont f = m_steps[i]->font();
        f.setBold(i == panel - 1);
        m_steps[i]->setFont(f);
    }
    btnPrev->setVisible(panel > 1);
    if (panel == 1)
        btnNext->setText(rData->isChecked() ? QStringLiteral("确定") : QStringLiteral("下一步"));
    else
        btnNext->setText(panel == 5 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

void TF_Guide::btnPrevClick()
{
    if (currentPanel() > 1)
        showPanel(currentPanel() - 1);
}

// Returns the window kept from an earlier call or creates one with the guide as parent. When
// createWindow gives null nothing is stored, so a later call tries again, and callers have to test
// for null.
QDialog* TF_Guide::window(const QString& windowClass)
{
    QDialog* w = m_windows.value(windowClass);
    if (!w) {
        w = createWindow(windowClass, this);
        if (w)
            m_windows.insert(windowClass, w);
    }
    return w;
}

// The right is checked on each call, before the window is created. True means the window was run,
// not that anything was saved in it; an unlisted class, a missing right, a DbError or a null
// window gives false.
bool TF_Guide::openRecords(const QString& windowClass)
{
    for (const RecordButton& b : recordButtonList()) {
        if (b.windowClass != windowClass)
            continue;
        try {
            if (!checkRight(QStringLiteral("qtcz"), b.right)) {
                Prompt::info(QStringLiteral("您没有权限进行") + b.function + QStringLiteral("！"), Prompt::kSystemTitle, this);
                return false;
            }
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
            return false;
        }
        QDialog* w = window(windowClass);
        if (!w)
            return false;
        runModal(*w);
        return true;
    }
    return false;
}

// Runs from the link in step 3; when no window can be created the click does nothing.
void TF_Guide::openBackup()
{
    if (QDialog* w = window(QStringLiteral("TF_Backup2")))
        runModal(*w);
}

// True lets btnNextClick go on to step 4. A declined question, a text from clearingRefusal or a
// DbError gives false and keeps the user on step 3.
bool TF_Guide::clearStep()
{
    // Skipping still asks, and the answer itself is the result: yes moves on with nothing cleared.
    if (rClear4->isChecked())
        return Prompt::yesNo(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"), Prompt::kInfoTitle, this);
    if (!Prompt::yesNoNoFirst(QStringLiteral("您确定要进行数据清理操做吗？"), Prompt::kInfoTitle, this))
        return false;
    if (const QString r = clearingRefusal(); !r.isEmpty()) {
        Prompt::info(r, Prompt::kSystemTitle, this);
        return false;
    }
    try {
        ProgressBox box(this, QStringLiteral("正在清理数据…"), true);
        // rClear4 has returned above, so the last branch stands for rClear3.
        if (rClear1->isChecked())
            clearAllData(box.progress());
        else if (rClear2->isChecked())
            clearBusinessDataAndStock(box.progress());
        else
            clearBusinessData(box.progress());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

// The case numbers are those of currentPanel(). A step that fails or is declined in steps 2 and 3
// returns without showPanel, which keeps its page open for another try.
void TF_Guide::btnNextClick()
{
    switch (currentPanel()) {
    case 1:
        if (rData->isChecked()) {
            accept();
            return;
        }
        try {
            // Only the row with the lowest id is shown, the one step 2 addresses with min(id). No
            // row gives empty boxes. A failed read is reported, and the guide still goes on to
            // step 2.
            QSqlQuery& q = openSelect(QStringLiteral("select c_name, c_jc, c_tele, c_address from jxc_company order by id"));
            const bool found = q.next();
            tname->setText(found ? sqlText(q.value(0)) : QString());
            tjc->setText(found ? sqlText(q.value(1)) : QString());
            ttele->setText(found ? sqlText(q.value(2)) : QString());
            taddress->setText(found ? sqlText(q.value(3)) : QString());
            q.finish();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
        showPanel(2);
        return;
    case 2:
        // The company name is required: when it is blank or only spaces, nothing is written and
        // the page stays.
        if (tname->text().trimmed().isEmpty())
            return;
        try {
            execSql(QStringLiteral("update jxc_company set c_name = ?, c_jc = ?, c_tele = ?, c_address = ? where id = (select min(id) from jxc_company)"),
                    {tname->text().trimmed(), tjc->text().trimmed(), ttele->text().trimmed(), taddress->text().trimmed()});
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
            return;
        }
        showPanel(3);
        return;
    case 3:
        if (clearStep())
            showPanel(4);
        return;
    case 4:
        showPanel(5);
        return;
    case 5: {
        // The last choice opens TF_Qcjz for goods already in stock, or TF_Cgjh for a new purchase.
        const QString cls = rSele51->isChecked() ? QStringLiteral("TF_Qcjz") : QStringLiteral("TF_Cgjh");
        if (QDialog* w = window(cls))
            runModal(*w);
        // The guide closes once that window is left, whatever its result, and also when no window
        // could be created.
        accept();
        return;
    }
    }
}
