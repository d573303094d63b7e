/*
 * Loads and saves the receipt settings held in jxc_posprint and lets the user edit them in a
 * dialog. startOn copies the stored settings into the widgets, and btnSaveClick copies every
 * widget back into a ReceiptSettings that saveReceiptSettings writes in one transaction. The
 * constructor loads nothing, so startOn must run before a save, or blank widgets would replace the
 * stored values. Readers take the row with the lowest id, and the save treats the table as holding
 * a single row.
 */
#include "members/posprinset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/prompt.h"

namespace {

const QString kTable = QStringLiteral("jxc_posprint");
// The order matters: loadReceiptSettings reads these sixteen columns by position, and
// saveReceiptSettings binds its values in the same sequence for both the update and the insert. A
// new column has to be added in all of those places, with one more placeholder in the insert.
const QString kColumns = QStringLiteral("pp_zjdy,pp_dkqx,pp_zdqz,pp_dyfs,pp_dyj,pp_printer,pp_bt1,pp_bt2,pp_jz1,pp_jz2,pp_khs,pp_fs,"
                                        "pp_xfjf,pp_fkfs,pp_jedx,pp_bzxx");

// The column name goes to fitText with the trimmed value, so it must be the column the value is
// bound to.
QString text(const char* column, const QString& value) { return fitText(kTable, QString::fromLatin1(column), value.trimmed()); }

// Only blank input is replaced: two spaces with a fallback of "5" give "5", while " 3 " gives "3".
// Other text passes through trimmed but otherwise as typed.
QString digits(const QString& value, const QString& empty)
{
    const QString t = value.trimmed();
    return t.isEmpty() ? empty : t;
}

}  // namespace

ReceiptSettings loadReceiptSettings()
{
    ReceiptSettings s;
    QSqlQuery& q = openSelect(QStringLiteral("select ") + kColumns + QStringLiteral(" from jxc_posprint order by id limit 1"));
    // Without a row the struct keeps its defaults: all switches off, mode 0 and empty texts.
    if (q.next()) {
        s.printAfterPay = q.value(0).toInt() != 0;
        s.openDrawer = q.value(1).toInt() != 0;
        s.cutPaper = q.value(2).toInt() != 0;
        s.mode = q.value(3).toInt();
        // Position 4, pp_dyj, is skipped: the printer is known by its name in position 5, and the
        // save writes 0 to pp_dyj.
        s.printer = q.value(5).toString();
        s.title1 = q.value(6).toString();
        s.title2 = q.value(7).toString();
        s.footer1 = q.value(8).toString();
        s.footer2 = q.value(9).toString();
        s.blankLines = q.value(10).toString();
        s.copies = q.value(11).toString();
        s.memberInfo = q.value(12).toInt() != 0;
        s.tenders = q.value(13).toInt() != 0;
        s.capitals = q.value(14).toInt() != 0;
        s.remark = q.value(15).toInt() != 0;
    }
    q.finish();
    return s;
}

// The settings are taken by value because the stored print-after-payment choice may be put into
// them before writing.
void saveReceiptSettings(ReceiptSettings s, bool withPrintAfterPay)
{
    runInTransaction([&] {
        // Read inside the transaction and written straight back, so the update can set all columns
        // and still leave this choice as it was.
        if (!withPrintAfterPay)
            s.printAfterPay = getSqlValue(QStringLiteral("select pp_zjdy from jxc_posprint order by id limit 1")).toInt() != 0;
        const QVariantList values{int(s.printAfterPay), int(s.openDrawer), int(s.cutPaper), s.mode, 0,
                                  text("pp_printer", s.printer), text("pp_bt1", s.title1), text("pp_bt2", s.title2),
                                  text("pp_jz1", s.footer1), text("pp_jz2", s.footer2), text("pp_khs", digits(s.blankLines, QStringLiteral("5"))),
                                  text("pp_fs", digits(s.copies, QStringLiteral("1"))), int(s.memberInfo), int(s.tenders),
                                  int(s.capitals), int(s.remark)};
        // Updated in place: a failure leaves the settings that were there.
        QStringList set;
        // Turns the column list into "pp_zjdy=?,pp_dkqx=?" and so on, which keeps the placeholders
        // in step with the values.
        for (const QString& c : kColumns.split(QLatin1Char(',')))
            set << c + QStringLiteral("=?");
        // A result of 0 is taken to mean there is no row yet, and the same values are then
        // inserted. The update has no where clause, so it applies to the whole table.
        if (execSql(QStringLiteral("update jxc_posprint set ") + set.join(QLatin1Char(',')), values) == 0)
            execSql(QStringLiteral("insert into jxc_posprint (") + kColumns + QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), values);
    });
}

QString receiptPrinterName(const QStringList& installed)
{
    const QString stored = getSqlValue(QStringLiteral("select pp_printer from jxc_posprint order by id limit 1"));
    // The name must match an installed one exactly. With "A" stored and only "B" installed the
    // result is empty, while the stored name stays in the table for when the printer returns.
    return !stored.isEmpty() && installed.contains(stored) ? stored : QString();
}

