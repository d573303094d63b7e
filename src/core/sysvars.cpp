#include "core/sysvars.h"

QString adminName;
QString adminSn;
QString roleSn;
QString dbFileName = QStringLiteral("jxc.db");
QString ztName;
