/*
 * Builds the payables and receivables statement window, which one class serves for both sides by a
 * flag, and the dialog that recalculates stored balances. The window's controls become a
 * StatementFilter, the selects from yfkglrules turn that into SQL, and showStatementList loads the
 * result into one of two grids, detail or summary. Printing, exporting and settling then work on
 * what search() last loaded, so they rely on the column names and positions of those selects. The
 * free functions hold what is independent of the window class: amount colouring, the partner
 * picker's setup, the period row and the key bindings.
 */
#include "finance/yfkglform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/yfkgl.h"
#include "platform/asknofirst.h"
#include "platform/grid.h"
#include "platform/progressbox.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {

const QString kDay = QStringLiteral("yyyy-MM-dd");

// Paints through the column's own delegate, in its colour when the value is not 0.
class NonZeroRedDelegate : public QStyledItemDelegate {
public:
    // The inner delegate is borrowed: it is neither deleted nor reparented here. It may be null,
    // and then the behaviour of QStyledItemDelegate itself takes over.
    NonZeroRedDelegate(QAbstractItemDelegate* inner, QObject* parent, const QColor& colour = Qt::red)
        : QStyledItemDelegate(parent), m_inner(inner), m_colour(colour)
    {
    }
    QAbstractItemDelegate* inner() const { return m_inner; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // The raw number is tested, not the formatted text. The margin absorbs binary rounding:
        // 0.1+0.2-0.3 leaves about 5.6e-17 and keeps the normal colour, while 0.01 is coloured.
        if (std::abs(index.data(Qt::EditRole).toDouble()) >= 0.0000005) {
            o.palette.setColor(QPalette::Text, m_colour);
            // Selected cells draw their text with HighlightedText, so without this line the colour
            // would be lost on a selected row.
            o.palette.setColor(QPalette::HighlightedText, m_colour);
        }
        if (m_inner)
            m_inner->paint(painter, o, index);
        else
            QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_inner ? m_inner->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }
    // Export and the footer read the text the column shows.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // The cast gives null for a missing inner delegate as well as for one that is not a
        // QStyledItemDelegate; both fall through to the default text.
        if (auto* styled = qobject_cast<QStyledItemDelegate*>(m_inner))
            return styled->displayText(value, locale);
        return QStyledItemDelegate::displayText(value, locale);
    }

private:
    QAbstractItemDelegate* m_inner;
    QColor m_colour;
};

}  // namespace

void markNonZeroRed(QTableView* view, int column)
{
    markNonZero(view, column, Qt::red);
}

// Wraps the column's amount delegate in a NonZeroRedDelegate and can be called again on the same
// column. The wrapper is recognised with dynamic_cast because the class has no Q_OBJECT, which
// qobject_cast would need.
void markNonZero(QTableView* view, int column, const QColor& colour)
{
    // Every search formats the column again: the amount format stays the one delegate inside.
    auto* red = dynamic_cast<NonZeroRedDelegate*>(view->itemDelegateForColumn(column));
    // The inner delegate goes back into the column first, so setJeColumn meets the column as it is
    // without colouring and no wrapper ends up inside another.
    if (red)
        view->setItemDelegateForColumn(column, red->inner());
    setJeColumn(view, column);
    // A wrapper from an earlier call is used again if it still encloses the delegate now in the
    // column, so repeated searches need not pile up new ones. The colour argument therefore counts
    // only when a wrapper is created. A view does not own its column delegates, hence the view is
    // passed as the parent.
    if (!red || red->inner() != view->itemDelegateForColumn(column))
        red = new NonZeroRedDelegate(view->itemDelegateForColumn(column), view, colour);
    view->setItemDelegateForColumn(column, red);
}

