/*
 * Edits one line of an acceptance record in a dialog. FormActivate loads the line named by
 * handOff.rowId through readJhysLine and fills the labels and fields. btnOKClick collects the
 * fields as text and lets storeJhysLine check and write them, so the quantity rules live there and
 * not here. A refusal keeps the dialog open with what was typed.
 */
#include "purchase/jhys_sele.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/ui/combos.h"
#include "platform/dialogkit.h"
#include "platform/prompt.h"
#include "purchase/jhysrules.h"

namespace {

// Text that is not a valid yyyy-MM-dd date, such as an empty one, becomes today. Pressing OK then
// stores today's date in a line that had none.
QDate dateOf(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate::currentDate();
}

}  // namespace

TF_Jhys_Sele::TF_Jhys_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Jhys_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品销售)"));
    auto* grid = new QGridLayout;
    // The left field of a pair uses r and the right one r++, so both share a grid row and the next
    // pair starts a new one.
    int r = 0;
    lgsn = makeValueLabel(this);
    lgname = makeValueLabel(this);
    lggg = makeValueLabel(this);
    ldw = makeValueLabel(this);
    lsccs = makeValueLabel(this);
    lzczh = makeValueLabel(this);
    lbz = makeValueLabel(this);
    ljhsl = makeValueLabel(this);
    addField(grid, r, 0, QStringLiteral("商品编号："), lgsn);
    addField(grid, r++, 2, QStringLiteral("商品名称："), lgname);
    addField(grid, r, 0, QStringLiteral("规格型号："), lggg);
    addField(grid, r++, 2, QStringLiteral("单位："), ldw);
    addField(grid, r, 0, QStringLiteral("生产厂商："), lsccs);
    addField(grid, r++, 2, QStringLiteral("注册证号："), lzczh);
    addField(grid, r, 0, QStringLiteral("备注："), lbz);
    addField(grid, r++, 2, QStringLiteral("进货数量："), ljhsl);
    tsl = makeEdit(this, "tsl", 12);
    tsl2 = makeEdit(this, "tsl2", 12);
    addField(grid, r, 0, QStringLiteral("到货数量："), tsl);
    addField(grid, r++, 2, QStringLiteral("合格数量："), tsl2);
    comYsr = makeCombo(this, "comYsr");
    tzlzk = makeEdit(this, "tzlzk", 64);
    addField(grid, r, 0, QStringLiteral("验收人员："), comYsr);
    addField(grid, r++, 2, QStringLiteral("质量状况："), tzlzk);
    tccbg = makeEdit(this, "tccbg", 32);
    tysjl = makeEdit(this, "tysjl", 32);
    addField(grid, r, 0, QStringLiteral("出厂检验报告："), tccbg);
    addField(grid, r++, 2, QStringLiteral("验收结论："), tysjl);
    dateDh = makeDateEdit(this, "dateDh");
    dateYs = makeDateEdit(this, "dateYs");
    addField(grid, r, 0, QStringLiteral("到货日期："), dateDh);
    addField(grid, r++, 2, QStringLiteral("验收日期："), dateYs);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(grid, btnOK, btnExit);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
}

void TF_Jhys_Sele::FormActivate()
{
    // The combo must be filled before findText looks for the line's inspector below.
    fillComboSn(comYsr, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    // If the line is gone, the defaults of JhysLine show as blanks and zeros, and storeJhysLine
    // refuses the later save.
    const JhysLine l = readJhysLine(handOff.rowId);
    lgsn->setText(l.gSn);
    lgname->setText(l.gName);
    lggg->setText(l.ggName);
    ldw->setText(l.unit);
    lsccs->setText(l.maker);
    lzczh->setText(l.regNo);
    lbz->setText(l.remark);
    // Blank means the receipt line was not found, which keeps that case apart from a real quantity
    // of 0.
    ljhsl->setText(l.receiptFound ? QString::number(l.receiptQuantity) : QString());
    tsl->setText(QString::number(l.arrived));
    tsl2->setText(QString::number(l.qualified));
    // An inspector who is not in the list leaves the combo as fillComboSn set it, and its current
    // text is what OK stores.
    const int who = comYsr->findText(l.inspector);
    if (who >= 0)
        comYsr->setCurrentIndex(who);
    tzlzk->setText(l.quality);
    tccbg->setText(l.report);
    tysjl->setText(l.conclusion);
    dateDh->setDate(dateOf(l.arrivalDate));
    dateYs->setDate(dateOf(l.acceptDate));
    tsl->setFocus();
    tsl->selectAll();
}

// Returns true only after the line was stored and the dialog accepted. The button's slot ignores
// the result.
bool TF_Jhys_Sele::btnOKClick()
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    // Filled by position and all members are QString, so a swapped pair would still compile. Keep
    // the order of JhysLineEdit: arrived, qualified, inspector, quality, report, conclusion,
    // arrival date, acceptance date.
    const JhysLineEdit e{tsl->text(),     tsl2->text(),   comYsr->currentText(), tzlzk->text(), tccbg->text(), tysjl->text(),
                         dateDh->date().toString(f), dateYs->date().toString(f)};
    QString refusal;
    // The callback receives the line id and the pending number, which is empty for the entry, and
    // leaves its outcome in refusal, tested right after.
    writeWhereAsked({.line = [&](qint64 id, const QString& pending) { refusal = storeJhysLine(id, e, pending); }});
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        tsl->setFocus();
        return false;
    }
    accept();
    return true;
}
