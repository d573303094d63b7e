/*
 * Lists a warehouse's goods, gathers picks in the operator's rows of jxc_tempspxf2 and copies them
 * into a quality register's lines. Activation restores the default supplier and starts picking;
 * choosing a supplier rebuilds the goods list, a new line takes that supplier along to the line
 * editor, and openBasket shows the rows gathered so far. The rules decide whether there is a
 * supplier row and column and which unit is shown. They are held by reference, so they must
 * outlive the picker, and the supplier widgets stay null where lines keep no supplier.
 */
#include "gsp/qualitypicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/doc/partnerlookup.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "gsp/qualityrules.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The basket: the figures, the line's supplier where it keeps one, then the batch.
QList<GridColumn> basketColumns(const QualityRules& r)
{
    QList<GridColumn> c = {{"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45}, {"ts_dj", "单价", K::Amount, 70, S::Cost},
                           {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::Cost}};
    if (r.supplierPerLine)
        c << GridColumn{"ghs_name", "供货商名称", K::Text, 120};
    return c + QList<GridColumn>{{"t_ph", "生产批号", K::Text, 90}, {"t_scrq", "生产日期", K::Text, 80}, {"t_yxq", "有效期至", K::Text, 70},
                                 {"t_mjph", "灭菌批号", K::Text, 80}, {"id", "id", K::Hidden},          {"g_sn", "g_sn", K::Hidden}};
}

}  // namespace

const QList<GridColumn>& stockGoodsColumns()
{
    // Built once and kept for the program's life, so callers may hold on to the returned
    // reference.
    static const QList<GridColumn> columns = {
        {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
        {"gg_name", "商品规格", K::Text, 90}, {"g_pjjj", "单价", K::Amount, 70, S::Cost}, {"kc_sl", "库存数", K::Quantity, 70},
        {"g_sccs", "生产厂商", K::Text, 140},
    };
    return columns;
}

QualityPicker::QualityPicker(const QualityRules& rules, const char* objectName, const QString& title,
                             std::function<LineEditor*(QWidget*)> makeEditor, QWidget* parent)
    : BasketPicker(parent), m_rules(rules), m_makeEditor(std::move(makeEditor)), m_basketColumns(basketColumns(rules))
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    resize(980, 640);
    // Positions are looked up by field name because the optional supplier column shifts those
    // behind it: id sits at 9 without it and at 10 with it, counting from 0.
    m_basketIdColumn = gridColumn(m_basketColumns, "id");
    m_basketGoodsColumn = gridColumn(m_basketColumns, "g_sn");
    m_goodsColumn = gridColumn(stockGoodsColumns(), "g_sn");
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    m_basketTable = QStringLiteral("jxc_tempspxf2");

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    if (rules.supplierPerLine)
        addSupplierRow(body);
    body->addLayout(makeSearchRow(QStringLiteral("输入商品编号或名称查询：")));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    body->addWidget(makeGoodsPages(stockGoodsColumns(), stockGoodsColumns()), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(m_basketColumns), 2);
    layOutBasketButtons(body);
    addBasketMenu();
}

void QualityPicker::addSupplierRow(QBoxLayout* body)
{
    tghs = new QLineEdit(this);
    tghs->setObjectName(QStringLiteral("tghs"));
    tghs->setMinimumWidth(220);
    tghs->setMaxLength(128);
    tghs->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    btnSeleGhs = new QToolButton(this);
    btnSeleGhs->setObjectName(QStringLiteral("btnSeleGhs"));
    btnSeleGhs->setText(QStringLiteral("..."));
    btnSeleGhs->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("供货商："), this));
    row->addWidget(tghs);
    row->addWidget(btnSeleGhs);
    row->addStretch();
    body->addLayout(row);
    // The supplier is looked up as on the register's own entry tab: typing filters the panel,
    // choosing lists that supplier's goods.
    const PartnerSide side = supplierSide();
    m_ghsSnColumn = side.lookupSnColumn;
    panelGhs = new PartnerLookupPanel(side.lookup, QStringLiteral("RzPanelGhs"), this);
    panelGhs->resize(700, 280);
    panelGhs->hide();
    // Column 0 of the lookup serves as the supplier's name; without a current row the choice is
    // ignored.
    panelGhs->onChoose = [this] {
        const int row = panelGhs->currentRow();
        if (row >= 0)
            guarded([this, row] { chooseSupplier(panelGhs->text(row, m_ghsSnColumn), panelGhs->text(row, 0)); });
    };
    // textEdited fires only for the operator's own editing, so the setText calls in chooseSupplier
    // and FormActivate don't open the panel again.
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) { showSupplierLookup(t); });
    connect(panelGhs->search, &QLineEdit::textEdited, this, [this](const QString& t) { guarded([this, t] { panelGhs->filter(t); }); });
    connect(btnSeleGhs, &QToolButton::clicked, this, [this] { showSupplierLookup(panelGhs->search->text()); });
}