PartnerLookupSetup statementLookup(const QString& type)
{
    // Any type other than "kh" is treated as the supplier side, the same fallback that
    // statementSide has.
    const bool supplier = type != QLatin1String("kh");
    const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    PartnerLookupSetup s;
    s.table = supplier ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    s.where = p + QStringLiteral("forbid=0");
    // For suppliers this gives ghs_sn,ghs_name,ghs_lxr,ghs_tele,ghs_address. The grid entries
    // below follow the same order, so a column added here needs its entry at the same place.
    s.columns = QStringList{p + "sn", p + "name", p + "lxr", p + "tele", p + "address"}.join(QLatin1Char(','));
    s.searchUpper = {p + "name", p + "jm"};
    if (supplier)
        s.searchPlain = {p + "sn"};
    s.grid = {{QStringLiteral("编号"), GridColumn::Text, 70},
              {supplier ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"), GridColumn::Text, 180},
              {QStringLiteral("联系人"), GridColumn::Text, 70},
              {QStringLiteral("联系电话"), GridColumn::Text, 100},
              {QStringLiteral("联系地址"), GridColumn::Text, 160}};
    s.searchCaption = supplier ? QStringLiteral("查找供货商：") : QStringLiteral("查找客户：");
    return s;
}

// Adds the widgets to the caller's layout from left to right and returns them unconnected, except
// for the period button, which receives rerun. The partner box and its button stay without effect
// until bindStatementPicker is called with the returned row.
StatementPeriodRow addStatementPeriodRow(QWidget* parent, QHBoxLayout* row, bool customers, const std::function<void()>& rerun)
{
    StatementPeriodRow r;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), parent));
    r.date1 = new QDateEdit(parent);
    r.date1->setObjectName(QStringLiteral("tDate1"));
    r.date2 = new QDateEdit(parent);
    r.date2->setObjectName(QStringLiteral("tDate2"));
    for (QDateEdit* d : {r.date1, r.date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kDay);
    }
    row->addWidget(r.date1);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(r.date2);
    row->addWidget(makePeriodButton(parent, r.date1, r.date2, rerun));
    row->addWidget(new QLabel(customers ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), parent));
    r.partner = new QLineEdit(parent);
    r.partner->setObjectName(QStringLiteral("tPartner"));
    row->addWidget(r.partner);
    r.pick = new QToolButton(parent);
    r.pick->setText(QStringLiteral("..."));
    row->addWidget(r.pick);
    row->addWidget(new QLabel(QStringLiteral("单据号/备注："), parent));
    r.key = new QLineEdit(parent);
    r.key->setObjectName(QStringLiteral("tKey"));
    row->addWidget(r.key);
    return r;
}

void bindStatementPicker(KeyedDialog* window, PartnerLookupPanel* panel, const StatementPeriodRow& row)
{
    QLineEdit* box = row.partner;
    // textEdited fires for typing only, so text set by the program, such as the clearing in
    // FormActivate, does not open the picker. The lambda captures copies of the pointers because
    // row may be gone by the time it runs.
    QObject::connect(box, &QLineEdit::textEdited, window, [window, panel, box](const QString& t) { panel->showUnder(box, window, t.trimmed()); });
    QObject::connect(row.pick, &QToolButton::clicked, window, [window, panel, box] { panel->showUnder(box, window, {}); });
}

void bindStatementKeys(KeyedDialog* window, PartnerLookupPanel* panel, const std::function<void()>& search)
{
    window->bindKey(Qt::Key_F2, search);
    // F5 has an effect only while the picker is open. onChoose is looked up when the key is
    // pressed, so a window may assign it before or after this call.
    window->bindKey(Qt::Key_F5, [panel] {
        if (panel->isVisible())
            panel->onChoose();
    });
    window->bindKey(Qt::Key_Escape, [window, panel] {
        if (panel->isVisible())
            panel->hide();
        else
            window->close();
    });
}

