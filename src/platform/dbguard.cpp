#include "platform/dbguard.h"

#include "platform/dberror.h"
#include "platform/prompt.h"

bool tellDbErrors(QWidget* parent, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, parent);
        return false;
    }
}
