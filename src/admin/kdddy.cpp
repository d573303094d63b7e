/*
 * Two dialogs work on the express waybills in jxc_kdd: an editor for one waybill, and a list that
 * searches, totals, previews and deletes them. Before running the editor modally, the list gives
 * it a hand-off holding a mode, a sale number and a row id. The editor turns that into a Waybill
 * when it is shown, spreads it over its fields, and gathers the fields into a Waybill again to
 * save. A save without a sale number calls listChanged, which makes the list search again. The
 * searches fill query models whose columns are later read by position, so each select and its
 * readers must change together.
 */
#include "admin/kdddy.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/kdgs.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"

namespace {

// An entry of the company combo that stands for an action. companyChosen recognises it by this
// text, so fillCompanies has to add this same constant.
const QString kNewCompany = QStringLiteral("增加新公司.....");

// Gives weight and fee the same limits, and a display that pads whole numbers, so 5 reads 5.00.
CurrencyEdit* twoDecimals(QWidget* parent, const char* name)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimalPlaces(2);
    e->setMaxInputLength(9);
    e->setDisplayFormat(QStringLiteral("0.00"));
    return e;
}

// Read-only and selecting whole rows, because the choose methods need no more than a row number.
// The view doesn't own its model, which has to outlive it.
QTableView* pickerView(QWidget* parent, QSqlQueryModel* model)
{
    auto* v = new QTableView(parent);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return v;
}

// Names go to the columns from 0 on, and columns past the end of the list keep their field names.
// Call it after the query has run: the model refuses a header for a column it does not have yet.
void captions(QSqlQueryModel& m, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        m.setHeaderData(i, Qt::Horizontal, names[i]);
}

// The row must exist. Both choose methods check it against rowCount before they read.
QString cell(const QSqlQueryModel& m, int row, int column) { return sqlText(m.index(row, column).data()); }

}  // namespace

