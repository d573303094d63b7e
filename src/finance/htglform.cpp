/*
 * Manages contracts with suppliers and customers: a searchable list, a dialog that adds or changes
 * a contract with its attachment, and a dialog for the FTP settings. The list's type box decides
 * which partner table is joined and is passed to the contract dialog as "0" or "1". The caller
 * sets mode, kind and, for a change, htSn before it calls FormActivate, which loads the fields
 * from them. Saving goes through acceptSaved, and the list searches again after an add, a change
 * or a delete.
 */
#include "finance/htglform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerlookup.h"
#include "core/ui/combos.h"
#include "core/ui/htgl.h"
#include "core/ui/period.h"
#include "finance/financeui.h"
#include "finance/yfkglform.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {
// One format for display, for query values and for parsing dates read back, so the three cannot
// drift apart.
const QString kDay = QStringLiteral("yyyy-MM-dd");
}

// ---- FTP settings ----

TF_Htgl_Ftp::TF_Htgl_Ftp(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Htgl_Ftp"));
    setWindowTitle(QStringLiteral("FTP参数"));
    auto* form = new QFormLayout;
    // Builds one labelled row. A widget passed as beside shares the row with the edit. The width
    // also cuts text set by the program, so a stored setting longer than its field is shown
    // shortened.
    auto edit = [this, form](const char* name, const QString& caption, int width, QWidget* beside = nullptr) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(width);
        if (beside) {
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(beside);
            form->addRow(caption, row);
        } else {
            form->addRow(caption, e);
        }
        return e;
    };
    tIp = edit("tIp", QStringLiteral("IP地址："), 16);
    tUser = edit("tUser", QStringLiteral("用户名："), 32);
    tPwd = edit("tPwd", QStringLiteral("密码："), 16);
    tPwd->setEchoMode(QLineEdit::Password);
    tPort = edit("tPort", QStringLiteral("端口号："), 5);
    tFolder = edit("tFolder", QStringLiteral("文件夹名："), 32, new QLabel(QStringLiteral("用于存放文件的文件夹名称"), this));
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Htgl_Ftp::FormActivate()
{
    const FtpSettings s = readFtpSettings();
    tIp->setText(s.host);
    tUser->setText(s.user);
    tPwd->setText(s.password);
    // 21 is the standard FTP control port, offered when none is stored.
    tPort->setText(s.port.isEmpty() ? QStringLiteral("21") : s.port);
    tFolder->setText(s.folder);
    tIp->setFocus();
}

bool TF_Htgl_Ftp::btnOKClick()
{
    // The values are passed by position: host, user, password, port, folder. The text that
    // saveFtpSettings returns goes straight to acceptSaved.
    return acceptSaved([this] { return saveFtpSettings({tIp->text(), tUser->text(), tPwd->text(), tPort->text(), tFolder->text()}); });
}

// ---- contract dialog ----

