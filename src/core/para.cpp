/*
 * Fills the shared maker texts, which are empty until initPara runs; softBrand is assigned before
 * the two company names built from it.
 */
#include "core/para.h"

QString softWeb;
QString softTel;
QString softCompany;
QString softCompanyJc;
QString softBrand;
QString softVersion;

void initPara()
{
    softWeb = QStringLiteral("http://www.example.com");
    softTel = QStringLiteral("000-00000000");
    softBrand = QStringLiteral("Ostrel");
    softCompany = softBrand + QStringLiteral("软件有限公司");
    softCompanyJc = softBrand + QStringLiteral("软件");
    softVersion = QStringLiteral("2016V1");
}
