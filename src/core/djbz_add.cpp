/*
 * Edits one stock remark phrase of jxc_djbz in a small dialog, either a new one or an existing
 * row. The mode is btnFlag: "2" changes the row whose id is in rowId, anything else inserts. Both
 * must be set before FormActivate, which fills the box to match, and must stay as they are until
 * btnSaveClick reads them again. A save that passes its checks closes the dialog as accepted; one
 * that fails leaves it open with the text still in the box.
 */
#include "core/djbz_add.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/dcomm.h"
#include "platform/dberror.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

TF_Djbz_Add::TF_Djbz_Add(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Djbz_Add"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备注信息："), this));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    tname->setMinimumWidth(280);
    installKeyFilter(tname, isSwallowedKey);
    row->addWidget(tname, 1);
    outer->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    for (QPushButton* b : {btnSave, btnExit}) {
        // A QDialog lets Enter press an auto-default button; turned off here so that Enter in the
        // box neither saves nor closes.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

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

// Returns true only once the row is written and the dialog accepted. Text of blanks alone counts
// as empty, since it is trimmed first.
bool TF_Djbz_Add::btnSaveClick()
{
    const QString text = tname->text().trimmed();
    if (text.isEmpty()) {
        Prompt::info(QStringLiteral("备注信息必须填写！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Phrases are stored sanitised, so the duplicate test compares the stored form.
    const QString stored = filterStr(text);
    try {
        QString sql = QStringLiteral("select dj_name from jxc_djbz where dj_name=?");
        QVariantList params{stored};
        // When changing a phrase its own row is left out, or saving it unchanged would be refused
        // as its own duplicate.
        if (btnFlag == QLatin1String("2")) {
            sql += QStringLiteral(" and id<>?");
            params << rowId;
        }
        if (!getSqlValue(sql, params).isEmpty()) {
            Prompt::info(QStringLiteral("备注信息不能重复！"), Prompt::kSystemTitle, this);
            return false;
        }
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

void TF_Djbz_Add::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        btnSaveClick();
        return;
    }
    // Enter is dropped before QDialog sees it, while Esc still goes through and rejects.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
