/*
 * Gives a till window its grid of gathered lines, the buttons below it and a panel for changing
 * one line's quantity. The derived window calls layOut with a Lines record, and the handlers here
 * read, delete and change lines through its columns and callbacks. These are empty before that
 * call, so layOut must come before any button is used. After a deletion or an accepted quantity,
 * refresh() reads the lines again. Esc, 退出 and the close box all end up in reject().
 */
#include "till/poslinelist.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "platform/grid.h"
#include "platform/prompt.h"

PosLineListDialog::PosLineListDialog(QWidget* parent, const QString& itemCaption) : KeyedDialog(parent)
{
    grid = new DataGrid(this);
    lines = new QSqlQueryModel(this);
    grid->setModel(lines);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    RzPanel_Sl = new QFrame(this);
    RzPanel_Sl->setObjectName(QStringLiteral("RzPanel_Sl"));
    RzPanel_Sl->setFrameShape(QFrame::Box);
    RzPanel_Sl->setAutoFillBackground(true);
    auto* pg = new QGridLayout(RzPanel_Sl);
    slGname = new QLabel(RzPanel_Sl);
    slYssl = new QLabel(RzPanel_Sl);
    slXsl = makeEdit(RzPanel_Sl, "xsl", 8);
    // Lets in digits only, so no sign or decimal point can be typed. The pattern also matches an
    // empty box, so setQuantity has to deal with empty text.
    slXsl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), slXsl));
    addField(pg, 0, 0, itemCaption, slGname);
    addField(pg, 1, 0, QStringLiteral("原  数  量："), slYssl);
    addField(pg, 2, 0, QStringLiteral("新  数  量："), slXsl);
    slOK = makeButton(RzPanel_Sl, "slOK", QStringLiteral("确定"));
    slExit = makeButton(RzPanel_Sl, "slExit", QStringLiteral("退出"));
    auto* pr = new QHBoxLayout;
    pr->addStretch();
    pr->addWidget(slOK);
    pr->addWidget(slExit);
    pg->addLayout(pr, 3, 0, 1, 2);
    RzPanel_Sl->hide();
    connect(slOK, &QPushButton::clicked, this, [this] { confirmQuantity(); });
    // Drops the typed quantity: nothing is stored before confirmQuantity.
    connect(slExit, &QPushButton::clicked, this, [this] {
        RzPanel_Sl->hide();
        grid->view()->setFocus();
    });
    connect(slXsl, &QLineEdit::returnPressed, this, [this] { confirmQuantity(); });

    btnDel = makeButton(this, "btnDel", QStringLiteral("删除(F3)"));
    btnSl = makeButton(this, "btnSl", QStringLiteral("数量(F4)"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnSl, &QPushButton::clicked, this, [this] { btnSlClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

// `described` is copied, callbacks included, so whatever they capture must live as long as the
// window. The same goes for f2 and f6, which the key bindings keep as bare pointers.
void PosLineListDialog::layOut(QLayout* head, QLineEdit* f2, QLineEdit* f6, const Lines& described)
{
    m_lines = described;
    auto* body = new QVBoxLayout;
    body->addLayout(head);
    body->addWidget(grid, 1);
    QHBoxLayout* row = layOutOkCancel(body, nullptr, nullptr, RzPanel_Sl);
    row->addWidget(btnDel);
    row->addWidget(btnSl);
    row->addWidget(btnOk);
    row->addWidget(btnExit);
    setOkCancelButtons(btnOk, btnExit);
    bindKey(Qt::Key_F2, [f2] { f2->setFocus(); });
    bindKey(Qt::Key_F3, btnDel);
    bindKey(Qt::Key_F4, btnSl);
    bindKey(Qt::Key_F6, [f6] { f6->setFocus(); });
    setEnterMovesFocus(true);
}

// Row 0 is returned for an empty grid too, so callers check rowCount before using it.
int PosLineListDialog::currentRow() const
{
    const QModelIndex cur = grid->view()->currentIndex();
    return cur.isValid() ? cur.row() : 0;
}

qint64 PosLineListDialog::currentLineId() const
{
    const int row = currentRow();
    // With no lines, row is 0 and rowCount is 0, so the test fails and the id is 0 instead of a
    // read past the end.
    return lines->rowCount() > row ? lines->data(lines->index(row, m_lines.id)).toLongLong() : 0;
}

bool PosLineListDialog::btnDelClick()
{
    if (lines->rowCount() == 0)
        return false;
    if (!Prompt::yesNo(m_lines.deleteQuestion, Prompt::kInfoTitle, this))
        return false;
    // The id is taken from the model before refresh() reloads it, as rows and selection may differ
    // afterwards.
    m_lines.remove(currentLineId());
    refresh();
    return true;
}

void PosLineListDialog::btnSlClick()
{
    if (lines->rowCount() == 0)
        return;
    const int row = currentRow();
    slGname->setText(lines->data(lines->index(row, m_lines.name)).toString());
    slYssl->setText(sqlText(lines->data(lines->index(row, m_lines.bound))));
    slXsl->setText(sqlText(lines->data(lines->index(row, m_lines.quantity))));
    // The id is kept on the panel, so confirmQuantity changes the line the panel was opened for
    // even if the grid's current row has moved since.
    RzPanel_Sl->setProperty("lineId", currentLineId());
    RzPanel_Sl->show();
    slXsl->setFocus();
    slXsl->selectAll();
}

bool PosLineListDialog::confirmQuantity()
{
    const QString refusal = m_lines.setQuantity(RzPanel_Sl->property("lineId").toLongLong(), slXsl->text());
    // A refusal leaves the panel open with the typed text, ready to be corrected, and the lines
    // are not read again.
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        slXsl->setFocus();
        return false;
    }
    refresh();
    RzPanel_Sl->hide();
    grid->view()->setFocus();
    return true;
}

// While the panel is open this closes the panel alone, also when it comes from 退出 or the close
// box; closeAsked is left for the next try, because it may already act on the lines.
void PosLineListDialog::reject()
{
    if (RzPanel_Sl->isVisible()) {
        RzPanel_Sl->hide();
        return;
    }
    if (closeAsked())
        KeyedDialog::reject();
}

// Ignoring the event keeps Qt from closing the window by itself, so a "no" from closeAsked leaves
// it open.
void PosLineListDialog::closeEvent(QCloseEvent* event)
{
    // The close box asks as Esc does; reject() decides.
    event->ignore();
    reject();
}
