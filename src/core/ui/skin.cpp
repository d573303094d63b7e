/*
 * Applies a style sheet to the whole application and remembers each operator's choice in jxc_skin.
 * At each show the dialog selects the stored skin; picking another applies it at once through
 * ChangeSkin, and the confirm button writes the choice to the table. The static methods work
 * without a dialog, so the stored skin can be applied on its own.
 */
#include "core/ui/skin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/sysvars.h"

namespace {
// Must also be in skinNames, or the chooser could not select it for a new operator.
const QString kDefaultSkin = QStringLiteral("iMaginary");
// Shared by the whole process and empty until ChangeSkin first runs.
QString g_current;
}  // namespace

// Each name serves as the file name without .qss, the text in the chooser and the value stored in
// jxc_skin, so renaming one affects rows already saved.
const QStringList& TF_Skin::skinNames()
{
    static const QStringList names = {
        "Black", "Blue", "Blueprint", "Caramel", "Coffee", "Darkroom", "DarkSide", "DevExpressDarkStyle", "DevExpressStyle",
        "Foggy", "GlassOceans", "HighContrast", "iMaginary", "Lilian", "LiquidSky", "LondonLiquidSky", "McSkin", "Metropolis",
        "MetropolisDark", "MoneyTwins", "Office2007Black", "Office2007Blue", "Office2007Green", "Office2007Pink",
        "Office2007Silver", "Office2010Black", "Office2010Blue", "Office2010Silver", "Office2013DarkGray",
        "Office2013LightGray", "Office2013White", "Pumpkin", "Seven", "SevenClassic", "Sharp", "SharpPlus", "Silver",
        "Springtime", "Stardust", "Summer2008", "TheAsphaltWorld", "Valentine", "VS2010", "Whiteprint", "Xmas2008Blue"};
    return names;
}

TF_Skin::TF_Skin(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("更换皮肤"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), this));
    comSkin = makeCombo(this, "comSkin");
    comSkin->addItems(skinNames());
    comSkin->setMaxVisibleItems(20);
    comSkin->setMinimumWidth(220);
    row->addWidget(comSkin);
    layout->addLayout(row);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定更换"));
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    // Connected after the list is filled, because adding the first items changes the current index
    // and would apply a skin during construction.
    connect(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinPropertiesChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    setOkCancelButtons(btnOK, nullptr);
}

bool TF_Skin::ChangeSkin(const QString& name)
{
    g_current = name;
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("skinfiles"));
    // The style sheets name their pictures (the check mark) as skin:<file>.
    QDir::setSearchPaths(QStringLiteral("skin"), {folder});
    QFile file(QDir(folder).filePath(name + QStringLiteral(".qss")));
    // On failure the style sheet is cleared, so the previous skin does not linger under the new
    // name. The empty name is tested first, as it would otherwise look for a file called ".qss".
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qApp->setStyleSheet(QString());
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

QString TF_Skin::currentSkin() { return g_current; }

QString TF_Skin::adminSkin()
{
    QString name = getSqlValue(QStringLiteral("select skin_name from jxc_skin where a_name = ? order by id"), {adminName});
    if (name.isEmpty()) {
        name = kDefaultSkin;
        execSql(QStringLiteral("insert into jxc_skin (skin_name, a_name) values (?, ?)"), {name, adminName});
    }
    return name;
}

void TF_Skin::setAdminSkin()
{
    ChangeSkin(adminSkin());
}

void TF_Skin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Skin::FormActivate()
{
    const QString name = adminSkin();
    // Without the blocker, selecting the stored skin would fire the change handler and restyle the
    // whole program each time the dialog is shown. A stored name that is not in the list gives
    // index -1, which leaves nothing selected.
    QSignalBlocker block(comSkin);
    comSkin->setCurrentIndex(comSkin->findText(name));
}

// Applies the choice immediately as a preview; the table is untouched until btnOKClick.
void TF_Skin::comSkinPropertiesChange()
{
    if (comSkin->currentIndex() >= 0)
        ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick()
{
    if (comSkin->currentIndex() < 0)
        return;
    // An update is enough because adminSkin, called when the dialog was shown, inserts a row for
    // an operator who has none. The skin itself was already applied when it was selected.
    execSql(QStringLiteral("update jxc_skin set skin_name = ? where a_name = ?"), {comSkin->currentText(), adminName});
    accept();
}
