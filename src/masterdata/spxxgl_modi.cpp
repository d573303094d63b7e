/*
 * Loads one stored goods into the shared goods form and writes the edited values back. Activation
 * calls openForm, which fills the lists and class tree first, then the fields, and finally the
 * extras. Saving collects the fields with input, checks them and passes them to modifyGoods under
 * the id given to setGoods. m_sn holds the code as loaded and is what storedGoodsSn returns to the
 * base form.
 */
#include "masterdata/spxxgl_modi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "masterdata/goodsclass.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/donenote.h"

TF_Spxxgl_Modi::TF_Spxxgl_Modi(QWidget* parent)
    : GoodsRecordForm("TF_Spxxgl_Modi", QStringLiteral("修改商品"), QStringLiteral("spxxgl_modi"), parent)
{
}

bool TF_Spxxgl_Modi::openForm()
{
    prepareView();
    try {
        // The lists are filled before the row is read, so that selectText further down has entries
        // to select from.
        fillLists();
        classTree->reload();
        classTree->selectSecondNode(true);

        QSqlQuery q(dm()->ADOConn());
        // The left join still returns a goods whose class no longer exists; its class name is then
        // empty.
        openQuery(q, QStringLiteral("select a.*, b.gc_name from jxc_goods a left join jxc_goodsclass b on a.gc_sn=b.gc_sn "
                                    "where a.id=?"),
                  {m_id});
        if (!q.next()) {
            // No row has this id. Clearing the code keeps storedGoodsSn from returning that of a
            // goods loaded earlier.
            m_sn.clear();
            return false;
        }
        // These helpers read the current row by column name. A date must be stored as yyyy-MM-dd,
        // such as 2024-03-15; other text gives an invalid QDate.
        auto text = [&](const char* c) { return sqlText(q.value(QLatin1String(c))); };
        auto number = [&](const char* c) { return q.value(QLatin1String(c)).toDouble(); };
        auto date = [&](const char* c) { return QDate::fromString(text(c), QStringLiteral("yyyy-MM-dd")); };
        m_sn = text("g_sn");
        m_gcCid = q.value(QStringLiteral("gc_cid")).toInt();
        m_gcSn = text("gc_sn");
        tClass->setText(text("gc_name"));
        tSn->setText(m_sn);
        tName->setText(text("g_name"));
        tJc->setText(text("g_jc"));
        selectText(comTym, text("g_tym"));
        tSptm->setText(text("g_sptm"));
        tYwm->setText(text("g_ywm"));
        selectText(comDw, text("dw_name"));
        tGg->setText(text("gg_name"));
        selectText(comGsp, text("gsp_name"));
        selectText(comYjlx, text("g_yjlx"));
        selectText(comQxlx, text("g_qxlx"));
        selectText(comHj, text("hj_name"));
        selectText(comYhlx, text("g_yhlx"));
        tZxgg->setText(text("g_zxgg"));
        tScxkz->setText(text("g_scxkz"));
        comZcsb->setEditText(text("g_zcsb"));
        tBzq->setValue(int(number("g_bzq")));
        tZdkc->setValue(int(number("g_zdkc")));
        tZone->setText(text("g_zone"));
        const int tclb = q.value(QStringLiteral("g_tclb")).toInt();
        // Only indexes 0 to 3 are taken over: a stored 2 selects entry 2, while 5 or -1 falls back
        // to entry 0.
        comTclb->setCurrentIndex(tclb >= 0 && tclb <= 3 ? tclb : 0);
        // Called explicitly because setCurrentIndex emits no change signal when the index stays
        // the same.
        tclbChanged(comTclb->currentIndex());
        // The amount is set after tclbChanged and only for an index above 0; for index 0, tTc
        // stays as tclbChanged left it.
        if (comTclb->currentIndex() > 0)
            tTc->setValue(int(number("g_tc")));
        tSccs->setText(text("g_sccs"));
        tBz->setText(text("g_bz"));
        tZczh->setText(text("g_zczh"));
        dZczrq->setDate(date("g_zczrq"));
        tPzwh->setText(text("color_name"));
        dPzwhrq->setDate(date("g_pzwhrq"));
        tGmp->setText(text("g_gmp"));
        dGmprq->setDate(date("g_gmprq"));
        tCztj->setText(text("g_cztj"));
        tJj->setValue(number("g_jj"));
        tSj->setValue(number("g_sj"));
        tSj1->setValue(number("g_sj1"));
        tSj2->setValue(number("g_sj2"));
        tSj3->setValue(number("g_sj3"));
        tSj4->setValue(number("g_sj4"));
        tSj5->setValue(number("g_sj5"));
        tLsj->setValue(number("g_lsj"));
        tXzsl->setValue(number("g_xzsl"));
        // The factor also serves as the flag: a value above 0 ticks the box and enables the field,
        // while 0 or less leaves both off.
        const double clxs = number("g_clxs");
        chkCl->setChecked(clxs > 0);
        tClxs->setEnabled(clxs > 0);
        tClxs->setValue(clxs);
        chkZp->setChecked(number("g_iszp") != 0);
        chkCf->setChecked(number("g_iscf") != 0);
        chkSykz->setChecked(number("g_sykz") != 0);
        chkJk->setChecked(number("g_isjk") != 0);
        chkDwpz->setChecked(number("g_dwpz") != 0);
        chkDzjgm->setChecked(number("g_dzjgm") != 0);
        const QString picture = goodsPicturePath(m_sn);
        // An empty path is passed when the goods has no picture file, so the form is not asked to
        // load a missing one.
        loadPicture(QFile::exists(picture) ? picture : QString());
        // Documents, stock and the ledger name the goods by its code.
        tSn->setEnabled(!goodsInUse(m_sn));
        // Set before openExtras, once the class of the loaded goods is known.
        m_classNode = QString::number(m_gcCid);
        openExtras();
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

bool TF_Spxxgl_Modi::btnOKClick()
{
    try {
        const GoodsInput in = input();
        // The stored code is read again by id at this moment, so the check compares with the
        // database rather than with the value loaded on opening.
        if (!checkBeforeSave(in, true, getSqlValue(QStringLiteral("select g_sn from jxc_goods where id=?"), {m_id})))
            return false;
        // An empty result means the change was stored. Any other text is the reason for refusal;
        // it is shown and the dialog stays open for correction.
        const QString refusal = modifyGoods(m_id, in);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        Prompt::done(QStringLiteral("商品已修改：") + in.sn.trimmed() + QLatin1Char(' ') + in.name.trimmed(), this);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    accept();
    return true;
}

// QDialog's accept and reject both end here, so the class node is cleared whether the changes were
// saved or abandoned.
void TF_Spxxgl_Modi::done(int result)
{
    m_classNode.clear();
    GoodsRecordForm::done(result);
}
