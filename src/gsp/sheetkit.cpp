/*
 * Keeps approval sheets, each tied by a key to a record in another table; a SheetKind describes
 * how one sort of sheet differs from the next. newSheet or loadSheet yields a map of column name
 * to value, SheetDialog spreads it over its widgets, values() gathers it again and saveSheet
 * writes it, while signSheet updates a single step. The status column counts signed steps, so it
 * decides which signature may come next and which ones a save leaves alone. Saving and signing
 * recompute the record's flag from the agree ticks in the same transaction. Refusals come back as
 * text, database failures as DbError.
 */
#include "gsp/sheetkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "core/values.h"

namespace {

// Room a dialog has on a 1366x768 screen beside its frame and the task bar, and what its form may
// take of the height above the button row.
constexpr int kFitWidth = 1300;
constexpr int kFitFormHeight = 600;

// saveSheet compares dates as text in this form to decide whether a sheet keeps its number, so
// reading and writing must share it.
const QString kDate = QStringLiteral("yyyy-MM-dd");


// Qt binds a null QString as SQL NULL, so a null text is replaced by an empty one before it
// reaches a statement.
QString notNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// A stored date as the window can show it, and as it is stored: today when it cannot be read.
QString readableDate(const QVariant& stored)
{
    // The whole text must match the format: "2024-03-05" is read, while "2024-02-30" or a text
    // with a time behind the date is not and gives today.
    const QDate d = QDate::fromString(sqlText(stored).trimmed(), kDate);
    return d.isValid() ? d.toString(kDate) : today();
}

// Trims first, then filters, and turns a null result into an empty text, so a missing value is
// stored as '' and not as NULL.
QString storedText(const QVariant& value) { return notNull(filterStr2(value.toString().trimmed())); }

int flag(bool on) { return on ? 1 : 0; }

// Covers the editable date box and the locked card date alike, because a record's dates are made
// readable for both.
bool isDate(SheetShow s) { return s == SheetShow::Date || s == SheetShow::CardDate; }

// Gives the first row with its column names in lower case, or nothing when the select finds no
// row. Later lookups are case-sensitive, so the column names in a SheetKind must be lower case to
// be found. The values are copied out before the query is finished.
std::optional<SheetValues> firstRow(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = openSelect(sql, params);
    std::optional<SheetValues> row;
    if (q.next()) {
        row.emplace();
        const QSqlRecord r = q.record();
        for (int c = 0; c < r.count(); ++c)
            row->insert(r.fieldName(c).toLower(), q.value(c));
    }
    q.finish();
    return row;
}

// A NULL status counts as 0, so a row that never had one can still take its first signature.
QString statusOf(const SheetKind& k) { return QStringLiteral("coalesce(%1,0)").arg(k.statusColumn); }

// The columns a step's signature fills.
QStringList stepColumns(const SheetSignature& s)
{
    // These are the same columns signStatement writes besides the status; saveSheet uses the list
    // to keep a signed step out of its update, so the two must stay in step.
    QStringList out{s.opinion, s.person, s.date};
    if (!s.tick.isEmpty())
        out << s.tick;
    return out;
}

// The record's row is taken first by every writer of a sheet, so saves and signatures of the
// same record from several workstations run one after the other. False when it is gone.
bool holdRecord(const SheetKind& k, const QString& key)
{
    // Setting the flag to itself changes no value; the statement serves to lock the row and to
    // tell from the count whether the record exists. It has to run inside the transaction, since
    // the lock lasts only until that ends.
    return execSql(QStringLiteral("update %1 set %2=%2 where %3=?").arg(k.recordTable, k.flagColumn, k.key), {key}) > 0;
}

// Updates one row by id. Column names go into the SQL text and values are bound, in the map's
// order with the id last, so names and parameters must be gathered in the same loop. The map must
// not be empty, or the set list would be too.
void updateRow(const QString& table, qint64 id, const QVariantMap& values)
{
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        params << it.value();
    }
    params << id;
    execSql(QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(QLatin1Char(','))), params);
}

}  // namespace

// ---- Rules ----

