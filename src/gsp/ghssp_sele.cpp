#include "gsp/ghssp_sele.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "gsp/gspui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

// A field of a group: label and column; a column ending in "rq" is a date.
struct Field {
    const char* label;
    const char* column;
};

struct Approval {
    const char* label;
    const char* opinion;
    const char* tick;
    const char* tickColumn;
    const char* person;
    const char* personColumn;
    const char* date;
    const char* dateColumn;
};
const Approval kApprovals[] = {
    {"采购部审批意见：", "gf_cgyj", "chkCg", "gf_cgchk", "comCg", "gf_cgr", "dateCg", "gf_cgrq"},
    {"质量部审批意见：", "gf_zlyj", "chkZl", "gf_zlchk", "comZl", "gf_zlr", "dateZl", "gf_zlrq"},
    {"公司领导审批意见：", "gf_jlyj", "chkJl", "gf_jlchk", "comJl", "gf_jlr", "dateJl", "gf_jlrq"},
};

}  // namespace

TF_Ghssp_Sele::TF_Ghssp_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ghssp_Sele"));
    setWindowTitle(QStringLiteral("首营企业审批"));

    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    gf_rq = makeDateEdit(this, "gf_rq");
    auto* title = new QLabel(QStringLiteral("首营企业审批表"), this);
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
    head->addWidget(gf_rq);

    // A group of label/box pairs, `perRow` pairs a row from row `firstRow` on.
    auto group = [this](const QString& caption, std::initializer_list<Field> fields, int perRow, int firstRow = 0) {
        auto* box = new QGroupBox(caption, this);
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(6);
        int i = firstRow * perRow;
        for (const Field& f : fields) {
            const QString column = L(f.column);
            QWidget* w;
            if (column.endsWith(QLatin1String("rq"))) {
                QDateEdit* d = makeDateEdit(box, f.column);
                dates.insert(column, d);
                w = d;
            } else {
                QLineEdit* e = makeTextBox(box, column);
                texts.insert(column, e);
                w = e;
            }
            addField(g, i / perRow, i % perRow, L(f.label), w);
            ++i;
        }
        for (int c = 1; c < perRow * 2; c += 2)
            g->setColumnStretch(c, 1);
        return box;
    };

    ghs_name = makeTextBox(this, QStringLiteral("ghs_name"));
    btnZone = makeButton(this, "btnZone", QStringLiteral("..."));
    btnZone->setFixedWidth(28);
    comType = makeCombo(this, "comType");
    ghs_jyfw = new QLabel(this);
    ghs_jyfw->setObjectName(QStringLiteral("ghs_jyfw"));
    ghs_jyfw->setWordWrap(true);
    auto* nameBox = new QWidget(this);
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(0);
    nameRow->addWidget(ghs_name, 1);
    nameRow->addWidget(btnZone);

    QGroupBox* info = group(QStringLiteral("供货商信息"),
                            {{"电子邮件：", "gf_email"}, {"联系人：", "ghs_lxr"}, {"联系电话：", "ghs_tele"}, {"传真：", "gf_fax"},
                             {"邮政编码：", "ghs_zip"}, {"拟供品种：", "gf_ngpz"}},
                            3, 1);
    auto* ig = static_cast<QGridLayout*>(info->layout());
    addField(ig, 0, 0, QStringLiteral("企业名称："), nameBox, 2);
    addField(ig, 0, 2, QStringLiteral("企业类型："), comType);
    QLineEdit* address = makeTextBox(info, QStringLiteral("ghs_address"));
    texts.insert(QStringLiteral("ghs_address"), address);
    addField(ig, 3, 0, QStringLiteral("详细地址："), address, 3);
    addField(ig, 4, 0, QStringLiteral("经营范围："), ghs_jyfw, 3);

    QGroupBox* licence = group(QStringLiteral("许可证"),
                               {{"许可证名称：", "gf_xkzmc"}, {"许可证号：", "ghs_xkzh"}, {"有效期：", "ghs_xkrq"},
                                {"经营范围：", "gf_xjyfw"}, {"发照机关：", "gf_xfzjg"}, {"负责人：", "gf_xfzr"}},
                               2);
    QGroupBox* business = group(QStringLiteral("营业执照"),
                                {{"注册号：", "ghs_yyzzh"}, {"发照机关：", "gf_fzjg"}, {"有效期限：", "ghs_yyrq"},
                                 {"法人代表：", "ghs_fr"}, {"经济性质：", "gf_jjxz"}, {"注册资金：", "ghs_zczj"},
                                 {"经营范围：", "gf_jyfw"}, {"开户银行：", "ghs_khh"}, {"银行账号：", "ghs_yhzh"}},
                                2);
    QGroupBox* quality = group(QStringLiteral("质量信誉"),
                               {{"质量认证证书号：", "ghs_zlrzqk"}, {"有效期限：", "ghs_zlrzrq"}, {"GSP证书编号：", "ghs_gsp"},
                                {"GSP有效期：", "ghs_gsprq"}, {"GMP证书编号：", "ghs_gmp"}, {"GMP有效期：", "ghs_gmprq"},
                                {"实地考察结论：", "gf_kcjl"}},
                               2);
    auto* qg = static_cast<QGridLayout*>(quality->layout());
    QDateEdit* kcrq = makeDateEdit(quality, "dateKcrq");
    dates.insert(QStringLiteral("gf_kcrq"), kcrq);
    QComboBox* kcr = makeCombo(quality, "comKcr");
    people.insert(QStringLiteral("gf_kcr"), kcr);
    const int qRows = qg->rowCount();
    addField(qg, qRows, 0, QStringLiteral("考察日期："), kcrq);
    addField(qg, qRows, 1, QStringLiteral("考察人："), kcr);
    QGroupBox* proxy = group(QStringLiteral("委托书"),
                             {{"受委托人：", "gf_wtr"}, {"委托地区：", "gf_wtdq"}, {"委托书号：", "ghs_wtsh"}, {"委托有效期：", "ghs_wtrq"}},
                             2);

    auto* approvals = new QGroupBox(QStringLiteral("审批"), this);
    auto* ag = new QGridLayout(approvals);
    int ar = 0;
    for (const Approval& a : kApprovals) {
        auto* label = new QLabel(L(a.label), approvals);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* opinion = makeTextBox(approvals, L(a.opinion));
        texts.insert(L(a.opinion), opinion);
        QCheckBox* tick = makeCheckBox(approvals, a.tick, QStringLiteral("同意"));
        ticks.insert(L(a.tickColumn), tick);
        QComboBox* person = makeCombo(approvals, a.person);
        person->setMinimumWidth(90);
        people.insert(L(a.personColumn), person);
        QDateEdit* d = makeDateEdit(approvals, a.date);
        dates.insert(L(a.dateColumn), d);
        ag->addWidget(label, ar, 0);
        ag->addWidget(opinion, ar, 1);
        ag->addWidget(new QLabel(QStringLiteral("是否同意："), approvals), ar, 2);
        ag->addWidget(tick, ar, 3);
        ag->addWidget(new QLabel(QStringLiteral("审批人："), approvals), ar, 4);
        ag->addWidget(person, ar, 5);
        ag->addWidget(new QLabel(QStringLiteral("审批日期："), approvals), ar, 6);
        ag->addWidget(d, ar, 7);
        ++ar;
    }
    ag->setColumnStretch(1, 1);

    auto* groups = new QGridLayout;
    groups->addWidget(info, 0, 0, 1, 2);
    groups->addWidget(licence, 1, 0);
    groups->addWidget(business, 1, 1, 2, 1);
    groups->addWidget(proxy, 2, 0);
    groups->addWidget(quality, 3, 0, 1, 2);
    groups->addWidget(approvals, 4, 0, 1, 2);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* body = new QVBoxLayout;
    body->addWidget(title);
    body->addLayout(head);
    body->addLayout(groups);
    layOutOkCancel(body, btnOK, btnCancel);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    // The supplier panel floats under the supplier name.
    RzPanelGhs = new CandidatePanel(this, {"RzPanelGhs", "tkey", "cxGridGhsView", "btnGhsOK", "btnGhsExit"},
                                    QStringLiteral("查找供货商(F2)："));
    tkey = RzPanelGhs->search;
    tkey->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    RzPanelGhs->onFilter = [this](const QString& t) { filterSuppliers(t); };
    RzPanelGhs->onChoose = [this] { btnGhsOKClick(); };

    auto guard = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    };
    connect(btnZone, &QPushButton::clicked, this, [this] { showSupplierPanel(); });
    connect(gf_rq, &QDateEdit::dateChanged, this, [this, guard] { guard([this] { dateChanged(); }); });
}

