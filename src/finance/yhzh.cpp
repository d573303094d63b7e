#include "finance/yhzh.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "finance/financeui.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/grid.h"
#include "platform/prompt.h"

TF_Yhzh_Add::TF_Yhzh_Add(QWidget* parent, bool modify) : KeyedDialog(parent), m_modify(modify)
{
    setObjectName(modify ? QStringLiteral("TF_Yhzh_Modi") : QStringLiteral("TF_Yhzh_Add"));
    setWindowTitle(modify ? QStringLiteral("修改银行账户") : QStringLiteral("增加银行账户"));
    auto* form = new QGridLayout;
    tType = makeEdit(this, "tType", 32);
    tName = makeEdit(this, "tName", 32);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    tNote = makeEdit(this, "tNote", kNoteWidth);
    addField(form, 0, 0, QStringLiteral("账户类型："), tType);
    addField(form, 1, 0, QStringLiteral("账户名称："), tName);
    lJe = addField(form, 2, 0, QStringLiteral("期初余额："), tJe);
    addField(form, 3, 0, QStringLiteral("备        注："), tNote);
    if (!modify) {
        tDate = makeDateEdit(this, "tDate");
        addField(form, 4, 0, QStringLiteral("期初日期："), tDate);
    }
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Yhzh_Add::FormActivate()
{
    if (!m_modify) {
        tType->clear();
        tName->clear();
        tNote->clear();
        tJe->setValue(0);
        tDate->setDate(QDate::currentDate());
        return;
    }
    QSqlQuery& q = openSelect(QStringLiteral("select yh_type, yh_name, yh_note, yh_zje from jxc_yhzh where id=?"), {id});
    QString name;
    if (q.next()) {
        tType->setText(q.value(0).toString());
        name = q.value(1).toString();
        tName->setText(name);
        tNote->setText(q.value(2).toString());
        tJe->setValue(q.value(3).toDouble());
    }
    q.finish();
    // Once the account has business its opening amount changes only through "期初金额".
    const bool shown = !accountHasBusiness(name);
    tJe->setVisible(shown);
    lJe->setVisible(shown);
}

bool TF_Yhzh_Add::btnSaveClick()
{
    const YhzhAccount a{m_modify ? id : 0,         tType->text(), tName->text(), tNote->text(), tJe->value(), !m_modify || tJe->isVisibleTo(this),
                        tDate ? tDate->date().toString(QStringLiteral("yyyy-MM-dd")) : QString()};
    return acceptSaved([&] {
        const FinanceOutcome o = saveAccount(a);
        return o.ok ? QString() : o.message;
    });
}

TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Yhzh_Qcjz"));
    setWindowTitle(QStringLiteral("期初金额"));
    auto* form = new QGridLayout;
    lName = new QLabel(this);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    addField(form, 0, 0, QStringLiteral("银行账户："), lName);
    addField(form, 1, 0, QStringLiteral("期初金额："), tJe);
    auto* ok = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Yhzh_Qcjz::FormActivate()
{
    lName->setText(getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id}));
    tJe->setValue(getSqlValue(QStringLiteral("select yh_zje from jxc_yhzh where id=?"), {id}).toDouble());
}

bool TF_Yhzh_Qcjz::btnOKClick()
{
    return acceptSaved([&] {
        const FinanceOutcome o = setOpeningAmount(id, tJe->value());
        return o.ok ? QString() : o.message;
    });
}

TF_Yhzh::TF_Yhzh(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Yhzh"));
    setWindowTitle(QStringLiteral("现金银行期初建账"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, std::function<void()>> items[] = {
        {"增加", [this] { btnAddClick(); }},      {"修改", [this] { btnModiClick(); }}, {"删除", [this] { btnDeleClick(); }},
        {"期初金额", [this] { btnQcjzClick(); }}, {"退出", [this] { close(); }},
    };
    for (const auto& [text, action] : items) {
        auto* b = makeButton(this, text, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    grid = new DataGrid(this);
    grid->setModel(&Q_Yhzh);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid, 1);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    setJeColumn(grid->view(), 3);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void TF_Yhzh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Yhzh::FormActivate() { reload(); }

void TF_Yhzh::reload()
{
    openQuery(Q_Yhzh, QStringLiteral("select yh_sn, yh_type, yh_name, yh_zje, yh_note, id from jxc_yhzh order by id"));
    const QStringList captions = {"编号", "账户类型", "账户名称", "期初金额", "备注"};
    for (int c = 0; c < Q_Yhzh.columnCount(); ++c) {
        if (c < captions.size())
            Q_Yhzh.setHeaderData(c, Qt::Horizontal, captions[c]);
        grid->view()->setColumnHidden(c, c >= captions.size());
    }
}

qint64 TF_Yhzh::currentId() const
{
    const QModelIndex cur = grid->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    return Q_Yhzh.rowCount() ? Q_Yhzh.data(Q_Yhzh.index(row, 5)).toLongLong() : 0;
}

QString TF_Yhzh::currentName() const
{
    const QModelIndex cur = grid->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    return Q_Yhzh.rowCount() ? Q_Yhzh.data(Q_Yhzh.index(row, 2)).toString() : QString();
}

void TF_Yhzh::btnAddClick()
{
    if (!m_add)
        m_add = new TF_Yhzh_Add(this);
    m_add->FormActivate();
    runFinanceDialog(*m_add);
    reload();
}

void TF_Yhzh::btnModiClick()
{
    if (Q_Yhzh.rowCount() == 0)
        return;
    if (currentName().trimmed() == QStringLiteral("现金")) {
        Prompt::info(QStringLiteral("“现金”不能修改！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!m_modi)
        m_modi = new TF_Yhzh_Modi(this);
    m_modi->id = currentId();
    m_modi->FormActivate();
    runFinanceDialog(*m_modi);
    reload();
}

void TF_Yhzh::btnDeleClick()
{
    if (Q_Yhzh.rowCount() == 0)
        return;
    const QString name = currentName();
    if (name.trimmed() == QStringLiteral("现金")) {
        Prompt::info(QStringLiteral("“现金”不能删除！"), Prompt::kSystemTitle, this);
        return;
    }
    if (accountHasBusiness(name)) {
        Prompt::info(QStringLiteral("该账户已发生过业务，不能删除！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该银行账户吗！"), Prompt::kInfoTitle, this))
        return;
    const FinanceOutcome o = deleteAccount(currentId());
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    reload();
}

void TF_Yhzh::btnQcjzClick()
{
    if (Q_Yhzh.rowCount() == 0)
        return;
    if (accountHasBusiness(currentName())
        && !Prompt::yesNo(QStringLiteral("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？"), Prompt::kInfoTitle, this))
        return;
    if (!m_qcjz)
        m_qcjz = new TF_Yhzh_Qcjz(this);
    m_qcjz->id = currentId();
    m_qcjz->FormActivate();
    runFinanceDialog(*m_qcjz);
    reload();
}