// Builds the fields, the two pickers and the keys, but loads no data: that waits for FormActivate,
// when the hand-off is known. Both pickers are hidden panels of this same dialog, not windows of
// their own.
TF_Kdddy_Sele::TF_Kdddy_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kdddy_Sele"));
    setWindowTitle(QStringLiteral("快递单信息设置"));
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;

    auto* info = new QGroupBox(QStringLiteral("快递信息"), this);
    auto* ig = new QGridLayout(info);
    comKdgs = makeCombo(this, "comKdgs");
    dRq = makeDateEdit(this, "dRq");
    tDh = columnEdit(this, "tDh", QStringLiteral("jxc_kdd"), QStringLiteral("kd_dh"));
    tZl = twoDecimals(this, "tZl");
    tJe = twoDecimals(this, "tJe");
    addField(ig, 0, 0, QStringLiteral("快递公司："), comKdgs);
    addField(ig, 0, 1, QStringLiteral("日期："), dRq);
    addField(ig, 0, 2, QStringLiteral("快递单号："), tDh);
    addField(ig, 1, 0, QStringLiteral("重量："), tZl);
    addField(ig, 1, 1, QStringLiteral("运费："), tJe);
    body->addWidget(info);

    // A typed length above 0 replaces the limit of the edit. Just the two postcodes pass one, 6;
    // the others stay as columnEdit made them.
    auto edit = [&](const char* name, const char* column, int typed = 0) {
        QLineEdit* e = columnEdit(this, name, QStringLiteral("jxc_kdd"), QLatin1String(column));
        if (typed > 0)
            e->setMaxLength(typed);
        return e;
    };
    auto* sender = new QGroupBox(QStringLiteral("寄件人信息"), this);
    auto* sg = new QGridLayout(sender);
    tJjr = edit("tJjr", "kd_jjr");
    tSrc = edit("tSrc", "kd_src");
    tDwmc = edit("tDwmc", "kd_dwmc");
    tAddress = edit("tAddress", "kd_address");
    tTele = edit("tTele", "kd_tele");
    tMobile = edit("tMobile", "kd_mobile");
    tZip = edit("tZip", "kd_zip", 6);
    addField(sg, 0, 0, QStringLiteral("寄件人*："), tJjr);
    addField(sg, 0, 1, QStringLiteral("始发地："), tSrc);
    addField(sg, 1, 0, QStringLiteral("单位名称："), tDwmc, 3);
    addField(sg, 2, 0, QStringLiteral("寄件地址*："), tAddress, 3);
    addField(sg, 3, 0, QStringLiteral("联系电话*："), tTele);
    addField(sg, 3, 1, QStringLiteral("手机号码："), tMobile);
    addField(sg, 4, 0, QStringLiteral("寄件邮编："), tZip);
    body->addWidget(sender);

    auto* receiver = new QGroupBox(QStringLiteral("收件人信息"), this);
    auto* rg = new QGridLayout(receiver);
    tSjr = edit("tSjr", "kd_sjr");
    btnSjr = makeButton(this, "btnSjr", QStringLiteral("..."));
    tDest = edit("tDest", "kd_dest");
    tDwmc2 = edit("tDwmc2", "kd_dwmc2");
    tAddress2 = edit("tAddress2", "kd_address2");
    tTele2 = edit("tTele2", "kd_tele2");
    tMobile2 = edit("tMobile2", "kd_mobile2");
    tZip2 = edit("tZip2", "kd_zip2", 6);
    tNote = edit("tNote", "kd_note");
    addField(rg, 0, 0, QStringLiteral("收件人*："), fieldRow(this, {tSjr, btnSjr}));
    addField(rg, 0, 1, QStringLiteral("目的地："), tDest);
    addField(rg, 1, 0, QStringLiteral("单位名称："), tDwmc2, 3);
    addField(rg, 2, 0, QStringLiteral("收件地址*："), tAddress2, 3);
    addField(rg, 3, 0, QStringLiteral("联系电话*："), tTele2);
    addField(rg, 3, 1, QStringLiteral("手机号码："), tMobile2);
    addField(rg, 4, 0, QStringLiteral("收件邮编："), tZip2);
    addField(rg, 5, 0, QStringLiteral("备注："), tNote, 3);
    body->addWidget(receiver);

    // Opening this panel does not move the focus, so typing in tSjr goes on narrowing the list
    // below it.
    receiverPanel = new QWidget(this);
    auto* rp = new QVBoxLayout(receiverPanel);
    rp->setContentsMargins(0, 0, 0, 0);
    receiverView = pickerView(receiverPanel, &Q_Receivers);
    rp->addWidget(receiverView);
    receiverPanel->hide();
    body->addWidget(receiverPanel);

    customerPanel = new QWidget(this);
    auto* cp = new QVBoxLayout(customerPanel);
    cp->setContentsMargins(0, 0, 0, 0);
    auto* crow = new QHBoxLayout;
    crow->addWidget(new QLabel(QStringLiteral("查找客户(F2)："), customerPanel));
    // The customer picker has a search field of its own, because typing in tSjr already drives the
    // receiver picker.
    tKhKey = makeEdit(customerPanel, "tKhKey", 64);
    crow->addWidget(tKhKey, 1);
    cp->addLayout(crow);
    customerView = pickerView(customerPanel, &Q_Customers);
    cp->addWidget(customerView);
    customerPanel->hide();
    body->addWidget(customerPanel);

    btnKh = makeButton(this, "btnKh", QStringLiteral("选择客户作为收件人"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    QHBoxLayout* row = layOutOkCancel(body, btnSave, btnExit);
    row->insertWidget(0, btnKh);
    row->insertWidget(2, btnPrint);
    // While a picker is open, F5 and Esc answer the picker; F5 with nothing chosen in it (a new
    // receiver typed) closes it and saves.
    bindKey(Qt::Key_F5, [this] {
        // Each show method hides the other panel first, so at most one of the two picker branches
        // can apply. Both preselect row 0 when there are matches, so F5 takes the first match
        // unless another row was picked, and goes on to save when the list came up empty.
        if (receiverPanel->isVisible() && receiverView->currentIndex().isValid()) {
            chooseReceiver(receiverView->currentIndex().row());
        } else if (customerPanel->isVisible() && customerView->currentIndex().isValid()) {
            chooseCustomer(customerView->currentIndex().row());
        } else {
            receiverPanel->hide();
            customerPanel->hide();
            btnSave->click();
        }
    });
    bindKey(Qt::Key_Escape, [this] {
        if (receiverPanel->isVisible() || customerPanel->isVisible()) {
            receiverPanel->hide();
            customerPanel->hide();
        } else {
            btnExit->click();
        }
    });
    bindKey(Qt::Key_F2, [this] {
        // tKhKey sits in the customer panel and cannot take the focus while that is hidden.
        if (customerPanel->isVisible())
            tKhKey->setFocus();
    });

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnSjr, &QPushButton::clicked, this, [this] { showReceivers(); });
    connect(btnKh, &QPushButton::clicked, this, [this] { showCustomers({}); });
    connect(tKhKey, &QLineEdit::textEdited, this, [this](const QString& t) { showCustomers(t); });
    // textEdited reports the user's typing but not setText. With textChanged, loading a waybill or
    // choosing a receiver would open the picker again.
    connect(tSjr, &QLineEdit::textEdited, this, [this] { showReceivers(); });
    connect(receiverView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { chooseReceiver(i.row()); });
    connect(customerView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { chooseCustomer(i.row()); });
    // activated fires for a user's pick even if that entry is already the current one, which
    // currentIndexChanged would not report.
    connect(comKdgs, &QComboBox::activated, this, [this](int i) { companyChosen(i); });

    printWaybill = [this](const Report& r) { return printReport(r, this, false); };
    runModal = [](QDialog& d) { d.exec(); };
}