// The captions, money, summed and red arguments all address columns by their position in the
// select, so reordering a select means adjusting every caller's numbers. A negative red means that
// there is no column to colour.
void showStatementList(PagedQueryModel& model, DataGrid* grid, const PagedSelect& select, const QStringList& captions,
                       const QList<int>& money, const QList<int>& summed, int red)
{
    model.setSummedColumns(summed);
    model.setQuery(select);
    // Headers and visibility are redone after each setQuery, because the column count comes from
    // the query. The detail select has 20 columns and 12 captions: columns 0 to 11 get a title, 12
    // to 19 are hidden but can still be read from the model.
    for (int c = 0; c < model.columnCount(); ++c) {
        if (c < captions.size())
            model.setHeaderData(c, Qt::Horizontal, captions[c]);
        grid->view()->setColumnHidden(c, c >= captions.size());
    }
    // The red column is passed over because markNonZero formats it itself after taking off its
    // wrapper; calling setJeColumn here would act on the column while it is still wrapped.
    for (int c : money)
        if (c != red)
            setJeColumn(grid->view(), c);
    if (red >= 0)
        markNonZeroRed(grid->view(), red);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    for (int c : summed)
        grid->setSummary(c, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    grid->view()->resizeColumnsToContents();
    grid->refreshFooter();
}

// ---- recalculation ----

TF_Yfkgl_Js::TF_Yfkgl_Js(PartnerLedger ledger, const QString& type, QWidget* parent)
    : KeyedDialog(parent), m_ledger(ledger), m_type(type)
{
    const bool kh = type == QLatin1String("kh");
    const bool fp = ledger == PartnerLedger::Fp;
    // The ledger comes before the side: for Fp the type changes only the object name and the word
    // for the partner, while the title and the explanation stay those for invoices.
    setObjectName(fp ? (kh ? "TF_Fpxs_Js" : "TF_Fpcg_Js") : (kh ? "TF_Yskgl_Js" : "TF_Yfkgl_Js"));
    setWindowTitle(fp ? QStringLiteral("重新计算发票数据") : kh ? QStringLiteral("重新计算应收款") : QStringLiteral("重新计算应付款"));
    auto* body = new QVBoxLayout;
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(kh ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this));
    lPartner = new QLabel(this);
    lPartner->setObjectName(QStringLiteral("lPartner"));
    row1->addWidget(lPartner, 1);
    body->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("开始计算日期："), this));
    lDate = new QLabel(this);
    lDate->setObjectName(QStringLiteral("lDate"));
    row2->addWidget(lDate, 1);
    body->addLayout(row2);
    const QString word = fp ? QStringLiteral("发票数据") : kh ? QStringLiteral("应收款") : QStringLiteral("应付款");
    auto* box = new QGroupBox(fp ? QStringLiteral("重新计算发票数据说明") : QStringLiteral("重新计算") + word + QStringLiteral("说明"), this);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(new QLabel(QStringLiteral("说明："), box), 0, Qt::AlignTop);
    auto* note = new QLabel(QStringLiteral("通常情况下不需要重新计算") + word + QStringLiteral("。只有当期末金额与“期初金额 + 本期发生 - 本期减少”"
                                                                                            "不一致时，才使用此功能，从开始计算日期起重新计算每笔记录的期末金额。"),
                            box);
    note->setWordWrap(true);
    boxLayout->addWidget(note, 1);
    body->addWidget(box);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    resize(460, 240);
}

// Copies the fields given by the window into the labels, so it has to run after they are set.
// Later changes to the fields do not reach the labels.
void TF_Yfkgl_Js::FormActivate()
{
    const bool kh = m_type == QLatin1String("kh");
    // btnOKClick makes the same blank test, so an empty or blank text both shows all partners and
    // recalculates all of them.
    lPartner->setText(partnerText.trimmed().isEmpty() ? (kh ? QStringLiteral("所有客户") : QStringLiteral("所有供货商")) : partnerText.trimmed());
    lDate->setText(date);
}

