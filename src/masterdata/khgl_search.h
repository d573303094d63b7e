#pragma once
#include "masterdata/ghsgl_search.h"

// Customer search "客户查找" (khgl_search).
class TF_Khgl_Search : public PartnerSearch {
    Q_OBJECT
public:
    explicit TF_Khgl_Search(QWidget* parent = nullptr);
};