// Call it before the dialog is shown, since FormActivate reads the hand-off on show. The dialog
// later changes its copy: opening a sale that has a waybill, or saving, turns it to Modify with
// that waybill's id.
void TF_Kdddy_Sele::setHandOff(const WaybillHandOff& handOff) { m_handOff = handOff; }

void TF_Kdddy_Sele::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    // A show event during printing must not run FormActivate, which would reload the fields and
    // move the focus while btnPrintClick is still at work.
    if (!m_printing)
        FormActivate();
}

// Rebuilds the combo from jxc_kdgs with the add entry last, then selects keepSn again. If that
// company is not found, the first entry is selected. m_filling makes companyChosen ignore the
// combo meanwhile.
void TF_Kdddy_Sele::fillCompanies(const QString& keepSn)
{
    m_filling = true;
    fillComboSn(comKdgs, QStringLiteral("jxc_kdgs"), QStringLiteral("kg_name"), QStringLiteral("kg_sn"), QStringLiteral("id"), {});
    comKdgs->addItem(kNewCompany);
    const int at = findComboSn(comKdgs, keepSn);
    comKdgs->setCurrentIndex(at >= 0 ? at : 0);
    m_filling = false;
}

// Runs on each show and settles what is edited: the waybill of the given id in Modify mode, else
// the one the sale already has, else a new one started from the sale number. A database error is
// reported and leaves the dialog open.
void TF_Kdddy_Sele::FormActivate()
{
    receiverPanel->hide();
    customerPanel->hide();
    try {
        Waybill w;
        if (m_handOff.mode == WaybillHandOff::Mode::Modify) {
            w = loadWaybill(m_handOff.id);
        } else if (const qint64 existing = waybillOfSale(m_handOff.glDjh); existing > 0) {
            // The sale has its waybill already: edit it rather than add a second.
            m_handOff.mode = WaybillHandOff::Mode::Modify;
            // Mode and id must change together, because input() passes the id on in Modify mode
            // and 0 otherwise.
            m_handOff.id = existing;
            w = loadWaybill(existing);
        } else {
            w = newWaybill(m_handOff.glDjh);
        }
        // The companies come first: showWaybill can select just a company the combo already holds.
        fillCompanies(w.kgSn);
        showWaybill(w);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tDh->setFocus();
}

// The counterpart of input(). A company number that is not in the combo leaves the selection
// fillCompanies made.
void TF_Kdddy_Sele::showWaybill(const Waybill& w)
{
    const int at = findComboSn(comKdgs, w.kgSn);
    if (at >= 0)
        comKdgs->setCurrentIndex(at);
    // The first ten characters are exactly yyyy-MM-dd (4+1+2+1+2), so a time behind the date is
    // dropped. Empty or unreadable text gives today.
    dRq->setDate(QDate::fromString(w.kdRq.left(10), QStringLiteral("yyyy-MM-dd")).isValid()
                     ? QDate::fromString(w.kdRq.left(10), QStringLiteral("yyyy-MM-dd"))
                     : QDate::currentDate());
    tDh->setText(w.kdDh);
    tZl->setValue(w.kdZl);
    tJe->setValue(w.kdJe);
    tJjr->setText(w.jjr);
    tSrc->setText(w.src);
    tDwmc->setText(w.dwmc);
    tAddress->setText(w.address);
    tTele->setText(w.tele);
    tMobile->setText(w.mobile);
    tZip->setText(w.zip);
    tSjr->setText(w.sjr);
    tDest->setText(w.dest);
    tDwmc2->setText(w.dwmc2);
    tAddress2->setText(w.address2);
    tTele2->setText(w.tele2);
    tMobile2->setText(w.mobile2);
    tZip2->setText(w.zip2);
    tNote->setText(w.note);
}

// Reads back what showWaybill set, with the texts untrimmed. A new field has to be added to both
// methods, or a save would send its default value in place of the loaded one.
Waybill TF_Kdddy_Sele::input() const
{
    Waybill w;
    w.id = m_handOff.mode == WaybillHandOff::Mode::Modify ? m_handOff.id : 0;
    w.glDjh = m_handOff.glDjh;
    w.kgSn = getComboSn(comKdgs, comKdgs->currentIndex());
    w.kdRq = dRq->date().toString(QStringLiteral("yyyy-MM-dd"));
    w.kdDh = tDh->text();
    w.kdZl = tZl->value();
    w.kdJe = tJe->value();
    w.jjr = tJjr->text();
    w.src = tSrc->text();
    w.dwmc = tDwmc->text();
    w.address = tAddress->text();
    w.tele = tTele->text();
    w.mobile = tMobile->text();
    w.zip = tZip->text();
    w.sjr = tSjr->text();
    w.dest = tDest->text();
    w.dwmc2 = tDwmc2->text();
    w.address2 = tAddress2->text();
    w.tele2 = tTele2->text();
    w.mobile2 = tMobile2->text();
    w.zip2 = tZip2->text();
    w.note = tNote->text();
    return w;
}

// Checks, stores and, unless printing, closes the dialog. False means the waybill was refused or
// the database failed; the user has then seen a message and the dialog stays open with the input
// intact.
bool TF_Kdddy_Sele::save(bool printing)
{
    const Waybill w = input();
    if (const QString why = waybillRefusal(w); !why.isEmpty()) {
        Prompt::info(why, Prompt::kSystemTitle, this);
        return false;
    }
    try {
        // The id is kept because btnPrintClick builds its report from it, and because a further
        // save from this state then carries the same id instead of 0.
        m_handOff.id = saveWaybill(w);
        m_handOff.mode = WaybillHandOff::Mode::Modify;
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // An empty sale number marks a waybill opened from the list, which has to show the change.
    // listChanged may be unset, hence the second test.
    if (m_handOff.glDjh.isEmpty() && listChanged)
        listChanged();
    // When printing, btnPrintClick closes the dialog itself after the report is done.
    if (!printing)
        accept();
    return true;
}

bool TF_Kdddy_Sele::btnSaveClick() { return save(false); }

// Saves first, then prints what was stored. The result tells whether it was printed, not whether
// it was saved: false can also come back after a good save. Input that is refused ends the method
// before anything is stored.
bool TF_Kdddy_Sele::btnPrintClick()
{
    if (!waybillRefusal(input()).isEmpty())
        return false;
    m_printing = true;
    const bool saved = save(true);
    bool printed = false;
    if (saved) {
        Report report;
        QString error;
        try {
            // Exactly the waybill just saved, on the template of the company chosen.
            if (!fillWaybillReport(report, getComboSn(comKdgs, comKdgs->currentIndex()), {m_handOff.id}, &error))
                Prompt::error(error, Prompt::kSystemTitle, this);
            else
                printed = printWaybill(report);
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    }
    m_printing = false;
    // Closes even if printing failed, since the waybill itself is stored by now. After a failed
    // save the dialog stays open for correction.
    if (saved)
        accept();
    return printed;
}

// Offers the receivers of earlier waybills. The text in tSjr is looked for in name, company, both
// phone numbers and address; with no text there is no condition, and the list starts unfiltered.
void TF_Kdddy_Sele::showReceivers()
{
    customerPanel->hide();
    const QString key = tSjr->text().trimmed();
    QVariantList params;
    QString where;
    if (!key.isEmpty()) {
        where = QStringLiteral(" where ") + containsAnyCondition({QStringLiteral("kd_sjr"), QStringLiteral("kd_dwmc2"), QStringLiteral("kd_tele2"),
                                                                  QStringLiteral("kd_mobile2"), QStringLiteral("kd_address2")},
                                                                 key, params);
    }
    try {
        // distinct compares all seven columns, so one person with two addresses gives two rows.
        // Sorting comes before the limit, so the 100 rows kept are the first in descending name
        // order.
        openQuery(Q_Receivers, QStringLiteral("select distinct kd_sjr,kd_dwmc2,kd_tele2,kd_mobile2,kd_address2,kd_dest,kd_zip2 from jxc_kdd")
                                   + where + QStringLiteral(" order by kd_sjr desc limit 100"),
                  params);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    captions(Q_Receivers, {QStringLiteral("收件人"), QStringLiteral("单位名称"), QStringLiteral("联系电话"), QStringLiteral("手机"),
                           QStringLiteral("收件地址")});
    // Destination and postcode have no caption and are not shown, but chooseReceiver still reads
    // them from columns 5 and 6.
    receiverView->setColumnHidden(5, true);
    receiverView->setColumnHidden(6, true);
    if (Q_Receivers.rowCount() > 0)
        receiverView->setCurrentIndex(Q_Receivers.index(0, 0));
    receiverPanel->show();
}

// Column numbers follow the select in showReceivers. Every receiver field except the note is
// overwritten, and setText does not set off the picker again.
void TF_Kdddy_Sele::chooseReceiver(int row)
{
    if (row < 0 || row >= Q_Receivers.rowCount())
        return;
    tSjr->setText(cell(Q_Receivers, row, 0));
    tDwmc2->setText(cell(Q_Receivers, row, 1));
    tTele2->setText(cell(Q_Receivers, row, 2));
    tMobile2->setText(cell(Q_Receivers, row, 3));
    tAddress2->setText(cell(Q_Receivers, row, 4));
    tDest->setText(cell(Q_Receivers, row, 5));
    tZip2->setText(cell(Q_Receivers, row, 6));
    receiverPanel->hide();
}

// Lists customers that are not forbidden, narrowed by text when there is any. After a database
// error it returns before showing the panel.
void TF_Kdddy_Sele::showCustomers(const QString& text)
{
    receiverPanel->hide();
    QVariantList params;
    // This condition applies to every search, so where is never empty and the key condition can
    // simply follow with "and".
    QString where = QStringLiteral(" where a.kh_forbid=0");
    const QString key = filterStr(text.trimmed());
    if (!key.isEmpty()) {
        where += QStringLiteral(" and ") + containsAnyCondition({QStringLiteral("a.kh_name"), QStringLiteral("a.kh_jm"), QStringLiteral("a.kh_sn"),
                                                                  QStringLiteral("a.kh_tele"), QStringLiteral("a.kh_lxr"), QStringLiteral("a.kh_address")},
                                                                 key, params);
    }
    try {
        openQuery(Q_Customers, QStringLiteral("select a.kh_name,a.kh_lxr,a.kh_tele,a.kh_address,a.kt_name,a.z_name from jxc_khxx a")
                                   + where + QStringLiteral(" order by a.id"),
                  params);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    captions(Q_Customers, {QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("联系地址"),
                           QStringLiteral("客户类型"), QStringLiteral("所属地区")});
    if (Q_Customers.rowCount() > 0)
        customerView->setCurrentIndex(Q_Customers.index(0, 0));
    customerPanel->show();
}

// Column numbers follow the select in showCustomers: the contact becomes the receiver, the
// customer name the company, and the area the destination. Column 4, the customer type, is for
// display only.
void TF_Kdddy_Sele::chooseCustomer(int row)
{
    if (row < 0 || row >= Q_Customers.rowCount())
        return;
    tSjr->setText(cell(Q_Customers, row, 1));
    tDest->setText(cell(Q_Customers, row, 5));
    tDwmc2->setText(cell(Q_Customers, row, 0));
    tAddress2->setText(cell(Q_Customers, row, 3));
    tTele2->setText(cell(Q_Customers, row, 2));
    // The query brings one phone number per customer, so it fills both the phone and the mobile
    // field.
    tMobile2->setText(cell(Q_Customers, row, 2));
    // The query has no postcode. Without this, the one of the previous receiver would stay beside
    // the new address.
    tZip2->clear();
    customerPanel->hide();
}

// Ordinary companies need no action here. The add entry opens the company dialog, and afterwards
// the combo is filled anew, so that a company just added can be selected by its number.
void TF_Kdddy_Sele::companyChosen(int index)
{
    if (m_filling || comKdgs->itemText(index) != kNewCompany)
        return;
    comKdgs->clear();
    // Made on first use and kept; this dialog is its parent and deletes it.
    if (!m_kdgs)
        m_kdgs = new TF_Kdgs(this);
    runModal(*m_kdgs);
    fillCompanies(m_kdgs->chosenSn());
}

// Builds the filter row, the grid and the buttons. Company and view search as soon as they change,
// while typed text and hand-set dates wait for the query button or F2.
TF_Kdddy::TF_Kdddy(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kdddy"));
    setWindowTitle(QStringLiteral("快递单打印"));
    resize(1100, 640);
    auto* outer = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("快递单相关信息："), this));
    tKey = makeEdit(this, "tKey", 64);
    filter->addWidget(tKey, 1);
    filter->addWidget(new QLabel(QStringLiteral("寄件日期："), this));
    dFrom = makeDateEdit(this, "dFrom");
    dTo = makeDateEdit(this, "dTo");
    filter->addWidget(dFrom);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(dTo);
    filter->addWidget(makePeriodButton(this, dFrom, dTo, [this] { search(); }));
    filter->addWidget(new QLabel(QStringLiteral("快递公司："), this));
    comKdgs = makeCombo(this, "comKdgs");
    filter->addWidget(comKdgs);
    rbDoc = new QRadioButton(QStringLiteral("单据表"), this);
    rbSum = new QRadioButton(QStringLiteral("汇总表"), this);
    auto* views = new QButtonGroup(this);
    views->addButton(rbDoc);
    views->addButton(rbSum);
    filter->addWidget(rbDoc);
    filter->addWidget(rbSum);
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询(F2)"));
    filter->addWidget(btnQuery);
    outer->addLayout(filter);

    grid = new DataGrid(this);
    grid->setModel(&Q_Kdd);
    outer->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除"));
    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnDesign = makeButton(this, "btnDesign", QStringLiteral("表单设计"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnView, btnDesign, btnExport, btnExit})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    setOkCancelButtons(nullptr, btnExit);
    bindKey(Qt::Key_F2, btnQuery);
    connect(btnQuery, &QPushButton::clicked, this, [this] { search(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnView, &QPushButton::clicked, this, [this] { btnViewClick(); });
    connect(btnDesign, &QPushButton::clicked, this, [this] { btnDesignClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // In the summary view this does nothing, as currentId gives 0 there.
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
    connect(comKdgs, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating)
            search();
    });
    // The two buttons exclude each other, so every switch of view toggles rbDoc once. Connecting
    // rbSum as well would search twice.
    connect(rbDoc, &QRadioButton::toggled, this, [this] {
        if (!m_activating)
            search();
    });
    runModal = [](QDialog& d) { d.exec(); };
    showPreview = [this](const Report& r) { previewReport(r, this); };
}

void TF_Kdddy::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// Resets all filters on each show. m_activating holds back the searches that setting the view and
// filling the combo would start, so that one search runs at the end with every filter in place.
void TF_Kdddy::FormActivate()
{
    m_activating = true;
    rbDoc->setChecked(true);
    try {
        fillComboSn(comKdgs, QStringLiteral("jxc_kdgs"), QStringLiteral("kg_name"), QStringLiteral("kg_sn"), QStringLiteral("id"),
                    QStringLiteral("所有公司"));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    comKdgs->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // Starts at the first of last month. Going to day 1 before stepping back avoids months of
    // unequal length, and in January it leads to 1 December of the year before.
    dFrom->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    dTo->setDate(today);
    tKey->clear();
    m_activating = false;
    search();
}

bool TF_Kdddy::summaryView() const { return rbSum->isChecked(); }

// Both views share the same condition and differ in the select. Values in params must be added in
// the order of their placeholders: dates, company, then key.
void TF_Kdddy::search()
{
    // The end of the day is added so that waybills with a time on the last date still count.
    QVariantList params = {dFrom->date().toString(QStringLiteral("yyyy-MM-dd")),
                           dTo->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")};
    QString where = QStringLiteral(" where a.kd_rq>=? and a.kd_rq<=?");
    const QString kg = getComboSn(comKdgs, comKdgs->currentIndex());
    // An empty number and -1 both mean that no single company is chosen, so no condition is added.
    if (!kg.isEmpty() && kg != QLatin1String("-1")) {
        where += QStringLiteral(" and a.kg_sn=?");
        params << kg;
    }
    const QString key = filterStr(tKey->text().trimmed());
    if (!key.isEmpty()) {
        where += QStringLiteral(" and ")
            + containsAnyCondition({QStringLiteral("a.kd_dh"), QStringLiteral("a.kd_sjr"), QStringLiteral("a.kd_jjr"), QStringLiteral("a.kd_tele"),
                                    QStringLiteral("a.kd_tele2"), QStringLiteral("a.kd_address"), QStringLiteral("a.kd_address2")},
                                   key, params);
    }
    // The inner join leaves out waybills whose company number is not in jxc_kdgs, in the list and
    // in the totals alike.
    const QString from = QStringLiteral(" from jxc_kdd a join jxc_kdgs b on a.kg_sn=b.kg_sn");
    try {
        // Summaries belong to column numbers. They are removed while the model still has its old
        // columns, because the views differ in width: 4 columns against 23.
        for (int c = 0; c < Q_Kdd.columnCount(); ++c)
            grid->removeSummary(c);
        if (summaryView()) {
            // One row per company and receiving firm: three waybills with fees 10, 12 and 8 give a
            // count of 3 and a sum of 30.
            openQuery(Q_Kdd, QStringLiteral("select b.kg_name,a.kd_dwmc2,count(*) as sl,sum(a.kd_je) as je") + from + where
                                 + QStringLiteral(" group by a.kg_sn,b.kg_name,a.kd_dwmc2 order by a.kg_sn,a.kd_dwmc2"),
                      params);
            captions(Q_Kdd, {QStringLiteral("快递公司"), QStringLiteral("客户名称"), QStringLiteral("快递数量"), QStringLiteral("运费金额")});
        } else {
            // a.id must stay column 21 and a.kg_sn column 22, as currentId and btnViewClick read
            // them there and the grid hides everything from 21 on. A column put in before them
            // shifts both, and the delegates on 3 and 4 depend on position too.
            openQuery(Q_Kdd, QStringLiteral("select b.kg_name,a.kd_dh,a.kd_rq,a.kd_zl,a.kd_je,a.kd_sjr,a.kd_dest,a.kd_dwmc2,a.kd_tele2,"
                                            "a.kd_mobile2,a.kd_address2,a.kd_jjr,a.kd_src,a.kd_dwmc,a.kd_tele,a.kd_mobile,a.kd_address,"
                                            "a.kd_zip,a.kd_zip2,a.kd_note,a.a_name,a.id,a.kg_sn")
                                 + from + where + QStringLiteral(" order by a.id desc"),
                      params);
            captions(Q_Kdd, {QStringLiteral("快递公司"), QStringLiteral("快递单号"), QStringLiteral("寄件日期"), QStringLiteral("重量"),
                             QStringLiteral("金额"), QStringLiteral("收件人"), QStringLiteral("目的地"), QStringLiteral("收件单位"),
                             QStringLiteral("收件电话"), QStringLiteral("收件人手机"), QStringLiteral("收件人地址"), QStringLiteral("寄件人"),
                             QStringLiteral("始发地"), QStringLiteral("单位名称"), QStringLiteral("寄件电话"), QStringLiteral("寄件人手机"),
                             QStringLiteral("寄件地址"), QStringLiteral("寄件邮编"), QStringLiteral("收件邮编"), QStringLiteral("备注"),
                             QStringLiteral("操作员")});
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    // The model may load rows in batches. All are fetched here so that rowCount, and with it the
    // rows btnViewClick collects, covers the whole result.
    while (Q_Kdd.canFetchMore())
        Q_Kdd.fetchMore();
    for (int c = 0; c < Q_Kdd.columnCount(); ++c)
        grid->view()->setColumnHidden(c, !summaryView() && c >= 21);
    // Weight and fee always show two decimals.
    for (int c = 0; c < Q_Kdd.columnCount(); ++c)
        grid->view()->setItemDelegateForColumn(c, nullptr);
    // Made once with the view as parent, because setting a delegate for a column does not hand
    // over ownership.
    if (!m_twoDecimals) {
        m_twoDecimals = new FormatDelegate(grid->view());
        m_twoDecimals->displayFormat = QStringLiteral("0.00");
        m_twoDecimals->decimalPlaces = 2;
    }
    // Column 3 is the fee total in the summary but the weight in the list, where the fee is column
    // 4. The loop above has cleared the delegates left by the other view.
    for (int c : summaryView() ? QList<int>{3} : QList<int>{3, 4})
        grid->view()->setItemDelegateForColumn(c, m_twoDecimals);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    if (Q_Kdd.rowCount() > 0)
        grid->view()->setCurrentIndex(Q_Kdd.index(0, 0));
    grid->refreshFooter();
}

// Gives 0 when there is no waybill to act on: no current row, an empty result, or the summary
// view, whose rows stand for groups and have no id. Callers treat 0 as nothing to do.
qint64 TF_Kdddy::currentId() const
{
    const QModelIndex i = grid->view()->currentIndex();
    if (summaryView() || !i.isValid() || Q_Kdd.rowCount() == 0)
        return 0;
    return Q_Kdd.index(i.row(), 21).data().toLongLong();
}

// One editor is made on first use and serves both adding and modifying. It keeps its last
// hand-off, so each caller sets a new one before running it.
TF_Kdddy_Sele* TF_Kdddy::waybillDialog()
{
    if (!m_sele) {
        m_sele = new TF_Kdddy_Sele(this);
        m_sele->listChanged = [this] { search(); };
    }
    return m_sele;
}

void TF_Kdddy::btnAddClick()
{
    if (summaryView())
        return;
    // Needed every time: after a save the editor's own hand-off is in Modify mode, and the next
    // add would otherwise open that waybill again.
    waybillDialog()->setHandOff({WaybillHandOff::Mode::Add, {}, 0});
    runModal(*waybillDialog());
}

void TF_Kdddy::btnModiClick()
{
    const qint64 id = currentId();
    if (id <= 0)
        return;
    // The sale number stays empty here, as for an add, and that is what makes the save refresh
    // this list.
    waybillDialog()->setHandOff({WaybillHandOff::Mode::Modify, {}, id});
    runModal(*waybillDialog());
}

void TF_Kdddy::btnDelClick()
{
    const qint64 id = currentId();
    if (id <= 0 || !Prompt::yesNo(QStringLiteral("您确定要删除当前信息吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        deleteWaybill(id);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Also runs after a failed delete, so the list shows what the table really holds.
    search();
}

// Previews the waybills of the current row's company together, not just the current one. False
// means there was no current waybill or the report could not be filled.
bool TF_Kdddy::btnViewClick()
{
    const qint64 id = currentId();
    if (id <= 0)
        return false;
    const QString kg = Q_Kdd.index(grid->view()->currentIndex().row(), 22).data().toString();
    // Only the listed waybills of that company: another company's waybill on this form would
    // be printed on the wrong paper.
    QList<qint64> ids;
    // The list runs from the highest id down, so walking it backwards puts the ids in ascending
    // order: rows 9, 7, 4 become 4, 7, 9.
    for (int r = Q_Kdd.rowCount() - 1; r >= 0; --r) {
        if (Q_Kdd.index(r, 22).data().toString() == kg)
            ids << Q_Kdd.index(r, 21).data().toLongLong();
    }
    Report report;
    QString error;
    try {
        if (!fillWaybillReport(report, kg, ids, &error)) {
            Prompt::error(error, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    showPreview(report);
    return true;
}

// Opens the company dialog from the list view only. This instance belongs to the list and is
// separate from the one the editor makes for itself.
void TF_Kdddy::btnDesignClick()
{
    if (summaryView())
        return;
    if (!m_kdgs)
        m_kdgs = new TF_Kdgs(this);
    runModal(*m_kdgs);
}

void TF_Kdddy::btnExportClick() { grid->exportToExcel(windowTitle(), this); }
