/*
 * Fills a read-only form with one contract and opens its attachment on request. showHtglChakan
 * builds the dialog on the stack, loads it through showContract and only then runs it, so the
 * fields are set before the window appears. showContract also keeps the number in m_htSn, which a
 * later click on the attachment link hands to contractAttachment; openAttachment therefore needs
 * showContract to have run first.
 */
#include "sales/htgl_chakan.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "finance/financeui.h"
#include "finance/htglrules.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"

TF_Htgl_Chakan::TF_Htgl_Chakan(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Htgl_Chakan"));
    setWindowTitle(QStringLiteral("合同查看"));
    auto* form = new QFormLayout;
    auto label = [this, form](const char* name, const QString& caption) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, l);
        return l;
    };
    lPartner = label("lPartner", QStringLiteral("合同单位："));
    lUser = label("lUser", QStringLiteral("经办人："));
    lDate = label("lDate", QStringLiteral("合同日期："));
    lName = label("lName", QStringLiteral("合同名称："));
    lAttachment = label("lAttachment", QStringLiteral("合同附件："));
    lAttachment->setTextFormat(Qt::RichText);
    tNote = new QPlainTextEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setReadOnly(true);
    form->addRow(QStringLiteral("合同内容："), tNote);
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, nullptr, btnExit);
    connect(lAttachment, &QLabel::linkActivated, this, [this] { openAttachment(); });
    resize(520, 400);
}

void TF_Htgl_Chakan::showContract(const QString& htSn)
{
    m_htSn = htSn;
    // The type picks the partner table and its columns: "kh" joins jxc_khxx, anything else
    // jxc_ghsxx. The main query tests ht_type again with that choice, so a contract of a third
    // type finds no row.
    const QString type = getSqlValue(QStringLiteral("select ht_type from jxc_htgl where ht_sn=?"), {htSn});
    const bool kh = type == QLatin1String("kh");
    // A contract outlives the staff who handled it: it shows without a handler.
    QSqlQuery& q = openSelect(QStringLiteral("select p.%1, u.u_name, a.ht_rq, a.ht_name, a.ht_fjname, a.ht_note from jxc_htgl a "
                                             "left join jxc_user u on u.u_sn=a.u_sn join %2 p on p.%3=a.ghs_sn where a.ht_type=? and a.ht_sn=?")
                                  .arg(kh ? "kh_name" : "ghs_name", kh ? "jxc_khxx" : "jxc_ghsxx", kh ? "kh_sn" : "ghs_sn"),
                              {kh ? QStringLiteral("kh") : QStringLiteral("ghs"), htSn});
    // Six empty strings stand ready, so a missing row overwrites whatever an earlier contract left
    // in the labels.
    QStringList v(6);
    if (q.next())
        for (int i = 0; i < 6; ++i)
            v[i] = q.value(i).toString();
    q.finish();
    lPartner->setText(v[0]);
    lUser->setText(v[1]);
    lDate->setText(v[2]);
    lName->setText(v[3]);
    // The label renders rich text, so a name holding < or & has to be escaped to show as typed.
    // Without a name there is no link to click.
    lAttachment->setText(v[4].isEmpty() ? QString() : QStringLiteral("<a href=\"#\">%1</a>").arg(v[4].toHtmlEscaped()));
    tNote->setPlainText(v[5]);
}

bool TF_Htgl_Chakan::openAttachment()
{
    QString failed;
    const QString local = contractAttachment(m_htSn, &failed);
    if (local.isEmpty())
        return false;
    if (!failed.isEmpty())
        Prompt::info(failed, Prompt::kSystemTitle, this);
    // An earlier copy may still be there when the fetch failed; the desktop says when it is not.
    ShellOpen::openFile(local);
    return failed.isEmpty();
}

void showHtglChakan(const QString& htSn, QWidget* parent)
{
    TF_Htgl_Chakan dialog(parent);
    dialog.showContract(htSn);
    runFinanceDialog(dialog);
}
