#pragma once
#include <functional>

#include "core/ui/masterlist.h"
#include "finance/financerules.h"

class FinanceList;

// A button of a finance list beyond add, modify and delete.
struct FinanceListButton {
    const char* text;
    std::function<void(FinanceList&)> action;
};

// One of the finance's short lists (departments, expense or income types, cash and bank
// accounts): what it lists, its own buttons, what refuses a change of a row, and its editor.
struct FinanceListKind {
    const char* objectName;
    QString caption;
    int width = 520, height = 420;
    // The select with its shown columns first, then `id`; the rows come in `orderBy`.
    QString select, orderBy;
    QStringList captions;
    QString nameColumn;
    QList<FinanceListButton> buttons;  // after "删除"
    bool okButton = false;             // "确定" before "退出"
    int moneyColumn = -1;
    QString countCaption;  // the rows counted under the first column
    // Refusals of modifying or deleting the row of that id and name; empty lets it go on.
    std::function<QString(qint64 id, const QString& name)> modifyRefusal, deleteRefusal;
    QString deleteQuestion;
    std::function<FinanceOutcome(qint64 id)> remove;
    // The editor on the row of that id, or on a new row for 0.
    std::function<void(FinanceList&, qint64 id)> edit;
};

// "增加", "修改" (or a double click), "删除", the list's own buttons and "退出" over the list.
class FinanceList : public MasterList {
    Q_OBJECT
public:
    void FormActivate() override;
    void quickSearch() override { FormActivate(); }
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    qint64 currentId() const;
    QString currentName() const;

    // An editor the list keeps, made on first use.
    template <class D>
    D* kept(const char* objectName)
    {
        auto* d = findChild<D*>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
        return d ? d : new D(this);
    }

protected:
    FinanceList(FinanceListKind kind, QWidget* parent);

private:
    const FinanceListKind m_list;
};
