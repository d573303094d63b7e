#pragma once
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <functional>

#include "core/doc/modidate.h"

// Answers a document window's re-date dialog: picks `date` and saves. Any other dialog is turned down.
inline std::function<int(QDialog&)> redateTo(const QDate& date)
{
    return [date](QDialog& d) {
        auto* m = qobject_cast<TF_ModiDate*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->dateCg->setDate(date);
        m->dateCgChange();
        m->btnSaveClick();
        return int(QDialog::Accepted);
    };
}
