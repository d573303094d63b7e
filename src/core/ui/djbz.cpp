/*
 * Shows two read-only lists of remarks on tabs and leaves the text of the chosen row in m_picked
 * before it accepts. FormActivate runs on each show: it clears the pick and runs both queries.
 * Adding, changing and deleting end in the same method, so the grids are read again after each of
 * them. Add and change share one editor dialog, which is made at first use and told its task
 * through btnFlag. Database errors raised by the guarded buttons or by showing the dialog end in a
 * message box, while a direct call of the public methods lets them through.
 */
#include "core/ui/djbz.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/ui/djbz_add.h"
#include "core/doc/dockinds.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

// Takes the view's row number as the model's row and falls back to row 0 when nothing is current.
// An empty model has no row 0, so callers test rowCount() first.
QVariant cell(const QSqlQueryModel& m, int column, const DataGrid* grid)
{
    const QModelIndex i = grid->view()->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    return m.data(m.index(row, column), Qt::EditRole);
}

}  // namespace

TF_Djbz::TF_Djbz(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Djbz"));
    setWindowTitle(QStringLiteral("单据备注信息设置"));
    resize(480, 400);
    runModal = [](QDialog& d) { return d.exec(); };

    auto* outer = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    gridDjbz = new DataGrid(pages);
    gridDjbz->setObjectName(QStringLiteral("gridDjbz"));
    gridDjbz->setModel(&Q_Djbz);
    pages->addTab(gridDjbz, QStringLiteral("单据常用备注信息"));
    gridLs = new DataGrid(pages);
    gridLs->setObjectName(QStringLiteral("gridLs"));
    gridLs->setModel(&Q_DjbzLs);
    pages->addTab(gridLs, QStringLiteral("单据备注录入历史"));
    for (DataGrid* g : {gridDjbz, gridLs}) {
        g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    outer->addWidget(pages, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("新增"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除"));
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消"));
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnModi);
    buttons->addWidget(btnDel);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    outer->addLayout(buttons);
    setOkCancelButtons(btnOK, btnExit);

    // Turns a member function into a slot that reports DbError itself, because Qt does not support
    // exceptions leaving a slot.
    auto guarded = [this](void (TF_Djbz::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const DbError& e) {
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
            }
        };
    };
    connect(btnAdd, &QPushButton::clicked, this, guarded(&TF_Djbz::btnAddClick));
    connect(btnModi, &QPushButton::clicked, this, guarded(&TF_Djbz::btnModiClick));
    connect(btnDel, &QPushButton::clicked, this, guarded(&TF_Djbz::btnDelClick));
    connect(btnOK, &QPushButton::clicked, this, guarded(&TF_Djbz::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // The first press of a double click has already made that row current, so the OK handler reads
    // the right one.
    connect(gridDjbz->view(), &QTableView::doubleClicked, this, guarded(&TF_Djbz::btnOKClick));
}

void TF_Djbz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        FormActivate();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Djbz::FormActivate()
{
    pages->setCurrentIndex(0);
    m_picked.clear();
    // The column order is fixed by the cell() calls: 0 is the number, 1 the text, 2 the id. The id
    // is hidden but still read when a phrase is changed or deleted.
    openQuery(Q_Djbz, QStringLiteral("select dj_sn, dj_name, id from jxc_djbz order by id"));
    Q_Djbz.setHeaderData(0, Qt::Horizontal, QStringLiteral("编号"));
    Q_Djbz.setHeaderData(1, Qt::Horizontal, QStringLiteral("内容"));
    gridDjbz->view()->setColumnHidden(2, true);
    gridDjbz->view()->setColumnWidth(1, 320);
    // The ten oldest remarks typed on purchase receipts.
    const DocKind& receipts = cgjhKind();
    // The comparison with '' also drops rows whose remark is NULL, since NULL<>'' is not true in
    // SQL.
    openQuery(Q_DjbzLs, QStringLiteral("select %1 from %2 where %1<>'' order by id limit 10").arg(receipts.head.note, receipts.header));
    Q_DjbzLs.setHeaderData(0, Qt::Horizontal, QStringLiteral("内容"));
    gridLs->view()->setColumnWidth(0, 400);
}

void TF_Djbz::btnOKClick()
{
    // The text is column 1 of the phrases but column 0 of the history, whose query selects nothing
    // else.
    if (pages->currentIndex() == 0)
        m_picked = Q_Djbz.rowCount() > 0 ? sqlText(cell(Q_Djbz, 1, gridDjbz)) : QString();
    else
        m_picked = Q_DjbzLs.rowCount() > 0 ? sqlText(cell(Q_DjbzLs, 0, gridLs)) : QString();
    accept();
}

void TF_Djbz::btnAddClick()
{
    // Kept for later calls and owned by this dialog as its Qt parent, which deletes it.
    if (!m_add)
        m_add = new TF_Djbz_Add(this);
    // Set before the editor's FormActivate, which picks its title and starting text by this flag.
    m_add->btnFlag = QStringLiteral("1");
    m_add->FormActivate({});
    runModal(*m_add);
    FormActivate();
}

void TF_Djbz::btnModiClick()
{
    if (Q_Djbz.rowCount() == 0)
        return;
    if (!m_add)
        m_add = new TF_Djbz_Add(this);
    m_add->btnFlag = QStringLiteral("2");
    // The editor's update finds its row by this id, and its duplicate test leaves the same id out,
    // so it has to be set before the editor runs.
    m_add->rowId = cell(Q_Djbz, 2, gridDjbz).toLongLong();
    m_add->rowSn = sqlText(cell(Q_Djbz, 0, gridDjbz));
    m_add->FormActivate(sqlText(cell(Q_Djbz, 1, gridDjbz)));
    runModal(*m_add);
    FormActivate();
}

void TF_Djbz::btnDelClick()
{
    if (Q_Djbz.rowCount() == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前备注信息吗！"), Prompt::kInfoTitle, this))
        return;
    execSql(QStringLiteral("delete from jxc_djbz where id=?"), {cell(Q_Djbz, 2, gridDjbz)});
    FormActivate();
}
