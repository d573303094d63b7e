/*
 * Lists adverse drug reaction reports and edits one at a time in a dialog. adrFields() drives the
 * list captions, the dialog's boxes, loading, saving and the built-in print layout, so a field is
 * described in one place. openReport() sets the dialog's mode and id, FormActivate() fills the
 * boxes from them, and btnOKClick() collects the boxes and saves. The list searches again after an
 * accepted dialog.
 */
#include "gsp/blfydj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "core/db/dcomm.h"
#include "gsp/registerrules.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The template under report/ when one is installed, else the layout kept here.
bool printReport(int id, Report& report)
{
    QSqlQueryModel one;
    openQuery(one, QStringLiteral("select * from jxc_blfysp where id=?"), {id});
    if (one.rowCount() == 0)
        return false;
    // A template that exists but fails to load also falls through to the built-in layout below.
    if (QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/report/blfydj.xml"))
        && loadReportTemplate(report, QStringLiteral("blfydj"))) {
        report.data = reportData(one);
        return true;
    }
    const QSqlRecord rec = one.record();
    // Cells are found by column name, so the column order behind "select *" does not matter.
    auto cell = [&](const QString& f) { return sqlText(one.data(one.index(0, rec.indexOf(f)), Qt::EditRole)); };
    QList<QPair<QString, QString>> pairs;
    for (const AdrField& f : adrFields())
        pairs << qMakePair(f.gridCaption, cell(f.column));
    report = recordReport(QStringLiteral("药品不良反应报告"), pairs);
    return true;
}

GspRegisterSetup adrSetup()
{
    GspRegisterSetup s;
    s.objectName = QStringLiteral("TF_Blfydj");
    s.caption = QStringLiteral("药品不良反应报告");
    s.periodCaption = QStringLiteral("登记日期：");
    s.keyCaption = QStringLiteral("患者姓名/不良反应/药品名称：");
    s.query = [](const QString& from, const QString& to, const QString& key) { return adrListQuery(from, to, key); };
    for (const AdrField& f : adrFields())
        s.captions << f.gridCaption;
    s.remove = deleteAdrReport;
    s.printButton = QStringLiteral("查看单据");
    s.printRow = printReport;
    s.modifyOnDoubleClick = false;
    return s;
}

}  // namespace

