/*
 * A dialog for drawing report templates: the sheet is a graphics scene built from the Report in
 * m_report, with a panel for the properties of the selected object, its band and the page. Control
 * runs in a circle: a change by mouse, panel or toolbar is written to m_report, touch marks it
 * modified and queues rebuild, and rebuild draws the scene and fills the panel again. The
 * selection is held as two indices, m_band and m_object, which outlive the scene items. While the
 * panel is being filled, m_filling keeps its signals from being taken for input. Opening and
 * saving go through Report::load and Report::save.
 */
#include "platform/report/reportdesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/prompt.h"
#include "platform/report/barcode.h"
#include "platform/report/reportpreview.h"

namespace {

// Scene pixels per millimetre, and the caption strip above each band.
constexpr double kPx = 4;
// In millimetres, like the band heights it is added to: 5 * kPx makes a strip 20 pixels high.
constexpr double kStrip = 5;

// Ties a band kind to the caption shown on its strip and in the list of bands to add.
struct BandInfo {
    ReportBandKind kind;
    const char* caption;
};
// The position in this table is the printing order that bandOrder returns and addBand inserts by.
constexpr BandInfo kBands[] = {
    {ReportBandKind::Title, "报表标题"},   {ReportBandKind::PageHeader, "页眉"},
    {ReportBandKind::GroupHeader, "分组头"}, {ReportBandKind::Detail, "明细数据"},
    {ReportBandKind::Summary, "报表合计"}, {ReportBandKind::PageFooter, "页脚"},
};

QString bandCaption(ReportBandKind kind)
{
    for (const BandInfo& b : kBands) {
        if (b.kind == kind)
            return QString::fromUtf8(b.caption);
    }
    return {};
}

// Position of a kind in kBands. Only the comparison of two results means anything.
int bandOrder(ReportBandKind kind)
{
    for (int i = 0; i < int(std::size(kBands)); ++i) {
        if (kBands[i].kind == kind)
            return i;
    }
    return 0;
}

// The names Report::paperSizes' counterpart, ReportPage::paperSize, understands; "A4" stands first
// and is what the panel falls back to.
const QStringList& paperSizes()
{
    static const QStringList sizes = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A5"), QStringLiteral("B5"),
                                      QStringLiteral("Letter"), QStringLiteral("custom")};
    return sizes;
}

// A spin box for lengths, shown with one decimal. Callers pass a negative minimum for sizes that
// may run backwards, as those of lines do.
QDoubleSpinBox* mmBox(QWidget* parent, double min = 0, double max = 2000)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setRange(min, max);
    b->setDecimals(1);
    b->setSingleStep(1);
    b->setSuffix(QStringLiteral(" mm"));
    return b;
}

// What a new design starts with: an A4 sheet with a title, the detail rows and a summary.
Report emptyDesign()
{
    Report r;
    r.bands.push_back({ReportBandKind::Title, 20, {}, {}, 1});
    r.bands.push_back({ReportBandKind::Detail, 8, {}, {}, 1});
    r.bands.push_back({ReportBandKind::Summary, 15, {}, {}, 1});
    return r;
}

// Adds the content of each bracket pair, without outer blanks, to `out`. A doubled bracket is a
// literal one and is skipped as two characters: "[[x] [data.a ]" yields just "data.a". A bracket
// that is not closed ends the search, as nothing after it could be told apart.
void collectExpressions(const QString& text, QSet<QString>& out)
{
    qsizetype i = 0;
    while ((i = text.indexOf(u'[', i)) >= 0) {
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            i += 2;
            continue;
        }
        const qsizetype end = text.indexOf(u']', i + 1);
        if (end < 0)
            break;
        out.insert(text.mid(i + 1, end - i - 1).trimmed());
        i = end + 1;
    }
}

}  // namespace