SheetValues newSheet(const SheetKind& k)
{
    // The map has the same keys a loaded sheet would have for these columns, so showSheet can take
    // either. Nothing is stored here; the number is a proposal that saveSheet settles.
    SheetValues v;
    v.insert(QStringLiteral("gl_djh"), getNewDjh(k.table, QStringLiteral("gl_djh"), k.prefix));
    v.insert(k.dateColumn, today());
    v.insert(QStringLiteral("a_name"), notNull(adminName));
    for (const SheetField& f : k.fields) {
        if (f.source != SheetSource::Sheet)
            continue;
        switch (f.show) {
        // A default of "+12" gives the date twelve months from today: the sign is cut off and the
        // rest read as months. A date field with another default, or none, starts at today.
        case SheetShow::Date:
            v.insert(f.column, f.defaultText.startsWith(QLatin1Char('+'))
                                   ? QDate::currentDate().addMonths(f.defaultText.mid(1).toInt()).toString(kDate)
                                   : today());
            break;
        case SheetShow::Money:
            v.insert(f.column, 0.0);
            break;
        default:
            v.insert(f.column, notNull(f.defaultText));
        }
    }
    // Agree ticks start as true, and the person stays empty until one is chosen or the step is
    // signed.
    for (const SheetSignature& s : k.signatures) {
        v.insert(s.opinion, notNull(s.defaultOpinion));
        v.insert(s.person, QStringLiteral(""));
        v.insert(s.date, today());
        if (!s.tick.isEmpty())
            v.insert(s.tick, true);
    }
    v.insert(QStringLiteral("status"), 0);
    return v;
}

std::optional<SheetValues> loadSheet(const SheetKind& k, const QString& key)
{
    // Should a record have several sheets, the one with the lowest id counts. saveSheet picks its
    // row in the same way and signStatement by min(id), so the three work on the same row.
    std::optional<SheetValues> row =
        firstRow(QStringLiteral("select * from %1 where %2=? order by id limit 1").arg(k.table, k.key), {key});
    if (!row)
        return row;
    row->insert(k.dateColumn, readableDate(row->value(k.dateColumn)));
    for (const SheetField& f : k.fields) {
        if (f.source != SheetSource::Sheet)
            continue;
        if (f.show == SheetShow::Date)
            row->insert(f.column, readableDate(row->value(f.column)));
        else if (f.show == SheetShow::Money)
            row->insert(f.column, row->value(f.column).toDouble());
    }
    for (const SheetSignature& s : k.signatures) {
        row->insert(s.date, readableDate(row->value(s.date)));
        if (!s.tick.isEmpty())
            row->insert(s.tick, row->value(s.tick).toInt() != 0);
    }
    // The kind's own status column is repeated under the fixed key "status", with NULL as 0, so
    // showSheet and signSheet need not know its name.
    row->insert(QStringLiteral("status"), row->value(k.statusColumn).toInt());
    return row;
}

QVariantMap loadRecord(const SheetKind& k, const QString& key)
{
    // Selects the key, the columns shown from the record and those copied into the sheet, each
    // once even when several fields name it. A missing record gives an empty map, which
    // chooseRecord takes as the sign to stop.
    QStringList columns{k.key};
    for (const SheetField& f : k.fields) {
        if (f.source == SheetSource::Record && !columns.contains(f.column))
            columns << f.column;
        if (!f.fromRecord.isEmpty() && !columns.contains(f.fromRecord))
            columns << f.fromRecord;
    }
    std::optional<SheetValues> row = firstRow(
        QStringLiteral("select %1 from %2 where %3=?").arg(columns.join(QStringLiteral(", ")), k.recordTable, k.key), {key});
    if (!row)
        return {};
    // Only columns shown as dates are converted; a column fetched merely through fromRecord keeps
    // its stored form.
    for (const SheetField& f : k.fields)
        if (f.source == SheetSource::Record && isDate(f.show))
            row->insert(f.column, readableDate(row->value(f.column)));
    return *row;
}

// True when each approving tick is set; a missing column counts as not ticked, and a kind without
// approving ticks is approved at once. The signature status plays no part, so a ticked box counts
// before its step is signed.
bool sheetApproves(const SheetKind& k, const SheetValues& values)
{
    for (const QString& t : k.approvingTicks)
        if (!values.value(t).toBool())
            return false;
    return true;
}

