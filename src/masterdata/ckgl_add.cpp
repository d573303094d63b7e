/*
 * Builds the editor that the add and modify dialogs share, and the add dialog itself. Every
 * showing runs the virtual FormActivate, which prepares the fields and the operator tree; saving
 * gathers them into a WarehouseInput for saveWarehouse. The member m_sn decides what a save means,
 * empty for a new warehouse and otherwise the one being modified, and m_savedSn receives the
 * resulting code for the list. The tree must be filled before operators are ticked, since filling
 * rebuilds it.
 */
#include "masterdata/ckgl_add.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/db/dcomm.h"
#include "masterdata/partnerrules.h"
#include "masterdata/partnerui.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

CkglEditor::CkglEditor(const QString& objectName, const QString& caption, QWidget* parent)
    : KeyedDialog(parent), m_tree(nullptr)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    tName = columnEdit(this, "tName", QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), true);
    tFzr = columnEdit(this, "tFzr", QStringLiteral("jxc_ckxx"), QStringLiteral("ck_fzr"), true);
    tTele = columnEdit(this, "tTele", QStringLiteral("jxc_ckxx"), QStringLiteral("ck_tele"));
    tAddress = columnEdit(this, "tAddress", QStringLiteral("jxc_ckxx"), QStringLiteral("ck_address"), true);
    tNote = columnEdit(this, "tNote", QStringLiteral("jxc_ckxx"), QStringLiteral("ck_note"), true);
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    treeAdmin = new QTreeWidget(this);
    treeAdmin->setObjectName(QStringLiteral("treeAdmin"));
    treeAdmin->setMinimumSize(180, 200);
    // The wrapper works on treeAdmin but is owned through m_tree and deleted in the destructor,
    // while the widget itself belongs to the dialog.
    m_tree = new BoundTree(treeAdmin);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));

    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("仓库名称："), tName);
    addField(form, 1, 0, QStringLiteral("负  责  人："), tFzr);
    addField(form, 2, 0, QStringLiteral("联系电话："), tTele);
    addField(form, 3, 0, QStringLiteral("仓库地址："), tAddress);
    addField(form, 4, 0, QStringLiteral("备        注："), tNote);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDefault);
    checks->addWidget(chkPos);
    checks->addStretch();
    form->addLayout(checks, 5, 1);
    form->setRowStretch(6, 1);
    tName->setMinimumWidth(240);

    auto* admins = new QVBoxLayout;
    admins->addWidget(new QLabel(QStringLiteral("操作员："), this));
    admins->addWidget(treeAdmin);

    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addLayout(admins);

    layOutOkCancel(body, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

CkglEditor::~CkglEditor()
{
    // This body runs before the base class destroys the child widgets, so treeAdmin still exists
    // while its wrapper is deleted.
    delete m_tree;
}

void CkglEditor::fillOperators(const QString& rootCaption)
{
    QStringList names, codes;
    // Names and codes are appended in step, so the same index in both lists means the same
    // operator. If the select throws, fill is not reached and the tree keeps its earlier content.
    QSqlQuery& q = openSelect(QStringLiteral("select a_name, a_sn from jxc_admin order by r_sn, id"));
    while (q.next()) {
        names << sqlText(q.value(0));
        codes << sqlText(q.value(1));
    }
    // The query is only borrowed by reference, so its result set is released as soon as the rows
    // are copied.
    q.finish();
    m_tree->fill(rootCaption, names, codes);
}

void CkglEditor::tickOperator(const QString& name, bool ticked)
{
    m_tree->setTicked(name, ticked);
}

bool CkglEditor::btnSaveClick()
{
    // The texts go over exactly as typed, without trimming.
    WarehouseInput in;
    in.name = tName->text();
    in.fzr = tFzr->text();
    in.tele = tTele->text();
    in.address = tAddress->text();
    in.note = tNote->text();
    in.isDefault = chkDefault->isChecked();
    in.isPos = chkPos->isChecked();
    in.operatorNames = m_tree->tickedNames();
    in.operatorSns = m_tree->tickedCodes();
    // The lambda holds the local input by reference, so acceptSaved has to call it before
    // returning and must not keep it.
    return acceptSaved([&] { return saveWarehouse(in, m_sn, &m_savedSn); });
}

void CkglEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Preparing here rather than in the constructor lets the derived override run, and refreshes a
    // reused dialog at each exec.
    FormActivate();
}

TF_Ckgl_Add::TF_Ckgl_Add(QWidget* parent) : CkglEditor(QStringLiteral("TF_Ckgl_Add"), QStringLiteral("增加仓库"), parent) {}

void TF_Ckgl_Add::FormActivate()
{
    // An empty m_sn makes the next save an add. Clearing m_savedSn keeps a cancelled add from
    // reporting the code of the previous one.
    m_sn.clear();
    m_savedSn.clear();
    // The person in charge keeps the text of the previous add.
    for (QLineEdit* e : {tName, tTele, tAddress, tNote})
        e->clear();
    chkDefault->setChecked(false);
    chkPos->setChecked(false);
    // A database error is reported, but the dialog stays open with its fields already reset.
    try {
        fillOperators(QStringLiteral("选择操作员"));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setFocus();
}
