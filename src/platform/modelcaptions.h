#pragma once
#include <QAbstractItemModel>
#include <QStringList>

// Column captions of a list model, in its columns' order; columns past the names keep theirs.
inline void setModelCaptions(QAbstractItemModel& model, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        model.setHeaderData(i, Qt::Horizontal, names.at(i));
}
