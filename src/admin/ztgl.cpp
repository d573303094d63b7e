#include "admin/ztgl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent, bool modify) : KeyedDialog(parent), m_modify(modify)
{
    setObjectName(modify ? QStringLiteral("TF_Ztgl_Modi") : QStringLiteral("TF_Ztgl_Add"));
    setWindowTitle(modify ? QStringLiteral("修改帐套") : QStringLiteral("建立新帐套"));
    auto* grid = new QGridLayout;
    tname = makeEdit(this, "tname", 32, isSwallowedKey);
    tnote = makeEdit(this, "tnote", 32, isSwallowedKey);
    tname->setMinimumWidth(240);
    addField(grid, 0, 0, QStringLiteral("帐套名称："), tname);
    addField(grid, 1, 0, QStringLiteral("帐套备注："), tnote);
    chkDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(chkDefault);
    choice->addWidget(chkForbid);
    choice->addStretch();
    grid->addLayout(choice, 2, 1);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(grid, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    chkDefault->setChecked(true);
}

void TF_Ztgl_Add::setSet(const AccountSet& set)
{
    m_set = set;
    tname->setText(set.name);
    tnote->setText(set.note);
    chkDefault->setChecked(!m_modify || set.isDefault || !set.forbid);
    chkForbid->setChecked(m_modify && set.forbid && !set.isDefault);
    // The built-in set keeps its name and may only become the default.
    const bool builtIn = m_modify && set.sn == kBuiltInSet;
    tname->setEnabled(!builtIn);
    tnote->setEnabled(!builtIn);
    chkForbid->setEnabled(!builtIn);
}

bool TF_Ztgl_Add::btnOkClick()
{
    return acceptSaved([this] {
        return m_modify ? modifyAccountSet(m_set.sn, tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked())
                        : addAccountSet(tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
    });
}

TF_Ztgl::TF_Ztgl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));
    resize(640, 420);
    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&QueryXtzt);
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto* box = new QVBoxLayout(this);
    box->addLayout(buttons);
    box->addWidget(cxGrid1, 1);
    setOkCancelButtons(nullptr, btnExit);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void TF_Ztgl::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

void TF_Ztgl::FormActivate()
{
    try {
        openCatalogue();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    refresh();
}

void TF_Ztgl::refresh()
{
    QueryXtzt.clear();
    QueryXtzt.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("帐套名称"), QStringLiteral("默认帐套"),
                                         QStringLiteral("是否禁用"), QStringLiteral("备注")});
    try {
        m_sets = accountSets();
    } catch (const DbError& e) {
        m_sets.clear();
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    for (const AccountSet& s : m_sets)
        QueryXtzt.appendRow({new QStandardItem(s.sn), new QStandardItem(s.name), new QStandardItem(s.isDefault ? QStringLiteral("是") : QStringLiteral("否")),
                             new QStandardItem(s.forbid ? QStringLiteral("是") : QStringLiteral("否")), new QStandardItem(s.note)});
    cxGrid1->refreshFooter();
}

AccountSet TF_Ztgl::selected() const
{
    if (m_sets.isEmpty())
        return {};
    const QModelIndex current = cxGrid1->view()->currentIndex();
    return m_sets.value(current.isValid() ? current.row() : 0);
}

void TF_Ztgl::btnAddClick()
{
    if (!m_add)
        m_add = new TF_Ztgl_Add(this, false);
    m_add->setSet({});
    runModal(*m_add);
    refresh();
}

void TF_Ztgl::btnModiClick()
{
    if (m_sets.isEmpty())
        return;
    if (!m_modify)
        m_modify = new TF_Ztgl_Add(this, true);
    m_modify->setSet(selected());
    runModal(*m_modify);
    refresh();
}

void TF_Ztgl::btnDeleteClick()
{
    if (m_sets.isEmpty())
        return;
    const AccountSet set = selected();
    if (const QString r = deleteAccountSetRefusal(set); !r.isEmpty()) {
        Prompt::info(r, Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNo(QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\n\n确定要删除所选的帐套信息吗？"), Prompt::kInfoTitle, this))
        return;
    try {
        deleteAccountSet(set);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    refresh();
}
