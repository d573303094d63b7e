/*
 * Shows a cashier's sums for the shift about to end and, on confirmation, prints them and marks
 * the handover as confirmed. Each opening runs FormActivate, which fetches the sums from
 * posHandover up to the current second and keeps them in m_handover. The labels and the receipt
 * are both filled from that one copy, so the paper agrees with the screen. The caller sets shift
 * before the window opens; afterwards confirmed() tells whether the cashier agreed and handover()
 * gives the sums.
 */
#include "till/posxs_hb.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/sysvars.h"
#include "members/posprinset.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "platform/report/printfailure.h"

namespace {

// One amount row. The variable serves as the label's object name and as its key in amounts, so it
// must match the key FormActivate uses for the same figure.
struct Figure {
    const char* variable;
    const char* caption;
};

// In the order the receipt lists them.
const Figure kFigures[] = {
    {"xsje", "销售金额："}, {"xj", "现金金额："},   {"czk", "储值卡额："}, {"yhk", "信用卡额："}, {"djq", "代金券额："},
    {"thje", "退货金额："}, {"rkje", "入款金额："}, {"ycke2", "已出款额："}, {"ycke", "应出款额："},
    {"htrk", "后台录入入款："}, {"htck", "后台录入出款："},
};

}  // namespace

TF_Posxs_Hb::TF_Posxs_Hb(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Posxs_Hb"));
    setWindowTitle(QStringLiteral("交班小票"));
    auto* form = new QGridLayout;
    dbsj = makeValueLabel(this);
    syy = makeValueLabel(this);
    addField(form, 0, 0, QStringLiteral("当班时间："), dbsj);
    addField(form, 1, 0, QStringLiteral("收银员："), syy);
    int row = 2;
    for (const Figure& f : kFigures) {
        QLabel* l = makeValueLabel(this);
        l->setObjectName(QLatin1String(f.variable));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // FormActivate looks the label up by this key without a null check, so a figure added to
        // its value map needs a row in kFigures too.
        amounts.insert(QLatin1String(f.variable), l);
        addField(form, row++, 0, QString::fromUtf8(f.caption), l);
    }
    htsm = makeValueLabel(this);
    htsm->setObjectName(QStringLiteral("htsm"));
    form->addWidget(htsm, row++, 0, 1, 2);
    chkPrint = makeCheckBox(this, "chkPrint", QStringLiteral("打印交班小票(F2)"), true);
    form->addWidget(chkPrint, row, 1);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定交班(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消交班(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    bindKey(Qt::Key_F2, chkPrint);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    printHb = [](const Report& report, QString* error) {
        QPrinter printer;
        // With no receipt printer name found, the QPrinter keeps the system's default printer.
        if (const QString name = receiptPrinterName(QPrinterInfo::availablePrinterNames()); !name.isEmpty())
            printer.setPrinterName(name);
        return ReportOutput::toPrinter(report, printer, error);
    };
}

void TF_Posxs_Hb::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Hb::FormActivate()
{
    // Cleared at each opening, so that a window cancelled after an earlier handover does not still
    // report confirmed.
    m_confirmed = false;
    try {
        m_handover = posHandover(shift, adminName, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    } catch (const DbError& e) {
        // Drops the sums of an earlier opening, so a failed query cannot leave them on screen as
        // if they were current.
        m_handover = {};
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    dbsj->setText(m_handover.start);
    syy->setText(adminName);
    const PosHandover& h = m_handover;
    // The keys follow kFigures and not the field names: ycke2 takes ckje, the amount already paid
    // out, while ycke is worked out by the method of that name.
    const QMap<QString, double> values{{QStringLiteral("xsje"), h.xsje}, {QStringLiteral("xj"), h.xj},     {QStringLiteral("czk"), h.czk},
                                       {QStringLiteral("yhk"), h.yhk},   {QStringLiteral("djq"), h.djq},   {QStringLiteral("thje"), h.thje},
                                       {QStringLiteral("rkje"), h.rkje}, {QStringLiteral("ycke2"), h.ckje}, {QStringLiteral("ycke"), h.ycke()},
                                       {QStringLiteral("htrk"), h.htrk}, {QStringLiteral("htck"), h.htck}};
    for (auto it = values.begin(); it != values.end(); ++it)
        amounts.value(it.key())->setText(handoverText(it.value()));
    htsm->setText(handoverBackOfficeNote(h));
    btnOK->setFocus();
}

bool TF_Posxs_Hb::btnOKClick()
{
    if (chkPrint->isChecked()) {
        // The shift ends whatever the printer does; a receipt that failed is told.
        Report report;
        QString error;
        // A receipt that could not be filled is not sent to the printer, and error then carries
        // the reason from the step that failed.
        if (!fillHandoverReceipt(report, m_handover, &error) || !printHb(report, &error))
            Prompt::info(printFailure(QStringLiteral("交班小票"), error), Prompt::kSystemTitle, this);
    }
    // Set before accept(), so code that reacts to the window closing already sees the shift as
    // confirmed.
    m_confirmed = true;
    accept();
    return true;
}