// Builds the widgets and connects the save button, but leaves the values and the printer list to
// startOn.
TF_PosPrinSet::TF_PosPrinSet(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_PosPrinSet"));
    setWindowTitle(QStringLiteral("打印设置"));
    auto* body = new QVBoxLayout;
    auto* titles = new QGroupBox(QStringLiteral("POS小票标题、脚注设置"), this);
    auto* tg = new QGridLayout(titles);
    tTitle1 = makeEdit(titles, "tTitle1", 64);
    tTitle2 = makeEdit(titles, "tTitle2", 64);
    tFooter1 = makeEdit(titles, "tFooter1", 64);
    tFooter2 = makeEdit(titles, "tFooter2", 64);
    addField(tg, 0, 0, QStringLiteral("销售单标题1："), tTitle1);
    addField(tg, 1, 0, QStringLiteral("销售单标题2："), tTitle2);
    addField(tg, 2, 0, QStringLiteral("销售单脚注1："), tFooter1);
    addField(tg, 3, 0, QStringLiteral("销售单脚注2："), tFooter2);
    comMode = makeCombo(titles, "comMode");
    // The item order is the stored mode: index 0 is the ordinary printer and index 1 the POS
    // printer.
    comMode->addItems({QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
    comPrinter = makeCombo(titles, "comPrinter");
    tBlank = makeEdit(titles, "tBlank", 2);
    tCopies = makeEdit(titles, "tCopies", 4);
    addField(tg, 4, 0, QStringLiteral("选择打印机："), comPrinter);
    // Kept as they were stored; the receipt does not use them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{comMode, tBlank, tCopies})
        hidden->hide();
    body->addWidget(titles);
    auto* content = new QGroupBox(QStringLiteral("POS小票打印内容设置"), this);
    auto* cg = new QVBoxLayout(content);
    chkMember = makeCheckBox(content, "chkMember", QStringLiteral("打印会员消费、积分信息"));
    chkTenders = makeCheckBox(content, "chkTenders", QStringLiteral("打印付款方式信息"));
    chkCapitals = makeCheckBox(content, "chkCapitals", QStringLiteral("打印消费金额大写"));
    chkRemark = makeCheckBox(content, "chkRemark", QStringLiteral("在小票上打印备注信息"));
    for (QCheckBox* c : {chkMember, chkTenders, chkCapitals, chkRemark})
        cg->addWidget(c);
    body->addWidget(content);
    chkAfterPay = makeCheckBox(this, "chkAfterPay", QStringLiteral("结账后打印销售单"));
    chkDrawer = makeCheckBox(this, "chkDrawer", QStringLiteral("自动打开钱箱"));
    chkCut = makeCheckBox(this, "chkCut", QStringLiteral("POS小票打印完毕后自动切纸"));
    // Hidden but still filled by startOn and read by btnSaveClick, so the stored drawer and cutter
    // choices survive a save.
    chkDrawer->hide();
    chkCut->hide();
    body->addWidget(chkAfterPay);
    auto* save = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, save, exit);
    connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_PosPrinSet::startOn(const QString& mode, const QStringList& printers)
{
    // Any mode other than "hygl" counts as the till, where the print-after-payment box can be
    // changed.
    m_tillMode = mode != QLatin1String("hygl");
    chkAfterPay->setEnabled(m_tillMode);
    const ReceiptSettings s = loadReceiptSettings();
    // A stored mode outside the two items is pulled to the nearest one: 7 becomes 1 and -3 becomes
    // 0. The next save then writes the corrected value.
    comMode->setCurrentIndex(qBound(0, s.mode, 1));
    // Cleared first so that calling startOn again does not list the printers twice.
    comPrinter->clear();
    // The default entry carries an empty name as its data, which is what gets stored when it is
    // chosen.
    comPrinter->addItem(QStringLiteral("(默认打印机)"), QString());
    for (const QString& p : printers)
        comPrinter->addItem(p, p);
    // A stored printer no longer installed stays chosen, so saving other settings keeps it.
    if (!s.printer.isEmpty() && !printers.contains(s.printer))
        comPrinter->addItem(s.printer, s.printer);
    // findData gives -1 when nothing matches, and qMax turns that into 0, the default entry.
    comPrinter->setCurrentIndex(qMax(0, comPrinter->findData(s.printer)));
    chkAfterPay->setChecked(s.printAfterPay);
    chkDrawer->setChecked(s.openDrawer);
    chkCut->setChecked(s.cutPaper);
    tTitle1->setText(s.title1);
    tTitle2->setText(s.title2);
    tFooter1->setText(s.footer1);
    tFooter2->setText(s.footer2);
    tBlank->setText(s.blankLines);
    tCopies->setText(s.copies);
    chkMember->setChecked(s.memberInfo);
    chkTenders->setChecked(s.tenders);
    chkCapitals->setChecked(s.capitals);
    chkRemark->setChecked(s.remark);
}

bool TF_PosPrinSet::btnSaveClick()
{
    ReceiptSettings s;
    s.printAfterPay = chkAfterPay->isChecked();
    s.openDrawer = chkDrawer->isChecked();
    s.cutPaper = chkCut->isChecked();
    s.mode = comMode->currentIndex();
    // Taken from the item's data, not its caption, so the default entry's caption never ends up
    // stored as a printer name.
    s.printer = comPrinter->currentData().toString();
    s.title1 = tTitle1->text();
    s.title2 = tTitle2->text();
    s.footer1 = tFooter1->text();
    s.footer2 = tFooter2->text();
    s.blankLines = tBlank->text();
    s.copies = tCopies->text();
    s.memberInfo = chkMember->isChecked();
    s.tenders = chkTenders->isChecked();
    s.capitals = chkCapitals->isChecked();
    s.remark = chkRemark->isChecked();
    // In the member registry m_tillMode is false, so the value of the disabled box is ignored and
    // the stored one kept.
    const bool saved = acceptSaved([&] {
        saveReceiptSettings(s, m_tillMode);
        return QString();
    });
    // The message belongs to the parent window, not to this dialog, and appears only after a
    // successful save.
    if (saved)
        Prompt::info(QStringLiteral("保存成功！"), Prompt::kSystemTitle, parentWidget());
    return saved;
}
