/*
 * Runs the list of express companies and the small dialog that adds a company to it or renames
 * one. The list is read from jxc_kdgs anew whenever the dialog is shown, and its buttons act on
 * the grid's current row. Adding and renaming share one edit dialog, created on first use, which
 * has to be given its mode before it runs; the list is read again after it closes, whatever the
 * outcome. Confirming leaves the current company's kg_sn in m_chosen, where the opener picks it
 * up.
 */
#include "admin/kdgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/kdrules.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportdesigner.h"

TF_Kdgs_Add::TF_Kdgs_Add(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kdgs_Add"));
    setWindowTitle(QStringLiteral("快递公司设置"));
    setEnterMovesFocus(true);
    auto* form = new QGridLayout;
    tName = makeEdit(this, "tName", 32);
    tName->setMinimumWidth(220);
    addField(form, 0, 0, QStringLiteral("公司名称："), tName);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Kdgs_Add::setMode(const QString& mode, const QString& kgSn, const QString& name)
{
    m_mode = mode;
    m_kgSn = kgSn;
    tName->setText(name);
}

// Both rule functions answer with a refusal text, empty on success, and acceptSaved() gets that
// text to act on. A mode other than "modi" adds, so setMode() must run first for a rename to reach
// the right company.
bool TF_Kdgs_Add::btnSaveClick()
{
    return acceptSaved([this] { return m_mode == QLatin1String("modi") ? renameExpressCompany(m_kgSn, tName->text())
                                                                       : addExpressCompany(tName->text()); });
}

TF_Kdgs::TF_Kdgs(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kdgs"));
    setWindowTitle(QStringLiteral("快递公司管理"));
    resize(460, 420);
    auto* outer = new QHBoxLayout(this);
    grid = new DataGrid(this);
    grid->setModel(&Q_Kdgs);
    outer->addWidget(grid, 1);
    auto* col = new QVBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除"));
    btnDesign = makeButton(this, "btnDesign", QStringLiteral("表单设计"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnDesign, btnOk, btnExit})
        col->addWidget(b);
    col->addStretch();
    outer->addLayout(col);
    setOkCancelButtons(nullptr, btnExit);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnDesign, &QPushButton::clicked, this, [this] { btnDesignClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnOkClick(); });
    // Held as a replaceable function, so the edit dialog can be driven without the blocking
    // exec().
    runModal = [](QDialog& d) { d.exec(); };
}

void TF_Kdgs::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Kdgs::FormActivate()
{
    // Cleared before the read, so leaving the list by "退出" does not hand back the choice of an
    // earlier showing.
    m_chosen.clear();
    try {
        refresh();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Kdgs::refresh(const QString& keepSn)
{
    openQuery(Q_Kdgs, QStringLiteral("select kg_sn,kg_name from jxc_kdgs order by id"));
    // QSqlQueryModel may load a large result in batches; until all are fetched rowCount() covers
    // only the loaded rows, and the search for keepSn below could miss its company.
    while (Q_Kdgs.canFetchMore())
        Q_Kdgs.fetchMore();
    Q_Kdgs.setHeaderData(0, Qt::Horizontal, QStringLiteral("编号"));
    Q_Kdgs.setHeaderData(1, Qt::Horizontal, QStringLiteral("快递公司名称"));
    // Row 0 stands when keepSn matches no row. With the codes 01, 02, 03 and keepSn 02 the loop
    // leaves row at 1.
    int row = 0;
    for (int r = 0; r < Q_Kdgs.rowCount(); ++r) {
        if (Q_Kdgs.index(r, 0).data().toString() == keepSn)
            row = r;
    }
    if (Q_Kdgs.rowCount() > 0)
        grid->view()->setCurrentIndex(Q_Kdgs.index(row, 0));
    grid->refreshFooter();
}

QString TF_Kdgs::currentSn() const
{
    // Empty when no row is current; modifying, deleting and designing take that as nothing to do.
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() && Q_Kdgs.rowCount() > 0 ? Q_Kdgs.index(i.row(), 0).data().toString() : QString();
}

void TF_Kdgs::btnAddClick()
{
    if (!m_add)
        m_add = new TF_Kdgs_Add(this);
    m_add->setMode(QStringLiteral("add"));
    runModal(*m_add);
    // The cursor goes back to the company it was on before, not to the one just added.
    refresh(currentSn());
}

void TF_Kdgs::btnModiClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty())
        return;
    if (!m_add)
        m_add = new TF_Kdgs_Add(this);
    m_add->setMode(QStringLiteral("modi"), sn, Q_Kdgs.index(grid->view()->currentIndex().row(), 1).data().toString());
    runModal(*m_add);
    // The row is found again by its code, which a rename leaves unchanged.
    refresh(sn);
}

void TF_Kdgs::btnDelClick()
{
    const QString sn = currentSn();
    if (sn.isEmpty() || !Prompt::yesNo(QStringLiteral("您确定要删除该公司信息吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        deleteExpressCompany(sn);
        // No code is kept, as its row is gone; the first remaining company becomes current.
        refresh();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Kdgs::btnDesignClick()
{
    const QString sn = currentSn();
    if (!sn.isEmpty())
        ReportDesigner::editTemplate(waybillTemplate(sn), this);
}

void TF_Kdgs::btnOkClick()
{
    // A double click ends here too. With an empty list the dialog is still accepted but m_chosen
    // is empty, so the opener has to look at chosenSn() and not only at the dialog's result.
    m_chosen = currentSn();
    accept();
}
