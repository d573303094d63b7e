#pragma once
#include <QHash>
#include <QSqlQueryModel>
#include <functional>

#include "masterdata/goodsattr.h"
#include "masterdata/goodsrules.h"
#include "masterdata/goodsui.h"

class CurrencyEdit;
class DataGrid;
class GoodsAttrPicker;
class GoodsClassTree;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTabWidget;
class TF_Spxxgl_Dw;
class TF_Spxxgl_Pic;
class TF_Spxxgl_Tm;

// What the add and the modify dialog of a goods share: the goods fields, the class chooser, the
// pickers of the small lists, the picture and the tab of extra units and barcodes.
class GoodsRecordForm : public KeyedDialog {
    Q_OBJECT
public:
    // The fields as the save takes them.
    GoodsInput input() const;

    // The class chooser: shown by "所属类别："; "确认" takes the tree's current class.
    void showClassPanel();
    bool classOKClick();
    // The barcode follows the code when the parameters say so.
    void barcodeRule();
    void tclbChanged(int index);
    void splitChanged(bool on);
    // "点击查看或上传照片".
    void picClick();
    // Opens the picker of a list; a row it returns is selected in that list.
    void openPicker(GoodsAttr attr);

    // The second tab.
    void dwAddClick();
    void dwModiClick();
    bool dwDelClick();
    void tmAddClick();
    void tmModiClick();
    bool tmDelClick();
    // Reads both grids again.
    void openExtras();

    virtual bool btnOKClick() = 0;
    // The input's refusal is told, then a barcode another goods already answers to is asked
    // about; true when the save may go on. ownSn: the goods' stored code (empty when new).
    bool checkBeforeSave(const GoodsInput& in, bool codeLast, const QString& ownSn);

    QTabWidget* pages = nullptr;
    QWidget* tabBase = nullptr;
    QWidget* tabExtra = nullptr;

    QLineEdit* tClass = nullptr;
    QPushButton* btnClass = nullptr;
    QLineEdit* tSn = nullptr;
    QLineEdit* tName = nullptr;
    QLineEdit* tJc = nullptr;
    QComboBox* comTym = nullptr;
    QLineEdit* tSptm = nullptr;
    QLineEdit* tYwm = nullptr;
    QComboBox* comDw = nullptr;
    QLineEdit* tGg = nullptr;
    QComboBox* comGsp = nullptr;
    QComboBox* comYjlx = nullptr;
    QComboBox* comQxlx = nullptr;
    QComboBox* comHj = nullptr;
    QComboBox* comYhlx = nullptr;
    QLineEdit* tZxgg = nullptr;
    QLineEdit* tScxkz = nullptr;
    QComboBox* comZcsb = nullptr;
    QSpinBox* tBzq = nullptr;
    QSpinBox* tZdkc = nullptr;
    QLineEdit* tZone = nullptr;
    QComboBox* comTclb = nullptr;
    QLabel* lTc = nullptr;
    QSpinBox* tTc = nullptr;
    QLabel* lPercent = nullptr;
    QLineEdit* tSccs = nullptr;
    QLineEdit* tBz = nullptr;
    QLineEdit* tZczh = nullptr;
    QDateEdit* dZczrq = nullptr;
    QLineEdit* tPzwh = nullptr;
    QDateEdit* dPzwhrq = nullptr;
    QLineEdit* tGmp = nullptr;
    QDateEdit* dGmprq = nullptr;
    QLineEdit* tCztj = nullptr;
    CurrencyEdit *tJj = nullptr, *tSj = nullptr, *tSj1 = nullptr, *tSj2 = nullptr, *tSj3 = nullptr, *tSj4 = nullptr,
                 *tSj5 = nullptr, *tLsj = nullptr;
    QLabel* lLsj = nullptr;
    QDoubleSpinBox* tXzsl = nullptr;
    QCheckBox* chkCl = nullptr;
    QDoubleSpinBox* tClxs = nullptr;
    QCheckBox *chkZp = nullptr, *chkCf = nullptr, *chkSykz = nullptr, *chkJk = nullptr, *chkDwpz = nullptr,
              *chkDzjgm = nullptr;
    QPushButton* btnPic = nullptr;
    QLabel* imgPic = nullptr;

    QFrame* pnlClass = nullptr;
    GoodsClassTree* classTree = nullptr;
    QPushButton* btnClassOp = nullptr;
    QPushButton* btnClassOK = nullptr;
    QPushButton* btnClassExit = nullptr;

    DataGrid* gridDw = nullptr;
    QSqlQueryModel Q_GoodsDw;
    QPushButton *btnDwAdd = nullptr, *btnDwModi = nullptr, *btnDwDel = nullptr;
    DataGrid* gridTm = nullptr;
    QSqlQueryModel Q_GoodsTmp;
    QPushButton *btnTmAdd = nullptr, *btnTmModi = nullptr, *btnTmDel = nullptr;

    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // How the dialog runs the dialogs it opens; tests answer them without an event loop.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

    TF_Spxxgl_Dw* dwDialog();
    TF_Spxxgl_Tm* tmDialog();
    TF_Spxxgl_Pic* picDialog();
    GoodsAttrPicker* picker(GoodsAttr attr);

protected:
    GoodsRecordForm(const char* objectName, const QString& caption, const QString& tag, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    virtual void FormActivate() = 0;
    void done(int result) override;
    // A key typed into the class field opens the class chooser.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The class the goods belongs to; `proposeCode` lets the add dialog give the next code.
    virtual void classChosen(int cid, const QString& sn, const QString& name);
    // The goods whose stored rows the second tab edits; empty while adding.
    virtual QString storedGoodsSn() const { return {}; }
    bool stored() const { return !storedGoodsSn().isEmpty(); }

    void fillLists();
    void resetFields();
    void loadPicture(const QString& fileName);
    void showError(const QString& text);
    GoodsExtraContext extraContext(const DataGrid* grid) const;
    bool deleteExtraRow(const DataGrid* grid, const QString& question, const QString& storedTable, const QString& stagedTable);
    void prepareView();

    QString m_tag;
    QString m_classNode;  // the class tree's node last activated, for the barcode rule
    int m_gcCid = 0;
    QString m_gcSn;

private:
    void onOffer(GoodsAttr attr, const QString& name);
    QComboBox* comboOf(GoodsAttr attr) const;
    void addExtraGrid(DataGrid*& grid, QSqlQueryModel& model, const QString& note, QPushButton*& add,
                      QPushButton*& modi, QPushButton*& del, QWidget* box);

    TF_Spxxgl_Dw* m_dw = nullptr;
    TF_Spxxgl_Tm* m_tm = nullptr;
    TF_Spxxgl_Pic* m_pic = nullptr;
    QHash<int, GoodsAttrPicker*> m_pickers;
};

// Fills a list with the stored text selected, or none when the list lacks it.
void selectText(QComboBox* box, const QString& text);
