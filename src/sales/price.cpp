/*
 * Offers the six stored prices of a goods and writes the chosen one into a field owned by the
 * caller. The constructor builds six rows whose button and read-only field both lead to choose;
 * setCaller loads the prices and remembers the target, and choose copies the value and closes the
 * dialog. The target is held as a bare pointer, so it must still exist when a price is chosen.
 */
#include "sales/price.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "core/formats.h"

namespace {

// Double clicks on a read-only price field choose it.
class DoubleClickChooser : public QObject {
public:
    DoubleClickChooser(QObject* parent, std::function<void()> choose) : QObject(parent), m_choose(std::move(choose)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_choose();
            // Returning true ends the event here, so the field does not handle the double click as
            // well.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_choose;
};

}  // namespace

TF_Price::TF_Price(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Price"));
    setWindowTitle(QStringLiteral("商品售价选择"));
    auto* g = new QGridLayout;
    lgsn = new QLabel(this);
    lgname = new QLabel(this);
    addField(g, 0, 0, QStringLiteral("商品编号："), lgsn);
    addField(g, 1, 0, QStringLiteral("商品名称："), lgname);
    const QString captions[6] = {QStringLiteral("0.预设售价："),   QStringLiteral("1.一级批发价："), QStringLiteral("2.二级批发价："),
                                 QStringLiteral("3.三级批发价："), QStringLiteral("4.四级批发价："), QStringLiteral("5.五级批发价：")};
    for (int i = 0; i < 6; ++i) {
        prices[i] = new CurrencyEdit(this);
        prices[i]->setObjectName(i == 0 ? QStringLiteral("tspsj") : QStringLiteral("tspsj%1").arg(i));
        prices[i]->setReadOnly(true);
        // The filter is a child of the field it watches and is deleted with it. The index is
        // captured by value because the loop is long over when a click arrives.
        prices[i]->installEventFilter(new DoubleClickChooser(prices[i], [this, i] { choose(i); }));
        buttons[i] = makeButton(this, "btnPrice", QStringLiteral("选择"));
        buttons[i]->setObjectName(QStringLiteral("btnPrice%1").arg(i));
        addField(g, 2 + i, 0, captions[i], prices[i]);
        g->addWidget(buttons[i], 2 + i, 2);
        connect(buttons[i], &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    auto* hint = new QLabel(QStringLiteral("双击价格或点\n击对应的按钮\n选择价格"), this);
    g->addWidget(hint, 2, 3, 3, 1);
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(g, nullptr, btnExit);
}

void TF_Price::setCaller(const QString& gSn, const QString& gName, CurrencyEdit* target)
{
    m_target = target;
    lgsn->setText(gSn);
    lgname->setText(gName);
    QSqlQuery& q = openSelect(QStringLiteral("select g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5 from jxc_goods where g_sn=?"), {gSn});
    const bool found = q.next();
    // The select list runs in the order of the rows, so row 3 takes g_sj3. An unknown goods shows
    // 0 in all six fields.
    for (int i = 0; i < 6; ++i) {
        setJeEdit(prices[i]);
        prices[i]->setValue(found ? q.value(i).toDouble() : 0.0);
    }
    q.finish();
}

void TF_Price::choose(int level)
{
    // Without a target nothing is copied, yet the dialog still closes as accepted.
    if (m_target && level >= 0 && level < 6)
        m_target->setValue(prices[level]->value());
    accept();
}
