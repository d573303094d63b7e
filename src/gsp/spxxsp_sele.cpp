#include "gsp/spxxsp_sele.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "gsp/gspui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

struct Approval {
    const char* opinion;   // sheet column of the opinion
    const char* label;
    const char* tick;      // tick box name, empty when the block has none
    const char* tickColumn;
    const char* person;    // person box name
    const char* personColumn;
    const char* signLabel;
    const char* date;      // date box name
    const char* dateColumn;
    const char* dateLabel;
};

const Approval kApprovals[] = {
    {"gs_sqyy", "申请原因：", "", "", "comSqr", "gs_sqr", "申请人：", "dateSqr", "gs_sqrq", "申请日期："},
    {"gs_ywbyj", "业务部意见：", "", "", "comCg", "gs_ywr", "业务部经理签字：", "dateCg", "gs_ywrq", "审批日期："},
    {"gs_zlyj", "质量部意见：", "chkZl", "gs_zlchk", "comZl", "gs_zlr", "质量经理签字：", "dateZl", "gs_zlrq", "审批日期："},
    {"gs_zgyj", "主管部门意见：", "chkZg", "gs_zgchk", "comZg", "gs_zgr", "主管经理签字：", "dateZg", "gs_zgrq", "审批日期："},
    {"gs_jlyj", "领导审批意见：", "chkJl", "gs_jlchk", "comJl", "gs_jlr", "经理签字：", "dateJl", "gs_jlrq", "审批日期："},
};