// One object of the sheet. It moves with the mouse, and its bottom right corner sizes it; the
// designer takes the result when the button is released.
class DesignerObjectItem : public QGraphicsRectItem {
public:
    // Keeps copies of the object and its band's area in pixels, plus the two indices to report
    // back with; it never writes to the template itself.
    DesignerObjectItem(ReportDesigner* designer, int band, int object, const ReportObject& o, const QRectF& bandArea)
        : m_designer(designer), m_band(band), m_object(object), m_o(o), m_area(bandArea)
    {
        // A line with negative width or height gives a rectangle left of or above its start point
        // once normalized. The padding to 4 pixels gives thin objects something to grab: a level
        // line of 40 x 0 mm becomes 160 x 4 pixels.
        const QRectF r = QRectF(0, 0, o.rect.width() * kPx, o.rect.height() * kPx).normalized();
        setRect(r.adjusted(0, 0, r.width() < 4 ? 4 - r.width() : 0, r.height() < 4 ? 4 - r.height() : 0));
        // Done before the flags are set: without ItemSendsGeometryChanges, itemChange is not
        // asked, so an object that lies off the grid in the template shows where it really is and
        // is not snapped on drawing.
        setPos(bandArea.left() + o.rect.x() * kPx, bandArea.top() + o.rect.y() * kPx);
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
    }

protected:
    // Qt asks this before each move and takes the returned position in place of the one the mouse
    // gave.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        if (change == ItemPositionChange) {
            // Snapped to the grid and kept inside its band.
            QPointF p = value.toPointF();
            double x = m_designer->snap((p.x() - m_area.left()) / kPx);
            double y = m_designer->snap((p.y() - m_area.top()) / kPx);
            // The inner max keeps the upper limit from falling below 0 for an object larger than
            // its band, which std::clamp does not allow. In a band of 190 mm an object 30 mm wide
            // stops at x = 160.
            x = std::clamp(x, 0.0, std::max(0.0, m_area.width() / kPx - rect().width() / kPx));
            y = std::clamp(y, 0.0, std::max(0.0, m_area.height() / kPx - rect().height() / kPx));
            return QPointF(m_area.left() + x * kPx, m_area.top() + y * kPx);
        }
        return QGraphicsRectItem::itemChange(change, value);
    }

    // Decides for the whole drag whether it sizes or moves: sizing starts within 6 pixels of the
    // bottom right corner in both directions.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        const QPointF corner = rect().bottomRight();
        m_sizing = std::abs(e->pos().x() - corner.x()) < 6 && std::abs(e->pos().y() - corner.y()) < 6;
        QGraphicsRectItem::mousePressEvent(e);
    }
    // While sizing, the base class is not called, because it would move the item along with the
    // mouse. Neither side gets smaller than one grid step.
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (!m_sizing) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        const double w = std::max(m_designer->gridStep(), m_designer->snap(e->pos().x() / kPx));
        const double h = std::max(m_designer->gridStep(), m_designer->snap(e->pos().y() / kPx));
        prepareGeometryChange();
        setRect(0, 0, w * kPx, h * kPx);
    }
    // Turns the item's place back into millimetres relative to the band and hands it to the
    // designer. A plain click comes through here as well, with the rectangle unchanged.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsRectItem::mouseReleaseEvent(e);
        // The size is taken from the object and not from rect(), which may have been padded: a
        // level line would otherwise grow from 0 to 1 mm in height by being moved. Only after
        // sizing does rect() hold the wanted size.
        QRectF mm((pos().x() - m_area.left()) / kPx, (pos().y() - m_area.top()) / kPx, m_o.rect.width(), m_o.rect.height());
        if (m_sizing)
            mm.setSize(QSizeF(rect().width() / kPx, rect().height() / kPx));
        m_sizing = false;
        // The scene is rebuilt from the template afterwards, which deletes this item: not from
        // inside its own event.
        ReportDesigner* d = m_designer;
        // Copied to locals so that the lambda does not need this item, which may be gone when it
        // runs. With the designer as context, Qt drops the call if the dialog has been destroyed
        // by then.
        const int band = m_band, object = m_object;
        QTimer::singleShot(0, d, [d, band, object, mm] { d->itemDropped(band, object, mm); });
    }

    // A sketch for editing, not the printed look: expressions stand as they were typed, since
    // there are no rows to fill them from.
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF r = rect();
        p->setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::black, 1);
        switch (m_o.kind) {
        case ReportObjectKind::Line:
            // Drawn from the object's own size and not from rect(), so the direction of a rising
            // line is kept. The default width of 0.2 mm would be 0.8 pixels and is raised to 1.
            p->setPen(QPen(Qt::black, std::max(1.0, m_o.lineWidth * kPx)));
            p->drawLine(QPointF(0, 0), QPointF(m_o.rect.width() * kPx, m_o.rect.height() * kPx));
            break;
        case ReportObjectKind::Box:
            p->setPen(pen);
            p->drawRect(r);
            break;
        case ReportObjectKind::Picture:
            p->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p->drawRect(r);
            p->drawText(r, Qt::AlignCenter, QStringLiteral("图片 ") + m_o.text);
            break;
        case ReportObjectKind::Barcode: {
            p->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p->drawRect(r);
            QString error;
            // The object's text is usually an expression that cannot be encoded as it stands, so a
            // fixed sample shows the symbol. If that cannot be drawn, the type's name takes its
            // place; the expression itself is written on top in blue.
            if (!paintBarcode(*p, r.adjusted(2, 2, -2, -2), m_o.barcode, QStringLiteral("1234567890"), &error))
                p->drawText(r, Qt::AlignCenter, m_o.barcode);
            p->setPen(Qt::blue);
            p->drawText(r, Qt::AlignTop | Qt::AlignLeft, m_o.text);
            break;
        }
        case ReportObjectKind::Text: {
            p->setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
            p->drawRect(r);
            QFont f = p->font();
            // Turns a font size into scene pixels: 10 gives 10 * 0.3528 * 4 = 14.1, cut to 14. An
            // object without its own size is drawn with 10 here, and nothing gets smaller than 6
            // pixels.
            f.setPixelSize(int(std::max(6.0, (m_o.hasFont && m_o.font.size > 0 ? m_o.font.size : 10) * 0.3528 * kPx)));
            f.setBold(m_o.hasFont && m_o.font.bold);
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(r.adjusted(2, 0, -2, 0), int(m_o.align | (m_o.wrap ? Qt::TextWordWrap : 0)), m_o.text);
            break;
        }
        }
        if (isSelected()) {
            p->setPen(QPen(Qt::red, 1, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->setBrush(Qt::red);
            // The red handle marks the corner where mousePressEvent starts sizing.
            p->drawRect(QRectF(r.bottomRight() - QPointF(4, 4), QSizeF(5, 5)));
        }
    }

private:
    ReportDesigner* m_designer;
    int m_band, m_object;
    ReportObject m_o;
    QRectF m_area;
    bool m_sizing = false;
};

