/*
 * Narrows the general sheet dialog to the goods sheet by giving its widgets fixed names and adding
 * a hidden agree box.
 */
#include "gsp/spxxsp_sele.h"

#include <QCheckBox>
#include <QLineEdit>

#include "gsp/gsprules.h"

TF_Spxxsp_Sele::TF_Spxxsp_Sele(QWidget* parent)
    : SheetDialog(goodsSheetKind(), parent),
      gs_rq(sheetDate),
      g_name(card.value(QStringLiteral("g_name"))),
      btnClass(buttons.value(QStringLiteral("btnClass"))),
      g_gmprq(cardDates.value(QStringLiteral("g_gmprq"))),
      RzPanel_Goods(panel),
      tGoods(panelSearch)
{
    // The business department always agrees; its tick is kept but not shown.
    chkCg = makeCheckBox(this, "chkCg", QStringLiteral("同意"), true);
    chkCg->hide();
}

void TF_Spxxsp_Sele::showGoodsPanel(const QString& text)
{
    // QLineEdit::setText clears the selection and undo history, so equal text is left alone.
    if (tGoods->text() != text)
        tGoods->setText(text);
    showPanel();
}
