/*
 * Moves a document to another date and, where its number follows the date, to a new number of that
 * day. modiDateNumber finds the table to number from by the document's two-letter prefix, and
 * redateDocument stores the change for described and undescribed kinds alike. The first dialog
 * only collects a date and shows the number that goes with it, writing nothing itself. The second
 * also loads and edits the header's partner, warehouse, freight and invoice, and stores them
 * through the functions of its DocDateSetup. In both, setDocument must run before the dialog is
 * shown.
 */
#include "core/doc/modidate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/prompt.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "platform/dberror.h"

// Builds the list of prefixes whose numbers follow the date, with the table and column the next
// number is looked up in. Described kinds come first and take part only when their
// numberFollowsDate is set.
QList<DatePrefix> modiDatePrefixes()
{
    // Kinds not described yet keep their tables here until they are.
    static const QList<DatePrefix> undescribed = {
        {QStringLiteral("BP"), QStringLiteral("jxc_bsspd"), QStringLiteral("gl_djh")},
        {QStringLiteral("XZ"), QStringLiteral("jxc_xsthtzsp"), QStringLiteral("gl_djh")},
        {QStringLiteral("TT"), QStringLiteral("jxc_thtzsp"), QStringLiteral("gl_djh")},
        {QStringLiteral("JY"), QStringLiteral("jxc_jhyssp"), QStringLiteral("gl_djh")},
        {QStringLiteral("XH"), QStringLiteral("jxc_xhsp"), QStringLiteral("gl_djh")},
        {QStringLiteral("BH"), QStringLiteral("jxc_bhgyp"), QStringLiteral("gl_djh")},
        {QStringLiteral("JS"), QStringLiteral("jxc_jssp"), QStringLiteral("gl_djh")},
        {QStringLiteral("CD"), QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh")},
        {QStringLiteral("CF"), QStringLiteral("jxc_cfsp"), QStringLiteral("gl_djh")},
        {QStringLiteral("KB"), QStringLiteral("jxc_kbsp"), QStringLiteral("gl_djh")},
        {QStringLiteral("BS"), QStringLiteral("jxc_bssp"), QStringLiteral("gl_djh")},
        {QStringLiteral("BY"), QStringLiteral("jxc_bysp"), QStringLiteral("gl_djh")},
    };
    QList<DatePrefix> prefixes;
    for (const DocKind* k : docKinds())
        if (k->numberFollowsDate)
            prefixes.append({k->prefix, k->lines, k->lineColumn()});
    // The test is against every described kind, not just those added above: a kind described as
    // not following the date must not come back through the old list.
    for (const DatePrefix& p : undescribed)
        if (!kindByPrefix(p.prefix))
            prefixes.append(p);
    return prefixes;
}

// Returns a number for `date` when the prefix is listed, otherwise the number unchanged.
// redateDocument relies on that unchanged return to tell which documents keep their number.
QString modiDateNumber(const QString& number, const QString& date)
{
    const QString prefix = number.left(2);
    for (const DatePrefix& p : modiDatePrefixes())
        if (p.prefix == prefix)
            return getNewDjhByDate(p.table, p.column, p.prefix, date);
    return number;
}

// Finds the header table, date column, line table and status column of a kind by its prefix. The
// pointer leads into a static list, so it stays valid and must not be deleted; it is null for a
// prefix not listed.
const DatedDocument* datedDocument(const QString& prefix)
{
    static const QList<DatedDocument> documents = {
        {QStringLiteral("CP"), QStringLiteral("jxc_cgplan"), QStringLiteral("cp_rq"), QStringLiteral("jxc_cgplansp"), QStringLiteral("cp_status")},
        {QStringLiteral("CD"), QStringLiteral("jxc_cgd"), QStringLiteral("cg_rq"), QStringLiteral("jxc_cgsp"), QStringLiteral("cg_status")},
        {QStringLiteral("JS"), QStringLiteral("jxc_jsd"), QStringLiteral("js_rq"), QStringLiteral("jxc_jssp"), QStringLiteral("js_status")},
        {QStringLiteral("JY"), QStringLiteral("jxc_jhysd"), QStringLiteral("t_rq"), QStringLiteral("jxc_jhyssp"), QStringLiteral("t_status")},
        {QStringLiteral("TT"), QStringLiteral("jxc_thtzd"), QStringLiteral("t_rq"), QStringLiteral("jxc_thtzsp"), QStringLiteral("t_status")},
        {QStringLiteral("XZ"), QStringLiteral("jxc_xsthtzd"), QStringLiteral("t_rq"), QStringLiteral("jxc_xsthtzsp"), QStringLiteral("t_status")},
        {QStringLiteral("BS"), QStringLiteral("jxc_bsd"), QStringLiteral("bs_bsrq"), QStringLiteral("jxc_bssp"), QStringLiteral("bs_status")},
        {QStringLiteral("BY"), QStringLiteral("jxc_byd"), QStringLiteral("by_byrq"), QStringLiteral("jxc_bysp"), QStringLiteral("by_status")},
        {QStringLiteral("CF"), QStringLiteral("jxc_cfd"), QStringLiteral("cf_cfrq"), QStringLiteral("jxc_cfsp"), QStringLiteral("cf_status")},
        {QStringLiteral("KB"), QStringLiteral("jxc_kbd"), QStringLiteral("kb_kbrq"), QStringLiteral("jxc_kbsp"), QStringLiteral("kb_status")},
        {QStringLiteral("BH"), QStringLiteral("jxc_bhgd"), QStringLiteral("t_rq"), QStringLiteral("jxc_bhgyp"), QStringLiteral("t_status")},
        {QStringLiteral("XH"), QStringLiteral("jxc_xhd"), QStringLiteral("t_rq"), QStringLiteral("jxc_xhsp"), QStringLiteral("t_status")},
        {QStringLiteral("BP"), QStringLiteral("jxc_bsspd"), QStringLiteral("t_rq"), QStringLiteral("jxc_bsspsp"), QStringLiteral("t_status")},
    };
    for (const DatedDocument& d : documents)
        if (d.prefix == prefix)
            return &d;
    return nullptr;
}

// Moves a document to `date`, taking `shownNumber` as its new number only where the prefix is
// numbered by date. Returns what docRedatePending returns, and throws DbError for a prefix that
// neither source knows.
QString redateDocument(const QString& oldNumber, const QString& shownNumber, const QString& date)
{
    const QString prefix = oldNumber.left(2);
    DocKind kind;
    QString dateColumn;
    // A described kind wins over the fixed list, so a prefix found in both uses the description's
    // tables and date column.
    if (const DocKind* described = kindByPrefix(prefix)) {
        kind = *described;
        dateColumn = described->head.date;
    } else if (const DatedDocument* doc = datedDocument(prefix)) {
        // A stand-alone DocKind is put together from the list's entry; the fields not set here
        // keep their defaults, so code reached with it must not count on them.
        kind.prefix = doc->prefix;
        kind.header = doc->header;
        kind.lines = doc->lines;
        kind.number = QStringLiteral("gl_djh");
        kind.status = doc->status;
        dateColumn = doc->dateColumn;
    } else {
        throw DbError(QStringLiteral("单据“") + oldNumber + QStringLiteral("”不能更改日期！"));
    }
    // A prefix whose number does not follow the date keeps its number; only the date moves.
    const QString shown = modiDateNumber(oldNumber, date) == oldNumber ? oldNumber : shownNumber;
    return docRedatePending(kind, oldNumber, shown, date, [&](const QString& old, const QString& number) {
        // Number and date change in one statement, so the header never holds one without the
        // other. The condition on status 0 leaves a document in any other state untouched. %2
        // stands both for the column set and the one searched, hence the values in the order new
        // number, date, old number.
        execSql(QStringLiteral("update %1 set %2=?, %3=? where %2=? and %4=0").arg(kind.header, kind.number, dateColumn, kind.status),
                {number, date, old});
    });
}

TF_ModiDate::TF_ModiDate(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_ModiDate"));
    setWindowTitle(QStringLiteral("修改开单日期"));
    auto* form = new QGridLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    gldjh->setMinimumWidth(160);
    addField(form, 0, 0, QStringLiteral("单号："), gldjh);
    dateCg = makeDateEdit(this, "dateCg");
    addField(form, 1, 0, QStringLiteral("开单日期："), dateCg);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        // Qt does not support exceptions leaving a slot, so a failed number lookup has to end
        // here.
        try {
            dateCgChange();
        } catch (const DbError&) {
            // The number stays as it was; saving then keeps the old day's number.
        }
    });
    setFixedSize(sizeHint());
}

