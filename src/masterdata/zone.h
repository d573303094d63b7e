#pragma once
#include <QDialog>
#include <QFrame>
#include <QSqlQueryModel>

#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

// Regions window (zone): "基本资料设置", page "所属地区设置": the regions suppliers and customers pick from.
class TF_Zone : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Zone(QWidget* parent = nullptr);

    enum class Mode { None, Add, Modi };

    void FormActivate();
    // Filters the list by the search box.
    void refresh();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // "确定" of the edit panel: true when saved.
    bool btnOkClick();
    void btnPanelExitClick();

    // Makes the row of that region current; false when it is not listed.
    bool selectZone(const QString& name);
    Mode mode() const { return m_mode; }
    int rowCount() const;

    QLineEdit* tSearch;
    DataGrid* grid;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnExit;
    QFrame* panelEdit;
    QLineEdit* tName;
    QCheckBox* chkDefault;
    QPushButton* btnOk;
    QPushButton* btnPanelExit;
    QSqlQueryModel model;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPanel(bool visible);
    qint64 currentId() const;

    Mode m_mode = Mode::None;
};

// The region panel of the supplier and customer dialogs: the regions filtered by what the
// region box holds; "确定(F5)" copies the chosen one into the box, "添加(F8)" opens TF_Zone.
class ZonePanel : public QFrame {
    Q_OBJECT
public:
    // `tag` names the opening dialog ("ghsgl", "khgl").
    ZonePanel(QLineEdit* regionBox, const QString& tag, QWidget* parent);

    void showPanel();
    void hidePanel();
    void refresh();
    void btnOkClick();
    void btnAddClick();
    // Makes the row of that region current; false when it is not listed.
    bool selectZone(const QString& name);
    int rowCount() const;

    DataGrid* grid;
    QPushButton* btnAdd;
    QPushButton* btnOk;
    QPushButton* btnExit;
    QSqlQueryModel model;

private:
    QLineEdit* m_box;
    QString m_tag;
    TF_Zone* m_zone = nullptr;
};

// The button beside a region box that shows the panel.
QPushButton* makeZoneButton(QWidget* parent, ZonePanel* panel);