TF_Blfydj_Sele::TF_Blfydj_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Blfydj_Sele"));
    setWindowTitle(QStringLiteral("药品不良反应登记表"));
    setEnterMovesFocus(true);
    auto* form = new QGridLayout;
    int n = 0;
    for (const AdrField& f : adrFields()) {
        // The prefix is added to the whole column name: t_mz gives a box named t_t_mz.
        const QByteArray name = "t_" + f.column.toLatin1();
        QWidget* w = nullptr;
        switch (f.kind) {
        case AdrField::Kind::Text: w = makeEdit(this, name.constData(), f.maxLength); break;
        case AdrField::Kind::Date: w = makeDateEdit(this, name.constData()); break;
        case AdrField::Kind::List: {
            QComboBox* c = makeCombo(this, name.constData());
            c->addItems(f.items);
            w = c;
            break;
        }
        case AdrField::Kind::Tick: w = makeCheckBox(this, name.constData(), f.caption); break;
        }
        // The box is kept by column name without its type. FormActivate() and btnOKClick() cast it
        // back by f.kind, so each kind has to keep the widget class made for it here.
        m_boxes.insert(f.column, w);
        // Three fields share a row, each with two grid columns for caption and box. A tick box
        // carries its own caption and goes straight into the box column: n = 7 lands in row 2,
        // column 3.
        if (f.kind == AdrField::Kind::Tick)
            form->addWidget(w, n / 3, (n % 3) * 2 + 1);
        else
            addField(form, n / 3, n % 3, f.caption, w);
        ++n;
    }
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Blfydj_Sele::FormActivate()
{
    QVariantMap row;
    if (mode == QLatin1String("modi")) {
        QSqlQuery& q = openSelect(QStringLiteral("select * from jxc_blfysp where id=?"), {id});
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), sqlText(q.value(i)));
    }
    // The row is empty for a new report and also when the id finds no record; both fill the form
    // with the defaults.
    const bool add = row.isEmpty();
    for (const AdrField& f : adrFields()) {
        QWidget* w = m_boxes.value(f.column);
        const QString stored = row.value(f.column).toString();
        switch (f.kind) {
        case AdrField::Kind::Text: static_cast<QLineEdit*>(w)->setText(add ? QString() : stored); break;
        case AdrField::Kind::Date: {
            // A date box cannot be blank, so a new report, or stored text that is not yyyy-MM-dd,
            // shows today.
            const QDate d = QDate::fromString(stored, kDateFormat);
            static_cast<QDateEdit*>(w)->setDate(!add && d.isValid() ? d : QDate::currentDate());
            break;
        }
        case AdrField::Kind::List: {
            auto* c = static_cast<QComboBox*>(w);
            // A stored value that is none of the entries shows an empty list.
            c->setCurrentIndex(add ? 0 : c->findText(stored));
            break;
        }
        case AdrField::Kind::Tick: static_cast<QCheckBox*>(w)->setChecked(!add && stored == QStringLiteral("是")); break;
        }
    }
    // Comes after the loop, which has just cleared the text boxes. The box is found by name and
    // cast unchecked, so t_mz has to stay a Text field of adrFields().
    if (add)
        static_cast<QLineEdit*>(m_boxes.value(QStringLiteral("t_mz")))->setText(QStringLiteral("汉"));
}

bool TF_Blfydj_Sele::btnOKClick()
{
    QVariantMap typed;
    for (const AdrField& f : adrFields()) {
        QWidget* w = m_boxes.value(f.column);
        switch (f.kind) {
        case AdrField::Kind::Text: typed.insert(f.column, static_cast<QLineEdit*>(w)->text()); break;
        case AdrField::Kind::Date: typed.insert(f.column, static_cast<QDateEdit*>(w)->date().toString(kDateFormat)); break;
        case AdrField::Kind::List: typed.insert(f.column, static_cast<QComboBox*>(w)->currentText()); break;
        case AdrField::Kind::Tick: typed.insert(f.column, static_cast<QCheckBox*>(w)->isChecked()); break;
        }
    }
    return acceptSaved([&] {
        int saved = 0;
        // Id 0 stands for a new report. An empty refusal means it was saved, and only then does id
        // take the number reported back; after a refusal it keeps its value.
        const QString refusal = saveAdrReport(typed, mode == QLatin1String("modi") ? id : 0, &saved);
        if (refusal.isEmpty())
            id = saved;
        return refusal;
    });
}

TF_Blfydj::TF_Blfydj(QWidget* parent) : GspRegisterList(adrSetup(), parent) {}

void TF_Blfydj::openReport(const QString& mode)
{
    // Created at the first use and reused afterwards; as a child of this window it is deleted with
    // it.
    if (!sele)
        sele = new TF_Blfydj_Sele(this);
    sele->mode = mode;
    sele->id = mode == QLatin1String("modi") ? currentId() : 0;
    // mode and id have to be set before this, because FormActivate() chooses between loading and
    // blank boxes by them. mode is cleared only after the dialog closes, since btnOKClick() still
    // reads it.
    guarded([this] { sele->FormActivate(); });
    const bool saved = runModal(*sele) == QDialog::Accepted;
    sele->mode.clear();
    if (saved)
        guarded([this] { search(); });
}

void TF_Blfydj::btnAddClick()
{
    openReport(QStringLiteral("add"));
}

void TF_Blfydj::btnModiClick()
{
    // Without a current report there is no positive id, and nothing opens.
    if (currentId() > 0)
        openReport(QStringLiteral("modi"));
}
