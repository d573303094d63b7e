/*
 * Picks the sheet whose name equals the file name without its last extension, ignoring case;
 * otherwise the first sheet, or an empty name when there are no sheets.
 */
#include "stock/sheetimport.h"

#include <QFileInfo>

QString importSheetName(const QStringList& sheets, const QString& filePath)
{
    const QString base = QFileInfo(filePath).completeBaseName();
    for (const QString& name : sheets)
        if (name.compare(base, Qt::CaseInsensitive) == 0)
            return name;
    return sheets.value(0);
}
