#pragma once
#include "admin/sjtxgl_add.h"

// "修改商品提醒" (sjtxgl_modi): the reminder's target, mode, time and kind; it keeps its goods and
// is shown again as not yet reminded.
class TF_Sjtxgl_Modi : public TF_Sjtxgl_Add {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Modi(QWidget* parent = nullptr);

    void setReminder(qint64 id) { m_id = id; }
    // Loads the reminder chosen with setReminder.
    void FormActivate() override;

protected:
    void save(const ReminderInput& r) override;

private:
    qint64 m_id = 0;
};