// Builds the complete row from the window's values first, then in one transaction locks the
// record, takes signed steps out of the row, lets the kind write back, sets the flag and stores
// the sheet. On success djh holds the stored number; on a refusal it stays empty and refusal holds
// the text.
SheetSaved saveSheet(const SheetKind& k, const QString& key, const SheetValues& values)
{
    SheetSaved out;
    if (key.isEmpty()) {
        out.refusal = k.noRecord;
        return out;
    }
    QVariantMap row;
    row.insert(k.dateColumn, readableDate(values.value(k.dateColumn)));
    row.insert(k.key, key);
    for (const SheetField& f : k.fields) {
        if (f.source != SheetSource::Sheet)
            continue;
        const QVariant v = values.value(f.column);
        switch (f.show) {
        case SheetShow::Date:
            row.insert(f.column, readableDate(v));
            break;
        // A person's name is stored as chosen, without the trimming and filtering that typed text
        // goes through.
        case SheetShow::Person:
            row.insert(f.column, notNull(v.toString()));
            break;
        case SheetShow::Money:
            row.insert(f.column, roundStored(v.toDouble()));
            break;
        default:
            row.insert(f.column, storedText(v));
        }
    }
    for (const SheetSignature& s : k.signatures) {
        row.insert(s.opinion, storedText(values.value(s.opinion)));
        row.insert(s.person, notNull(values.value(s.person).toString()));
        row.insert(s.date, readableDate(values.value(s.date)));
        if (!s.tick.isEmpty())
            row.insert(s.tick, flag(values.value(s.tick).toBool()));
    }
    // Runs after the fields and signatures, so the kind can override what the window gave. The
    // maker is set afterwards and so is out of its reach, and columns of signed steps are still
    // removed later.
    if (k.fixedColumns)
        k.fixedColumns(row);
    row.insert(QStringLiteral("a_name"), notNull(adminName));
    const QString shownDjh = values.value(QStringLiteral("gl_djh")).toString();

    runInTransaction([&] {
        if (!holdRecord(k, key)) {
            out.refusal = k.noRecord;
            return;
        }
        // Read only after the record is held, so a signature made meanwhile on another workstation
        // is already in the status used below.
        const std::optional<SheetValues> existing =
            firstRow(QStringLiteral("select * from %1 where %2=? order by id limit 1").arg(k.table, k.key), {key});
        // Signed steps keep their signature, and their ticks still count.
        SheetValues ticks = values;
        const int signedSteps = existing ? existing->value(k.statusColumn).toInt() : 0;
        // With three signatures and a status of 2, steps 0 and 1 are skipped: their columns leave
        // the row, so the update does not touch them, and step 2 is saved from the window. The
        // second bound guards against a status higher than the number of signatures.
        for (int i = 0; i < signedSteps && i < k.signatures.size(); ++i) {
            for (const QString& c : stepColumns(k.signatures.at(i))) {
                row.remove(c);
                // Each column of the step is turned into a flag here, the opinion and date too;
                // that does no harm because sheetApproves reads only the approving ticks from this
                // copy.
                ticks.insert(c, existing->value(c).toInt() != 0);
            }
        }
        // The kind may refuse here, before the flag and the sheet are written. It is given the
        // window's values, not the copy with the stored ticks of signed steps.
        if (k.writeBack) {
            out.refusal = k.writeBack(key, values);
            if (!out.refusal.isEmpty())
                return;
        }
        execSql(QStringLiteral("update %1 set %2=? where %3=?").arg(k.recordTable, k.flagColumn, k.key),
                {flag(sheetApproves(k, ticks)), key});

        // The sheet keeps its number while its date stays; a new or re-dated sheet takes the
        // shown number when nobody holds it, else the next one of its date, under the number lock.
        const QString date = row.value(k.dateColumn).toString();
        if (existing && sqlText(existing->value(k.dateColumn)) == date) {
            // The row holds no gl_djh on this path, so the stored number stays, even when the
            // window shows another one. A sheet of 2024-03-05 saved with that date ends here;
            // changed to 2024-03-06 it goes on to the numbering below.
            updateRow(k.table, existing->value(QStringLiteral("id")).toLongLong(), row);
            out.djh = sqlText(existing->value(QStringLiteral("gl_djh")));
            return;
        }
        DjhTarget target{k.table, QStringLiteral("gl_djh"), k.prefix, date};
        target.current = shownDjh;
        // The row gets its number only inside this callback, once the number is settled, and is
        // written there as well.
        out.djh = saveWithNewDjh(target, [&](const QString& djh) {
            row.insert(QStringLiteral("gl_djh"), djh);
            if (existing) {
                updateRow(k.table, existing->value(QStringLiteral("id")).toLongLong(), row);
            } else {
                // Only a new row sets the status to 0. An update leaves it out, otherwise a save
                // would undo the count of signed steps.
                row.insert(k.statusColumn, 0);
                insertRow(k.table, row);
            }
        });
    });
    return out;
}