void TF_ModiDate::setDocument(const QString& number, const QString& date)
{
    // Without the blocker, setDate would emit dateChanged and dateCgChange would replace the
    // document's own number before the operator had changed anything.
    const QSignalBlocker block(dateCg);
    m_saved = false;
    gldjh->setText(number);
    dateCg->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
}

// Works from the prefix of the number now shown, so each further change of date asks for a number
// again.
void TF_ModiDate::dateCgChange() { gldjh->setText(modiDateNumber(gldjh->text(), date())); }

// Only marks the dialog as saved and closes it; the opener takes the result from number() and
// date().
void TF_ModiDate::btnSaveClick()
{
    m_saved = true;
    accept();
}

QString TF_ModiDate::number() const { return gldjh->text(); }

// The same format that setDocument parses, so a date can go in and come out unchanged.
QString TF_ModiDate::date() const { return dateCg->date().toString(QStringLiteral("yyyy-MM-dd")); }

// ---------------------------------------------------------------- header change of a kind

TF_ModiDateHeader::TF_ModiDateHeader(const DocDateSetup& setup, QWidget* parent) : KeyedDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral("修改开单日期"));
    auto* g = new QGridLayout;
    int row = 0;
    // Puts a field on the next row and returns what addField gives for its caption, so that
    // caption and field can be hidden together later.
    auto line = [&](const QString& caption, QWidget* w) { return addField(g, row++, 0, caption, w); };
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    line(QStringLiteral("单号："), gldjh);
    dateDoc = makeDateEdit(this, "dateDoc");
    line(QStringLiteral("开单日期："), dateDoc);
    comCk = makeCombo(this, "comCk");
    comPartner = makeCombo(this, "comPartner");
    comPartner->setMinimumWidth(240);
    if (setup.partnerFirst)
        line(setup.partner, comPartner);
    line(setup.warehouse, comCk);
    if (!setup.partnerFirst)
        line(setup.partner, comPartner);
    tyf = new CurrencyEdit(this);
    tyf->setObjectName(QStringLiteral("tyf"));
    // The widgets gathered in m_freight and m_invoice are shown or hidden as a group by
    // setDocument, once the settings are read.
    m_freight << line(QStringLiteral("运费："), tyf) << tyf;
    tbzf = new CurrencyEdit(this);
    tbzf->setObjectName(QStringLiteral("tbzf"));
    m_freight << line(QStringLiteral("包装费："), tbzf) << tbzf;
    chkWf = makeCheckBox(this, "chkWf", QStringLiteral("我方付费"));
    // The check box carries its own caption, so it goes straight into the field column and has to
    // advance `row` itself.
    g->addWidget(chkWf, row++, 1);
    m_freight << chkWf;
    tfpno = columnEdit(this, "tfpno", setup.kind.header, setup.kind.head.invoiceNo);
    m_invoice << line(QStringLiteral("发票号码："), tfpno) << tfpno;
    tfpje = new CurrencyEdit(this);
    tfpje->setObjectName(QStringLiteral("tfpje"));
    m_invoice << line(QStringLiteral("发票金额："), tfpje) << tfpje;

    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, btnSave, btnExit);
    bindKey(Qt::Key_Return, std::function<void()>{});
    bindKey(Qt::Key_Enter, std::function<void()>{});
    // dateChange sets the label only after the lookup has succeeded, so after an error the
    // previous number is still shown.
    connect(dateDoc, &QDateEdit::dateChanged, this, [this] {
        try {
            dateChange();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_ModiDateHeader::setDocument(const QString& number)
{
    // Kept apart from the label, which changes with the date: saving needs the number the document
    // is stored under.
    oldNumber = number;
    gldjh->setText(number);
    // Both choosers must be filled before the row is read, because its warehouse and partner are
    // selected by finding their names in the lists.
    fillOperatorWarehouses(comCk);
    const DocKind& k = m_setup.kind;
    fillComboSnWhere(comPartner, k.partnerTable(), k.partnerName(), k.partnerKey(), QStringLiteral("id"), m_setup.partnerWhere, {});
    for (CurrencyEdit* e : {tyf, tbzf, tfpje})
        setJeEdit(e);
    // The setup's select has to give its columns in this order: date, warehouse name, partner
    // name, freight, packing cost, who pays the freight, invoice number, invoice amount.
    QSqlQuery& q = openSelect(m_setup.selectSql, {number});
    if (q.next()) {
        {
            // The document's own date keeps its number.
            const QSignalBlocker b(dateDoc);
            const QDate d = QDate::fromString(sqlText(q.value(0)), QStringLiteral("yyyy-MM-dd"));
            // A missing or unreadable date falls back to today, still without changing the number.
            dateDoc->setDate(d.isValid() ? d : QDate::currentDate());
        }
        const int ck = comCk->findText(sqlText(q.value(1)));
        comCk->setCurrentIndex(ck >= 0 ? ck : 0);
        const int partner = comPartner->findText(sqlText(q.value(2)));
        comPartner->setCurrentIndex(partner >= 0 ? partner : 0);
        tyf->setValue(q.value(3).toDouble());
        tbzf->setValue(q.value(4).toDouble());
        // The header keeps this choice as text, so the box is ticked only on an exact match.
        chkWf->setChecked(sqlText(q.value(5)) == QStringLiteral("我方付运费"));
        tfpno->setText(sqlText(q.value(6)));
        tfpje->setValue(q.value(7).toDouble());
    }
    q.finish();
    // Hiding does not clear: the hidden fields keep the values just loaded, and btnSaveClick
    // passes them on with the rest.
    for (QWidget* w : m_freight)
        w->setVisible(isTrue(csKddy));
    for (QWidget* w : m_invoice)
        w->setVisible(isTrue(csKp));
}

// Asks for a new number only when the shown one starts with the kind's prefix; any other number
// stays while the date moves.
void TF_ModiDateHeader::dateChange()
{
    const DocKind& k = m_setup.kind;
    if (gldjh->text().startsWith(k.prefix))
        gldjh->setText(getNewDjhByDate(k.lines, k.lineColumn(), k.prefix, dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

// Collects the fields into one DocHeaderChange, lets the setup check it and then store it. False
// means the dialog stays open with the entries as typed, after a refused check or a database
// error.
bool TF_ModiDateHeader::btnSaveClick()
{
    DocHeaderChange c;
    c.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The choosers show names, while the change carries the key behind the selected entry.
    c.partnerSn = getComboSn(comPartner, comPartner->currentIndex());
    c.ckSn = getComboSn(comCk, comCk->currentIndex());
    c.fpno = tfpno->text();
    c.fpje = tfpje->value();
    c.yf = tyf->value();
    c.bzf = tbzf->value();
    c.wePay = chkWf->isChecked();
    try {
        // The check is optional and runs before anything is stored. It is given the dialog, so it
        // can put its own questions on top of it, and a DbError it throws is told like one from
        // the store.
        if (m_setup.precheck && !m_setup.precheck(oldNumber, c, this))
            return false;
        // The store gets both the old number and the shown one. The number it returns replaces the
        // label's, so after saving the label holds what the store reported.
        gldjh->setText(m_setup.store(oldNumber, gldjh->text(), c));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