// Builds the widgets first, connects them to applyProperties and applyPage after that, and fills
// them from a new design at the end. rebuild needs the scene, the field list, the panel and the
// status line, so it has to stay last.
ReportDesigner::ReportDesigner(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计器"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 800);

    auto* bar = new QToolBar(this);
    auto add = [&](const QString& text, const std::function<void()>& f) { bar->addAction(text, this, f); };
    add(QStringLiteral("保存"), [this] { saveClick(); });
    add(QStringLiteral("预览"), [this] { previewClick(); });
    bar->addSeparator();
    add(QStringLiteral("文本"), [this] { addObject(ReportObjectKind::Text); });
    add(QStringLiteral("线条"), [this] { addObject(ReportObjectKind::Line); });
    add(QStringLiteral("方框"), [this] { addObject(ReportObjectKind::Box); });
    add(QStringLiteral("图片"), [this] { addObject(ReportObjectKind::Picture); });
    add(QStringLiteral("条码"), [this] { addObject(ReportObjectKind::Barcode); });
    add(QStringLiteral("删除对象"), [this] { deleteSelected(); });
    bar->addSeparator();
    comNewBand = new QComboBox(this);
    // The kind travels as the item's data, so the caption can change without touching the button
    // that reads it.
    for (const BandInfo& b : kBands)
        comNewBand->addItem(QString::fromUtf8(b.caption), int(b.kind));
    bar->addWidget(comNewBand);
    add(QStringLiteral("增加区域"), [this] { addBand(ReportBandKind(comNewBand->currentData().toInt())); });
    add(QStringLiteral("删除区域"), [this] { removeSelectedBand(); });
    bar->addSeparator();
    add(QStringLiteral("退出"), [this] { reject(); });

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setBackgroundBrush(QColor(200, 200, 200));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Items carry their band index under key 0 and their object index under key 1. An empty
    // selection is ignored: clearing the scene in rebuild also empties it, and m_band and m_object
    // must survive that for the object to be selected again. The comparison keeps the reselection
    // from filling the panel a second time.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        const auto items = m_scene->selectedItems();
        if (items.isEmpty())
            return;
        const int b = items.first()->data(0).toInt(), o = items.first()->data(1).toInt();
        if (b != m_band || o != m_object) {
            m_band = b;
            m_object = o;
            showProperties();
        }
    });

    // Right: properties of the object and its band, the page, the fields.
    auto* tabs = new QTabWidget(this);
    auto* objPage = new QWidget(tabs);
    auto* of = new QFormLayout(objPage);
    tX = mmBox(objPage);
    tY = mmBox(objPage);
    // Width and height may be negative for lines that run left or up from their start.
    tW = mmBox(objPage, -2000);
    tH = mmBox(objPage, -2000);
    tText = new QLineEdit(objPage);
    tFamily = new QLineEdit(objPage);
    tFontSize = new QDoubleSpinBox(objPage);
    // 0 is the report's default size; as the lowest value it shows as the special text. The
    // decimals below do the same with -1.
    tFontSize->setRange(0, 72);
    tFontSize->setSpecialValueText(QStringLiteral("默认"));
    cbBold = new QCheckBox(QStringLiteral("粗体"), objPage);
    cbItalic = new QCheckBox(QStringLiteral("斜体"), objPage);
    cbUnderline = new QCheckBox(QStringLiteral("下划线"), objPage);
    cbWrap = new QCheckBox(QStringLiteral("自动换行"), objPage);
    comAlign = new QComboBox(objPage);
    comAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    comVAlign = new QComboBox(objPage);
    comVAlign->addItems({QStringLiteral("顶端"), QStringLiteral("中间"), QStringLiteral("底端")});
    tDecimals = new QSpinBox(objPage);
    tDecimals->setRange(-1, 10);
    tDecimals->setSpecialValueText(QStringLiteral("不限"));
    tFrame = new QLineEdit(objPage);
    // One letter for each side.
    tFrame->setMaxLength(4);
    tFrame->setToolTip(QStringLiteral("边框：L 左 T 上 R 右 B 下"));
    tLineWidth = mmBox(objPage, 0, 10);
    tLineWidth->setDecimals(2);
    tLineWidth->setSingleStep(0.1);
    comBarcode = new QComboBox(objPage);
    comBarcode->addItems(barcodeTypes());
    of->addRow(QStringLiteral("左："), tX);
    of->addRow(QStringLiteral("上："), tY);
    of->addRow(QStringLiteral("宽："), tW);
    of->addRow(QStringLiteral("高："), tH);
    of->addRow(QStringLiteral("内容："), tText);
    of->addRow(QStringLiteral("字体："), tFamily);
    of->addRow(QStringLiteral("字号："), tFontSize);
    auto* styles = new QHBoxLayout;
    styles->addWidget(cbBold);
    styles->addWidget(cbItalic);
    styles->addWidget(cbUnderline);
    of->addRow(styles);
    of->addRow(QStringLiteral("水平对齐："), comAlign);
    of->addRow(QStringLiteral("垂直对齐："), comVAlign);
    of->addRow(cbWrap);
    of->addRow(QStringLiteral("小数位数："), tDecimals);
    of->addRow(QStringLiteral("边框："), tFrame);
    of->addRow(QStringLiteral("线宽："), tLineWidth);
    of->addRow(QStringLiteral("条码类型："), comBarcode);
    // Starts at 1 because a template whose band has no height cannot be loaded.
    tBandHeight = mmBox(objPage, 1);
    tColumns = new QSpinBox(objPage);
    // The same limits the reader sets for `columns`.
    tColumns->setRange(1, 20);
    tCondition = new QLineEdit(objPage);
    of->addRow(new QLabel(QStringLiteral("—— 区域 ——"), objPage));
    of->addRow(QStringLiteral("区域高度："), tBandHeight);
    of->addRow(QStringLiteral("每行列数："), tColumns);
    of->addRow(QStringLiteral("分组字段："), tCondition);
    tabs->addTab(objPage, QStringLiteral("属性"));

    auto* pagePage = new QWidget(tabs);
    auto* pf = new QFormLayout(pagePage);
    comPaper = new QComboBox(pagePage);
    // The stored name goes into the item's data, since the caption of "custom" is a translated
    // one; applyPage and showProperties work with the data.
    for (const QString& s : paperSizes())
        comPaper->addItem(s == QLatin1String("custom") ? QStringLiteral("自定义") : s, s);
    tPaperW = mmBox(pagePage, 10);
    tPaperH = mmBox(pagePage, 10);
    cbLandscape = new QCheckBox(QStringLiteral("横向"), pagePage);
    tMarginL = mmBox(pagePage);
    tMarginT = mmBox(pagePage);
    tMarginR = mmBox(pagePage);
    tMarginB = mmBox(pagePage);
    pf->addRow(QStringLiteral("纸张："), comPaper);
    pf->addRow(QStringLiteral("宽度："), tPaperW);
    pf->addRow(QStringLiteral("高度："), tPaperH);
    pf->addRow(cbLandscape);
    pf->addRow(QStringLiteral("左边距："), tMarginL);
    pf->addRow(QStringLiteral("上边距："), tMarginT);
    pf->addRow(QStringLiteral("右边距："), tMarginR);
    pf->addRow(QStringLiteral("下边距："), tMarginB);
    tabs->addTab(pagePage, QStringLiteral("页面设置"));

    m_fields = new QListWidget(tabs);
    m_fields->setToolTip(QStringLiteral("双击插入到所选对象"));
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { insertField(item->text()); });
    tabs->addTab(m_fields, QStringLiteral("变量和字段"));

    auto* split = new QSplitter(this);
    split->addWidget(m_view);
    split->addWidget(tabs);
    split->setStretchFactor(0, 1);
    m_status = new QLabel(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(split, 1);
    box->addWidget(m_status);

    // Connected only after ranges and list entries are set. Setting a minimum of 10 or adding the
    // first paper size already emits a change, which would run applyPage on half-built controls.
    for (QDoubleSpinBox* b : {tX, tY, tW, tH, tFontSize, tLineWidth, tBandHeight})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { applyProperties(); });
    // textEdited comes from typing alone, not from setText. The spin boxes, check boxes and lists
    // also signal when set by code, which is what m_filling is for.
    for (QLineEdit* e : {tText, tFamily, tFrame, tCondition})
        connect(e, &QLineEdit::textEdited, this, [this] { applyProperties(); });
    for (QCheckBox* c : {cbBold, cbItalic, cbUnderline, cbWrap})
        connect(c, &QCheckBox::toggled, this, [this] { applyProperties(); });
    for (QComboBox* c : {comAlign, comVAlign, comBarcode})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { applyProperties(); });
    connect(tDecimals, &QSpinBox::valueChanged, this, [this] { applyProperties(); });
    connect(tColumns, &QSpinBox::valueChanged, this, [this] { applyProperties(); });
    for (QDoubleSpinBox* b : {tPaperW, tPaperH, tMarginL, tMarginT, tMarginR, tMarginB})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { applyPage(); });
    connect(comPaper, &QComboBox::currentIndexChanged, this, [this] { applyPage(); });
    connect(cbLandscape, &QCheckBox::toggled, this, [this] { applyPage(); });

    m_report = emptyDesign();
    rebuild();
}