void QualityPicker::showSupplierLookup(const QString& text)
{
    if (panelGhs)
        guarded([this, text] { panelGhs->showUnder(tghs, this, text); });
}

void QualityPicker::chooseSupplier(const QString& sn, const QString& name)
{
    m_ghsSn = sn;
    // tghs and panelGhs are created together, so one test covers both; the number is kept even
    // without them.
    if (tghs) {
        tghs->setText(name);
        panelGhs->hide();
    }
    buildLists();
}

QString QualityPicker::supplierSn() const { return m_ghsSn; }

LineEditor* QualityPicker::lineEditor()
{
    if (!m_editor) {
        m_editor = m_makeEditor(this);
        // Forwarding instead of copying means a runModal set on the picker later also reaches the
        // editor, which is made once and reused.
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

void QualityPicker::FormActivate()
{
    if (tghs) {
        m_ghsSn = getDefaultGhsSn();
        tghs->setText(getDefaultGhsName());
        panelGhs->hide();
    }
    startPicking();
}

// Refreshes only the page in view: page 1 narrows by the selected class, the other passes an empty
// class, and the hidden page's model is left as it was. qualityGoodsSql fills params along with
// the text, so it has to run before openQuery.
void QualityPicker::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    QVariantList params;
    const QString sql = qualityGoodsSql(m_rules, supplierSn(), handOff.ckSn, byClass ? selectedClass() : QString(), tkey->text(), &params);
    QSqlQueryModel& m = byClass ? Q_Goods2 : Q_Goods;
    openQuery(m, sql, params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, stockGoodsColumns());
}

void QualityPicker::describeNewLine(HandOff& h) const
{
    if (m_rules.supplierPerLine)
        h.partnerSn = supplierSn();
}

QString QualityPicker::editorRefusal(const QString& goods) { return zeroStockRefusal(getKcsl(handOff.ckSn, goods).toDouble()); }

void QualityPicker::openBasket()
{
    // A line in a chosen unit shows it; one in the base unit shows the goods'.
    const QString unit = m_rules.units ? QStringLiteral("a.dw_name") : QStringLiteral("b.dw_name");
    // The left joins keep a basket row in the list when its goods or supplier record can't be
    // found; the supplier's name then reads as empty text.
    const QString supplier = m_rules.supplierPerLine ? QStringLiteral("coalesce(c.ghs_name,'') as ghs_name, ") : QString();
    const QString join = m_rules.supplierPerLine ? QStringLiteral(" left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn") : QString();
    // The fields follow the order of basketColumns, with the optional supplier between total and
    // batch, so a column added there needs its field at the same place here.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name, %1, a.ts_dj, a.ts_sl, a.ts_zje, %2a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, a.id, a.g_sn "
                             "from jxc_tempspxf2 a left join jxc_goods b on b.g_sn=a.g_sn%3 where ")
                      .arg(unit, supplier, join)
                  + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, m_basketColumns);
}

int QualityPicker::copyToPending(const QString& djh)
{
    // Counted before the confirm, so the result doesn't depend on what confirming does to the
    // basket.
    const int n = basketCount();
    confirmQualityBasket(m_rules, djh, handOff.date, true);
    return n;
}

// Unlike copyToPending, this takes the date from its caller and hands back the text the confirm
// returns; the last argument tells the two targets apart.
QString QualityPicker::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    *copied = basketCount();
    return confirmQualityBasket(m_rules, shown, date, false);
}