void deleteSheet(const SheetKind& k, const QString& key)
{
    // The sheet and the flag go together, so a record is not left marked as approved after its
    // sheet is gone.
    runInTransaction([&] {
        execSql(QStringLiteral("delete from %1 where %2=?").arg(k.table, k.key), {key});
        execSql(QStringLiteral("update %1 set %2=0 where %3=?").arg(k.recordTable, k.flagColumn, k.key), {key});
    });
}

// Builds the update for one step and appends its parameters; the caller binds them unchanged.
// Their order must follow the placeholders: opinion, person, date, the tick if there is one, new
// status, key, expected status. The signer is the logged-in user and the date is today, whatever
// the window's boxes show.
QString signStatement(const SheetKind& k, const QString& key, int step, const QString& opinion, bool agree, QVariantList* params)
{
    const SheetSignature& s = k.signatures.at(step);
    QStringList sets{s.opinion + QStringLiteral("=?"), s.person + QStringLiteral("=?"), s.date + QStringLiteral("=?")};
    *params << storedText(opinion) << notNull(adminName) << today();
    if (!s.tick.isEmpty()) {
        sets << s.tick + QStringLiteral("=?");
        *params << flag(agree);
    }
    sets << k.statusColumn + QStringLiteral("=?");
    *params << step + 1 << key << step;
    // The status condition enforces the order of signing. Step 1 matches only a sheet with status
    // 1 and raises it to 2; a sheet at 0 or already at 2 is not matched, and the affected count of
    // 0 tells signSheet so.
    return QStringLiteral("update %1 set %2 where id=(select min(id) from %1 where %3=?) and %4=?")
        .arg(k.table, sets.join(QLatin1Char(',')), k.key, statusOf(k));
}

// Signs a step of the stored sheet, counted from 0. A step outside the kind's list is a caller's
// error and throws, while a missing right, a missing record or a wrong order comes back as a
// refusal.
SheetSaved signSheet(const SheetKind& k, const QString& key, int step, const QString& opinion, bool agree)
{
    SheetSaved out;
    if (step < 0 || step >= k.signatures.size())
        throw DbError(QStringLiteral("审批表没有第%1步签字。").arg(step + 1));
    const SheetSignature& s = k.signatures.at(step);
    // A right position of 0 or less means that the step needs no right of its own.
    if (s.rightPosition > 0 && !checkRight(s.rightGroup, s.rightPosition)) {
        out.refusal = noRightText(s.name);
        return out;
    }
    runInTransaction([&] {
        if (!holdRecord(k, key)) {
            out.refusal = k.noRecord;
            return;
        }
        QVariantList params;
        // No row matched, so the sheet is read to find the reason: it was never saved, this step
        // is already signed, or an earlier one is open. With status 1 and a request for step 2,
        // the message names the signature at index 1, the next one due.
        if (execSql(signStatement(k, key, step, opinion, agree, &params), params) == 0) {
            const std::optional<SheetValues> sheet = loadSheet(k, key);
            const int status = sheet ? sheet->value(QStringLiteral("status")).toInt() : 0;
            if (!sheet)
                out.refusal = QStringLiteral("请先保存审批表！");
            else if (status > step)
                out.refusal = QStringLiteral("%1已经签字，不能再改！").arg(s.name);
            else
                out.refusal = QStringLiteral("请先完成%1的签字！").arg(k.signatures.at(status).name);
            return;
        }
        // Read again after the update, so the flag rests on the tick just written together with
        // the stored ticks of the other steps. The row must exist, as the update has just matched
        // it in this transaction.
        const std::optional<SheetValues> sheet = loadSheet(k, key);
        execSql(QStringLiteral("update %1 set %2=? where %3=?").arg(k.recordTable, k.flagColumn, k.key),
                {flag(sheetApproves(k, *sheet)), key});
        out.djh = sqlText(sheet->value(QStringLiteral("gl_djh")));
    });
    return out;
}