// Returns a reference to the function that runs the dialog, so a caller can put another in its
// place; editTemplate then calls that one instead of exec(). The change holds for the whole
// program until it is set back.
std::function<void(ReportDesigner&)>& ReportDesigner::runModal()
{
    static std::function<void(ReportDesigner&)> run = [](ReportDesigner& d) { d.exec(); };
    return run;
}

// The dialog lives on the stack, so the call returns after the run function has finished and the
// designer is gone. A load error is reported by openFile, and the designer still opens with an
// empty design.
void ReportDesigner::editTemplate(const QString& baseName, QWidget* parent)
{
    ReportDesigner designer(parent);
    designer.openFile(Report::templatePath(baseName));
    runModal()(designer);
}

// A file that does not exist is no error: it starts an empty design under that name, which saving
// then creates. A file that cannot be read gives a message, an empty design and false.
bool ReportDesigner::openFile(const QString& fileName)
{
    m_fileName = QFileInfo(fileName).absoluteFilePath();
    m_modified = false;
    // The old indices belong to the bands of the previous template.
    m_band = m_object = -1;
    bool ok = true;
    if (!QFileInfo::exists(fileName)) {
        m_report = emptyDesign();
    } else {
        QString error;
        if (!m_report.load(fileName, &error)) {
            Prompt::error(error, Prompt::kSystemTitle, this);
            m_report = emptyDesign();
            ok = false;
        }
    }
    setWindowTitle(QStringLiteral("报表设计器 - ") + QDir::toNativeSeparators(m_fileName));
    // Called directly and not through touch, which would mark the freshly opened template as
    // modified.
    rebuild();
    return ok;
}

