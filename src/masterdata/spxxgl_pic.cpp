/*
 * Shows the picture of one goods and lets the user replace or remove it. setGoodsSn loads the
 * stored picture; a newly chosen file is only previewed and remembered in m_chosen until saving
 * stores it under the goods code. m_output names the stored picture and is what fileName returns.
 * Clearing acts on the stored file at once, without waiting for a save.
 */
#include "masterdata/spxxgl_pic.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "masterdata/goodsrules.h"
#include "platform/prompt.h"

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    image->setFrameShape(QFrame::StyledPanel);
    image->setAlignment(Qt::AlignCenter);
    image->setFixedSize(320, 260);

    chkStretch = new QCheckBox(QStringLiteral("平铺"), this);
    chkStretch->setObjectName(QStringLiteral("chkStretch"));
    lnkClear = new QLabel(QStringLiteral("<a href=\"clear\">清除照片</a>"), this);
    lnkClear->setObjectName(QStringLiteral("lnkClear"));
    btnChoose = makeButton(this, "btnChoose", QStringLiteral("选择"));
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    // There is no OK button to register, hence the null pointer; only the exit button is given.
    setOkCancelButtons(nullptr, btnExit);

    auto* options = new QHBoxLayout;
    options->addWidget(chkStretch);
    options->addStretch();
    options->addWidget(lnkClear);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnChoose);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addLayout(options);
    layout->addLayout(buttons);

    connect(btnChoose, &QPushButton::clicked, this, [this] { chooseClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(lnkClear, &QLabel::linkActivated, this, [this] { clearClick(); });
    connect(chkStretch, &QCheckBox::toggled, this, &TF_Spxxgl_Pic::setStretched);
}

void TF_Spxxgl_Pic::setGoodsSn(const QString& gSn)
{
    m_gSn = gSn;
    // Loads at once, so the code has to be assigned first.
    FormActivate();
}

void TF_Spxxgl_Pic::FormActivate()
{
    // Forgets the previous goods' choice and file, so an unsaved choice cannot be stored under the
    // new code.
    m_chosen.clear();
    m_output.clear();
    chkStretch->setChecked(true);
    // Blanks the preview first; a goods without a picture file then shows nothing instead of the
    // previous picture.
    showPicture({});
    const QString stored = goodsPicturePath(m_gSn);
    if (!m_gSn.isEmpty() && QFile::exists(stored)) {
        m_output = stored;
        showPicture(stored);
    }
}

void TF_Spxxgl_Pic::showPicture(const QString& file)
{
    // m_pixmap keeps the picture at its original size, so switching the stretch option scales from
    // the original and loses no detail.
    m_pixmap = file.isEmpty() ? QPixmap() : QPixmap(file);
    setStretched(chkStretch->isChecked());
}

void TF_Spxxgl_Pic::setStretched(bool on)
{
    if (m_pixmap.isNull()) {
        image->clear();
        return;
    }
    // Stretching fills the 320 by 260 label and ignores proportions, so a square picture is
    // widened. Otherwise the picture is centred at its own size, and parts beyond the label are
    // cut off.
    image->setPixmap(on ? m_pixmap.scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : m_pixmap);
}

bool TF_Spxxgl_Pic::chooseClick()
{
    const QString file = Prompt::openFile(QStringLiteral("选择照片"), {}, QStringLiteral("图片文件 (*.bmp *.jpg *.gif)"), this);
    // An empty name means the user cancelled; an earlier choice is kept.
    if (file.isEmpty())
        return false;
    return choose(file);
}

bool TF_Spxxgl_Pic::choose(const QString& fileName)
{
    // The file is read before it is remembered, so m_chosen only receives a file that loaded as a
    // picture. On failure, the earlier choice and preview remain.
    const QPixmap picture(fileName);
    if (picture.isNull()) {
        Prompt::info(QStringLiteral("无法读取图片文件：") + fileName, Prompt::kSystemTitle, this);
        return false;
    }
    m_chosen = fileName;
    showPicture(fileName);
    return true;
}

bool TF_Spxxgl_Pic::saveClick()
{
    if (!m_chosen.isEmpty()) {
        QString error;
        // On failure m_chosen is kept and the dialog stays open, so saving can be tried again.
        if (!storeGoodsPicture(m_gSn, m_chosen, &error)) {
            Prompt::error(error, Prompt::kSystemTitle, this);
            return false;
        }
        m_output = goodsPicturePath(m_gSn);
        m_chosen.clear();
    }
    accept();
    return true;
}

void TF_Spxxgl_Pic::clearClick()
{
    // Leaving with the exit button afterwards does not bring the file back. The pending choice is
    // dropped too, so a later save only closes the dialog.
    removeGoodsPicture(m_gSn);
    m_chosen.clear();
    m_output.clear();
    showPicture({});
}