void TF_Yfkgl_Js::btnOKClick()
{
    const bool kh = m_type == QLatin1String("kh");
    const QString first = m_ledger == PartnerLedger::Fp ? QStringLiteral("重新计算可能会修改期末应开发票金额，")
                          : kh                          ? QStringLiteral("重新计算可能会修改期末应收金额，")
                                                        : QStringLiteral("重新计算可能会修改期末应付金额，");
    // Declining closes the dialog with done still false, and the window that opened it then leaves
    // its list as it is.
    if (!Prompt::yesNoNoFirst(first + QStringLiteral("\r\n\r\n并且不可恢复。现在是否重新计算？"), Prompt::kInfoTitle, this)) {
        close();
        return;
    }
    // The outcome is declared outside the block so that the progress box is destroyed before a
    // message is shown.
    FinanceOutcome o;
    {
        const QString what = m_ledger == PartnerLedger::Fp ? QStringLiteral("发票数据") : kh ? QStringLiteral("应收款") : QStringLiteral("应付款");
        // Not stoppable: each partner is a transaction of its own, and those done would stay done.
        ProgressBox box(this, QStringLiteral("正在重新计算") + what + QStringLiteral("…"), false);
        // A blank box overrides a code left from an earlier pick: the empty partner makes
        // recalcPartnerLedgers go through the whole partner table of the side.
        o = recalcPartnerLedgers(m_ledger, m_type, partnerText.trimmed().isEmpty() ? QString() : partner, date, box.progress());
    }
    // On failure the dialog stays open and done stays false, so the user can read the message and
    // start again with the same values.
    if (!o.ok) {
        Prompt::info(o.message, Prompt::kSystemTitle, this);
        return;
    }
    // Set only after success and before accept(), because the caller reads it as soon as the
    // dialog has ended.
    done = true;
    Prompt::info(QStringLiteral("重新计算完成！"), Prompt::kSystemTitle, this);
    accept();
}

// ---- statement ----

