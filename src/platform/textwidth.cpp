#include "platform/textwidth.h"

#include <QTextBoundaryFinder>

QString cutToWidth(const QString& text, int width)
{
    if (width <= 0)
        return {};
    // Every character takes at least one UTF-16 unit, so a text this short fits as it is.
    if (text.size() <= width)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    int used = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        int chars = 0;
        for (qsizetype i = end; i < next; ++i)
            if (!text.at(i).isLowSurrogate())
                ++chars;
        if (used + chars > width)
            break;
        used += chars;
        end = next;
    }
    return text.left(end);
}
