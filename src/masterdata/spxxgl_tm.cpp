/*
 * Edits one further barcode of a goods. prepare keeps the mode and context and fills the field;
 * saving passes both with the typed text to saveGoodsBarcode, and acceptSaved handles the outcome.
 */
#include "masterdata/spxxgl_tm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Spxxgl_Tm::TF_Spxxgl_Tm(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Tm"));
    setWindowTitle(QStringLiteral("一品多码设置"));
    setEnterMovesFocus(true);
    tSptm = columnEdit(this, "tSptm", QStringLiteral("jxc_goodstm"), QStringLiteral("g_sptm"));
    layOutOneField(this, QStringLiteral("商品条码："), tSptm, &btnOK, &btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Spxxgl_Tm::prepare(GoodsExtraMode mode, const GoodsExtraContext& context)
{
    m_mode = mode;
    m_ctx = context;
    tSptm->clear();
    // Only the two modify modes have a row to load; in the other modes the field stays empty.
    if (mode == GoodsExtraMode::StageModify || mode == GoodsExtraMode::StoredModify) {
        // A staged row is read from jxc_goodstmp and a stored one from jxc_goodstm; the same rowId
        // would mean a different row in the other table.
        const QString table = mode == GoodsExtraMode::StageModify ? QStringLiteral("jxc_goodstmp") : QStringLiteral("jxc_goodstm");
        try {
            tSptm->setText(getSqlValue(QStringLiteral("select g_sptm from ") + table + QStringLiteral(" where id=?"), {context.rowId}));
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    }
    tSptm->setFocus();
}

bool TF_Spxxgl_Tm::btnOKClick()
{
    return acceptSaved([&] { return saveGoodsBarcode(m_mode, m_ctx, tSptm->text()); });
}
