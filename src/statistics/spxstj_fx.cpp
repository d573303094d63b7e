#include "statistics/spxstj_fx.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/period.h"
#include "core/sysvars.h"
#include "platform/chartbuilder.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "statistics/statpattern.h"

namespace {

// A date prefix as a range of texts, so an index on the date serves it: every text that begins
// with the prefix lies between the prefix and the prefix followed by '~' (dates hold only digits,
// '-', ' ' and ':', all below it).
QString prefixEnd(const QString& prefix) { return prefix + QLatin1Char('~'); }

enum class Scope { All, Class, Goods };

// Quantity and amount of one scope for the year, month and day: sales lines minus return lines.
std::array<std::array<double, 3>, 2> figures(Scope scope, const QString& gSn, const QString& classSn, const QString periods[3])
{
    std::array<std::array<double, 3>, 2> out{};
    struct Side {
        const char *lines, *header, *date, *sl, *zje;
        double sign;
    };
    const Side sides[] = {{"jxc_lsxssp", "jxc_lsxsd", "ls_xsrq", "ls_sl", "ls_zje", 1},
                          {"jxc_xsthsp", "jxc_xsthd", "th_xsrq", "th_sl", "th_zje", -1}};
    for (const Side& s : sides) {
        const QString date = QStringLiteral("y.") + QLatin1String(s.date);
        QVariantList p;
        QString sums;
        for (int i = 0; i < 3; ++i) {
            // Sums per period as cases over the year's rows: one pass reads them all.
            for (const char* col : {s.sl, s.zje}) {
                sums += QStringLiteral("coalesce(sum(case when %1>=? and %1<? then x.%2 else 0 end),0),").arg(date, QLatin1String(col));
                p << periods[i] << prefixEnd(periods[i]);
            }
        }
        sums.chop(1);
        // The class's goods lead, so only their lines are read, not every line of the year.
        QString sql = QStringLiteral("select ") + sums + QStringLiteral(" from ")
                      + (scope == Scope::Class ? QStringLiteral("jxc_goods z cross join ") : QString()) + QLatin1String(s.lines)
                      + QStringLiteral(" x, ") + QLatin1String(s.header) + QStringLiteral(" y");
        sql += QStringLiteral(" where x.gl_djh=y.gl_djh and ") + date + QStringLiteral(">=? and ") + date + QStringLiteral("<?");
        p << periods[0] << prefixEnd(periods[0]);
        if (scope == Scope::Class) {
            sql += QStringLiteral(" and x.g_sn=z.g_sn and ") + classCondition(QStringLiteral("z.gc_sn"), classSn, ClassTest::Prefix, p);
            if (classSn.isEmpty())
                sql.chop(5);
        } else if (scope == Scope::Goods) {
            sql += QStringLiteral(" and x.g_sn=?");
            p << gSn;
        }
        QSqlQuery& q = openSelect(sql, p);
        if (q.next()) {
            for (int i = 0; i < 3; ++i) {
                out[0][i] += s.sign * q.value(i * 2).toDouble();
                out[1][i] += s.sign * q.value(i * 2 + 1).toDouble();
            }
        }
        q.finish();
    }
    return out;
}

}  // namespace

