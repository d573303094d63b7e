/*
 * Lists staff in a dialog, filters them as the user types and hands back the name of the chosen
 * one. Showing the dialog runs FormActivate, which clears the last pick, sets the buttons by right
 * and calls search; typing and closing the staff dialog call search again. Q_User holds the rows
 * for both the grid and the handlers, which read it by column number, so the select in search
 * fixes those numbers. Two free functions fill the staff combo of the window that opens the
 * picker.
 */
#include "core/ui/user2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/combos.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

TF_User2::TF_User2(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_User2"));
    setWindowTitle(QStringLiteral("选择经办人"));
    resize(720, 420);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("业务员信息："), this));
    tkey = makeEdit(this, "tkey", 0, isSwallowedKey);
    top->addWidget(tkey, 1);
    outer->addLayout(top);

    gridUser = new DataGrid(this);
    gridUser->setObjectName(QStringLiteral("gridUser"));
    gridUser->setModel(&Q_User);
    // Cells stay read-only, so a double click chooses the row and does not start an editor.
    gridUser->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridUser->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    gridUser->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计人数："));
    // Column 2 is u_tc in search's select; if that order changes, this number must change with it.
    auto* rate = new FormatDelegate(gridUser->view());
    rate->displayFormat = QStringLiteral("0.00%;-0.00%");
    gridUser->view()->setItemDelegateForColumn(2, rate);
    outer->addWidget(gridUser, 1);

    btnAdd = makeButton(this, "btnAdd", QStringLiteral("添加(F8)"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改(F9)"));
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnModi, btnOK, btnExit})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    setOkCancelButtons(btnOK, btnExit);
    bindKey(Qt::Key_F8, btnAdd);
    bindKey(Qt::Key_F9, btnModi);
    // Enter presses nothing: the list is chosen with F5 or a double click.
    bindKey(Qt::Key_Return, std::function<void()>());
    bindKey(Qt::Key_Enter, std::function<void()>());

    connect(tkey, &QLineEdit::textChanged, this, [this] {
        // Database errors are caught inside the handler because Qt does not support exceptions
        // passing through its signal delivery. The showEvent and button handlers do the same.
        try {
            search();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    for (QPushButton* b : {btnAdd, btnModi})
        connect(b, &QPushButton::clicked, this, [this, b] {
            try {
                b == btnAdd ? btnAddClick() : btnModiClick();
            } catch (const DbError& e) {
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
            }
        });
    runModal = [](QDialog& d) { return d.exec(); };
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridUser->view(), &QTableView::doubleClicked, this, [this] { btnOKClick(); });
}

void TF_User2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        FormActivate();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_User2::FormActivate()
{
    // The dialog may be shown again, and a cancelled second visit must not return the name picked
    // in the first.
    m_picked.clear();
    // The right is read at each show, not once in the constructor. The search text is kept, so a
    // reopened dialog starts with the filter it had.
    const bool staffRight = checkRight(QStringLiteral("qtcz"), 4);
    btnAdd->setVisible(staffRight);
    btnModi->setVisible(staffRight);
    search();
    tkey->setFocus();
}

void TF_User2::search()
{
    // containsAnyCondition builds the condition over the five columns and fills params with the
    // values to bind. When it returns an empty text, the where is left out and all staff are
    // listed.
    QVariantList params;
    const QString found = containsAnyCondition({QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"),
                                                QStringLiteral("u_tele"), QStringLiteral("u_address")},
                                               tkey->text().trimmed(), params);
    openQuery(Q_User,
              QStringLiteral("select u_name,u_duty,u_tc,u_tele,u_address,u_note,u_sn from jxc_user")
                  + (found.isEmpty() ? QString() : QStringLiteral(" where ") + found) + QStringLiteral(" order by u_sn"),
              params);
    // The titles follow the order of the select. The seventh column, u_sn, gets none because it is
    // hidden below and serves only to identify the row for btnModiClick.
    const QStringList titles = {QStringLiteral("业务员姓名"), QStringLiteral("所任职务"), QStringLiteral("提成比例"),
                                QStringLiteral("联系电话"),   QStringLiteral("联系地址"), QStringLiteral("备注")};
    for (int i = 0; i < titles.size(); ++i)
        Q_User.setHeaderData(i, Qt::Horizontal, titles.at(i));
    gridUser->view()->setColumnHidden(6, true);
    gridUser->view()->setColumnWidth(0, 110);
    gridUser->view()->setColumnWidth(4, 200);
}

// Returns false and leaves the dialog open when the list is empty.
bool TF_User2::btnOKClick()
{
    if (Q_User.rowCount() == 0)
        return false;
    const QModelIndex i = gridUser->view()->currentIndex();
    // Without a current row the first one is taken, so typing a filter and pressing F5 can choose
    // the top match. The name is stored before accept, since the opener reads it once the dialog
    // has closed.
    m_picked = sqlText(Q_User.data(Q_User.index(i.isValid() ? i.row() : 0, 0), Qt::EditRole));
    accept();
    return true;
}
void TF_User2::btnAddClick()
{
    // Hiding the button does not unbind F8, so the right is tested again here, as it is for F9 in
    // btnModiClick.
    if (!checkRight(QStringLiteral("qtcz"), 4))
        return;
    openStaffDialog(QStringLiteral("add"), {});
}

void TF_User2::btnModiClick()
{
    if (!checkRight(QStringLiteral("qtcz"), 4) || Q_User.rowCount() == 0)
        return;
    const QModelIndex i = gridUser->view()->currentIndex();
    // Falls back to the first row as btnOKClick does, but reads column 6, the u_sn that tells the
    // staff dialog whom to edit.
    openStaffDialog(QStringLiteral("modi"), sqlText(Q_User.data(Q_User.index(i.isValid() ? i.row() : 0, 6), Qt::EditRole)));
}

void TF_User2::openStaffDialog(const QString& mode, const QString& uSn)
{
    // Created on first use and then reused, with this dialog as its parent. If the class is not
    // registered the pointer stays null and the call does nothing.
    if (!m_userSele)
        m_userSele = createWindow(QStringLiteral("TF_User_Sele"), this);
    if (!m_userSele)
        return;
    // The staff dialog reads its mode and staff member from these when it is shown.
    m_userSele->setProperty("staffMode", mode);
    m_userSele->setProperty("uSn", uSn);
    runModal(*m_userSele);
    // Clears the mode once the dialog has closed, so it does not carry over to a later show. The
    // search then brings the added or changed staff into the list.
    m_userSele->setProperty("staffMode", QString());
    search();
}

// The text includes the word "where" and goes into the query as it stands; an empty text means no
// restriction.
QString staffCondition(StaffRole role)
{
    switch (role) {
    case StaffRole::Purchasing: return QStringLiteral("where u_cg<>0");
    case StaffRole::Stock: return QStringLiteral("where u_kc<>0");
    case StaffRole::Sales: return QStringLiteral("where u_xs<>0");
    case StaffRole::SalesReturn:
    case StaffRole::None: break;
    }
    return {};
}

void refillStaffCombo(QComboBox* box, StaffRole role, const QString& name, const QString& customerSn)
{
    // A document without a staff role leaves the combo exactly as it was.
    if (role == StaffRole::None)
        return;
    // In this branch the list depends on the customer and `name` is not used. When csXsyh is not
    // "1", sales fall through to staff with u_xs<>0 and returns to all staff, because
    // staffCondition is empty for them.
    if ((role == StaffRole::Sales || role == StaffRole::SalesReturn) && csXsyh == QLatin1String("1")) {
        setYwyCombo(box, customerSn, QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
        return;
    }
    fillComboSnWhere(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     staffCondition(role), {});
    // Selection comes after the refill because indexes are only valid for the new list.
    box->setCurrentIndex(box->findText(name));
}