// Joins the sheet to its record by the shared key and adds a worded column for each approving
// tick, named after it with _text. A NULL tick falls to the else branch and prints as not agreed.
// The kind must name at least one print column or approving tick, because the list follows a comma
// in the select.
ReportData sheetPrintData(const SheetKind& k, const QString& djh)
{
    QStringList columns;
    for (const QString& c : k.printColumns)
        columns << QStringLiteral("b.") + c;
    // The agree boxes as the paper sheet words them.
    for (const QString& c : k.approvingTicks)
        columns << QStringLiteral("case when a.%1<>0 then '同意' else '不同意' end as %1_text").arg(c);
    QSqlQuery& q = openSelect(QStringLiteral("select a.*, %1 from %2 a join %3 b on a.%4=b.%4 where a.gl_djh=?")
                                  .arg(columns.join(QStringLiteral(", ")), k.table, k.recordTable, k.key),
                              {djh});
    ReportData data = ReportData::fromQuery(q);
    q.finish();
    return data;
}

// ---- The window ----

SheetDialog::SheetDialog(const SheetKind& k, QWidget* parent) : KeyedDialog(parent), kind(k)
{
    setObjectName(k.objectName);
    setWindowTitle(k.windowTitle);

    // Header: number, maker, date.
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    sheetDate = makeDateEdit(this, k.dateColumn.toLatin1().constData());
    auto* title = new QLabel(k.title, this);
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
    head->addWidget(sheetDate);

    // The groups of fields.
    auto* groups = new QGridLayout;
    QFrame* frame = nullptr;
    if (k.framed) {
        frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
    }
    QList<QGridLayout*> grids;
    for (const SheetGroup& g : k.groups) {
        QWidget* box = frame;
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        // Without a frame each group gets its own box, titled if it has a caption. A framed kind
        // sets its grid on the one frame instead, and a widget takes only one layout, so such a
        // kind should describe a single group.
        if (!frame) {
            box = g.caption.isEmpty() ? static_cast<QWidget*>(new QFrame(this)) : new QGroupBox(g.caption, this);
            box->setLayout(grid);
            groups->addWidget(box, g.row, g.col, g.rowSpan, g.colSpan);
        } else {
            frame->setLayout(grid);
        }
        // Each pair is a label column and a field column, and only the odd ones, the fields,
        // stretch: with two pairs these are columns 1 and 3.
        for (int c = 1; c < g.pairs * 2; c += 2)
            grid->setColumnStretch(c, 1);
        grids << grid;
    }
    for (const SheetField& f : k.fields) {
        // The group number is an index into the kind's groups, so the grids must be collected in
        // the same order as the groups.
        QGridLayout* grid = grids.at(f.group);
        addField(grid, f.row, f.pair, f.label, makeFieldBox(grid->parentWidget() ? grid->parentWidget() : this, f), f.span);
    }
    if (frame)
        groups->addWidget(frame, 0, 0);

    // The signatures, one a row.
    auto* signBox = new QGroupBox(k.signaturesCaption, this);
    auto* sg = new QGridLayout(signBox);
    sg->setHorizontalSpacing(6);
    int r = 0;
    for (const SheetSignature& s : k.signatures) {
        auto* label = new QLabel(s.caption, signBox);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sg->addWidget(label, r, 0);
        QLineEdit* opinion = columnEdit(signBox, s.opinion.toLatin1().constData(), k.table, s.opinion, true);
        texts.insert(s.opinion, opinion);
        sg->addWidget(opinion, r, 1);
        if (!s.tick.isEmpty()) {
            QCheckBox* t = makeCheckBox(signBox, s.tickBox.toLatin1().constData(), QStringLiteral("同意"));
            ticks.insert(s.tick, t);
            sg->addWidget(new QLabel(QStringLiteral("是否同意："), signBox), r, 2);
            sg->addWidget(t, r, 3);
        }
        sg->addWidget(new QLabel(s.personCaption, signBox), r, 4, Qt::AlignRight);
        QComboBox* person = makeCombo(signBox, s.personBox.toLatin1().constData());
        person->setMinimumWidth(90);
        people.insert(s.person, person);
        sg->addWidget(person, r, 5);
        sg->addWidget(new QLabel(s.dateCaption, signBox), r, 6, Qt::AlignRight);
        QDateEdit* d = makeDateEdit(signBox, s.dateBox.toLatin1().constData());
        dates.insert(s.date, d);
        sg->addWidget(d, r, 7);
        if (k.signButtons) {
            QPushButton* b = makeButton(signBox, QStringLiteral("btnSign%1").arg(r).toLatin1().constData(), QStringLiteral("签字"));
            // The row number equals the step's index in the kind's signatures. It is captured by
            // value because r goes on counting after the button is made.
            connect(b, &QPushButton::clicked, this, [this, r] { signStep(r); });
            sg->addWidget(b, r, 8);
        }
        ++r;
    }
    sg->setColumnStretch(1, 1);
    groups->addWidget(signBox, k.signaturesRow, 0, 1, k.signaturesColSpan);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    // The form scrolls where it is taller than a 1366x768 screen leaves room for; the buttons stay.
    auto* content = new QWidget(this);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(title);
    inner->addLayout(head);
    inner->addLayout(groups);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    const QSize whole = content->sizeHint();
    // A form 500 high asks for 504 and shows in full; one 740 high is held to 600 and scrolls. The
    // width includes room for the vertical bar, so its appearance does not cover the form or call
    // for a horizontal one.
    scroll->setMinimumSize(std::min(whole.width() + scroll->verticalScrollBar()->sizeHint().width() + 4, kFitWidth),
                           std::min(whole.height() + 4, kFitFormHeight));
    auto* body = new QVBoxLayout;
    body->addWidget(scroll);
    layOutOkCancel(body, btnOK, btnCancel);
    setEnterMovesFocus(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    panel = new CandidatePanel(this, k.panel.names, k.panel.caption);
    panelSearch = panel->search;
    if (!k.panel.placeholder.isEmpty())
        panelSearch->setPlaceholderText(k.panel.placeholder);
    panel->onFilter = [this](const QString& t) { loadCandidates(t); };
    panel->onChoose = [this] { takeCandidate(); };

    // An exception must not leave a slot and pass through Qt's event loop, so a database failure
    // is shown as a message here. The lambdas below copy the guard, since it is a local that ends
    // with the constructor.
    auto guard = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    };
    // The buttons were collected by makeFieldBox, so this has to come after the fields are built.
    for (QPushButton* b : std::as_const(buttons))
        connect(b, &QPushButton::clicked, this, [this, guard] { guard([this] { showPanel(); }); });
    connect(sheetDate, &QDateEdit::dateChanged, this, [this, guard] { guard([this] { dateChanged(); }); });
}

