#pragma once
#include <QDialog>
#include <QStringList>

#include "platform/dialogkit.h"

class QComboBox;
class QPushButton;

// The skin chooser. Skins are style sheets skinfiles/<name>.qss beside the program; each operator
// keeps one in jxc_skin.
class TF_Skin : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget* parent = nullptr);

    static const QStringList& skinNames();

    // Applies the named skin to the whole program. A name without a file falls back to the
    // plain look; false tells the caller so.
    static bool ChangeSkin(const QString& name);
    // The skin applied last (the stored name, even when its file was missing).
    static QString currentSkin();

    // The logged-in operator's skin, giving a new operator the default one first.
    static void setAdminSkin();
    // The operator's stored skin, creating the default row when there is none.
    static QString adminSkin();

    void FormActivate();
    void comSkinPropertiesChange();
    void btnOKClick();

    QComboBox* comSkin;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* event) override;
};
