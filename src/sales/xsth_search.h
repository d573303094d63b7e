#pragma once
#include "purchase/cgth_zdth_search.h"

class TF_Khgl_Modi;

// "高级查询" of the sales and return query: the purchase query's advanced search set up for
// customers, whose picker edits a customer with "修改(F9)".
class TF_Xsth_Search : public TF_Cgth_Zdth_Search {
    Q_OBJECT
public:
    explicit TF_Xsth_Search(QWidget* parent = nullptr);

private:
    TF_Khgl_Modi* m_khModi = nullptr;
};