void TF_Ghssp_Sele::activate(const QString& ghsSn)
{
    m_ghsSn.clear();
    m_onStoredSheet = false;
    RzPanelGhs->hide();
    tkey->clear();
    filterSuppliers({});
    fillComboBox(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"), QStringLiteral("0"), {});
    for (QComboBox* box : people)
        fillPeople(box);
    showRecord({});
    showSheet(newSupplierSheet(), true);
    if (!ghsSn.isEmpty())
        chooseSupplier(ghsSn);
}

void TF_Ghssp_Sele::showRecord(const QVariantMap& supplier)
{
    ghs_name->setText(sqlText(supplier.value(QStringLiteral("ghs_name"))));
    for (const SheetField& f : supplierRecordTexts())
        texts.value(f.column)->setText(sqlText(supplier.value(f.column)));
    for (const QString& c : supplierRecordDates())
        setDateText(dates.value(c), sqlText(supplier.value(c)));
    const int type = comType->findText(sqlText(supplier.value(QStringLiteral("gt_name"))));
    comType->setCurrentIndex(type >= 0 ? type : (comType->count() > 0 ? 0 : -1));
    ghs_jyfw->setText(sqlText(supplier.value(QStringLiteral("ghs_jyfw"))));
}

void TF_Ghssp_Sele::showSheet(const SheetValues& sheet, bool isNew)
{
    const QSignalBlocker block(gf_rq);
    gldjh->setText(sqlText(sheet.value(QStringLiteral("gl_djh"))));
    aname->setText(sqlText(sheet.value(QStringLiteral("a_name"))));
    setDateText(gf_rq, sqlText(sheet.value(QStringLiteral("gf_rq"))));
    for (const SheetField& f : supplierSheetTexts())
        texts.value(f.column)->setText(sqlText(sheet.value(f.column)));
    for (const QString& c : supplierSheetDates())
        setDateText(dates.value(c), sqlText(sheet.value(c)));
    for (auto it = people.cbegin(); it != people.cend(); ++it) {
        if (!isNew)
            fillPeople(it.value());
        setPerson(it.value(), sqlText(sheet.value(it.key())), isNew);
    }
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
        it.value()->setChecked(sheet.value(it.key()).toBool());
}

void TF_Ghssp_Sele::chooseSupplier(const QString& ghsSn)
{
    const QVariantMap supplier = supplierCard(ghsSn);
    if (supplier.isEmpty())
        return;
    const std::optional<SheetValues> sheet = loadSupplierSheet(ghsSn);
    if (!sheet && m_onStoredSheet)
        showSheet(newSupplierSheet(), true);
    m_ghsSn = ghsSn;
    showRecord(supplier);
    m_onStoredSheet = sheet.has_value();
    if (sheet)
        showSheet(*sheet, false);
}

void TF_Ghssp_Sele::filterSuppliers(const QString& text)
{
    QVariantList params;
    const QString sql = supplierCandidatesSql(text, &params);
    RzPanelGhs->load(sql, params,
                     {QStringLiteral("供货商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("联系地址"),
                      QStringLiteral("供货商类型")});
}

void TF_Ghssp_Sele::showSupplierPanel()
{
    RzPanelGhs->showUnder(ghs_name);
}

void TF_Ghssp_Sele::btnGhsOKClick()
{
    const QString sn = RzPanelGhs->take(6);
    if (!sn.isEmpty())
        chooseSupplier(sn);
}

void TF_Ghssp_Sele::dateChanged()
{
    gldjh->setText(getNewDjhByDate(QStringLiteral("jxc_ghschk"), QStringLiteral("gl_djh"), QStringLiteral("GF"), dateText(gf_rq)));
}

SheetValues TF_Ghssp_Sele::values() const
{
    SheetValues v;
    v.insert(QStringLiteral("gl_djh"), gldjh->text());
    v.insert(QStringLiteral("gf_rq"), dateText(gf_rq));
    v.insert(QStringLiteral("ghs_name"), ghs_name->text());
    v.insert(QStringLiteral("gt_name"), comType->currentText());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        v.insert(it.key(), it.value()->text());
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        v.insert(it.key(), dateText(it.value()));
    for (auto it = people.cbegin(); it != people.cend(); ++it)
        v.insert(it.key(), it.value()->currentText());
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
        v.insert(it.key(), it.value()->isChecked());
    return v;
}

bool TF_Ghssp_Sele::btnOKClick()
{
    return acceptSaved([this] {
        const SheetSaved saved = saveSupplierSheet(m_ghsSn, values());
        if (saved.refusal.isEmpty())
            gldjh->setText(saved.djh);
        return saved.refusal;
    });
}

void TF_Ghssp_Sele::keyPressEvent(QKeyEvent* event)
{
    if (!RzPanelGhs->handleKey(event->key()))
        KeyedDialog::keyPressEvent(event);
}

void TF_Ghssp_Sele::done(int result)
{
    RzPanelGhs->release();
    KeyedDialog::done(result);
}
