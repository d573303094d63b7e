#include "masterdata/spxxgl_add.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/goodsclass.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/donenote.h"

TF_Spxxgl_Add::TF_Spxxgl_Add(QWidget* parent)
    : GoodsRecordForm("TF_Spxxgl_Add", QStringLiteral("增加商品"), QStringLiteral("spxxgl_add"), parent)
{
}

bool TF_Spxxgl_Add::openForm()
{
    m_classNode.clear();
    prepareView();
    classTree->reload();
    if (classTree->topLevelItemCount() == 0) {
        Prompt::info(QStringLiteral("请添加商品类别！"), Prompt::kSystemTitle, this);
        return false;
    }
    classTree->selectSecondNode(true);
    try {
        fillLists();
        reset();
        // The class chosen last time stays, with a fresh code.
        if (m_gcCid != 0 && classTree->selectNode(m_gcCid, true))
            classOKClick();
        else if (m_gcCid != 0) {
            m_gcCid = 0;
            m_gcSn.clear();
            tClass->clear();
        }
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

void TF_Spxxgl_Add::reset()
{
    discardUnsavedPicture();
    resetFields();
    m_proposedSn.clear();
    clearGoodsStaging();
    openExtras();
}

void TF_Spxxgl_Add::classChosen(int cid, const QString& sn, const QString& name)
{
    GoodsRecordForm::classChosen(cid, sn, name);
    if (!isTrue(csSpbh))
        return;
    // A code the clerk typed stays; only an empty or proposed one follows the class.
    const QString shown = tSn->text().trimmed();
    const bool typed = !shown.isEmpty() && shown != m_proposedSn;
    m_proposedSn = getNewGoodsSn(cid);
    if (!typed)
        tSn->setText(m_proposedSn);
}

bool TF_Spxxgl_Add::btnOKClick()
{
    const GoodsInput in = input();
    // The proposed code is drawn again when saving, so two workstations cannot both take it.
    const bool autoSn = isTrue(csSpbh) && !m_proposedSn.isEmpty() && in.sn.trimmed() == m_proposedSn;
    QString saved;
    try {
        if (!checkBeforeSave(in, false, {}))
            return false;
        const QString refusal = addGoods(in, autoSn, &saved);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        if (saved != in.sn.trimmed()) {
            const QString from = goodsPicturePath(in.sn.trimmed());
            if (QFile::exists(from)) {
                QFile::remove(goodsPicturePath(saved));
                QFile::rename(from, goodsPicturePath(saved));
            }
        }
        Prompt::done(QStringLiteral("商品已保存：") + saved + QLatin1Char(' ') + in.name.trimmed(), this);
        // Ready for the next goods of the same class, with the next code.
        tSn->setText(saved);
        reset();
        classOKClick();
        focusFirstField();
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

void TF_Spxxgl_Add::discardUnsavedPicture()
{
    const QString gSn = tSn->text().trimmed();
    if (gSn.isEmpty() || !QFile::exists(goodsPicturePath(gSn)))
        return;
    try {
        if (getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {gSn}).isEmpty())
            removeGoodsPicture(gSn);
    } catch (const DbError&) {
        // Leaving the file is harmless next to a failing database.
    }
}

void TF_Spxxgl_Add::done(int result)
{
    discardUnsavedPicture();
    GoodsRecordForm::done(result);
}
