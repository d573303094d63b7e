/*
 * Shows a framed list of partners over a tab and turns search text into SQL conditions. A window
 * opens it with showUnder, which places the panel and runs filter; later typing narrows the list
 * when the window passes the text to filter again. The row chosen is then read with takeCurrent or
 * text, while the buttons report back through callbacks the window sets.
 */
#include "core/doc/partnerlookup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"

PartnerLookupPanel::PartnerLookupPanel(const PartnerLookupSetup& setup, const QString& name, QWidget* parent)
    : QFrame(parent), m_setup(setup)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The rule names this one object because a QLabel is a QFrame too: a plain QFrame selector
    // would also draw the border round the labels inside.
    setStyleSheet(QStringLiteral("QFrame#%1 { background:#f6f9fc; border:1px solid #6c8ebf; }").arg(name));
    hide();

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(setup.searchCaption, this));
    search = new QLineEdit(this);
    installKeyFilter(search, isSwallowedKey);
    top->addWidget(search, 1);
    ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    top->addWidget(ok);
    top->addWidget(exit);
    // Without a caption the pointer stays null, so callers test it before use. The callback is
    // looked up at the click, so the window may set it after construction.
    if (!setup.addCaption.isEmpty()) {
        add = new QPushButton(setup.addCaption, this);
        top->addWidget(add);
        connect(add, &QPushButton::clicked, this, [this] {
            if (onAdd)
                onAdd();
        });
    }
    if (!setup.modifyCaption.isEmpty()) {
        modify = new QPushButton(setup.modifyCaption, this);
        top->addWidget(modify);
        connect(modify, &QPushButton::clicked, this, [this] {
            if (onModify)
                onModify();
        });
    }
    v->addLayout(top);
    // Each key typed narrows the list: its first rows show at once, the count once typing pauses.
    m_model.setSummaryDeferred(true, 300);
    grid = new DataGrid(this);
    grid->setModel(&m_model);
    setupGridColumns(grid, setup.grid);
    v->addWidget(grid);

    // Runs once the optional buttons exist, so they are covered too. In a QDialog an auto-default
    // button would react to Enter typed in the search field.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    auto choose = [this] {
        if (onChoose)
            onChoose();
    };
    connect(ok, &QPushButton::clicked, this, choose);
    connect(grid->view(), &QTableView::doubleClicked, this, choose);
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
    // Enter on a row takes it as F5 does; Tab leaves the list.
    confirmOnEnter(grid->view(), ok);
    grid->view()->setTabKeyNavigation(false);
}

void PartnerLookupPanel::filter(const QString& text)
{
    // The setup's condition comes without the keyword and must not be empty, since the search
    // group is joined to it with "and".
    QString where = QStringLiteral(" where ") + m_setup.where;
    QVariantList params;
    const QString key = text.trimmed().toUpper();
    if (!key.isEmpty() && !m_setup.everyoneTexts.contains(key)) {
        QStringList tests;
        const QString like = likeContains(key);
        for (const QString& c : m_setup.searchUpper)
            tests << QStringLiteral("upper(coalesce(") + c + QStringLiteral(",'')) like ? escape '\\'");
        for (const QString& c : m_setup.searchPlain)
            tests << QStringLiteral("coalesce(") + c + QStringLiteral(",'') like ? escape '\\'");
        // Each test has one placeholder, so the pattern is bound once per column: five times for
        // suppliers (two upper-case, three plain). The brackets keep "or" from undoing the setup's
        // condition, which would let disabled partners in.
        for (int i = 0; i < tests.size(); ++i)
            params << like;
        where += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
    }
    m_model.setQuery(QStringLiteral("select ") + m_setup.columns + QStringLiteral(" from ") + m_setup.table, where, QStringLiteral("id"),
                     params);
    applyGridColumns(grid, &m_model, m_setup.grid);
    if (!m_setup.emptyText.isEmpty()) {
        if (!m_empty) {
            m_empty = new QLabel(m_setup.emptyText, this);
            m_empty->setObjectName(QStringLiteral("lblEmpty"));
            m_empty->setWordWrap(true);
            m_empty->setStyleSheet(QStringLiteral("color:#b03030;"));
            layout()->addWidget(m_empty);
        }
        m_empty->setVisible(m_model.rowCount() == 0);
    }
}

void PartnerLookupPanel::showUnder(QWidget* anchor, QWidget* tab, const QString& text)
{
    move(anchor->mapTo(tab, QPoint(0, anchor->height())));
    raise();
    show();
    {
        // Signals are held back so that a textChanged handler does not run the query a second time
        // beside the filter call below.
        const QSignalBlocker b(search);
        search->setText(text);
    }
    filter(text);
    if (m_model.rowCount() > 0)
        grid->view()->selectRow(0);
}

int PartnerLookupPanel::currentRow() const
{
    // Tests the rows loaded, not the total, which is counted late. With rows but no cursor, the
    // first row counts as current.
    if (m_model.rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Needs the code in column 0 and the name in column 1, as the filter setups select them; the entry
// lookups start with the name. On an empty list both targets keep their values.
bool PartnerLookupPanel::takeCurrent(QString& sn, QLineEdit* name)
{
    const int row = currentRow();
    if (row < 0)
        return false;
    sn = text(row, 0);
    name->setText(text(row, 1));
    hide();
    return true;
}

QString PartnerLookupPanel::text(int row, int column) const
{
    return sqlText(m_model.data(m_model.index(row, column), Qt::EditRole));
}