QString L(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TF_Spxxsp_Sele::TF_Spxxsp_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxsp_Sele"));
    setWindowTitle(QStringLiteral("首营品种审批"));

    // Header: number, maker, date.
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    gs_rq = makeDateEdit(this, "gs_rq");
    auto* title = new QLabel(QStringLiteral("首营品种审批表"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:16pt; font-weight:bold;"));
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("GSP编号："), this));
    head->addWidget(gldjh);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("制单人："), this));
    head->addWidget(aname);
    head->addSpacing(16);
    head->addWidget(new QLabel(QStringLiteral("日期："), this));
    head->addWidget(gs_rq);

    // The goods card, read-only, and the sheet's own boxes.
    auto readOnly = [this](const char* column) {
        QLineEdit* e = makeEdit(this, column, 0);
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background:#eef2f6;"));
        card.insert(L(column), e);
        return e;
    };
    g_name = readOnly("g_name");
    btnClass = makeButton(this, "btnClass", QStringLiteral("..."));
    btnClass->setFixedWidth(28);
    for (const SheetField& f : goodsSheetTexts())
        texts.insert(f.column, makeTextBox(this, f.column));
    for (const char* c : {"gs_gmprq", "gs_yyzzrq"})
        dates.insert(L(c), makeDateEdit(this, c));
    for (const char* c : {"gs_ccj", "gs_ghj", "gs_pfj", "gs_lsj"})
        money.insert(L(c), makeMoneyBox(this, L(c)));
    g_gmprq = makeDateEdit(this, "g_gmprq");
    g_gmprq->setEnabled(false);

    auto* goodsBox = new QWidget(this);
    auto* goodsRow = new QHBoxLayout(goodsBox);
    goodsRow->setContentsMargins(0, 0, 0, 0);
    goodsRow->setSpacing(0);
    goodsRow->addWidget(g_name, 1);
    goodsRow->addWidget(btnClass);
    auto* bzqBox = new QWidget(this);
    auto* bzqRow = new QHBoxLayout(bzqBox);
    bzqRow->setContentsMargins(0, 0, 0, 0);
    bzqRow->addWidget(readOnly("g_bzq"), 1);
    bzqRow->addWidget(new QLabel(QStringLiteral("月"), this));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    int r = 0;
    addField(form, r, 0, QStringLiteral("商品名称："), goodsBox, 2);
    addField(form, r, 2, QStringLiteral("通用名称："), readOnly("g_tym"));
    addField(form, r++, 3, QStringLiteral("剂型："), readOnly("g_yjlx"));
    addField(form, r, 0, QStringLiteral("英文名："), readOnly("g_ywm"));
    addField(form, r, 1, QStringLiteral("药品规格："), readOnly("gg_name"));
    addField(form, r, 2, QStringLiteral("单位："), readOnly("dw_name"));
    addField(form, r++, 3, QStringLiteral("有  效  期："), bzqBox);
    addField(form, r, 0, QStringLiteral("储藏条件："), readOnly("g_cztj"));
    addField(form, r, 1, QStringLiteral("批准文号："), readOnly("color_name"));
    addField(form, r, 2, QStringLiteral("生产许可证号："), readOnly("g_scxkz"));
    addField(form, r++, 3, QStringLiteral("生产厂商："), readOnly("g_sccs"));
    addField(form, r, 0, QStringLiteral("GMP证书号："), readOnly("g_gmp"));
    addField(form, r, 1, QStringLiteral("GMP有效期："), g_gmprq);
    addField(form, r, 2, QStringLiteral("认证时间："), dates.value(QStringLiteral("gs_gmprq")));
    addField(form, r++, 3, QStringLiteral("药品包装："), texts.value(QStringLiteral("gs_ypbz")));
    addField(form, r, 0, QStringLiteral("营业执照号："), texts.value(QStringLiteral("gs_yyzz")));
    addField(form, r, 1, QStringLiteral("营业执照有效期："), dates.value(QStringLiteral("gs_yyzzrq")));
    addField(form, r, 2, QStringLiteral("质量标准："), texts.value(QStringLiteral("gs_zlbz")));
    addField(form, r++, 3, QStringLiteral("详细地址："), texts.value(QStringLiteral("gs_address")));
    addField(form, r++, 0, QStringLiteral("适应症或功能主治："), texts.value(QStringLiteral("gs_cfygn")), 4);
    addField(form, r, 0, QStringLiteral("样品批号："), texts.value(QStringLiteral("gs_cpph")));
    addField(form, r, 1, QStringLiteral("出厂检验报告书号："), texts.value(QStringLiteral("gs_ccbgsh")));
    addField(form, r, 2, QStringLiteral("（首营）检验结论："), texts.value(QStringLiteral("gs_jyjl")));
    addField(form, r++, 3, QStringLiteral("（首营）检验报告书号："), texts.value(QStringLiteral("gs_jybgsh")));
    addField(form, r, 0, QStringLiteral("出厂价："), money.value(QStringLiteral("gs_ccj")));
    addField(form, r, 1, QStringLiteral("供货价："), money.value(QStringLiteral("gs_ghj")));
    addField(form, r, 2, QStringLiteral("批发价："), money.value(QStringLiteral("gs_pfj")));
    addField(form, r++, 3, QStringLiteral("零售价："), money.value(QStringLiteral("gs_lsj")));
    for (int c = 1; c < 8; c += 2)
        form->setColumnStretch(c, 1);

    // The applicant and the four approvals, one row each.
    auto* approvalBox = new QGroupBox(QStringLiteral("审批意见"), this);
    auto* ag = new QGridLayout(approvalBox);
    ag->setHorizontalSpacing(6);
    int ar = 0;
    for (const Approval& a : kApprovals) {
        auto* label = new QLabel(L(a.label), approvalBox);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ag->addWidget(label, ar, 0);
        ag->addWidget(texts.value(L(a.opinion)), ar, 1);
        if (*a.tick) {
            QCheckBox* t = makeCheckBox(approvalBox, a.tick, QStringLiteral("同意"));
            ticks.insert(L(a.tickColumn), t);
            ag->addWidget(new QLabel(QStringLiteral("是否同意："), approvalBox), ar, 2);
            ag->addWidget(t, ar, 3);
        }
        QComboBox* person = makeCombo(approvalBox, a.person);
        person->setMinimumWidth(90);
        people.insert(L(a.personColumn), person);
        ag->addWidget(new QLabel(L(a.signLabel), approvalBox), ar, 4, Qt::AlignRight);
        ag->addWidget(person, ar, 5);
        QDateEdit* d = makeDateEdit(approvalBox, a.date);
        dates.insert(L(a.dateColumn), d);
        ag->addWidget(new QLabel(L(a.dateLabel), approvalBox), ar, 6, Qt::AlignRight);
        ag->addWidget(d, ar, 7);
        ++ar;
    }
    ag->setColumnStretch(1, 1);
    // The business department always agrees; its tick is kept but not shown.
    chkCg = makeCheckBox(this, "chkCg", QStringLiteral("同意"), true);
    chkCg->hide();

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* body = new QVBoxLayout;
    body->addWidget(title);
    body->addLayout(head);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setLayout(form);
    body->addWidget(frame);
    body->addWidget(approvalBox);
    layOutOkCancel(body, btnOK, btnCancel);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    // The goods panel floats under the goods name.
    RzPanel_Goods = new CandidatePanel(this, {"RzPanel_Goods", "tGoods", "cxGridGoodsView", "btnSpOK", "btnExit"},
                                       QStringLiteral("查找商品："));
    tGoods = RzPanel_Goods->search;
    RzPanel_Goods->onFilter = [this](const QString& t) { showGoodsPanel(t); };
    RzPanel_Goods->onChoose = [this] { btnSpOKClick(); };

    auto guard = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    };
    connect(btnClass, &QPushButton::clicked, this, [this, guard] { guard([this] { showGoodsPanel(tGoods->text()); }); });
    connect(gs_rq, &QDateEdit::dateChanged, this, [this, guard] { guard([this] { dateChanged(); }); });
}

void TF_Spxxsp_Sele::activate(const QString& gSn)
{
    m_gSn.clear();
    m_onStoredSheet = false;
    for (QComboBox* box : people)
        fillPeople(box);
    showCard({});
    showSheet(newGoodsSheet(), true);
    if (!gSn.isEmpty())
        chooseGoods(gSn);
    RzPanel_Goods->hide();
    tGoods->clear();
    loadCandidates({});
}