void initFxValue(const QString& gSn, const QDate& today)
{
    const QString periods[3] = {today.toString(QStringLiteral("yyyy")), today.toString(QStringLiteral("yyyy-MM")),
                                today.toString(QStringLiteral("yyyy-MM-dd"))};
    const QString classSn = getSqlValue(QStringLiteral("select gc_sn from jxc_goods where g_sn=?"), {gSn});
    // rows[code - 1][period]
    std::array<std::array<double, 3>, 13> rows{};
    const auto all = figures(Scope::All, gSn, classSn, periods);
    const auto cls = figures(Scope::Class, gSn, classSn, periods);
    const auto one = figures(Scope::Goods, gSn, classSn, periods);
    rows[0] = all[0];
    rows[1] = all[1];
    rows[2] = cls[0];
    rows[3] = cls[1];
    rows[4] = one[0];
    rows[5] = one[1];
    const double cost = getSqlVariant(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? order by id limit 1"), {gSn}).toDouble();
    for (int i = 0; i < 3; ++i) {
        rows[6][i] = statRate(rows[4][i], rows[0][i]);
        rows[7][i] = statRate(rows[5][i], rows[1][i]);
        rows[8][i] = statRate(rows[4][i], rows[2][i]);
        rows[9][i] = statRate(rows[5][i], rows[3][i]);
        rows[12][i] = rows[4][i] * cost;
        rows[10][i] = rows[5][i] - rows[12][i];
        rows[11][i] = statRate(rows[10][i], rows[5][i]);
    }
    static const char* const notes[13] = {"全部数量", "全部金额", "本类数量", "本类金额", "销售数量", "销售金额(元)",
                                          "销售量占全部商品的百分比(%)", "销售额占全部商品的百分比(%)",
                                          "销售量占本类商品的百分比(%)", "销售额占本类商品的百分比(%)",
                                          "销售毛利(元)", "销售毛利率(%)", "销售成本(元)"};
    clearTempSpxf();
    runInTransaction([&] {
        for (int code = 1; code <= 13; ++code) {
            const auto& r = rows[code - 1];
            execSql(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dzl, ts_note, ts_dj, ts_sl, ts_zje, a_name) values (?,?,?,?,?,?,?)"),
                    {gSn, code, QString::fromUtf8(notes[code - 1]), r[0], r[1], r[2], adminName});
        }
    });
}

TF_Spxstj_Fx::TF_Spxstj_Fx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxstj_Fx"));
    setWindowTitle(QStringLiteral("单品分析"));
    resize(820, 560);

    spmc = new QLabel(QStringLiteral("商品名称："), this);
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* head = new QHBoxLayout;
    head->addWidget(spmc, 1);
    head->addWidget(btnExit);

    cxPage = new QTabWidget(this);
    grid = new DataGrid(cxPage);
    grid->setModel(&Q_Tjfx);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxPage->addTab(grid, QStringLiteral("表格显示"));

    auto* chartPage = new QWidget(cxPage);
    auto* chartBox = new QVBoxLayout(chartPage);
    auto* choice = new QHBoxLayout;
    rRfx = new QRadioButton(QStringLiteral("按日分析"), chartPage);
    rYfx = new QRadioButton(QStringLiteral("按月分析"), chartPage);
    auto* group = new QButtonGroup(this);
    group->addButton(rRfx);
    group->addButton(rYfx);
    rRfx->setChecked(true);
    choice->addWidget(rRfx);
    choice->addWidget(rYfx);

    panelDay = new QWidget(chartPage);
    auto* day = new QHBoxLayout(panelDay);
    day->setContentsMargins(0, 0, 0, 0);
    tdate11 = makeDateEdit(panelDay, "tdate11");
    tdate12 = makeDateEdit(panelDay, "tdate12");
    btnSearch1 = makeButton(panelDay, "btnSearch1", QStringLiteral("查询"));
    day->addWidget(new QLabel(QStringLiteral("查询日期："), panelDay));
    day->addWidget(tdate11);
    day->addWidget(new QLabel(QStringLiteral("至"), panelDay));
    day->addWidget(tdate12);
    day->addWidget(btnSearch1);

    panelMonth = new QWidget(chartPage);
    auto* month = new QHBoxLayout(panelMonth);
    month->setContentsMargins(0, 0, 0, 0);
    auto spin = [this](int lo, int hi) {
        auto* s = new QSpinBox(panelMonth);
        s->setRange(lo, hi);
        return s;
    };
    nian1 = spin(1900, 2100);
    yue1 = spin(1, 12);
    nian2 = spin(1900, 2100);
    yue2 = spin(1, 12);
    btnSearch2 = makeButton(panelMonth, "btnSearch2", QStringLiteral("查询"));
    month->addWidget(new QLabel(QStringLiteral("统计月份："), panelMonth));
    month->addWidget(nian1);
    month->addWidget(new QLabel(QStringLiteral("年"), panelMonth));
    month->addWidget(yue1);
    month->addWidget(new QLabel(QStringLiteral("月 至"), panelMonth));
    month->addWidget(nian2);
    month->addWidget(new QLabel(QStringLiteral("年"), panelMonth));
    month->addWidget(yue2);
    month->addWidget(new QLabel(QStringLiteral("月"), panelMonth));
    month->addWidget(btnSearch2);
    choice->addWidget(panelDay);
    choice->addWidget(panelMonth);
    choice->addStretch(1);
    DBChart_Tjh = new QChartView(new QChart, chartPage);
    DBChart_Tjh->setRenderHint(QPainter::Antialiasing);
    chartBox->addLayout(choice);
    chartBox->addWidget(DBChart_Tjh, 1);
    cxPage->addTab(chartPage, QStringLiteral("图表显示"));

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(cxPage, 1);

    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { rRfxClick(); });
    connect(rRfx, &QRadioButton::clicked, this, [this] { rRfxClick(); });
    connect(rYfx, &QRadioButton::clicked, this, [this] { rYfxClick(); });
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