TF_Htgl_Sele::TF_Htgl_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Htgl_Sele"));
    setWindowTitle(QStringLiteral("合同设置"));
    auto* form = new QFormLayout;
    auto* partnerRow = new QHBoxLayout;
    tPartner = new QLineEdit(this);
    tPartner->setObjectName(QStringLiteral("tPartner"));
    // Read-only, so that the name shown and the code in m_partner change together through the
    // lookup panel and cannot be typed apart.
    tPartner->setReadOnly(true);
    btnPartner = new QToolButton(this);
    btnPartner->setText(QStringLiteral("..."));
    partnerRow->addWidget(tPartner);
    partnerRow->addWidget(btnPartner);
    form->addRow(QStringLiteral("合同单位："), partnerRow);
    cbUser = new QComboBox(this);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    form->addRow(QStringLiteral("经办人："), cbUser);
    tDate = new QDateEdit(this);
    tDate->setObjectName(QStringLiteral("tDate"));
    tDate->setCalendarPopup(true);
    tDate->setDisplayFormat(kDay);
    form->addRow(QStringLiteral("签订日期："), tDate);
    tName = new QLineEdit(this);
    tName->setObjectName(QStringLiteral("tName"));
    tName->setMaxLength(50);
    form->addRow(QStringLiteral("合同名称："), tName);
    auto* pathRow = new QHBoxLayout;
    tPath = new QLineEdit(this);
    tPath->setObjectName(QStringLiteral("tPath"));
    // Filled by the file dialog alone. It holds a newly picked file, while the attachment already
    // stored is shown in the label beneath.
    tPath->setReadOnly(true);
    btnPath = new QToolButton(this);
    btnPath->setText(QStringLiteral("..."));
    pathRow->addWidget(tPath);
    pathRow->addWidget(btnPath);
    form->addRow(QStringLiteral("合同附件："), pathRow);
    lAttachment = new QLabel(this);
    lAttachment->setObjectName(QStringLiteral("lAttachment"));
    form->addRow(QString(), lAttachment);
    tNote = new QPlainTextEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    form->addRow(QStringLiteral("合同内容："), tNote);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    resize(560, 440);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPath, &QToolButton::clicked, this, [this] {
        const QString file = Prompt::openFile(QStringLiteral("合同附件"), QString(), QString(), this);
        // A cancelled file dialog returns an empty name and leaves the earlier pick in place.
        if (!file.isEmpty())
            tPath->setText(file);
    });
    // Both lookups are built once: index 0 for suppliers ("ghs"), index 1 for customers ("kh").
    // FormActivate points panelPartner at the one that fits the contract.
    for (int k = 0; k < 2; ++k) {
        PartnerLookupSetup setup = statementLookup(k == 0 ? "ghs" : "kh");
        setup.searchCaption = QStringLiteral("查找单位(F2)：");
        m_panels[k] = new PartnerLookupPanel(setup, QStringLiteral("panelPartner%1").arg(k), this);
        m_panels[k]->resize(560, 260);
        m_panels[k]->onChoose = [this] { choosePartner(); };
        // Captured as a local pointer, so that each search box filters its own panel whichever one
        // panelPartner points to.
        PartnerLookupPanel* panel = m_panels[k];
        connect(panel->search, &QLineEdit::textEdited, this, [panel](const QString& t) { panel->filter(t); });
    }
    panelPartner = m_panels[0];
    // panelPartner is read at the click, so the button follows the choice made in FormActivate.
    connect(btnPartner, &QToolButton::clicked, this, [this] { panelPartner->showUnder(tPartner, this, {}); });
    // While the lookup is open it takes the key: F5 chooses the partner and does not save the
    // contract.
    bindKey(Qt::Key_F5, [this] {
        if (panelPartner->isVisible())
            panelPartner->onChoose();
        else
            btnOK->click();
    });
    // Escape closes an open lookup first; the dialog itself is left with the next press.
    bindKey(Qt::Key_Escape, [this] {
        if (panelPartner->isVisible())
            panelPartner->hide();
        else
            reject();
    });
    bindKey(Qt::Key_F2, [this] {
        if (panelPartner->isVisible())
            panelPartner->search->setFocus();
    });
}