void TF_Spxxsp_Sele::showCard(const QVariantMap& goods)
{
    for (auto it = card.cbegin(); it != card.cend(); ++it) {
        const QVariant v = goods.value(it.key());
        it.value()->setText(it.key() == QLatin1String("g_bzq") ? QString::number(v.toInt()) : sqlText(v));
    }
    setDateText(g_gmprq, sqlText(goods.value(QStringLiteral("g_gmprq"))));
}

void TF_Spxxsp_Sele::showSheet(const SheetValues& sheet, bool isNew)
{
    const QSignalBlocker block(gs_rq);
    gldjh->setText(sqlText(sheet.value(QStringLiteral("gl_djh"))));
    aname->setText(sqlText(sheet.value(QStringLiteral("a_name"))));
    setDateText(gs_rq, sqlText(sheet.value(QStringLiteral("gs_rq"))));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        it.value()->setText(sqlText(sheet.value(it.key())));
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        setDateText(it.value(), sqlText(sheet.value(it.key())));
    for (auto it = people.cbegin(); it != people.cend(); ++it) {
        if (!isNew)
            fillPeople(it.value());
        setPerson(it.value(), sqlText(sheet.value(it.key())), isNew);
    }
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
        it.value()->setChecked(sheet.value(it.key()).toBool());
    for (auto it = money.cbegin(); it != money.cend(); ++it)
        it.value()->setValue(sheet.value(it.key()).toDouble());
    chkCg->setChecked(true);
}

void TF_Spxxsp_Sele::chooseGoods(const QString& gSn)
{
    const QVariantMap goods = goodsCard(gSn);
    if (goods.isEmpty())
        return;
    const std::optional<SheetValues> sheet = loadGoodsSheet(gSn);
    // Leaving another goods' stored sheet for one without: a new sheet, not a copy of that one.
    if (!sheet && m_onStoredSheet)
        showSheet(newGoodsSheet(), true);
    m_gSn = gSn;
    showCard(goods);
    texts.value(QStringLiteral("gs_address"))->setText(sqlText(goods.value(QStringLiteral("g_zone"))));
    money.value(QStringLiteral("gs_ccj"))->setValue(goods.value(QStringLiteral("g_jj")).toDouble());
    money.value(QStringLiteral("gs_ghj"))->setValue(goods.value(QStringLiteral("g_jj")).toDouble());
    money.value(QStringLiteral("gs_pfj"))->setValue(goods.value(QStringLiteral("g_sj1")).toDouble());
    money.value(QStringLiteral("gs_lsj"))->setValue(goods.value(QStringLiteral("g_lsj")).toDouble());
    m_onStoredSheet = sheet.has_value();
    if (sheet)
        showSheet(*sheet, false);
}

void TF_Spxxsp_Sele::loadCandidates(const QString& text)
{
    QVariantList params;
    const QString sql = goodsCandidatesSql(text, &params);
    RzPanel_Goods->load(sql, params,
                        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                         QStringLiteral("药剂类型"), QStringLiteral("批准文号"), QStringLiteral("生产厂商")});
}

void TF_Spxxsp_Sele::showGoodsPanel(const QString& text)
{
    RzPanel_Goods->showUnder(g_name);
    if (tGoods->text() != text)
        tGoods->setText(text);
    loadCandidates(text);
}

void TF_Spxxsp_Sele::btnSpOKClick()
{
    const QString sn = RzPanel_Goods->take(0);
    if (!sn.isEmpty())
        chooseGoods(sn);
}

void TF_Spxxsp_Sele::dateChanged()
{
    gldjh->setText(getNewDjhByDate(QStringLiteral("jxc_goodssp"), QStringLiteral("gl_djh"), QStringLiteral("GS"), dateText(gs_rq)));
}

SheetValues TF_Spxxsp_Sele::values() const
{
    SheetValues v;
    v.insert(QStringLiteral("gl_djh"), gldjh->text());
    v.insert(QStringLiteral("gs_rq"), dateText(gs_rq));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        v.insert(it.key(), it.value()->text());
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        v.insert(it.key(), dateText(it.value()));
    for (auto it = people.cbegin(); it != people.cend(); ++it)
        v.insert(it.key(), it.value()->currentText());
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
        v.insert(it.key(), it.value()->isChecked());
    for (auto it = money.cbegin(); it != money.cend(); ++it)
        v.insert(it.key(), it.value()->value());
    return v;
}

bool TF_Spxxsp_Sele::btnOKClick()
{
    if (g_name->text().trimmed().isEmpty() || m_gSn.isEmpty()) {
        Prompt::info(QStringLiteral("请选择商品！"), Prompt::kSystemTitle, this);
        return false;
    }
    return acceptSaved([this] {
        const SheetSaved saved = saveGoodsSheet(m_gSn, values());
        if (saved.refusal.isEmpty())
            gldjh->setText(saved.djh);
        return saved.refusal;
    });
}

void TF_Spxxsp_Sele::keyPressEvent(QKeyEvent* event)
{
    if (!RzPanel_Goods->handleKey(event->key()))
        KeyedDialog::keyPressEvent(event);
}

void TF_Spxxsp_Sele::done(int result)
{
    RzPanel_Goods->release();
    KeyedDialog::done(result);
}