TF_Yfkgl::TF_Yfkgl(QWidget* parent, bool receivables) : KeyedDialog(parent), m_kh(receivables)
{
    setObjectName(m_kh ? QStringLiteral("TF_Yskgl") : QStringLiteral("TF_Yfkgl"));
    setWindowTitle(m_kh ? QStringLiteral("应收款管理") : QStringLiteral("应付款管理"));
    resize(1100, 640);
    auto* layout = new QVBoxLayout(this);

    auto* row1 = new QHBoxLayout;
    // The struct is a local that only carries pointers. The widgets have this window as their
    // parent, and the members below keep them reachable for filter() and FormActivate().
    const StatementPeriodRow period = addStatementPeriodRow(this, row1, m_kh, [this] { search(); });
    tDate1 = period.date1;
    tDate2 = period.date2;
    tPartner = period.partner;
    btnPartner = period.pick;
    tKey = period.key;
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    row1->addWidget(btnSearch);
    row1->addStretch();
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    rbDetail = new QRadioButton(QStringLiteral("明细表"), this);
    rbDetail->setObjectName(QStringLiteral("rbDetail"));
    rbSummary = new QRadioButton(QStringLiteral("汇总表"), this);
    rbSummary->setObjectName(QStringLiteral("rbSummary"));
    row2->addWidget(rbDetail);
    row2->addWidget(rbSummary);
    row2->addWidget(new QLabel(QStringLiteral("经办人："), this));
    cbUser = new QComboBox(this);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    row2->addWidget(cbUser);
    chkAll = new QCheckBox(m_kh ? QStringLiteral("所有客户") : QStringLiteral("所有供货商"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    row2->addWidget(chkAll);
    btnPay = makeButton(this, "btnPay", m_kh ? QStringLiteral("销售收款") : QStringLiteral("采购付款"));
    btnRecalc = makeButton(this, "btnRecalc", QStringLiteral("重新计算"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnPay, btnRecalc, btnPrint, btnExport, btnExit})
        row2->addWidget(b);
    row2->addStretch();
    layout->addLayout(row2);

    // Each list has its own model, so switching between them does not mix their differing columns.
    gridDetail = fyjsrkit::makeGrid(this, "cxGrid1", &Q_Ysk);
    gridSummary = fyjsrkit::makeGrid(this, "cxGrid2", &Q_Yskhz);
    layout->addWidget(gridDetail, 1);
    layout->addWidget(gridSummary, 1);

    const QString side = m_kh ? QStringLiteral("应收") : QStringLiteral("应付");
    const QString done = m_kh ? QStringLiteral("已收") : QStringLiteral("已付");
    const QString code = m_kh ? QStringLiteral("客户编号") : QStringLiteral("供货商编号");
    const QString name = m_kh ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    // These captions stand in the order of the first twelve columns of ysyfkDetailSelect, and the
    // summary's six in the order of ysyfkSummarySelect. Moving a column in a select means moving
    // its caption here.
    const QStringList detailCaptions{code, name, QStringLiteral("单据号"), QStringLiteral("开单日期"), m_kh ? QStringLiteral("收款方式") : QStringLiteral("付款方式"),
                                     QStringLiteral("单据类型"), QStringLiteral("期初") + side, QStringLiteral("本期") + side,
                                     QStringLiteral("本期") + done, QStringLiteral("期末") + side, QStringLiteral("经办人"), QStringLiteral("备注")};
    const QStringList summaryCaptions{code, name, QStringLiteral("期初") + side, QStringLiteral("本期") + side, QStringLiteral("本期") + done,
                                      QStringLiteral("期末") + side};
    // Captions are set once the select tells the columns; keep them for search().
    setProperty("detailCaptions", detailCaptions);
    setProperty("summaryCaptions", summaryCaptions);

    // The picker is kept out of the layout, so opening it does not push the grids aside.
    panelPartner = new PartnerLookupPanel(statementLookup(m_kh ? "kh" : "ghs"), QStringLiteral("panelPartner"), this);
    panelPartner->resize(640, 280);
    panelPartner->onChoose = [this] { choosePartner(); };
    bindStatementPicker(this, panelPartner, period);
    connect(panelPartner->search, &QLineEdit::textEdited, this, [this](const QString& t) { panelPartner->filter(t); });

    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(btnPay, &QPushButton::clicked, this, [this] { btnPayClick(); });
    connect(btnRecalc, &QPushButton::clicked, this, [this] { btnRecalcClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // One connection covers both directions. The radio buttons exclude each other, so this signal
    // comes with true on changing to the summary and with false on going back to the detail.
    connect(rbSummary, &QRadioButton::toggled, this, [this](bool on) {
        chkAll->setVisible(on);
        // Without the blocker, unticking the box would run search() through its own signal, and
        // the call below would run it a second time.
        const QSignalBlocker b(chkAll);
        chkAll->setChecked(false);
        search();
    });
    connect(chkAll, &QCheckBox::toggled, this, [this] { search(); });

    auto* menu = new QMenu(this);
    QAction* pay = menu->addAction(m_kh ? QStringLiteral("单据收款(&Z)") : QStringLiteral("单据付款(&Z)"));
    connect(pay, &QAction::triggered, this, [this] { btnPayClick(); });
    connect(gridDetail->view(), &QWidget::customContextMenuRequested, this, [this, menu, pay](const QPoint& p) {
        const QModelIndex cur = gridDetail->view()->currentIndex();
        // Column 2 is gl_djh in the detail select. Opening lines have empty text there, so the
        // entry is disabled on them, just as it is when no row is current. The test looks at the
        // current row, not at the mouse position.
        const QString djh = cur.isValid() ? Q_Ysk.data(Q_Ysk.index(cur.row(), 2), Qt::EditRole).toString() : QString();
        pay->setEnabled(djh.startsWith(m_kh ? QLatin1String("XS") : QLatin1String("CJ")));
        menu->popup(gridDetail->view()->viewport()->mapToGlobal(p));
    });

    bindStatementKeys(this, panelPartner, [this] { search(); });
}

// Showing the window goes through FormActivate, so it opens with default filters and a newly
// loaded list instead of the last ones.
void TF_Yfkgl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Yfkgl::FormActivate()
{
    panelPartner->hide();
    fillComboSnAll(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   QStringLiteral("where u_name<>''"), QStringLiteral("所有经办人"));
    cbUser->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // Opened on the 17th, the window covers the 1st to the 17th of that month; on the 1st both
    // dates are the same day.
    tDate1->setDate(QDate(today.year(), today.month(), 1));
    tDate2->setDate(today);
    tPartner->clear();
    tKey->clear();
    // The code has to go together with the text. If it stayed, text typed later would make
    // filter() use the partner of an earlier pick.
    m_partner.clear();
    {
        // Changing these buttons would set off their handlers and with them extra searches. With
        // the signals blocked, the radio buttons still exclude each other, and the single search()
        // below sees the finished state.
        const QSignalBlocker a(rbDetail), b(rbSummary), c(chkAll);
        rbDetail->setChecked(true);
        chkAll->setChecked(false);
    }
    // The blocked rbSummary handler would normally hide the box, so it is hidden here explicitly.
    chkAll->hide();
    search();
}

// Reads the controls at the moment of the call. If the partner box holds text but nothing has been
// picked, partner becomes "-", which the selects compare with the partner codes like a real one,
// so the condition is not dropped.
StatementFilter TF_Yfkgl::filter() const
{
    StatementFilter f;
    f.type = m_kh ? QStringLiteral("kh") : QStringLiteral("ghs");
    f.from = tDate1->date().toString(kDay);
    f.to = tDate2->date().toString(kDay);
    f.uSn = getComboSn(cbUser, cbUser->currentIndex());
    // The picker's code, and only while the box names someone: typed text alone filters nothing.
    f.partner = tPartner->text().trimmed().isEmpty() ? QString() : (m_partner.isEmpty() ? QStringLiteral("-") : m_partner);
    f.keyword = tKey->text();
    // Only the summary select reads this flag. Leaving the summary also clears the box through the
    // rbSummary handler.
    f.allPartners = chkAll->isChecked();
    return f;
}

// Loads only the list being shown; the other model keeps the result of its own last search. The
// grids are switched before the query runs, so after a database error the chosen list is already
// the visible one.
void TF_Yfkgl::search()
{
    const bool summary = rbSummary->isChecked();
    gridDetail->setVisible(!summary);
    gridSummary->setVisible(summary);
    try {
        const QStringList captions = property(summary ? "summaryCaptions" : "detailCaptions").toStringList();
        // The numbers are column positions. Summary columns 2 to 5 hold opening, period, settled
        // and closing amounts, one row per partner, so all four can be added up. In the detail
        // they are columns 6 to 9, and 9 is not summed because it is a balance carried from line
        // to line.
        if (summary)
            showStatementList(Q_Yskhz, gridSummary, ysyfkSummarySelect(filter()), captions, {2, 3, 4, 5}, {2, 3, 4, 5}, 5);
        else
            showStatementList(Q_Ysk, gridDetail, ysyfkDetailSelect(filter()), captions, {6, 7, 8, 9}, {6, 7, 8}, 9);
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Yfkgl::choosePartner()
{
    if (panelPartner->takeCurrent(m_partner, tPartner))
        search();
}

void TF_Yfkgl::btnPayClick()
{
    if (rbSummary->isChecked()) {
        Prompt::info(m_kh ? QStringLiteral("收款只能在“明细表”进行！") : QStringLiteral("付款只能在“明细表”进行！"), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_Ysk.rowCount() == 0)
        return;
    // Without a current row the first one is taken, which exists because of the row count test
    // above. An opening line gives an empty document number and so ends in the message below.
    const QModelIndex cur = gridDetail->view()->currentIndex();
    const QString djh = Q_Ysk.data(Q_Ysk.index(cur.isValid() ? cur.row() : 0, 2), Qt::EditRole).toString();
    // Receipts are taken only on numbers starting with XS, and payments are made only on those
    // starting with CJ. The context menu applies the same test to enable its entry, so a changed
    // prefix belongs in both places.
    if (!djh.startsWith(m_kh ? QLatin1String("XS") : QLatin1String("CJ"))) {
        Prompt::info(m_kh ? QStringLiteral("只能对销售单进行收款！") : QStringLiteral("只能对采购单进行付款！"), Prompt::kSystemTitle, this);
        return;
    }
    if (settleDocument(djh, this))
        search();
}

void TF_Yfkgl::btnRecalcClick()
{
    TF_Yfkgl_Js dialog(PartnerLedger::Ysyfk, m_kh ? "kh" : "ghs", this);
    // The fields are filled before FormActivate, which copies them into the labels. Only the first
    // date of the period is handed over; the recalculation has no end date.
    dialog.partnerText = tPartner->text();
    dialog.partner = m_partner;
    dialog.date = tDate1->date().toString(kDay);
    dialog.FormActivate();
    runFinanceDialog(dialog);
    if (dialog.done)
        search();
}

void TF_Yfkgl::btnPrintClick()
{
    Report report;
    if (makeReport(report))
        previewReport(report, this);
}

// The summary's layout is built in code, while the detail's comes from a template chosen by side.
// An empty list or a template that does not load gives false, and btnPrintClick then opens no
// preview.
bool TF_Yfkgl::makeReport(Report& report)
{
    // The single quotes are part of the text, so they go into the summary's note and into the
    // date1 and date2 variables of the template.
    const QString d1 = QLatin1Char('\'') + tDate1->date().toString(kDay) + QLatin1Char('\'');
    const QString d2 = QLatin1Char('\'') + tDate2->date().toString(kDay) + QLatin1Char('\'');
    if (rbSummary->isChecked()) {
        if (Q_Yskhz.rowCount() == 0)
            return false;
        const QString side = m_kh ? QStringLiteral("应收") : QStringLiteral("应付");
        ListReport setup;
        setup.title = side + QStringLiteral("款汇总表");
        setup.leftNote = QStringLiteral("统计日期：") + d1 + QStringLiteral(" 至 ") + d2;
        setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
        // The second entry of each column is a field name from ysyfkSummarySelect, so an alias
        // renamed there has to be renamed here as well.
        setup.columns = {{m_kh ? "客户名称" : "供货商名称", "partner_name", 40},
                         {m_kh ? "客户编号" : "供货商编号", "k_ghskh", 18},
                         {QStringLiteral("期初") + side, QStringLiteral("qcje"), 18, 2, true},
                         {QStringLiteral("本期") + side, QStringLiteral("yfje"), 18, 2, true},
                         {m_kh ? QStringLiteral("本期已收") : QStringLiteral("本期已付"), QStringLiteral("sfje"), 18, 2, true},
                         {QStringLiteral("期末") + side, QStringLiteral("wfje"), 18, 2, true}};
        setup.totalCaption = QStringLiteral("金额合计：");
        report = buildListReport(setup);
        // The data is attached after buildListReport, since assigning its result replaces the
        // whole report object.
        report.data = pagedReportData(Q_Yskhz);
        return true;
    }
    if (Q_Ysk.rowCount() == 0)
        return false;
    if (!loadReportTemplate(report, m_kh ? QStringLiteral("yskmxb") : QStringLiteral("yfkmxb"), this))
        return false;
    report.data = pagedReportData(Q_Ysk);
    report.setVariable(QStringLiteral("date1"), d1);
    report.setVariable(QStringLiteral("date2"), d2);
    return true;
}

void TF_Yfkgl::btnExportClick()
{
    // Follows the radio buttons as search() does, so the list exported is the one on screen.
    DataGrid* g = rbSummary->isChecked() ? gridSummary : gridDetail;
    if (g->recordCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}