// Needs mode and kind, and htSn for a change, to be set already. The partner code is emptied
// first, so a contract that cannot be found leaves no code from an earlier use.
void TF_Htgl_Sele::FormActivate()
{
    m_partner.clear();
    m_panels[0]->hide();
    m_panels[1]->hide();
    // Kind "1" takes the customer lookup, any other value the supplier lookup.
    panelPartner = m_panels[kind == QLatin1String("1") ? 1 : 0];
    btnOK->setEnabled(true);
    fillComboSn(cbUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    // Emptied for a change as well, since the path stands for a new file and not for the stored
    // one.
    tPath->clear();
    // Anything but "modi" is a new contract: fields are emptied, the date is today, and nothing is
    // read from jxc_htgl.
    if (mode != QLatin1String("modi")) {
        cbUser->setCurrentIndex(0);
        tDate->setDate(QDate::currentDate());
        tPartner->clear();
        tName->clear();
        tNote->clear();
        lAttachment->clear();
        return;
    }
    const StatementSide& s = statementSide(type());
    // Table and column names cannot be bound as parameters, so they come from the statement side
    // through arg(), while the contract number and type are bound. The left join keeps the
    // contract loadable when its partner row is gone; the name is then empty, the code still set.
    QSqlQuery& q = openSelect(QStringLiteral("select a.ghs_sn, a.u_sn, a.ht_rq, a.ht_name, a.ht_note, p.%1, a.ht_path, a.ht_fjname from jxc_htgl a "
                                             "left join %2 p on p.%3=a.ghs_sn where a.ht_sn=? and a.ht_type=?")
                                  .arg(s.name, s.table, s.key),
                              {htSn, type()});
    if (q.next()) {
        m_partner = q.value(0).toString();
        // A handler who is not in the combo gives a negative index, which is raised to 0, the
        // first entry.
        cbUser->setCurrentIndex(std::max(0, findComboSn(cbUser, q.value(1).toString())));
        // The first ten characters are the date. A time after it would not match the format and
        // would make the parsed date invalid.
        tDate->setDate(QDate::fromString(q.value(2).toString().left(10), kDay));
        tName->setText(q.value(3).toString());
        tNote->setPlainText(q.value(4).toString());
        tPartner->setText(q.value(5).toString());
        const QString path = q.value(6).toString();
        // The FTP marker or an empty path is simply put before the file name. Any other path is a
        // folder and needs a separator: D:/ht and a.doc show as D:/ht/a.doc.
        lAttachment->setText(path == kFtpPathMarker || path.isEmpty() ? path + q.value(7).toString() : QDir(path).filePath(q.value(7).toString()));
    }
    q.finish();
}

void TF_Htgl_Sele::choosePartner()
{
    // Passes the code and the edit together, so that the choice updates both.
    panelPartner->takeCurrent(m_partner, tPartner);
}

bool TF_Htgl_Sele::btnOKClick()
{
    ContractInput c;
    // An empty number tells saveContract that the contract is new.
    c.htSn = mode == QLatin1String("modi") ? htSn : QString();
    c.type = type();
    c.partner = m_partner;
    c.date = tDate->date().toString(kDay);
    c.name = tName->text();
    c.uSn = getComboSn(cbUser, cbUser->currentIndex());
    c.note = tNote->toPlainText();
    c.attachment = tPath->text();
    // The question comes only when partner, name, handler and file are all given, so nobody is
    // asked about overwriting before an entry that still lacks one of them. The name check uses
    // the bare file name without its folder. Answering no does not stop the save; the answer
    // travels in c.copy.
    if (!c.partner.isEmpty() && !c.name.trimmed().isEmpty() && !c.uSn.isEmpty() && !c.attachment.isEmpty()
        && contractFileNamed(c.type, QFileInfo(c.attachment).fileName()))
        c.copy = Prompt::yesNo(QStringLiteral("该合同已经存在，是否覆盖？"), Prompt::kInfoTitle, this);
    // Lives outside the callback because the upload result is needed after acceptSaved has
    // returned.
    ContractOutcome saved;
    const bool ok = acceptSaved([&] {
        saved = saveContract(c);
        return saved.ok ? QString() : saved.message;
    });
    // A failed upload does not turn the save into a failure: the contract counts as saved, and the
    // user is told separately.
    if (ok && saved.uploadFailed)
        Prompt::info(kFtpFailed, Prompt::kSystemTitle, this);
    return ok;
}

// ---- list ----

TF_Htgl::TF_Htgl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Htgl"));
    setWindowTitle(QStringLiteral("合同管理"));
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("供货商合同"), QStringLiteral("客户合同")});
    row->addWidget(cbType);
    row->addWidget(new QLabel(QStringLiteral("签订日期："), this));
    tDate1 = new QDateEdit(this);
    tDate2 = new QDateEdit(this);
    for (QDateEdit* d : {tDate1, tDate2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kDay);
    }
    row->addWidget(tDate1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(tDate2);
    row->addWidget(makePeriodButton(this, tDate1, tDate2, [this] { search(); }));
    row->addWidget(new QLabel(QStringLiteral("供货商/客户/合同名称或简码："), this));
    tKey = new QLineEdit(this);
    tKey->setObjectName(QStringLiteral("tKey"));
    row->addWidget(tKey);
    QPushButton* btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    row->addWidget(btnSearch);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    // Creates, connects and places one button. The actions capture this and run for as long as the
    // window owns the buttons.
    auto button = [this, buttons](const char* name, const QString& text, const std::function<void()>& action) {
        QPushButton* b = makeButton(this, name, text);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    btnModi = button("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    btnDele = button("btnDele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    btnView = button("btnView", QStringLiteral("查看"), [this] { btnViewClick(); });
    btnFtp = button("btnFtp", QStringLiteral("FTP参数"), [this] { btnFtpClick(); });
    button("btnExport", QStringLiteral("导出"), [this] { btnExportClick(); });
    button("btnExit", QStringLiteral("退出"), [this] { close(); });
    buttons->addStretch();
    layout->addLayout(buttons);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&Q_GCXshh);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, which suits currentHtSn(): it takes the contract from the row of
    // the current cell.
    grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid, 1);
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    // Changing the type searches at once, also when the program changes the index, unless the
    // signal is blocked as in FormActivate.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnViewClick(); });
    bindKey(Qt::Key_F2, [this] { search(); });
}

void TF_Htgl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    // Each showing resets the filter to suppliers, the current month and an empty key.
    FormActivate();
}

void TF_Htgl::FormActivate()
{
    const QDate today = QDate::currentDate();
    tDate1->setDate(QDate(today.year(), today.month(), 1));
    tDate2->setDate(today);
    tKey->clear();
    {
        // Going back from customers to suppliers would otherwise set off a search of its own,
        // followed by the one below.
        const QSignalBlocker b(cbType);
        cbType->setCurrentIndex(0);
    }
    search();
}

