#pragma once
#include <QString>

// At most `width` characters of the text, as a varchar(width) column counts them (code points),
// cut only between whole characters: never inside a surrogate pair (an emoji), nor between a
// letter and the marks or joiners that belong to it.
QString cutToWidth(const QString& text, int width);
