#pragma once
#include <QString>

// The maker texts: brand, version and contact texts that captions and default rows use.
// Set once by initPara at start-up and never changed afterwards.
extern QString softWeb;
extern QString softTel;
extern QString softCompany;
extern QString softCompanyJc;
extern QString softBrand;
extern QString softVersion;

// The product title the captions carry after the brand word.
inline const QString kProductTitle = QStringLiteral("Medvora");

void initPara();
