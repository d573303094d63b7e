#pragma once
#include <QDialog>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/report.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class DesignerObjectItem;

// The template designer: one template file of report/ on a millimetre grid. Bands stack down the
// sheet; their objects are placed, moved and sized with the mouse (snapping to the grid) or typed
// into the property panel; the page panel sets the paper, custom label sizes, margins and
// orientation. The fields list offers the template's variables and data columns to insert.
// Saving writes a temporary file beside the template and renames it over the template, so a
// failed save never leaves half a template.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);

    // Opens the file: a missing file starts an empty design that saving creates; a file that does
    // not load is named to the user and starts an empty design too, but is left as it is unless
    // the user saves. False in that last case.
    bool openFile(const QString& fileName);
    QString fileName() const { return m_fileName; }
    const Report& report() const { return m_report; }
    bool isModified() const { return m_modified; }

    // Fields the caller's data offers beside those the template already uses.
    void setFields(const QStringList& variables, const QStringList& dataColumns);
    // The template's variables and data columns ("data.x"), as the fields list shows them.
    QStringList fieldNames() const;

    // Editing, as the mouse and the panels do it; positions and sizes in millimetres, snapped to
    // the grid. The selection is a band index and an object index (-1: none).
    void select(int band, int object);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    const ReportObject* selected() const;
    void moveSelected(const QPointF& topLeft);
    void resizeSelected(const QSizeF& size);
    // Replaces the selected object's properties (text, font, alignment, decimals, frame, symbology).
    void changeSelected(const std::function<void(ReportObject&)>& change);
    // Adds an object of that kind to the selected band (or the detail band) and selects it.
    void addObject(ReportObjectKind kind);
    void deleteSelected();
    // Inserts "[name]" into the selected text or barcode object.
    void insertField(const QString& name);
    // Adds a band of that kind if the template lacks it; selects it.
    void addBand(ReportBandKind kind);
    void removeSelectedBand();
    void setPage(const ReportPage& page);

    // The preview of the design as it stands, with one sample row showing the column names.
    void previewClick();
    // Writes the template; false after telling the user why.
    bool saveClick();
    // Asks to save unsaved changes; false when the user cancels.
    bool confirmClose();

    double gridStep() const { return m_grid; }
    // Closing asks to save unsaved changes first.
    void reject() override;

    // A designer on report/<baseName>.xml, shown modally.
    static void editTemplate(const QString& baseName, QWidget* parent = nullptr);
    // Runs the designer; tests replace it to look at the window instead.
    static std::function<void(ReportDesigner&)>& runModal();

private:
    friend class DesignerObjectItem;
    void rebuild();
    void showProperties();
    void applyProperties();
    void applyPage();
    void itemDropped(int band, int object, const QRectF& mm);
    double snap(double v) const;
    double bandTop(int band) const;
    void touch();
    ReportBand* currentBand();

    Report m_report;
    QString m_fileName;
    bool m_modified = false;
    bool m_filling = false;
    int m_band = -1, m_object = -1;
    double m_grid = 1;
    QStringList m_extraVariables, m_extraColumns;

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QListWidget* m_fields = nullptr;
    QLabel* m_status = nullptr;

public:
    // Property panel: the selected object.
    QDoubleSpinBox *tX, *tY, *tW, *tH, *tFontSize, *tLineWidth;
    QLineEdit *tText, *tFamily, *tFrame;
    QCheckBox *cbBold, *cbItalic, *cbUnderline, *cbWrap;
    QComboBox *comAlign, *comVAlign, *comBarcode;
    QSpinBox* tDecimals;
    // The selected band.
    QDoubleSpinBox* tBandHeight;
    QSpinBox* tColumns;
    QLineEdit* tCondition;
    // Page setup.
    QComboBox* comPaper;
    QDoubleSpinBox *tPaperW, *tPaperH, *tMarginL, *tMarginT, *tMarginR, *tMarginB;
    QCheckBox* cbLandscape;
    QComboBox* comNewBand;
};
