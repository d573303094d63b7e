#include "stock/kcpd_import.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"

namespace {

QIcon statusIcon(const QString& flag)
{
    const QStyle* s = QApplication::style();
    if (flag == QLatin1String("0"))
        return s->standardIcon(QStyle::SP_DialogApplyButton);
    if (flag == QLatin1String("1"))
        return s->standardIcon(QStyle::SP_MessageBoxWarning);
    return s->standardIcon(QStyle::SP_DialogCancelButton);
}

}  // namespace

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Import"));
    setWindowTitle(QStringLiteral("盘点数据导入"));
    resize(760, 520);
    pages = new QStackedWidget(this);

    // First panel: how to prepare the workbook, and opening it.
    auto* first = new QWidget(pages);
    auto* v1 = new QVBoxLayout(first);
    auto* box1 = new QGroupBox(QStringLiteral("第一步：准备导入数据"), first);
    auto* b1 = new QVBoxLayout(box1);
    b1->addWidget(new QLabel(QStringLiteral("操作说明："), box1));
    lblTemplate = new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和<a href=\"#\">软件提供的Excel模板</a>中的数据格式一致。"
                                            "否则，会导致导入操作失败。"),
                             box1);
    lblTemplate->setWordWrap(true);
    b1->addWidget(lblTemplate);
    b1->addWidget(new QLabel(QStringLiteral("注：只能导入商品编号准确的信息"), box1));
    b1->addWidget(new QLabel(QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的"), box1));
    auto* ckRow = new QHBoxLayout;
    ckRow->addWidget(new QLabel(QStringLiteral("盘点仓库是："), box1));
    lblCk = new QLabel(box1);
    lblCk->setObjectName(QStringLiteral("lblCk"));
    lblCk->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    ckRow->addWidget(lblCk, 1);
    b1->addLayout(ckRow);
    b1->addStretch();
    v1->addWidget(box1, 1);
    btnOpen = makeButton(first, "btnOpen", QStringLiteral("打开文件(F2)"));
    btnNext = makeButton(first, "btnNext", QStringLiteral("下一步(&N)"));
    btnCancel = makeButton(first, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* r1 = new QHBoxLayout;
    r1->addStretch();
    for (QPushButton* b : {btnOpen, btnNext, btnCancel})
        r1->addWidget(b);
    v1->addLayout(r1);
    pages->addWidget(first);

    // Second panel: the staged rows with their verdicts.
    auto* second = new QWidget(pages);
    auto* v2 = new QVBoxLayout(second);
    auto* box2 = new QGroupBox(QStringLiteral("选择要导入的 数据"), second);
    auto* b2 = new QVBoxLayout(box2);
    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(new QLabel(QStringLiteral("符号："), box2));
    for (const auto& [flag, text] : {std::pair{"0", "表示数据正确"}, std::pair{"1", "表示数据存在问题，但可导入"},
                                     std::pair{"2", "表示不可导入"}}) {
        auto* icon = new QLabel(box2);
        icon->setPixmap(statusIcon(QLatin1String(flag)).pixmap(16, 16));
        legendRow->addWidget(icon);
        legendRow->addWidget(new QLabel(QString::fromUtf8(text), box2));
    }
    legendRow->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), box2));
    legendRow->addStretch();
    b2->addLayout(legendRow);
    gridRows = new QTableWidget(0, 7, box2);
    gridRows->setObjectName(QStringLiteral("gridRows"));
    gridRows->setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                         QStringLiteral("规格型号"), QStringLiteral("单价"), QStringLiteral("数量")});
    gridRows->setColumnCount(8);
    gridRows->setHorizontalHeaderItem(7, new QTableWidgetItem(QStringLiteral("提示信息")));
    gridRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridRows->horizontalHeader()->setStretchLastSection(true);
    gridRows->verticalHeader()->hide();
    b2->addWidget(gridRows);
    v2->addWidget(box2, 1);
    btnPrev = makeButton(second, "btnPrev", QStringLiteral("上一步(&P)"));
    btnImport = makeButton(second, "btnImport", QStringLiteral("导入(F5)"));
    btnCancel2 = makeButton(second, "btnCancel2", QStringLiteral("取消(Esc)"));
    auto* r2 = new QHBoxLayout;
    r2->addStretch();
    for (QPushButton* b : {btnPrev, btnImport, btnCancel2})
        r2->addWidget(b);
    v2->addLayout(r2);
    pages->addWidget(second);

    auto* body = new QVBoxLayout;
    body->addWidget(pages);
    setLayout(body);
    bindKey(Qt::Key_F2, [this] {
        if (pages->currentIndex() == 0)
            btnOpenClick();
    });
    bindKey(Qt::Key_F5, [this] {
        if (pages->currentIndex() == 1)
            btnImportClick();
    });
    connect(lblTemplate, &QLabel::linkActivated, this, [this] { templateClick(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TF_Kcpd_Import::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &TF_Kcpd_Import::reject);
}

void TF_Kcpd_Import::setTarget(const QString& number, const QString& date, const QString& ckSn, const QString& ckName)
{
    m_number = number;
    m_date = date;
    m_ckSn = ckSn;
    lblCk->setText(ckName);
    btnPrevClick();
}

void TF_Kcpd_Import::templateClick()
{
    ShellOpen::openFile(ShellOpen::programFile(QStringLiteral("模板文件/库存盘点模板.xls")));
}

void TF_Kcpd_Import::btnOpenClick()
{
    const QString path = Prompt::openFile(QStringLiteral("打开"), {}, QStringLiteral("(*.xls)"), this);
    if (!path.isEmpty())
        openFile(path);
}

bool TF_Kcpd_Import::openFile(const QString& path)
{
    ExcelWorkbook book;
    ExcelSheet sheet;
    if (!book.open(path) || book.sheetNames().isEmpty() || !book.readSheet(book.sheetNames().first(), &sheet)) {
        Prompt::info(QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"), Prompt::kSystemTitle, this);
        return false;
    }
    book.close();
    try {
        m_counts = stageStocktakeSheet(sheet, m_ckSn);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

void TF_Kcpd_Import::btnNextClick()
{
    pages->setCurrentIndex(1);
    QSqlQuery& q = openSelect(QStringLiteral("select a.ghs_sn, a.g_sn, b.g_name, b.dw_name, b.gg_name, a.ts_dj, a.ts_sl, a.ts_note "
                                             "from jxc_tempspxf a left join jxc_goods b on b.g_sn=a.g_sn where a.a_name=? order by a.id"),
                              {adminName});
    gridRows->setRowCount(0);
    while (q.next()) {
        const int r = gridRows->rowCount();
        gridRows->insertRow(r);
        auto* status = new QTableWidgetItem(statusIcon(sqlText(q.value(0))), QString());
        status->setData(Qt::UserRole, sqlText(q.value(0)));
        gridRows->setItem(r, 0, status);
        for (int c = 1; c < 8; ++c) {
            QString text = sqlText(q.value(c));
            if (c == 5 && !q.value(c).isNull())
                text = formatJe(q.value(c).toDouble());
            else if (c == 6 && !q.value(c).isNull())
                text = formatSl(q.value(c).toDouble());
            gridRows->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    q.finish();
    gridRows->resizeColumnsToContents();
}

void TF_Kcpd_Import::btnPrevClick()
{
    pages->setCurrentIndex(0);
    m_counts = {};
    btnNext->setEnabled(false);
    gridRows->setRowCount(0);
}

bool TF_Kcpd_Import::btnImportClick()
{
    if (m_counts.total == 0) {
        Prompt::info(QStringLiteral("模板中没有数据，不能进行导入操作！"), Prompt::kSystemTitle, this);
        return false;
    }
    try {
        m_number = importStocktakeRows(m_number, m_date);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    Prompt::info(stocktakeImportSummary(m_counts), Prompt::kSystemTitle, this);
    m_counts = {};
    accept();
    return true;
}

void TF_Kcpd_Import::reject()
{
    try {
        clearTempSpxf();
    } catch (const DbError&) {
        // The rows are emptied again at the next reading.
    }
    KeyedDialog::reject();
}
