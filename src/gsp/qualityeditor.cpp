/*
 * Equips a line-editor description with the columns, check and store callbacks of one quality
 * register, so the shared batch editor works by that register's rules. The callbacks hold the
 * rules by reference, so the rules must outlive the editors made from the result.
 */
#include "gsp/qualityeditor.h"

#include "gsp/qualityrules.h"

BatchEditorKind qualityEditorKind(const QualityRules& r, BatchEditorKind k)
{
    k.columns = [&r](const HandOff&) {
        LineColumns c{.lineTable = r.kind().lines, .linePrefix = QStringLiteral("t"),
                      .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch};
        if (r.units)
            c.figures |= LineFigure::Unit;
        for (const QualityLineColumn& own : r.own)
            c.extra << std::pair{QString::fromLatin1(own.line), QString::fromLatin1(own.basket)};
        if (r.supplierPerLine)
            c.extra << std::pair{QStringLiteral("ghs_sn"), QStringLiteral("ghs_sn")};
        return c;
    };
    k.keepsPartner = r.supplierPerLine;
    k.check = [&r](const BatchEditorLine& b, const HandOff& h, const QStringList& agreed) {
        return qualityLineCheck(r, {h.target, h.ckSn, h.djh, h.rowId, b.gSn, b.sl, b.factor, b.ph, b.yxq, b.scrq, b.mjph}, agreed);
    };
    k.writeLine = [&r](const BatchEditorLine& b, const HandOff&, qint64 id, const QString& pending) { updateQualityLine(r, id, b, pending); };
    // Id 0 stands for a line that has no basket row yet and adds one; any other id updates that
    // row.
    k.writeBasket = [&r](const BatchEditorLine& b, const HandOff&, qint64 id) {
        if (id)
            updateQualityBasketRow(r, id, b);
        else
            addQualityBasketRow(r, b);
    };
    return k;
}
