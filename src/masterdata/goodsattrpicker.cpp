/*
 * Shows one of the small goods lists for choosing, adding and deleting, together with the
 * one-field dialog that adds an entry. Both take a GoodsAttr and get their table, columns and
 * messages from goodsAttrDef, so one pair of classes serves all the lists. The picker reloads at
 * each showing and after each change. When callerWantsAnswer() is true, the chosen name goes out
 * through the offer signal; the writes themselves are done by addGoodsAttr and deleteGoodsAttr.
 */
#include "masterdata/goodsattrpicker.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

// ---- add dialog ----

GoodsAttrAddDialog::GoodsAttrAddDialog(GoodsAttr attr, const char* objectName, const QString& caption,
                                       const QString& label, bool keepName, QWidget* parent)
    : KeyedDialog(parent), m_attr(attr), m_keepName(keepName)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    tName = columnEdit(this, "tName", goodsAttrDef(attr).table, goodsAttrDef(attr).nameColumn, true);
    layOutOneField(this, label, tName, &btnOK, &btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void GoodsAttrAddDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// With m_keepName set, the text from the last showing stays in the box. savedSn is always reset,
// so it holds a code only after a save in this showing.
void GoodsAttrAddDialog::FormActivate()
{
    savedSn.clear();
    if (!m_keepName)
        tName->clear();
    tName->setFocus();
}

// Returns the refusal text of addGoodsAttr, empty on success, and has the new code written to
// savedSn.
QString GoodsAttrAddDialog::save()
{
    return addGoodsAttr(m_attr, tName->text(), &savedSn);
}

bool GoodsAttrAddDialog::btnOKClick()
{
    return acceptSaved([this] { return save(); });
}

// ---- picker ----

GoodsAttrPicker::GoodsAttrPicker(GoodsAttr attr, const char* objectName, const QString& caption, const QStringList& captions,
                                 QWidget* parent)
    : KeyedDialog(parent), m_attr(attr), m_captions(captions)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(&model);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->view()->verticalHeader()->setVisible(false);
    grid->view()->horizontalHeader()->setStretchLastSection(true);

    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"));
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    // No OK button is registered here, only the exit button; btnOK has its own connection below.
    setOkCancelButtons(nullptr, btnExit);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(btnAdd);
    m_buttonRow->addWidget(btnDelete);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(btnOK);
    m_buttonRow->addWidget(btnExit);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(grid, 1);
    m_layout->addLayout(m_buttonRow);

    connect(btnAdd, &QPushButton::clicked, this, &GoodsAttrPicker::addClick);
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(btnOK, &QPushButton::clicked, this, &GoodsAttrPicker::okClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { okClick(); });
    resize(380, 420);
}

void GoodsAttrPicker::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void GoodsAttrPicker::showError(const QString& text)
{
    Prompt::error(text, Prompt::kSystemTitle, this);
}

void GoodsAttrPicker::FormActivate()
{
    reload();
    setCurrentRow(0);
}

// Column positions are fixed by this select and used throughout the class: 0 is the code, 1 the
// name, 2 the id. The id is hidden from the user but needed for deleting.
void GoodsAttrPicker::reload()
{
    const GoodsAttrDef& def = goodsAttrDef(m_attr);
    try {
        openQuery(model, QStringLiteral("select ") + def.snColumn + QLatin1Char(',') + def.nameColumn + QStringLiteral(", id from ")
                             + def.table + QStringLiteral(" order by ") + def.orderBy);
    } catch (const DbError& e) {
        showError(e.message());
        // Without a result there are no columns to label, so the headers and widths are left
        // alone.
        return;
    }
    for (int i = 0; i < m_captions.size(); ++i)
        model.setHeaderData(i, Qt::Horizontal, m_captions.at(i));
    grid->view()->setColumnHidden(2, true);
    grid->view()->setColumnWidth(0, 90);
}

int GoodsAttrPicker::rowCount() const
{
    return grid->recordCount();
}