void TF_Spxstj_Fx::guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Spxstj_Fx::setGoods(const QString& gSn, const QString& gName)
{
    m_gSn = gSn;
    spmc->setText(QStringLiteral("商品名称：") + gName);
}

void TF_Spxstj_Fx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spxstj_Fx::FormActivate()
{
    guard([this] {
        initFxValue(m_gSn, QDate::currentDate());
        openQuery(Q_Tjfx,
                  QStringLiteral("select ts_note, ts_dj, ts_sl, ts_zje from jxc_tempspxf where a_name=? and ts_dzl>4 order by ts_dzl"),
                  {adminName});
        const QStringList captions{QStringLiteral("分析项目"), QStringLiteral("全年合计"), QStringLiteral("当月合计"),
                                   QStringLiteral("当日合计")};
        for (int i = 0; i < captions.size(); ++i)
            Q_Tjfx.setHeaderData(i, Qt::Horizontal, captions.at(i));
        grid->view()->setColumnWidth(0, 240);
        for (int i = 1; i < 4; ++i)
            grid->view()->setColumnWidth(i, 140);
    });
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
}

void TF_Spxstj_Fx::FormClose()
{
    guard([] { clearTempSpxf(); });
    Q_Tjfx.clear();
    Q_ChartDpfx1.clear();
    Q_ChartDpfx2.clear();
}

void TF_Spxstj_Fx::rRfxClick()
{
    panelDay->show();
    panelMonth->hide();
    const auto range = periodRange(Period::ThisMonth, QDate::currentDate());
    tdate11->setDate(range.first);
    tdate12->setDate(range.second);
    rRfx->setChecked(true);
    btnSearch1Click();
}

void TF_Spxstj_Fx::rYfxClick()
{
    panelMonth->show();
    panelDay->hide();
    const int year = QDate::currentDate().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    rYfx->setChecked(true);
    btnSearch2Click();
}

void TF_Spxstj_Fx::btnSearch1Click()
{
    guard([this] {
        QVariantList p{m_gSn};
        const QString period = periodCondition(QStringLiteral("gl_kdrq"), tdate11->date(), tdate12->date(), p);
        openQuery(Q_ChartDpfx1,
                  QStringLiteral("select gl_kdrq, sum(gl_sl) as sl from jxc_goodslist where g_sn=? and (gl_flag='xs' or gl_flag='xt') and ")
                      + period + QStringLiteral(" group by gl_kdrq order by gl_kdrq"),
                  p);
        ChartSetup s;
        s.kind = ChartSetup::Line;
        s.title = QStringLiteral("按日分析");
        buildChart(DBChart_Tjh->chart(), s, chartPoints(Q_ChartDpfx1, 0, 1));
    });
}

void TF_Spxstj_Fx::btnSearch2Click()
{
    guard([this] {
        const QString from = QStringLiteral("%1-%2").arg(nian1->value()).arg(yue1->value(), 2, 10, QLatin1Char('0'));
        const QString to = QStringLiteral("%1-%2").arg(nian2->value()).arg(yue2->value(), 2, 10, QLatin1Char('0'));
        openQuery(Q_ChartDpfx2,
                  QStringLiteral("select substr(gl_kdrq,1,7) as kdrq, sum(gl_sl) as sl from jxc_goodslist where g_sn=? "
                                 "and (gl_flag='xs' or gl_flag='xt') and gl_kdrq>=? and gl_kdrq<? "
                                 "group by substr(gl_kdrq,1,7) order by substr(gl_kdrq,1,7)"),
                  {m_gSn, from, prefixEnd(to)});
        ChartSetup s;
        s.kind = ChartSetup::Line;
        s.title = QStringLiteral("按月分析");
        buildChart(DBChart_Tjh->chart(), s, chartPoints(Q_ChartDpfx2, 0, 1));
    });
}
