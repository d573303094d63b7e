/*
 * Provides the staff roster window and its editor. The list, TF_Yghmc, shows rosterSelect and
 * opens a single reused TF_Yghmc_Sele for adding and changing; mode and sn tell the editor what to
 * do and must be set before its FormActivate. The editor gathers the controls into an
 * EmployeeInput and leaves checking and storing to saveEmployee. After an accepted save or a
 * delete the list reloads. The list also prints, exports and copies an employee to the salesmen.
 */
#include "gsp/yghmc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/ui/combos.h"
#include "gsp/staffrules.h"
#include "masterdata/partnerrules.h"
#include "platform/grid.h"
#include "core/comm.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"

namespace {

// Used for reading and writing alike, so a date saved by btnOKClick can be parsed again by dateOr.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Empty or unreadable text gives an invalid QDate, in which case the fallback is returned.
QDate dateOr(const QString& text, const QDate& fallback)
{
    const QDate d = QDate::fromString(text, kDateFormat);
    return d.isValid() ? d : fallback;
}

// findText returns -1 for an unknown text, and setting that index clears the selection instead of
// leaving the earlier entry in place.
void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

}  // namespace

// ---- Editor ----

TF_Yghmc_Sele::TF_Yghmc_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Yghmc_Sele"));
    setWindowTitle(QStringLiteral("员工设置"));
    // Set before the controls are made; the fields are filled in one after another from the
    // keyboard.
    setEnterMovesFocus(true);
    auto* form = new QGridLayout;
    tName = makeEdit(this, "tName", 16, isSwallowedKey);
    cbSex = makeCombo(this, "cbSex");
    cbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    tDuty = makeEdit(this, "tDuty", 16);
    tCsrq = makeDateEdit(this, "tCsrq");
    tMz = makeEdit(this, "tMz", 8);
    tJg = makeEdit(this, "tJg", 4);
    tXl = makeEdit(this, "tXl", 4);
    tZy = makeEdit(this, "tZy", 16);
    tBysj = makeDateEdit(this, "tBysj");
    tJszc = makeEdit(this, "tJszc", 8);
    tZyzg = makeEdit(this, "tZyzg", 16);
    tPddw = makeEdit(this, "tPddw", 64);
    tGw = makeEdit(this, "tGw", 8);
    tGsny = makeDateEdit(this, "tGsny");
    tDabh = makeEdit(this, "tDabh", 32);
    cbDept = makeCombo(this, "cbDept");
    cbFd = makeCombo(this, "cbFd");
    cbLz = makeCheckBox(this, "cbLz", QStringLiteral("已离职"));
    cbYs = makeCheckBox(this, "cbYs", QStringLiteral("执业药师"));
    addField(form, 0, 0, QStringLiteral("员工姓名："), tName);
    addField(form, 0, 1, QStringLiteral("性        别："), cbSex);
    addField(form, 1, 0, QStringLiteral("所任职务："), tDuty);
    addField(form, 1, 1, QStringLiteral("出生日期："), tCsrq);
    addField(form, 2, 0, QStringLiteral("民族："), tMz);
    addField(form, 2, 1, QStringLiteral("籍贯："), tJg);
    addField(form, 3, 0, QStringLiteral("学历："), tXl);
    addField(form, 3, 1, QStringLiteral("所学专业："), tZy);
    addField(form, 4, 0, QStringLiteral("毕业时间："), tBysj);
    addField(form, 4, 1, QStringLiteral("技术职称："), tJszc);
    addField(form, 5, 0, QStringLiteral("职业资格："), tZyzg);
    addField(form, 5, 1, QStringLiteral("岗位："), tGw);
    addField(form, 6, 0, QStringLiteral("职业资格评定单位："), tPddw, 3);
    addField(form, 7, 0, QStringLiteral("进本公司日期："), tGsny);
    addField(form, 7, 1, QStringLiteral("人事档案编号："), tDabh);
    addField(form, 8, 0, QStringLiteral("所属部门："), cbDept);
    addField(form, 8, 1, QStringLiteral("所属分店："), cbFd);
    form->addWidget(fieldRow(this, {cbLz, cbYs}), 9, 1, 1, 2);
    // Branches are kept but not chosen here: a single-branch business sees none.
    cbFd->setVisible(false);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    // Saving goes through btnOKClick, which decides whether the dialog may close.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Prepares the editor for both modes. Defaults are set first because the same dialog is used again
