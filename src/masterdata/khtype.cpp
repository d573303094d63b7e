/*
 * Shows the customer types in a list where one can be chosen or renamed. Choosing stores the code
 * of the current row in m_chosen and accepts the dialog; renaming opens a second dialog for that
 * row and then reloads the list. A rename is saved by that second dialog itself, so it stands even
 * when the list is left through its exit button.
 */
#include "masterdata/khtype.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/db/dcomm.h"
#include "masterdata/partnerrules.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Khgl_Type::TF_Khgl_Type(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Khgl_Type"));
    setWindowTitle(QStringLiteral("客户类型"));
    resize(340, 320);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnModi, btnOk, btnExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(nullptr, btnExit);
    // A double click on a row counts as choosing it, with the same path as the OK button.
    connect(grid, &QTableView::doubleClicked, this, [this] { btnOkClick(); });
}

void TF_Khgl_Type::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Khgl_Type::FormActivate()
{
    // This runs on each show and again after a rename. Clearing the choice first means a code is
    // held only after btnOkClick, not left over from an earlier use.
    m_chosen.clear();
    try {
        openQuery(model, QStringLiteral("select kt_sn, kt_name from jxc_khtype order by id"));
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("类型编号"));
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("类型名称"));
        if (model.rowCount() > 0)
            grid->selectRow(0);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

QString TF_Khgl_Type::currentSn() const
{
    const QModelIndex at = grid->currentIndex();
    // Column 0 is kt_sn in the query. With no current row, as in an empty list, the result is an
    // empty string, which the callers take as nothing selected.
    return at.isValid() ? sqlText(model.data(model.index(at.row(), 0))) : QString();
}

bool TF_Khgl_Type::selectType(const QString& ktSn)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (sqlText(model.data(model.index(r, 0))) == ktSn) {
            grid->selectRow(r);
            return true;
        }
    // An unknown code leaves the selection as it was.
    return false;
}

TF_Khgl_Type_Sele* TF_Khgl_Type::renameDialog()
{
    if (!m_rename)
        m_rename = new TF_Khgl_Type_Sele(this);
    return m_rename;
}

void TF_Khgl_Type::btnModiClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    renameDialog()->setType(sn);
    m_rename->exec();
    FormActivate();
    // The reload selects the first row, so the renamed type is looked up again by its code. After
    // renaming the third row, the third row is current again, not the first.
    selectType(sn);
}

void TF_Khgl_Type::btnOkClick()
{
    m_chosen = currentSn();
    // With no row selected the dialog stays open, so an accepted dialog has a code in m_chosen.
    if (!m_chosen.isEmpty())
        accept();
}

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Khgl_Type_Sele"));
    setWindowTitle(QStringLiteral("客户类型修改"));
    tName = columnEdit(this, "tName", QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), true);
    tName->setMinimumWidth(200);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("类型名称："), tName);
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Khgl_Type_Sele::setType(const QString& ktSn)
{
    // The code is kept because the box shows only the name, and btnSaveClick needs the code to say
    // which type is renamed.
    m_sn = ktSn;
    try {
        tName->setText(getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {ktSn}));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

bool TF_Khgl_Type_Sele::btnSaveClick()
{
    return acceptSaved([&] { return renameCustomerType(m_sn, tName->text()); });
}
