#pragma once
#include <QStringList>
#include <initializer_list>

// What the selects return, a line of text per row ("n:" the select's place, then the fields joined
// by '|'), to compare tables before and after a posting. Rounded writes numbers with four decimals,
// so the engines' float noise does not count; AsRead keeps them as read.
enum class RowNumbers { Rounded, AsRead };
QStringList tableRows(std::initializer_list<const char*> selects, RowNumbers numbers = RowNumbers::Rounded);
