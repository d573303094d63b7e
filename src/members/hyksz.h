/*
 * Edits the member card settings in three dialogs: one for a level, one for a discount scheme, and
 * one that lists both and shows the point rules. Each editor serves adding and modifying alike,
 * taking the record's sn through startOn. The rules on screen travel as one PointRules value, the
 * type savePointRules takes.
 */
#pragma once
#include <QSqlQueryModel>

#include "members/memberrules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

// "增加会员等级" / "修改会员等级".
class TF_Hyfl_Add : public KeyedDialog {
    Q_OBJECT
public:
    // Empty `sn`: a new level.
    explicit TF_Hyfl_Add(QWidget* parent = nullptr, bool modify = false);
    bool startOn(const QString& sn);
    bool btnSaveClick();
    QLineEdit* tName = nullptr;
    QLineEdit* tZk = nullptr;
    QSpinBox* tFrom = nullptr;
    QSpinBox* tTo = nullptr;

private:
    QString m_sn;
};
using TF_Hyfl_Modi = TF_Hyfl_Add;

// "优惠方式设置", adding or modifying a scheme.
class TF_Hyyh_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hyyh_Add(QWidget* parent = nullptr, bool modify = false);
    bool startOn(const QString& sn);
    bool btnSaveClick();
    QLineEdit* tName = nullptr;
    QComboBox* comKind = nullptr;
    QStackedWidget* panels = nullptr;
    // For kind 0, saveScheme refuses a factor of 0 or less.
    CurrencyEdit* tFactor = nullptr;
    // Spend and cash are checked for kind 1, where saveScheme refuses a negative value in either.
    CurrencyEdit* tSpend = nullptr;
    CurrencyEdit* tCash = nullptr;

private:
    QString m_sn;
};
using TF_Hyyh_Modi = TF_Hyyh_Add;

// "会员卡设置": levels, schemes and the point rules.
class TF_Hyksz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hyksz(QWidget* parent = nullptr);
    void FormActivate();
    void refresh();
    QString currentLevel() const;
    QString currentScheme() const;
    void deleteLevelClick();
    void deleteSchemeClick();
    PointRules shownRules() const;
    bool btnSaveRulesClick();

    DataGrid* gridLevels = nullptr;
    DataGrid* gridSchemes = nullptr;
    QSqlQueryModel Q_Hyfl, Q_Hyyh;
    QComboBox* comRule = nullptr;
    CurrencyEdit* tPerPoint = nullptr;
    QSpinBox* tMultiplier = nullptr;
    // The two dates count only with a multiplier other than 0; savePointRules stores them empty
    // otherwise.
    QDateEdit* tFrom = nullptr;
    QDateEdit* tTo = nullptr;
    QComboBox* comBirthday = nullptr;
    QSpinBox* tBirthdayDays = nullptr;
    QSpinBox* tBirthdayMultiplier = nullptr;
    QCheckBox* chkCarry = nullptr;
};