// Names the caller can supply beyond those the template mentions. Columns come without the "data."
// prefix; fieldNames puts it in front.
void ReportDesigner::setFields(const QStringList& variables, const QStringList& dataColumns)
{
    m_extraVariables = variables;
    m_extraColumns = dataColumns;
    rebuild();
}

// Gathers names from the objects' texts, the template's variables and the lists given to
// setFields. Variables come first, then columns, each part sorted because a QSet has no fixed
// order. A text "[ckName] [data.g_sn] [ROWS]" adds "ckName" and "data.g_sn"; built-in names and
// sums are left out.
QStringList ReportDesigner::fieldNames() const
{
    QSet<QString> used;
    for (const ReportBand& b : m_report.bands) {
        for (const ReportObject& o : b.objects) {
            if (o.kind != ReportObjectKind::Line && o.kind != ReportObjectKind::Box)
                collectExpressions(o.text, used);
        }
    }
    static const QSet<QString> builtIn = {QStringLiteral("PAGE"), QStringLiteral("PAGES"), QStringLiteral("LINE"),
                                          QStringLiteral("ROWS"), QStringLiteral("DATE"), QStringLiteral("TIME")};
    QStringList vars, cols;
    for (const QString& e : used) {
        if (builtIn.contains(e) || e.startsWith(QLatin1String("sum(")) || e.isEmpty())
            continue;
        (e.startsWith(QLatin1String("data.")) ? cols : vars) << e;
    }
    for (auto it = m_report.variables().begin(); it != m_report.variables().end(); ++it)
        vars << it.key();
    vars << m_extraVariables;
    for (const QString& c : m_extraColumns)
        cols << QStringLiteral("data.") + c;
    vars.removeDuplicates();
    cols.removeDuplicates();
    vars.sort();
    cols.sort();
    return vars + cols;
}

double ReportDesigner::snap(double v) const { return std::round(v / m_grid) * m_grid; }

// Top of a band's white area in millimetres, below its own caption strip. With bands of 20, 8 and
// 15 mm the results are 5, 30 and 43: each earlier band adds its height and one strip.
double ReportDesigner::bandTop(int band) const
{
    double y = 0;
    for (int i = 0; i < band && i < int(m_report.bands.size()); ++i)
        y += kStrip + m_report.bands[size_t(i)].height;
    return y + kStrip;
}

// Draws the whole sheet anew from m_report and then fills the field list and the panel. It deletes
// all scene items, so it must not run from inside an item's event; itemDropped and touch are
// reached or deferred through a timer for that reason.
void ReportDesigner::rebuild()
{
    m_scene->clear();
    const ReportPage& pg = m_report.page;
    // The printable width: A4 upright with margins of 10 gives 190 mm. The lower limit of 20 keeps
    // something to draw on when the margins use up the paper.
    const double width = std::max(20.0, pg.paperSize().width() - pg.marginLeft - pg.marginRight);
    for (int b = 0; b < int(m_report.bands.size()); ++b) {
        const ReportBand& band = m_report.bands[size_t(b)];
        const double top = bandTop(b);
        // The strip is highlighted when the band is selected without any of its objects.
        auto* strip = m_scene->addRect(0, (top - kStrip) * kPx, width * kPx, kStrip * kPx, Qt::NoPen,
                                       b == m_band && m_object < 0 ? QColor(255, 220, 160) : QColor(225, 225, 235));
        QString caption = bandCaption(band.kind);
        if (band.columns > 1)
            caption += QStringLiteral("（每行 %1 列）").arg(band.columns);
        auto* label = m_scene->addSimpleText(caption);
        label->setPos(4, (top - kStrip) * kPx + 2);
        strip->setData(0, b);
        strip->setData(1, -1);
        // With several columns only the first share of the width takes objects, since the rest
        // repeats it for the following rows: 190 mm in 2 columns leaves 95. This area also limits
        // how far an item can be dragged.
        const double bandWidth = band.columns > 1 ? width / band.columns : width;
        const QRectF area(0, top * kPx, bandWidth * kPx, band.height * kPx);
        m_scene->addRect(QRectF(0, top * kPx, width * kPx, band.height * kPx), QPen(QColor(180, 180, 180)), Qt::white);
        // The millimetre grid, every fifth line darker.
        for (int x = 0; x <= int(width); x += 5)
            m_scene->addLine(x * kPx, top * kPx, x * kPx, (top + band.height) * kPx, QPen(QColor(235, 235, 235)));
        if (band.columns > 1)
            m_scene->addLine(area.right(), area.top(), area.right(), area.bottom(), QPen(Qt::blue, 1, Qt::DashLine));
        for (int o = 0; o < int(band.objects.size()); ++o) {
            auto* item = new DesignerObjectItem(this, b, o, band.objects[size_t(o)], area);
            // The indices have to be on the item before setSelected, because the selection handler
            // reads them at once.
            item->setData(0, b);
            item->setData(1, o);
            m_scene->addItem(item);
            if (b == m_band && o == m_object)
                item->setSelected(true);
        }
    }
    // Set again each time, as bands and paper may have become smaller.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-10, -10, 10, 10));

    m_fields->clear();
    m_fields->addItems(fieldNames());
    showProperties();
}