// Makes the widget for one field and files it under its column in the map for its way of showing,
// where the show functions and values() look for it. What is returned is the widget itself, or a
// box around it when a button or suffix stands beside it.
QWidget* SheetDialog::makeFieldBox(QWidget* parent, const SheetField& f)
{
    const QString name = f.objectName.isEmpty() ? f.column : f.objectName;
    const QByteArray objectName = name.toLatin1();
    // The column belongs to the sheet's table or the record's, and the text box must be told the
    // right one.
    const QString table = f.source == SheetSource::Sheet ? kind.table : kind.recordTable;
    QWidget* w = nullptr;
    QLineEdit* edit = nullptr;
    switch (f.show) {
    case SheetShow::Text:
        edit = columnEdit(parent, objectName.constData(), table, f.column, true);
        texts.insert(f.column, edit);
        w = edit;
        break;
    case SheetShow::Date: {
        QDateEdit* d = makeDateEdit(parent, objectName.constData());
        dates.insert(f.column, d);
        w = d;
        break;
    }
    case SheetShow::Person: {
        QComboBox* c = makeCombo(parent, objectName.constData());
        people.insert(f.column, c);
        w = c;
        break;
    }
    case SheetShow::Money: {
        QDoubleSpinBox* m = makeMoneyBox(parent, name);
        money.insert(f.column, m);
        w = m;
        break;
    }
    case SheetShow::Combo: {
        QComboBox* c = makeCombo(parent, objectName.constData());
        combos.insert(f.column, c);
        w = c;
        break;
    }
    case SheetShow::Label: {
        auto* l = new QLabel(parent);
        l->setObjectName(name);
        l->setWordWrap(true);
        labels.insert(f.column, l);
        w = l;
        break;
    }
    case SheetShow::Card:
    case SheetShow::CardNumber:
        edit = makeEdit(parent, objectName.constData(), 0);
        edit->setReadOnly(true);
        edit->setStyleSheet(QStringLiteral("background:#eef2f6;"));
        card.insert(f.column, edit);
        w = edit;
        break;
    case SheetShow::CardDate: {
        QDateEdit* d = makeDateEdit(parent, objectName.constData());
        d->setEnabled(false);
        cardDates.insert(f.column, d);
        w = d;
        break;
    }
    }
    if (!f.button.isEmpty()) {
        // The candidate panel opens under this box. Only the text and card ways of showing set
        // edit, so a field with a button has to be one of those. A suffix on such a field is not
        // shown, because the function returns before it.
        nameBox = edit;
        QPushButton* b = makeButton(parent, f.button.toLatin1().constData(), QStringLiteral("..."));
        b->setFixedWidth(28);
        buttons.insert(f.button, b);
        auto* box = new QWidget(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(w, 1);
        row->addWidget(b);
        return box;
    }
    if (!f.suffix.isEmpty()) {
        auto* box = new QWidget(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(w, 1);
        row->addWidget(new QLabel(f.suffix, parent));
        return box;
    }
    return w;
}

// Resets the window for a new use. The lists are filled before values are shown, since showing
// selects entries in them, and the record is chosen last, so that it writes over the blank sheet.
void SheetDialog::activate(const QString& key)
{
    m_key.clear();
    m_onStoredSheet = false;
    panel->hide();
    panelSearch->clear();
    loadCandidates({});
    for (const SheetField& f : kind.fields)
        if (f.show == SheetShow::Combo)
            fillComboBox(combos.value(f.column), f.comboTable, f.comboColumn, QStringLiteral("id"), QStringLiteral("0"), {});
    for (QComboBox* box : std::as_const(people))
        fillPeople(box);
    showRecord({});
    showSheet(newSheet(kind), true);
    if (!key.isEmpty())
        chooseRecord(key);
}

// Fills only the fields that come from the record; the sheet's own are left to showSheet. An empty
// map clears them.
void SheetDialog::showRecord(const QVariantMap& record)
{
    for (const SheetField& f : kind.fields) {
        if (f.source != SheetSource::Record)
            continue;
        const QVariant v = record.value(f.column);
        switch (f.show) {
        case SheetShow::Text:
            texts.value(f.column)->setText(sqlText(v));
            break;
        case SheetShow::Date:
            setDateText(dates.value(f.column), sqlText(v));
            break;
        case SheetShow::CardDate:
            setDateText(cardDates.value(f.column), sqlText(v));
            break;
        case SheetShow::Combo: {
            QComboBox* c = combos.value(f.column);
            const int i = c->findText(sqlText(v));
            // A text that is not in the list selects the first entry, and an empty list selects
            // none.
            c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
            break;
        }
        case SheetShow::Label:
            labels.value(f.column)->setText(sqlText(v));
            break;
        case SheetShow::Card:
            card.value(f.column)->setText(sqlText(v));
            break;
        case SheetShow::CardNumber:
            card.value(f.column)->setText(QString::number(v.toInt()));
            break;
        default:
            break;
        }
    }
}

void SheetDialog::showSheet(const SheetValues& sheet, bool isNew)
{
    // Setting the date would otherwise fire dateChanged, which would replace the sheet's stored
    // number with a newly proposed one.
    const QSignalBlocker block(sheetDate);
    gldjh->setText(sqlText(sheet.value(QStringLiteral("gl_djh"))));
    aname->setText(sqlText(sheet.value(QStringLiteral("a_name"))));
    setDateText(sheetDate, sqlText(sheet.value(kind.dateColumn)));
    // The maps also hold the record's widgets, which the sheet's values must not overwrite. A
    // column not found among the fields belongs to a signature and so to the sheet.
    auto own = [this](const QString& column) {
        for (const SheetField& f : kind.fields)
            if (f.column == column)
                return f.source == SheetSource::Sheet;
        return true;  // a signature's
    };
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (own(it.key()))
            it.value()->setText(sqlText(sheet.value(it.key())));
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        if (own(it.key()))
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
    lockSigned(sheet.value(QStringLiteral("status")).toInt());
}

// With status 1 the first step is locked and the later ones stay open. This only guides the user:
// saveSheet keeps signed columns and signStatement enforces the order on their own. A step without
// a tick finds no check box, hence the test.
void SheetDialog::lockSigned(int status)
{
    for (int i = 0; i < kind.signatures.size(); ++i) {
        const SheetSignature& s = kind.signatures.at(i);
        const bool open = i >= status;
        texts.value(s.opinion)->setReadOnly(!open);
        people.value(s.person)->setEnabled(open);
        dates.value(s.date)->setEnabled(open);
        if (QCheckBox* t = ticks.value(s.tick))
            t->setEnabled(open);
    }
}

// Both reads come before the window is changed, so a record that is gone or a failed read leaves
// it as it was. When a new sheet is open and the chosen record has none, what was typed so far
// stays, apart from the fields copied from the record.
void SheetDialog::chooseRecord(const QString& key)
{
    const QVariantMap record = loadRecord(kind, key);
    if (record.isEmpty())
        return;
    const std::optional<SheetValues> sheet = loadSheet(kind, key);
    // Leaving another record's stored sheet for one without: a new sheet, not a copy of that one.
    if (!sheet && m_onStoredSheet)
        showSheet(newSheet(kind), true);
    m_key = key;
    showRecord(record);
    for (const SheetField& f : kind.fields) {
        if (f.fromRecord.isEmpty())
            continue;
        if (QLineEdit* e = texts.value(f.column))
            e->setText(sqlText(record.value(f.fromRecord)));
        else if (QDoubleSpinBox* m = money.value(f.column))
            m->setValue(record.value(f.fromRecord).toDouble());
    }
    m_onStoredSheet = sheet.has_value();
    // Shown after the copying above, so a stored sheet's own values win over the record's present
    // ones.
    if (sheet)
        showSheet(*sheet, false);
}

void SheetDialog::loadCandidates(const QString& text)
{
    QVariantList params;
    const QString sql = kind.panel.sql(text, &params);
    panel->load(sql, params, kind.panel.captions);
}

void SheetDialog::showPanel()
{
    panel->showUnder(nameBox);
    loadCandidates(panelSearch->text());
}

// An empty key means that no candidate was taken, and the window keeps its record.
void SheetDialog::takeCandidate()
{
    const QString key = panel->take(kind.panel.keyColumn);
    if (!key.isEmpty())
        chooseRecord(key);
}

// Only proposes a number for the new date. If a stored sheet's date is changed and then set back,
// the label shows the proposal, but saveSheet keeps the old number and btnOKClick shows it again.
void SheetDialog::dateChanged()
{
    gldjh->setText(getNewDjhByDate(kind.table, QStringLiteral("gl_djh"), kind.prefix, dateText(sheetDate)));
}

// Gathers the editable boxes by column, the record's among them: saveSheet picks out the sheet's
// fields, while the kind's writeBack receives the whole map. The status is left out, as saveSheet
// reads it from the database. Cards and labels are display only and are not gathered.
SheetValues SheetDialog::values() const
{
    SheetValues v;
    v.insert(QStringLiteral("gl_djh"), gldjh->text());
    v.insert(kind.dateColumn, dateText(sheetDate));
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
    for (auto it = combos.cbegin(); it != combos.cend(); ++it)
        v.insert(it.key(), it.value()->currentText());
    return v;
}

bool SheetDialog::btnOKClick()
{
    // The callback returns the refusal text, with an empty one meaning success. The label is
    // updated because the number stored can differ from the one shown.
    return acceptSaved([this] {
        const SheetSaved saved = saveSheet(kind, m_key, values());
        if (saved.refusal.isEmpty())
            gldjh->setText(saved.djh);
        return saved.refusal;
    });
}

// Passes on only this step's opinion and tick, to be written to the sheet as stored. On success
// the stored sheet is shown again, which locks the step but also replaces edits elsewhere on the
// form that were not saved.
bool SheetDialog::signStep(int step)
{
    const SheetSignature& s = kind.signatures.at(step);
    QString refusal;
    try {
        const QCheckBox* t = ticks.value(s.tick);
        // A step without a tick has no check box and passes false, which signStatement then
        // ignores.
        refusal = signSheet(kind, m_key, step, texts.value(s.opinion)->text(), t && t->isChecked()).refusal;
        if (refusal.isEmpty()) {
            if (const std::optional<SheetValues> sheet = loadSheet(kind, m_key))
                showSheet(*sheet, false);
            return true;
        }
    } catch (const DbError& e) {
        refusal = e.message();
    }
    Prompt::info(refusal, Prompt::kSystemTitle, this);
    return false;
}

void SheetDialog::keyPressEvent(QKeyEvent* event)
{
    // The panel is offered each key first; the dialog's own handling sees only those it leaves.
    if (!panel->handleKey(event->key()))
        KeyedDialog::keyPressEvent(event);
}

void SheetDialog::done(int result)
{
    // QDialog's accept and reject both end in done, so the panel is released whichever way the
    // window closes.
    panel->release();
    KeyedDialog::done(result);
}