// A row out of range, -1 included, is ignored, so callers need not check for an empty list.
void GoodsAttrPicker::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        grid->view()->setCurrentIndex(model.index(row, 1));
}

int GoodsAttrPicker::currentRow() const
{
    const QModelIndex index = grid->view()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

QString GoodsAttrPicker::currentName() const
{
    const int row = currentRow();
    return row < 0 ? QString() : model.data(model.index(row, 1)).toString();
}

// Returns 0 when no row is current, which deleteClick takes as nothing to delete.
qint64 GoodsAttrPicker::currentId() const
{
    const int row = currentRow();
    return row < 0 ? 0 : model.data(model.index(row, 2)).toLongLong();
}

// Compares the whole name, case included, and stops at the first match; the current row stays as
// it was when none is found.
bool GoodsAttrPicker::selectName(const QString& name)
{
    for (int r = 0; r < rowCount(); ++r)
        if (model.data(model.index(r, 1)).toString() == name) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

// Runs the add dialog, reloads the list and moves to the new entry. prepareAdd and finishAdd
// bracket the modal run, and finishAdd is called before the result is looked at, so it runs after
// a cancel too.
void GoodsAttrPicker::addClick()
{
    GoodsAttrAddDialog* dialog = addDialog();
    prepareAdd(dialog);
    const int result = runModal(*dialog);
    finishAdd();
    if (result != QDialog::Accepted)
        return;
    reload();
    // The stored name can differ from the typed one, because addGoodsAttr trims and filters it.
    // Reading it back by its new code gives the text that is really in the list.
    const QString added = getSqlValue(QStringLiteral("select ") + goodsAttrDef(m_attr).nameColumn + QStringLiteral(" from ")
                                          + goodsAttrDef(m_attr).table + QStringLiteral(" where ")
                                          + goodsAttrDef(m_attr).snColumn + QStringLiteral("=?"),
                                      {dialog->savedSn});
    if (!selectName(added))
        setCurrentRow(0);
    // A new unit goes straight into the goods dialog's list.
    if (m_attr == GoodsAttr::Unit && callerWantsAnswer())
        Q_EMIT offer(added);
}

// Checks for a refusal before asking, so the user is not asked about an entry that must stay.
// deleteGoodsAttr checks once more within its transaction, hence the second refusal test. Returns
// true only when the row was deleted.
bool GoodsAttrPicker::deleteClick()
{
    const qint64 id = currentId();
    if (id == 0)
        return false;
    // Remembered before the reload, which replaces the rows.
    const int row = currentRow();
    try {
        QString refusal = goodsAttrDeleteRefusal(m_attr, id);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        if (!Prompt::yesNo(goodsAttrDef(m_attr).deleteQuestion, Prompt::kInfoTitle, this))
            return false;
        refusal = deleteGoodsAttr(m_attr, id);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    reload();
    // Stays at the same position, or moves to the new last row: deleting row 4 of rows 0 to 4
    // leaves four rows, so min(4, 3) selects row 3. An emptied list gives -1, which setCurrentRow
    // ignores.
    setCurrentRow(std::min(row, rowCount() - 1));
    // For units and locations the caller is offered the entry now current, not the deleted one.
    if ((m_attr == GoodsAttr::Unit || m_attr == GoodsAttr::Location) && callerWantsAnswer())
        Q_EMIT offer(currentName());
    return true;
}

// Closes as accepted even with no current row; in that case nothing is offered. A double click on
// a row ends here as well.
void GoodsAttrPicker::okClick()
{
    if (callerWantsAnswer() && currentRow() >= 0)
        Q_EMIT offer(currentName());
    accept();
}

// The caller picks the sort order; the orderBy of the definition is not applied by itself.
void refillAttrCombo(QComboBox* box, GoodsAttr attr, const QString& orderBy)
{
    const GoodsAttrDef& def = goodsAttrDef(attr);
    fillCxComboBox(box, def.table, def.nameColumn, orderBy, QStringLiteral("0"), QString());
}
