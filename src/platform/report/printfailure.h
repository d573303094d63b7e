#pragma once
#include <QString>

// What a failed print of `what` ("小票") tells: "小票打印失败：" and the reason once, though the
// printing error may already start with "打印失败：".
QString printFailure(const QString& what, const QString& error);
