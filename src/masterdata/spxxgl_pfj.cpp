/*
 * Collects the settings for a bulk price change: a target price level, a source price, a factor
 * and a scope. setGoodsClass supplies the class and resets the controls before the dialog runs;
 * saving hands the combo box indexes and the factor to setPriceLevel, then closes.
 */
#include "masterdata/spxxgl_pfj.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dberror.h"
#include "platform/prompt.h"
#include "masterdata/goodsrules.h"

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pfj"));
    setWindowTitle(QStringLiteral("批量定义批发价"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("当前类别："), this), 0, 0);
    lClass = new QLabel(this);
    lClass->setObjectName(QStringLiteral("lClass"));
    grid->addWidget(lClass, 0, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("批发价级别："), this), 1, 0);
    comTarget = new QComboBox(this);
    comTarget->setObjectName(QStringLiteral("comTarget"));
    // setPriceLevel receives the position in this list, not the text, so reordering the entries
    // would change which price is written.
    comTarget->addItems({QStringLiteral("一级批发价"), QStringLiteral("二级批发价"), QStringLiteral("三级批发价"),
                         QStringLiteral("四级批发价"), QStringLiteral("五级批发价"), QStringLiteral("零售价")});
    grid->addWidget(comTarget, 1, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("批发价="), this), 2, 0);
    comSource = new QComboBox(this);
    comSource->setObjectName(QStringLiteral("comSource"));
    // The preset price comes first here but is absent from the target list, so the same level has
    // different positions: the first wholesale level is 0 as a target and 1 as a source. The
    // retail price is 5 there and 6 here.
    comSource->addItems({QStringLiteral("预设售价"), QStringLiteral("一级批发价"), QStringLiteral("二级批发价"),
                         QStringLiteral("三级批发价"), QStringLiteral("四级批发价"), QStringLiteral("五级批发价"),
                         QStringLiteral("零售价")});
    grid->addWidget(comSource, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("X "), this), 2, 2);
    tFactor = new QDoubleSpinBox(this);
    tFactor->setObjectName(QStringLiteral("tFactor"));
    // Four decimals are kept, so 0.12347 becomes 0.1235.
    tFactor->setDecimals(4);
    tFactor->setRange(-999999, 999999);
    tFactor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tFactor->setMinimumWidth(90);
    grid->addWidget(tFactor, 2, 3);

    grid->addWidget(new QLabel(QStringLiteral("批发价定义范围："), this), 3, 0);
    comScope = new QComboBox(this);
    comScope->setObjectName(QStringLiteral("comScope"));
    comScope->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    grid->addWidget(comScope, 3, 1, 1, 3);

    auto* help = new QLabel(QStringLiteral("批发价=预设售价 X 0.xxxx 的格式"), this);
    help->setStyleSheet(QStringLiteral("color: #1f4e99;"));

    btnOK = makeButton(this, "btnOK", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(help);
    body->addStretch();
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    setMinimumWidth(380);
}

// Resets each input, so nothing remains from an earlier use. Saving without further changes sets
// the first wholesale level of this class to the preset price times 1.
void TF_Spxxgl_Pfj::setGoodsClass(const QString& gcSn, const QString& gcName)
{
    m_gcSn = gcSn;
    lClass->setText(gcName);
    comTarget->setCurrentIndex(0);
    comSource->setCurrentIndex(0);
    tFactor->setValue(1);
    comScope->setCurrentIndex(0);
}

bool TF_Spxxgl_Pfj::btnOKClick()
{
    try {
        // The class code is passed only for the first scope entry; the other entry passes an empty
        // string to cover all goods. For example, target 1, source 0 and factor 0.9 set the second
        // wholesale level from the preset price, so 20 becomes 18.
        setPriceLevel(comTarget->currentIndex(), comSource->currentIndex(), tFactor->value(),
                      comScope->currentIndex() == 0 ? m_gcSn : QString());
    } catch (const DbError& e) {
        // The dialog stays open with its settings, so the user can try again or leave.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
