/*
 * Edits one phrase and writes it to jxc_djbz. The opener sets btnFlag, and rowId too when
 * changing, then calls FormActivate to prepare the field before it runs the dialog. Saving goes
 * through trimming, the empty test, sanitising and the duplicate test before anything is written.
 * It closes the dialog only after a successful write, so a refused text stays in the field for
 * correction.
 */
#include "core/ui/djbz_add.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

TF_Djbz_Add::TF_Djbz_Add(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Djbz_Add"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备注信息："), this));
    tname = columnEdit(this, "tname", QStringLiteral("jxc_djbz"), QStringLiteral("dj_name"), true);
    tname->setMinimumWidth(280);
    row->addWidget(tname, 1);
    outer->addLayout(row);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    outer->addLayout(buttons);
    setOkCancelButtons(btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_Return, std::function<void()>());
    bindKey(Qt::Key_Enter, std::function<void()>());
}

// Any flag other than "2" means adding, here as in btnSaveClick. The field is cleared for adding
// because the same dialog object may still hold the text of its last use.
void TF_Djbz_Add::FormActivate(const QString& currentText)
{
    if (btnFlag == QLatin1String("2")) {
        setWindowTitle(QStringLiteral("修改常用备注信息"));
        tname->setText(currentText);
    } else {
        setWindowTitle(QStringLiteral("增加常用备注信息"));
        tname->clear();
    }
    tname->setFocus();
}

bool TF_Djbz_Add::btnSaveClick()
{
    // Trimmed before the test, so a text of spaces alone is refused as empty.
    const QString text = tname->text().trimmed();
    if (text.isEmpty()) {
        Prompt::info(QStringLiteral("备注信息必须填写！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Phrases are stored sanitised, so the duplicate test compares the stored form.
    const QString stored = filterStr(text);
    // Covers the lookup and the write alike: a DbError from either is told to the user and leaves
    // the dialog open.
    try {
        QString sql = QStringLiteral("select dj_name from jxc_djbz where dj_name=?");
        QVariantList params{stored};
        // A changed phrase must not count as its own duplicate. Without this, saving row 7 with
        // its text unchanged would find row 7 and be refused; with id<>7 only other rows count.
        if (btnFlag == QLatin1String("2")) {
            sql += QStringLiteral(" and id<>?");
            params << rowId;
        }
        if (!getSqlValue(sql, params).isEmpty()) {
            Prompt::info(QStringLiteral("备注信息不能重复！"), Prompt::kSystemTitle, this);
            return false;
        }
        // A change writes the text alone and keeps the row's dj_sn; adding goes through
        // insertWithNewSn, with dj_pl starting at 0.
        if (btnFlag == QLatin1String("2"))
            execSql(QStringLiteral("update jxc_djbz set dj_name=? where id=?"), {stored, rowId});
        else
            insertWithNewSn(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"), {{QStringLiteral("dj_name"), stored}, {QStringLiteral("dj_pl"), 0}});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