// The selected object, or nullptr when an index is out of range, which covers both "nothing
// selected" (-1) and indices left over from before a deletion. The pointer is good until the bands
// or objects change.
const ReportObject* ReportDesigner::selected() const
{
    if (m_band < 0 || m_band >= int(m_report.bands.size()))
        return nullptr;
    const ReportBand& b = m_report.bands[size_t(m_band)];
    if (m_object < 0 || m_object >= int(b.objects.size()))
        return nullptr;
    return &b.objects[size_t(m_object)];
}

// The selected band, whether or not one of its objects is selected too.
ReportBand* ReportDesigner::currentBand()
{
    if (m_band < 0 || m_band >= int(m_report.bands.size()))
        return nullptr;
    return &m_report.bands[size_t(m_band)];
}

// Fills the panel from m_report. m_filling has to stay set throughout: otherwise the first
// setValue would run applyProperties and write the other controls, still showing the previous
// object, into the new one.
void ReportDesigner::showProperties()
{
    m_filling = true;
    const ReportObject* o = selected();
    for (QWidget* w : std::initializer_list<QWidget*>{tX, tY, tW, tH, tText, tFamily, tFontSize, cbBold, cbItalic, cbUnderline, cbWrap,
                                                      comAlign, comVAlign, tDecimals, tFrame, tLineWidth, comBarcode})
        w->setEnabled(o != nullptr);
    if (o) {
        tX->setValue(o->rect.x());
        tY->setValue(o->rect.y());
        tW->setValue(o->rect.width());
        tH->setValue(o->rect.height());
        tText->setText(o->text);
        tFamily->setText(o->font.family);
        tFontSize->setValue(o->font.size);
        cbBold->setChecked(o->font.bold);
        cbItalic->setChecked(o->font.italic);
        cbUnderline->setChecked(o->font.underline);
        cbWrap->setChecked(o->wrap);
        comAlign->setCurrentIndex(o->align & Qt::AlignHCenter ? 1 : o->align & Qt::AlignRight ? 2 : 0);
        comVAlign->setCurrentIndex(o->align & Qt::AlignTop ? 0 : o->align & Qt::AlignBottom ? 2 : 1);
        tDecimals->setValue(o->decimals);
        tFrame->setText(o->frame);
        tLineWidth->setValue(o->lineWidth);
        // findText gives -1 for objects that are no barcodes; the list then shows its first type,
        // which applyProperties does not store for them.
        comBarcode->setCurrentIndex(std::max(0, int(comBarcode->findText(o->barcode))));
        // The first loop enabled all controls of the object; from here on those that mean nothing
        // for its kind are switched off again.
        const bool text = o->kind == ReportObjectKind::Text;
        for (QWidget* w : std::initializer_list<QWidget*>{tFamily, tFontSize, cbBold, cbItalic, cbUnderline, cbWrap, comAlign, comVAlign,
                                                          tDecimals, tFrame})
            w->setEnabled(text);
        tText->setEnabled(o->kind != ReportObjectKind::Line && o->kind != ReportObjectKind::Box);
        comBarcode->setEnabled(o->kind == ReportObjectKind::Barcode);
    }
    const ReportBand* b = m_band >= 0 && m_band < int(m_report.bands.size()) ? &m_report.bands[size_t(m_band)] : nullptr;
    tBandHeight->setEnabled(b != nullptr);
    tColumns->setEnabled(b != nullptr && b->kind == ReportBandKind::Detail);
    tCondition->setEnabled(b != nullptr && b->kind == ReportBandKind::GroupHeader);
    tBandHeight->setValue(b ? b->height : 0);
    tColumns->setValue(b ? b->columns : 1);
    tCondition->setText(b ? b->condition : QString());

    const ReportPage& pg = m_report.page;
    // A size name missing from the list shows as the first entry.
    comPaper->setCurrentIndex(std::max(0, int(comPaper->findData(pg.size))));
    const bool custom = pg.size == QLatin1String("custom");
    tPaperW->setEnabled(custom);
    tPaperH->setEnabled(custom);
    const QSizeF paper = pg.paperSize();
    // paperSize() is already turned for landscape, while the boxes show the sheet before turning,
    // so the sides are swapped back: A4 in landscape still reads 210 x 297. A custom size is
    // stored that way already.
    tPaperW->setValue(custom ? pg.width : (pg.landscape ? paper.height() : paper.width()));
    tPaperH->setValue(custom ? pg.height : (pg.landscape ? paper.width() : paper.height()));
    cbLandscape->setChecked(pg.landscape);
    tMarginL->setValue(pg.marginLeft);
    tMarginT->setValue(pg.marginTop);
    tMarginR->setValue(pg.marginRight);
    tMarginB->setValue(pg.marginBottom);
    m_status->setText(o ? QStringLiteral("%1：左 %2 上 %3 宽 %4 高 %5 (mm)")
                              .arg(bandCaption(m_report.bands[size_t(m_band)].kind))
                              .arg(o->rect.x())
                              .arg(o->rect.y())
                              .arg(o->rect.width())
                              .arg(o->rect.height())
                        : QString());
    m_filling = false;
}

