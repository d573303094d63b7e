#pragma once
#include <QString>

// The logged-in state every window reads instead of querying the settings tables: who is logged
// in, the company texts, the system parameters and what derives from them, the backup, points and
// text-message settings, and the hand-off texts through which one window tells the dialog it opens
// what to do. There is one operator at a time.

// Operator and database, set by the login.
extern QString adminName;   // login name of the operator, written as a_name into rows
extern QString adminSn;     // operator number, matched against the warehouse binding
extern QString roleSn;      // role code used by the rights check
extern QString dbFileName;  // database file name, "jxc.db" by default
extern QString ztName;      // account-set display name

// Company texts, printed on documents.
extern QString companyName, companyTele, companyAddress, companyJc;

// System parameters: the text of each column of the parameter row, as the database returns it.
// Yes/no columns read "1"/"0" and are tested with isTrue.
extern QString csCgdj;  // cs_cgdj
extern QString csXsdj;  // cs_xsdj
extern QString csXgdj;  // cs_xgdj
extern QString csKc;  // cs_kc
extern QString csYsdh;  // cs_ysdh
extern QString csSpbh;  // cs_spbh
extern QString csCt;  // cs_ct
extern QString csXt;  // cs_xt
extern QString csShdj;  // cs_shdj
extern QString csXjyh;  // cs_xjyh
extern QString csCbjs;  // cs_cbjs
extern QString csPosdj;  // cs_posdj
extern QString csDjzddy;  // cs_djzddy
extern QString csDjzddysl;  // cs_djzddysl
extern QString csTmzdsc;  // cs_tmzdsc
extern QString csTmscff;  // cs_tmscff
extern QString csTjcyjf;  // cs_tjcyjf
extern QString csPosfkws;  // cs_posfkws
extern QString csKp;  // cs_kp
extern QString csHs;  // cs_hs
extern QString csSpck;  // cs_spck
extern QString csSprk;  // cs_sprk
extern QString csLsj;  // cs_lsj
extern QString csSms;  // cs_sms
extern QString csTax;  // cs_tax
extern QString csDbdj;  // cs_dbdj
extern QString csJhzk;  // cs_jhzk
extern QString csKddy;  // cs_kddy
extern QString csFzdw;  // cs_fzdw
extern QString csCgje;  // cs_cgje
extern QString csXsje;  // cs_xsje
extern QString csDjsh;  // cs_djsh
extern QString csSpcz;  // cs_spcz
extern QString csPoshooktoday;  // cs_poshooktoday
extern QString csBarcode;  // cs_barcode
extern QString csBarunique;  // cs_barunique
extern QString csZerocost;  // cs_zerocost
extern QString csPosrq;  // cs_posrq
extern QString csCgyh;  // cs_cgyh
extern QString csXsyh;  // cs_xsyh
extern QString csEmployts;  // cs_employts
extern QString csXsjgts;  // cs_xsjgts
extern QString csActivatets;  // cs_activatets
extern QString csActivate;  // cs_activate
extern QString csEmploy;  // cs_employ

// Derived values.
extern int jeDigits;        // decimals of amounts and prices
extern int slDigits;        // decimals of quantities
extern bool rightCbj;       // cost and purchase prices may be shown
extern bool rightModiDate;  // document dates may be changed
extern bool rightSj;        // sale prices may be shown
// Print templates by settings and rights (base name with extension, in report/).
extern QString frxSpxs, frxXsth, frxKcdbd, frxCgjh, frxCgth;

// Backup settings: backAuto and backExit are "1" when on.
extern int backSj;
extern QString backAuto, backExit;

// Member points rules.
extern QString jfJfgz, jfMfje, jfDjjf, jfJsrjf, jfJsrjl, jfDbjf, jfDbrq1, jfDbrq2, jfYelj, jfHysk, jfQchy, jfXgxf, jfIck, jfIcktype, jfSrjflx, jfSrjfbs, jfSrjfts;

// Text-message settings.
extern QString smsSign, smsUser, smsPwd, smsCznote, smsXfnote;

// Hand-off texts between a window and the dialog it opens.
extern QString dlgResult, loginMode, curCkName;

// Fills company texts, parameters, derived values, backup settings and points rules, then the
// text-message settings. The operator must be set first: the rights go into the derived values.
void loadSysPara();
void loadSmsPara();
// Empties the whole state, as before a login.
void clearSysVars();