void TF_Htgl::search()
{
    // Index 1 is the customer entry. Any other index, -1 included, is treated as supplier.
    const QString type = cbType->currentIndex() == 1 ? QStringLiteral("kh") : QStringLiteral("ghs");
    const StatementSide& s = statementSide(type);
    PagedSelect q;
    // Inner joins: a contract whose handler or partner row is missing is not listed. ht_sn has to
    // stay the first column, because currentHtSn() reads column 0.
    q.select = QStringLiteral("select a.ht_sn, a.ht_name, p.%1 as partner_name, a.ht_rq, u.u_name, a.ht_fjname, a.ht_path, a.gl_djh, a.id "
                              "from jxc_htgl a join jxc_user u on u.u_sn=a.u_sn join %2 p on p.%3=a.ghs_sn")
                   .arg(s.name, s.table, s.key);
    q.where = QStringLiteral(" where a.ht_type=? and a.ht_rq>=? and a.ht_rq<=?");
    // Pushed in the order of the three question marks above. The time on the end date keeps
    // contracts stamped during the last day.
    q.params << type << tDate1->date().toString(kDay) << tDate2->date().toString(kDay) + QStringLiteral(" 23:59:59");
    const QString jm = type == QLatin1String("kh") ? QStringLiteral("p.kh_jm") : QStringLiteral("p.ghs_jm");
    // Appends its own values to the same parameter list, so it has to run after the three base
    // values are in. The short code column differs between the two partner tables, hence the
    // choice above.
    q.where += statementKeyCondition(tKey->text(), {"a.ht_name", "a.ht_jm", "p." + s.name, jm, "p." + s.key}, &q.params);
    q.orderBy = QStringLiteral("a.id desc");
    try {
        Q_GCXshh.setQuery(q);
        const QStringList captions{"合同编号", "合同名称", "合同单位", "签订日期", "经办人", "附件名称", "文档路径", "单据号"};
        // Nine columns are selected and eight have captions, so the last one, a.id at index 8, is
        // hidden. A new visible column needs its caption at the same position.
        for (int c = 0; c < Q_GCXshh.columnCount(); ++c) {
            if (c < captions.size())
                Q_GCXshh.setHeaderData(c, Qt::Horizontal, captions[c]);
            grid->view()->setColumnHidden(c, c >= captions.size());
        }
        grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
        grid->view()->resizeColumnsToContents();
        grid->refreshFooter();
    } catch (const DbError& e) {
        // A database error is shown to the user, and the remaining captions, summary and footer
        // steps are skipped.
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
}

QString TF_Htgl::currentHtSn() const
{
    if (Q_GCXshh.rowCount() == 0)
        return {};
    const QModelIndex cur = grid->view()->currentIndex();
    // Falls back to the first row when no cell is current, so the buttons act on that row without
    // a click. An empty list gives an empty number, which the callers take as nothing to do.
    return Q_GCXshh.data(Q_GCXshh.index(cur.isValid() ? cur.row() : 0, 0), Qt::EditRole).toString();
}

void TF_Htgl::btnAddClick()
{
    // A fresh dialog for each use, so nothing carries over. Mode and kind come before
    // FormActivate, which reads them.
    TF_Htgl_Sele dialog(this);
    dialog.mode = QStringLiteral("add");
    dialog.kind = QString::number(cbType->currentIndex());
    dialog.FormActivate();
    runFinanceDialog(dialog);
    search();
}

void TF_Htgl::btnModiClick()
{
    const QString sn = currentHtSn();
    if (sn.isEmpty())
        return;
    TF_Htgl_Sele dialog(this);
    dialog.mode = QStringLiteral("modi");
    dialog.kind = QString::number(cbType->currentIndex());
    // The number is taken before the dialog opens, so the edit stays with this contract whatever
    // happens to the list's current row.
    dialog.htSn = sn;
    dialog.FormActivate();
    runFinanceDialog(dialog);
    search();
}

void TF_Htgl::btnDeleClick()
{
    const QString sn = currentHtSn();
    // An empty list ends here without a question, because the number is tested first.
    if (sn.isEmpty() || !Prompt::yesNo(QStringLiteral("您确定要删除该合同信息吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        deleteHt(sn);
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
    }
    // Runs after a failed delete as well, so the list shows what the database now holds.
    search();
}

void TF_Htgl::btnViewClick()
{
    const QString sn = currentHtSn();
    // The viewer is a hook that may be unset; the button and the double click then do nothing.
    if (!sn.isEmpty() && showContractViewer)
        showContractViewer(sn, this);
}

void TF_Htgl::btnFtpClick()
{
    TF_Htgl_Ftp dialog(this);
    // Loads the stored settings before the dialog runs. The contract list does not depend on them,
    // so no search follows.
    dialog.FormActivate();
    runFinanceDialog(dialog);
}

void TF_Htgl::btnExportClick()
{
    // An empty list is not exported, and no message is shown.
    if (grid->recordCount() > 0)
        grid->exportToExcel(windowTitle(), this);
}
