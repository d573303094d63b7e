#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "masterdata/goodsattr.h"
#include "masterdata/goodsui.h"

class DataGrid;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// Add dialog of the goods attribute lists: the name box, with "保存(F5)" and "退出(Esc)".
class GoodsAttrAddDialog : public KeyedDialog {
    Q_OBJECT
public:
    // "保存(F5)": adds the row and closes; a refusal keeps the dialog open.
    bool btnOKClick();
    // What opening does: the name is emptied unless the list keeps the last one typed.
    virtual void FormActivate();

    QLineEdit* tName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    // The code of the row just added.
    QString savedSn;

protected:
    GoodsAttrAddDialog(GoodsAttr attr, const char* objectName, const QString& caption, const QString& label,
                       bool keepName, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Writes what the dialog holds; the refusal or empty.
    virtual QString save();

    GoodsAttr m_attr;
    bool m_keepName;
};

// The picker of an attribute list: the rows, "增加", "删除", "确定" (returns the current row to
// the goods dialog that opened it) and "退出". Only a picker a goods dialog made for itself
// (answersOpener) hands rows back; any other opener gets nothing back.
class GoodsAttrPicker : public KeyedDialog {
    Q_OBJECT
public:
    void FormActivate();
    void addClick();
    bool deleteClick();
    void okClick();

    int rowCount() const;
    void setCurrentRow(int row);
    int currentRow() const;
    // Name and id of the current row; empty / 0 without rows.
    QString currentName() const;
    qint64 currentId() const;
    // Makes the row with that name current; false when it is not listed.
    bool selectName(const QString& name);

    GoodsAttr attr() const { return m_attr; }
    // Set by the goods dialog that owns the picker: "确定" offers it the current row.
    bool answersOpener = false;

    DataGrid* grid = nullptr;
    QSqlQueryModel model;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // How the picker runs its add dialog; tests answer it without an event loop.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

Q_SIGNALS:
    // The opening goods dialog refills its list of this attribute and selects `name` (keeps its
    // choice when `name` is empty).
    void offer(const QString& name);

protected:
    GoodsAttrPicker(GoodsAttr attr, const char* objectName, const QString& caption, const QStringList& captions,
                    QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // The add dialog of the list, made on first use.
    virtual GoodsAttrAddDialog* addDialog() = 0;
    // Around running the add dialog.
    virtual void prepareAdd(GoodsAttrAddDialog*) {}
    virtual void finishAdd() {}
    // Reads the rows again under the picker's filter (none here).
    virtual void reload();
    void showError(const QString& text);
    bool callerWantsAnswer() const { return answersOpener; }

    GoodsAttr m_attr;
    QStringList m_captions;
    QHBoxLayout* m_buttonRow = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// Refills a goods dialog's list of the attribute from its table, in the order the picker answers
// with, without a blank item.
void refillAttrCombo(QComboBox* box, GoodsAttr attr, const QString& orderBy);