// To be called after each change to m_report.
void ReportDesigner::touch()
{
    m_modified = true;
    // Rebuilt after the signal that got here has finished with its widget.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// Writes all controls back to the band and the object, whichever of them was changed. That works
// because showProperties has filled them from the same selection before.
void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    if (ReportBand* b = currentBand()) {
        b->height = tBandHeight->value();
        // Columns and group field are stored only for the kind of band that uses them; the reader
        // refuses several columns elsewhere.
        if (b->kind == ReportBandKind::Detail)
            b->columns = tColumns->value();
        if (b->kind == ReportBandKind::GroupHeader)
            b->condition = tCondition->text().trimmed();
    }
    changeSelected([this](ReportObject& o) {
        o.rect = QRectF(tX->value(), tY->value(), tW->value(), tH->value());
        if (o.kind != ReportObjectKind::Line && o.kind != ReportObjectKind::Box)
            o.text = tText->text();
        if (o.kind == ReportObjectKind::Text) {
            o.font.family = tFamily->text().trimmed();
            o.font.size = tFontSize->value();
            o.font.bold = cbBold->isChecked();
            o.font.italic = cbItalic->isChecked();
            o.font.underline = cbUnderline->isChecked();
            // Worked out from the values, so clearing all font settings brings the object back to
            // the report's font.
            o.hasFont = !o.font.family.isEmpty() || o.font.size > 0 || o.font.bold || o.font.italic || o.font.underline;
            const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
            // The arrays follow the order of the entries in the two lists; the max guards against
            // an index of -1, which an empty choice gives.
            o.align = h[std::max(0, comAlign->currentIndex())] | v[std::max(0, comVAlign->currentIndex())];
            o.wrap = cbWrap->isChecked();
            o.decimals = tDecimals->value();
            QString frame;
            // Collects the sides in a fixed order and drops anything else, as the reader refuses
            // other letters: typing "brx" stores "RB".
            for (QChar c : QStringLiteral("LTRB")) {
                if (tFrame->text().toUpper().contains(c))
                    frame += c;
            }
            o.frame = frame;
        }
        o.lineWidth = tLineWidth->value();
        if (o.kind == ReportObjectKind::Barcode)
            o.barcode = comBarcode->currentText();
    });
    // Needed for a change to the band alone: without a selected object, changeSelected returns
    // before its own touch.
    touch();
}

// Collects the page settings into a copy and passes it on to setPage, which stores it.
void ReportDesigner::applyPage()
{
    if (m_filling)
        return;
    ReportPage pg = m_report.page;
    pg.size = comPaper->currentData().toString();
    pg.landscape = cbLandscape->isChecked();
    // The boxes hold the size of the paper chosen before, so switching from A4 to a custom size
    // starts with 210 x 297. Named sizes keep 0 here, as they do when read from a file without
    // these attributes.
    if (pg.size == QLatin1String("custom")) {
        pg.width = tPaperW->value();
        pg.height = tPaperH->value();
    } else {
        pg.width = pg.height = 0;
    }
    pg.marginLeft = tMarginL->value();
    pg.marginTop = tMarginT->value();
    pg.marginRight = tMarginR->value();
    pg.marginBottom = tMarginB->value();
    setPage(pg);
}

// A custom side below 10 mm is raised to 10, the least fromXml accepts, so the saved template can
// be opened again.
void ReportDesigner::setPage(const ReportPage& page)
{
    m_report.page = page;
    if (m_report.page.size == QLatin1String("custom")) {
        m_report.page.width = std::max(10.0, m_report.page.width);
        m_report.page.height = std::max(10.0, m_report.page.height);
    }
    touch();
}

// An object index of -1 selects the band itself. The scene is rebuilt at once, not through a
// timer, and the template does not count as modified.
void ReportDesigner::select(int band, int object)
{
    m_band = band;
    m_object = object;
    rebuild();
}

// The common way to edit the selected object. Without one, `change` is not called and the template
// is not marked as modified.
void ReportDesigner::changeSelected(const std::function<void(ReportObject&)>& change)
{
    if (!selected())
        return;
    change(m_report.bands[size_t(m_band)].objects[size_t(m_object)]);
    touch();
}

// Position in millimetres within the band. Values below 0 are raised to 0, because the reader
// refuses them.
void ReportDesigner::moveSelected(const QPointF& topLeft)
{
    changeSelected([&](ReportObject& o) { o.rect.moveTopLeft(QPointF(std::max(0.0, snap(topLeft.x())), std::max(0.0, snap(topLeft.y())))); });
}

// A line may get a size of 0 or below, which sets its direction; other objects keep at least one
// grid step on each side.
void ReportDesigner::resizeSelected(const QSizeF& size)
{
    changeSelected([&](ReportObject& o) {
        const bool line = o.kind == ReportObjectKind::Line;
        o.rect.setSize(QSizeF(line ? snap(size.width()) : std::max(m_grid, snap(size.width())),
                              line ? snap(size.height()) : std::max(m_grid, snap(size.height()))));
    });
}

// Takes over where an item was left by the mouse. It runs from a timer, so the indices may have
// become stale in between; selected() checks them.
void ReportDesigner::itemDropped(int band, int object, const QRectF& mm)
{
    m_band = band;
    m_object = object;
    const ReportObject* o = selected();
    if (!o)
        return;
    const QRectF before = o->rect;
    // A line's size is not snapped, since that would change its slope.
    const QRectF after(snap(mm.x()), snap(mm.y()), o->kind == ReportObjectKind::Line ? mm.width() : snap(mm.width()),
                       o->kind == ReportObjectKind::Line ? mm.height() : snap(mm.height()));
    // Nothing moved, as after a plain click: the scene is drawn again, but the template stays
    // unmodified.
    if (after == before) {
        rebuild();
        return;
    }
    changeSelected([&](ReportObject& x) { x.rect = after; });
}