// and would otherwise show the previous employee; in "modi" mode the stored values are then laid
// over them.
void TF_Yghmc_Sele::FormActivate()
{
    for (QLineEdit* e : {tName, tDuty, tMz, tJg, tXl, tZy, tJszc, tZyzg, tPddw, tGw, tDabh})
        e->clear();
    cbLz->setChecked(false);
    cbYs->setChecked(false);
    const QDate today = QDate::currentDate();
    tCsrq->setDate(today.addDays(-30).addYears(1));
    tBysj->setDate(today.addDays(-1).addYears(1));
    tGsny->setDate(today.addDays(-1).addYears(1));
    // The lists must be filled before anything is selected: selectText can find only entries that
    // are already there.
    fillComboSn(cbFd, QStringLiteral("jxc_fd"), QStringLiteral("fd_name"), QStringLiteral("fd_sn"), QStringLiteral("id"), {});
    fillComboSn(cbDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"), QStringLiteral("id"), {});
    cbSex->setCurrentIndex(0);
    // Takes the first entry, or -1 for none when the table is empty. The branch box is hidden, so
    // for a new employee this line decides which branch is saved.
    cbFd->setCurrentIndex(cbFd->count() > 0 ? 0 : -1);
    cbDept->setCurrentIndex(cbDept->count() > 0 ? 0 : -1);
    if (mode == QLatin1String("modi")) {
        // Left joins, unlike those in rosterSelect, so the employee's own data load even if the
        // branch or department row is missing. The joined names are needed because the boxes are
        // set by name below.
        QSqlQuery& q = openSelect(QStringLiteral("select a.*,b.fd_name,c.de_name from jxc_yghmc a left join jxc_fd b on a.fd_sn=b.fd_sn "
                                                 "left join jxc_dept c on a.de_sn=c.de_sn where a.u_sn=?"),
                                  {sn});
        // If the employee is no longer there, the defaults set above simply stay.
        if (q.next()) {
            auto text = [&](const char* f) { return sqlText(q.value(QString::fromLatin1(f))); };
            tName->setText(text("u_name"));
            selectText(cbSex, text("u_sex"));
            tDuty->setText(text("u_duty"));
            // The date already in the box is the fallback, so a stored text that is no valid date
            // leaves the default untouched.
            tCsrq->setDate(dateOr(text("u_csrq"), tCsrq->date()));
            tMz->setText(text("u_mz"));
            tJg->setText(text("u_jg"));
            tXl->setText(text("u_xl"));
            tZy->setText(text("u_zy"));
            tBysj->setDate(dateOr(text("u_bysj"), tBysj->date()));
            tJszc->setText(text("u_jszc"));
            tZyzg->setText(text("u_zyzg"));
            tPddw->setText(text("u_pddw"));
            tGw->setText(text("u_gw"));
            tGsny->setDate(dateOr(text("u_gsny"), tGsny->date()));
            tDabh->setText(text("u_dabh"));
            // The flags arrive as text; anything that is not a number counts as 0 and leaves the
            // box unticked.
            cbLz->setChecked(text("u_islz").toInt() != 0);
            cbYs->setChecked(text("u_isys").toInt() != 0);
            selectText(cbFd, text("fd_name"));
            selectText(cbDept, text("de_name"));
        }
    }
    tName->setFocus();
}

// Passes the texts on as typed: trimming, filtering, fitting and the uniqueness test happen in
// saveEmployee.
bool TF_Yghmc_Sele::btnOKClick()
{
    EmployeeInput in;
    in.name = tName->text();
    in.sex = cbSex->currentText();
    in.duty = tDuty->text();
    in.csrq = tCsrq->date().toString(kDateFormat);
    in.mz = tMz->text();
    in.jg = tJg->text();
    in.xl = tXl->text();
    in.zy = tZy->text();
    in.bysj = tBysj->date().toString(kDateFormat);
    in.jszc = tJszc->text();
    in.zyzg = tZyzg->text();
    in.pddw = tPddw->text();
    in.gw = tGw->text();
    in.gsny = tGsny->date().toString(kDateFormat);
    in.dabh = tDabh->text();
    // The boxes show names, but the roster stores codes, so the code behind the current entry is
    // fetched.
    in.deSn = getComboSn(cbDept, cbDept->currentIndex());
    in.fdSn = getComboSn(cbFd, cbFd->currentIndex());
    in.left = cbLz->isChecked();
    in.pharmacist = cbYs->isChecked();
    // The lambda's result is the refusal text, and an empty one stands for success.
    return acceptSaved([&] {
        QString saved;
        // An empty code tells saveEmployee to add. In any mode but "modi" it is passed empty,
        // whatever sn holds.
        const QString refusal = saveEmployee(in, mode == QLatin1String("modi") ? sn : QString(), &saved);
        // After adding, sn holds the newly drawn code, so the caller can find the employee that
        // was just stored.
        if (refusal.isEmpty())
            sn = saved;
        return refusal;
    });
}

// ---- List ----

TF_Yghmc::TF_Yghmc(QWidget* parent) : MasterList(QStringLiteral("TF_Yghmc"), QStringLiteral("员工花名册"), parent)
{
    addButton("btn_Add", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btn_Modi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btn_Dele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    addButton("btn_Prin", QStringLiteral("打印"), [this] { btnPrinClick(); });
    addButton("btn_Export", QStringLiteral("导出"), [this] { btnExportClick(); });
    addButton("btn_Zywy", QStringLiteral("转业务员"), [this] { btnZywyClick(); });
    addButton("btn_Exit", QStringLiteral("退出"), [this] { close(); });
    addSearchRow(QStringLiteral("请输入员工的相关信息进行查询："));
    finishLayout();
    // The 18 captions follow the first 18 columns of rosterSelect by position. The columns behind
    // them, from u_sn on, have no caption here, yet the buttons read u_sn by name through
    // currentText.
    setListQuery(rosterSelect(), QStringLiteral("a.u_sn"),
                 {QStringLiteral("员工姓名"), QStringLiteral("所任职务"), QStringLiteral("性别"), QStringLiteral("民族"),
                  QStringLiteral("籍贯"), QStringLiteral("出生日期"), QStringLiteral("学历"), QStringLiteral("所学专业"),
                  QStringLiteral("毕业时间"), QStringLiteral("岗位"), QStringLiteral("技术职称"), QStringLiteral("职业资格"),
                  QStringLiteral("职业资格评定单位"), QStringLiteral("进本公司时间"), QStringLiteral("人事档案编号"),
                  QStringLiteral("是否离职"), QStringLiteral("执业药师"), QStringLiteral("所在部门")});
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // A double click takes the same path as the modify button, including its test for an empty
    // list.
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

// Clearing the key before searching makes the window open with the unfiltered roster.
void TF_Yghmc::FormActivate()
{
    tKey->clear();
    quickSearch();
}

void TF_Yghmc::quickSearch()
{
    searchKey(rosterKeyColumns(), tKey->text().trimmed());
}

// Shared by adding and modifying. The order matters: mode and sn first, then FormActivate, which
// reads them, then the modal run.
void TF_Yghmc::openEditor(const QString& mode)
{
    // Created on first use and kept; the list window is its parent and deletes it.
    if (!sele)
        sele = new TF_Yghmc_Sele(this);
    sele->mode = mode;
    // When adding, the code is emptied so that the one left from an earlier save cannot linger.
    sele->sn = mode == QLatin1String("modi") ? currentText(QStringLiteral("u_sn")) : QString();
    guarded([this] { sele->FormActivate(); });
    const bool saved = runModal(*sele) == QDialog::Accepted;
    sele->mode.clear();
    // The list is read again only after an accepted save; cancelling leaves it as it is.
    if (saved)
        guarded([this] { reload(); });
}

void TF_Yghmc::btnAddClick()
{
    openEditor(QStringLiteral("add"));
}

void TF_Yghmc::btnModiClick()
{
    if (rowCount() > 0)
        openEditor(QStringLiteral("modi"));
}

// The code is read before the question is asked, so the employee that was current at that moment
// is the one deleted. Without a current row it is empty and nothing is asked.
void TF_Yghmc::btnDeleClick()
{
    const QString sn = currentText(QStringLiteral("u_sn"));
    if (sn.isEmpty() || !Prompt::yesNo(QStringLiteral("您确定要删除当前员工吗！"), Prompt::kInfoTitle, this))
        return;
    guarded([&] {
        // The reload stands in the same guarded block, so it is skipped when the delete throws.
        deleteEmployee(sn);
        reload();
    });
}

bool TF_Yghmc::btnPrinClick()
{
    if (rowCount() == 0)
        return false;
    ListReport layout;
    layout.title = QStringLiteral("员工信息");
    layout.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    // Takes islz and isys, the 是/否 texts of rosterSelect, not u_islz and u_isys, which hold the
    // raw flags.
    layout.columns = {{"员工姓名", "u_name", 16}, {"性别", "u_sex", 8},      {"职务", "u_duty", 14},   {"岗位", "u_gw", 14},
                      {"所在部门", "de_name", 16}, {"进本公司时间", "u_gsny", 18}, {"是否离职", "islz", 10}, {"执业药师", "isys", 10}};
    Report report = buildListReport(layout);
    report.data = reportData(model);
    // With runReport set the report goes to that function; otherwise the preview opens. Both count
    // as printed.
    if (runReport)
        runReport(report);
    else
        previewReport(report, this);
    return true;
}

void TF_Yghmc::btnExportClick()
{
    if (rowCount() > 0)
        grid->exportToExcel(windowTitle(), this);
}

// Copies the current employee to the salesmen and returns true only if the copy was made. No row,
// a name already taken, a "no" or a failure all give false.
bool TF_Yghmc::btnZywyClick()
{
    const QString sn = currentText(QStringLiteral("u_sn"));
    if (sn.isEmpty())
        return false;
    const QString name = currentText(QStringLiteral("u_name"));
    // The two tables are linked by name, so the name is looked up first and the user is spared a
    // question whose answer could not be carried out.
    if (!getSqlValue(QStringLiteral("select u_sn from jxc_user where u_name=?"), {name}).isEmpty()) {
        Prompt::info(QStringLiteral("业务员信息中已存在该员工姓名，不能复制！"), Prompt::kSystemTitle, this);
        return false;
    }
    if (!Prompt::yesNo(employeeCopyQuestion(name), Prompt::kInfoTitle, this))
        return false;
    QString refusal;
    // Separates two cases that both leave refusal empty: the copy succeeded, or an error ended the
    // block early. Without it a failed copy would be reported as done.
    bool ran = false;
    guarded([&] {
        refusal = copyEmployeeToSalesmen(sn);
        ran = true;
    });
    if (!ran)
        return false;
    // copyEmployeeToSalesmen can still refuse after the check above; its text is then shown in
    // place of the success message.
    Prompt::info(refusal.isEmpty() ? QStringLiteral("员工信息已复制到业务员信息中！") : refusal, Prompt::kSystemTitle, this);
    return refusal.isEmpty();
}
