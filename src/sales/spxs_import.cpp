#include "sales/spxs_import.h"

#include <QFileInfo>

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
#include "masterdata/importrules.h"
#include "stock/kcdbrules.h"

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

TF_Spxs_Import::TF_Spxs_Import(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Import"));
    setWindowTitle(QStringLiteral("销售单数据导入"));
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
    b1->addWidget(new QLabel(QStringLiteral("2、工作表的名称须与文件名相同；数量和单价必须大于零。"), box1));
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
    connect(btnCancel, &QPushButton::clicked, this, &TF_Spxs_Import::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &TF_Spxs_Import::reject);
}

void TF_Spxs_Import::setTarget(const QString& number, const QString& date, const QString& ckSn)
{
    m_number = number;
    m_date = date;
    m_ckSn = ckSn;
    btnPrevClick();
}

QString TF_Spxs_Import::summary(const SaleImportCounts& c)
{
    return QStringLiteral("导入完毕\r\n\r\n共") + QString::number(c.total) + QStringLiteral("条记录\r\n\r\n成功导入")
           + QString::number(c.imported()) + QStringLiteral("条\r\n\r\n失败") + QString::number(c.failed) + QStringLiteral("条");
}

void TF_Spxs_Import::templateClick()
{
    ShellOpen::openFile(ShellOpen::programFile(QStringLiteral("模板文件/商品销售单模板.xls")));
}

void TF_Spxs_Import::btnOpenClick()
{
    const QString path = Prompt::openFile(QStringLiteral("打开"), {}, QStringLiteral("(*.xls)"), this);
    if (!path.isEmpty())
        openFile(path);
}

bool TF_Spxs_Import::openFile(const QString& path)
{
    ExcelWorkbook book;
    ExcelSheet sheet;
    if (!book.open(path) || book.sheetNames().isEmpty() || !book.readSheet(importSheetName(book.sheetNames(), path), &sheet)) {
        Prompt::info(kNotExcelText, Prompt::kSystemTitle, this);
        return false;
    }
    book.close();
    try {
        m_counts = stageSaleSheet(sheet);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

void TF_Spxs_Import::btnNextClick()
{
    pages->setCurrentIndex(1);
    QVariantList params;
    QSqlQuery& q = openSelect(saleImportPreviewSql(&params), params);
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

void TF_Spxs_Import::btnPrevClick()
{
    pages->setCurrentIndex(0);
    m_counts = {};
    btnNext->setEnabled(false);
    gridRows->setRowCount(0);
}

bool TF_Spxs_Import::btnImportClick()
{
    if (m_counts.total == 0) {
        Prompt::info(kNoDataText, Prompt::kSystemTitle, this);
        return false;
    }
    try {
        m_number = importSaleRows(m_number, m_date, m_ckSn);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    Prompt::info(summary(m_counts), Prompt::kSystemTitle, this);
    m_counts = {};
    accept();
    return true;
}

void TF_Spxs_Import::reject()
{
    try {
        clearTempSpxf();
    } catch (const DbError&) {
        // The rows are emptied again at the next reading.
    }
    KeyedDialog::reject();
}