// Puts a new object at the top left of the selected band and selects it. Without a valid selection
// the detail band is used, or the first band if there is no detail band.
void ReportDesigner::addObject(ReportObjectKind kind)
{
    if (m_report.bands.empty())
        addBand(ReportBandKind::Detail);
    int b = m_band;
    if (b < 0 || b >= int(m_report.bands.size())) {
        b = 0;
        for (int i = 0; i < int(m_report.bands.size()); ++i) {
            if (m_report.bands[size_t(i)].kind == ReportBandKind::Detail)
                b = i;
        }
    }
    // Taken only after addBand above, since inserting a band can move the vector and leave a
    // reference invalid.
    ReportBand& band = m_report.bands[size_t(b)];
    ReportObject o;
    o.kind = kind;
    // No higher than the band: a barcode wants 12 mm and gets 8 in a detail band of 8.
    const double h = std::min(band.height, kind == ReportObjectKind::Barcode ? 12.0 : 5.0);
    switch (kind) {
    case ReportObjectKind::Line: o.rect = QRectF(0, 0, 40, 0); break;
    case ReportObjectKind::Barcode:
        o.rect = QRectF(0, 0, 40, h);
        o.barcode = QStringLiteral("code128");
        break;
    case ReportObjectKind::Text: o.text = QStringLiteral("文本"); [[fallthrough]];
    // Boxes and pictures start here directly; a text falls through to it after getting its sample
    // wording.
    default: o.rect = QRectF(0, 0, 30, h); break;
    }
    band.objects.push_back(o);
    m_band = b;
    m_object = int(band.objects.size()) - 1;
    touch();
}

// The band stays selected. m_object has to be reset, because after erasing the same index would
// mean the next object.
void ReportDesigner::deleteSelected()
{
    if (!selected())
        return;
    auto& objects = m_report.bands[size_t(m_band)].objects;
    objects.erase(objects.begin() + m_object);
    m_object = -1;
    touch();
}

// Appends the name in brackets to the end of the text: "data.g_sn" adds "[data.g_sn]". Lines and
// boxes carry no text and are left as they are.
void ReportDesigner::insertField(const QString& name)
{
    changeSelected([&](ReportObject& o) {
        if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Barcode || o.kind == ReportObjectKind::Picture)
            o.text += QLatin1Char('[') + name + QLatin1Char(']');
    });
}

// A report has one band of each kind, so asking for one that is there just selects it.
void ReportDesigner::addBand(ReportBandKind kind)
{
    for (int i = 0; i < int(m_report.bands.size()); ++i) {
        if (m_report.bands[size_t(i)].kind == kind) {
            select(i, -1);
            return;
        }
    }
    ReportBand band;
    band.kind = kind;
    band.height = kind == ReportBandKind::Detail ? 8 : 15;
    // Kept in printing order, as the file writes them.
    auto at = m_report.bands.begin();
    while (at != m_report.bands.end() && bandOrder(at->kind) < bandOrder(kind))
        ++at;
    // With title, detail and summary present, a page header stops before the detail band and gets
    // index 1. insert returns the new position, as the old iterator is no longer valid.
    at = m_report.bands.insert(at, band);
    m_band = int(at - m_report.bands.begin());
    m_object = -1;
    touch();
}

// Removes the band together with its objects; afterwards nothing is selected.
void ReportDesigner::removeSelectedBand()
{
    if (!currentBand())
        return;
    m_report.bands.erase(m_report.bands.begin() + m_band);
    m_band = m_object = -1;
    touch();
}

// Works on a copy, so the sample row never reaches the template being edited.
void ReportDesigner::previewClick()
{
    Report shown = m_report;
    // One sample row showing each data column's name where its value will be.
    for (const QString& f : fieldNames()) {
        // mid(5) cuts off the "data." prefix: "data.g_sn" becomes column g_sn, and its cell will
        // show "g_sn".
        if (f.startsWith(QLatin1String("data.")))
            shown.data.columns << f.mid(5);
    }
    QVariantList row;
    for (const QString& c : shown.data.columns)
        row << c;
    shown.data.rows << row;
    previewReport(shown, this);
}

// Returns true only when the file has been written; confirmClose relies on that to keep the dialog
// open after a failure.
bool ReportDesigner::saveClick()
{
    // A template without objects could be written but not opened again, as fromXml refuses it.
    if (m_report.isEmpty()) {
        Prompt::info(QStringLiteral("报表模板没有任何对象，不能保存！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Report::save does not create folders, so a missing one is made first. If that fails, the
    // save below fails and gives the message.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QString error;
    if (!m_report.save(m_fileName, &error)) {
        Prompt::error(error, Prompt::kSystemTitle, this);
        return false;
    }
    m_modified = false;
    return true;
}

// True means the dialog may close. Answering yes closes it only if the saving worked; anything but
// yes or no keeps it open.
bool ReportDesigner::confirmClose()
{
    if (!m_modified)
        return true;
    switch (Prompt::yesNoCancel(QStringLiteral("报表模板已修改，是否保存？"), Prompt::kInfoTitle, this)) {
    case Prompt::Answer::Yes: return saveClick();
    case Prompt::Answer::No: return true;
    default: return false;
    }
}

// QDialog sends Escape and the window's close button here as well as the toolbar's exit, so one
// question covers them all.
void ReportDesigner::reject()
{
    if (confirmClose())
        QDialog::reject();
}
