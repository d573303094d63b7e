#pragma once
#include <QSqlQueryModel>

#include "core/docwindow.h"
#include "stock/kcdbrules.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TF_Kcdb_Add;
class TF_Kcdb_Sele;

// "库存调拨": a transfer of goods, batch by batch, from one warehouse to another, put together on
// the entry tab and saved pending or approved at once.
class TF_Kcdb : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);

    // Each time the window is shown and after each save: a new number and an empty entry, unless
    // printing asked to keep it.
    void FormActivate();
    QString number() const override;
    int lineCount() const override;
    void openGridViewData(const QString& djh);
    // The operator picked another date: the staged lines move to a number of that day.
    void dateCgChange();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // "保存(F5)": true when the transfer was saved.
    bool btnOKClick();
    // "打印单据(&W)" / "预览单据(&X)".
    bool printClick();
    bool previewClick();
    // Fills `report` for the transfer: "1" from the entry tab, "2" from the stored transfer.
    bool setPrinPara(const QString& djh, const QString& flag);
    TransferHeader header() const;

    QString keepState = QStringLiteral("0");
    // How questions are asked; tests replace it.
    std::function<bool(const QString&)> ask;

    QLabel* gldjh;
    QComboBox *comCk, *comCk2, *comUser;
    QDateEdit* dateCg;
    QLineEdit* tnote;
    DataGrid* gridDbsp;
    QSqlQueryModel Q_Dbsp;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnPrin, *btnImport, *btnOK, *btnExit;
    TF_Kcdb_Add* picker;
    TF_Kcdb_Sele* editor;

protected:
    void showEvent(QShowEvent* event) override;
    void entryAddGoods() override { btnAddClick(); }
    void pendingSearch() override {}
    bool entrySave() override { return btnOKClick(); }

private:
    void setButtons();
    QString m_number;
    bool m_renumbering = false;
};
