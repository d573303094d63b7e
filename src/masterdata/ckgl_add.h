#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class BoundTree;

// Add warehouse (ckgl_add): the fields of the warehouse add and modify dialogs, and their save.
class CkglEditor : public KeyedDialog {
    Q_OBJECT
public:
    QLineEdit* tName;
    QLineEdit* tFzr;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QLineEdit* tNote;
    QCheckBox* chkDefault;
    QCheckBox* chkPos;
    QTreeWidget* treeAdmin;
    QPushButton* btnSave;
    QPushButton* btnExit;

    // Ticks or unticks an operator of the tree by login name.
    void tickOperator(const QString& name, bool ticked);
    // "保存(F5)": true when saved (the dialog then closes); a refusal is shown and the dialog stays.
    bool btnSaveClick();
    // The code saved last.
    QString savedSn() const { return m_savedSn; }

    virtual void FormActivate() = 0;

protected:
    CkglEditor(const QString& objectName, const QString& caption, QWidget* parent);
    ~CkglEditor() override;
    // Rebuilds the operator tree under the root caption.
    void fillOperators(const QString& rootCaption);

    void showEvent(QShowEvent* event) override;

    BoundTree* m_tree;
    QString m_sn;  // the warehouse being modified; empty when adding
    QString m_savedSn;
};

// "增加仓库".
class TF_Ckgl_Add : public CkglEditor {
    Q_OBJECT
public:
    explicit TF_Ckgl_Add(QWidget* parent = nullptr);
    void FormActivate() override;
};
