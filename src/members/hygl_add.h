#pragma once
#include "members/hyxf.h"
#include "members/memberrules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The member form the add and modify dialogs share: "会员信息" and "会员附加信息(可选)".
class MemberDialog : public KeyedDialog {
    Q_OBJECT
public:
    QLineEdit* hy_bh = nullptr;
    QLineEdit* hy_name = nullptr;
    QSpinBox* hy_jf = nullptr;
    CurrencyEdit* hy_zhje = nullptr;
    QLineEdit* hy_mm = nullptr;
    QLineEdit* hy_mm1 = nullptr;
    QCheckBox* chkStatus = nullptr;
    QComboBox* comHyyh = nullptr;
    QComboBox* comHyfl = nullptr;
    QCheckBox* chkSj = nullptr;
    QCheckBox* chkQx = nullptr;
    QDateEdit* hy_dqrq = nullptr;
    QComboBox* hy_sex = nullptr;
    QDateEdit* hy_sr = nullptr;
    QLineEdit* hy_mobile = nullptr;
    QLineEdit* hy_tele = nullptr;
    QLineEdit* hy_zjlx = nullptr;
    QLineEdit* hy_zjhm = nullptr;
    QLineEdit* hy_email = nullptr;
    QLineEdit* hy_address = nullptr;
    QLineEdit* hy_dwzy = nullptr;
    QLineEdit* hy_qtxx = nullptr;
    QLineEdit* hy_note = nullptr;
    QDateEdit* hy_jrrq = nullptr;
    QPushButton* btnSave = nullptr;

    MemberForm form() const;

protected:
    MemberDialog(const char* objectName, const QString& caption, QWidget* parent);
    void fillLists();
    // With the level following the points: the level of the typed points, or the warning.
    void pointsChanged();
    virtual bool btnSaveClick() = 0;
    bool m_filled = false;
};

// "增加会员信息": a new member, its first top-up taken through the charging window.
class TF_Hygl_Add : public MemberDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Add(QWidget* parent = nullptr);
    void FormActivate();
    bool btnSaveClick() override;
    QString savedSn() const { return m_saved; }
    ChargeFn charge;

private:
    QString m_saved;
};

// "修改会员信息": the member the registry selected; card and stored value are shown only.
class TF_Hygl_Modi : public MemberDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Modi(QWidget* parent = nullptr);
    bool editMember(const QString& sn);
    bool btnSaveClick() override;

private:
    QString m_sn;
    double m_points = 0;
};

// "会员换卡".
class TF_Hygl_Hk : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Hk(QWidget* parent = nullptr);
    bool startOn(const QString& sn);
    bool btnOkClick();
    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblBalance = nullptr;
    QLabel* lblScheme = nullptr;
    QLabel* lblLevel = nullptr;
    QLabel* lblPoints = nullptr;
    QLineEdit* tNewCard = nullptr;
    QLineEdit* tOldPwd = nullptr;
    QLineEdit* tPwd = nullptr;
    QLineEdit* tPwd1 = nullptr;

private:
    QString m_sn;
};

// "修改会员密码".
class TF_Hygl_Pwd : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Pwd(QWidget* parent = nullptr);
    bool startOn(const QString& sn);
    bool btnOkClick();
    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* tPwd = nullptr;
    QLineEdit* tPwd1 = nullptr;

private:
    QString m_sn;
};

// "导出手机号": mobile numbers into a text file.
class TF_Hygl_Mobile : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Mobile(QWidget* parent = nullptr);
    void FormActivate();
    // "确定(F5)": asks for the file, then writes it; true when written.
    bool btnOkClick();
    // Writes the file `path` + ".txt"; returns how many lines.
    int exportTo(const QString& path);
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbPoints = nullptr;
    QRadioButton* rbNoPoints = nullptr;
    QRadioButton* rbBirthday = nullptr;
    QSpinBox* tPoints = nullptr;
};
