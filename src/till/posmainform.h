#pragma once
#include <QFrame>
#include <QMainWindow>
#include <functional>

#include "till/poskey.h"
#include "till/posdevices.h"
#include "till/possale.h"
#include "till/posshift.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlQueryModel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TF_Login;
class TF_PosKey;
class TF_PwdModi;
class TF_Posxs_Crk;
enum class PosCashKind;
class TF_Posxs_Dyxp;
class TF_Posxs_Jg;
class TF_Posxs_Login;
class TF_Posxs_Syymx;
class TF_Posxs_Th;
class TF_Posxs_Fk;
class TF_Posxs_Hb;
class TF_Posxs_Kx;
class TF_Posxs_Xsws;
class TF_Zszp;
class TF_Posxs_SeleHy;
class TF_Xtsd;
class TF_Dhzp;
class TF_PosPrinSet;

// One of the two floating panels that change the current line: quantity (修改数量) or unit price
// and rate (修改折扣).
class PosLinePanel : public QFrame {
    Q_OBJECT
public:
    PosLinePanel(const QString& objectName, QWidget* parent);
    QLabel* gName;
    QLabel* yssl;
    QLineEdit* spyj;
    QLineEdit* dzl;
    QLineEdit* xsl;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

// The till's sale screen "POS终端": the open sale's lines, the code box, the member of the sale,
// the key dispatch, and the pole display and drawer.
class TF_PosMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_PosMainForm(QWidget* parent = nullptr);
    ~TF_PosMainForm() override;

    // Login in the till's mode; false when the program must end.
    bool FormShow();
    // The start-up that follows the login.
    void FormActivate();

    void setInitValue(const QString& djh);
    void openGridViewData(const QString& djh);
    void updateBottomHjje();
    void updateBottomJe();
    void delCurrRec();
    void delAllRec();
    void posFk();
    void posHy();
    void setFilterGoods(const QString& key);
    // Adds the pick grid's row as a line; false when nothing was added.
    bool selectGoods(int row = -1);
    void posYxsp();
    void posXgdj();
    // Confirms the shown panel; false when it stays open.
    bool confirmPanel(PosLinePanel* panel);
    void hidePanels();
    void dispPic();
    void btnHelp1Click();
    void btnHelp2Click();
    void btnCloseClick();
    void setFontSize(int points);
    void loadKey();
    // Puts the open sale aside (挂单) and starts a new one.
    void posGD();
    // Takes a held sale back (解挂) through the held sales list.
    void posJG();
    // The supervisor authorisation with the item's caption; true when someone authorised.
    bool authorise(const QString& caption);
    // A back-room dialog behind that authorisation: `dialog` makes it ready once someone authorised.
    void runAuthorised(const QString& caption, const std::function<QDialog*()>& dialog);
    // Cash in or out behind it, handed who authorised.
    void runCashDialog(const QString& caption, TF_Posxs_Crk*& dialog, PosCashKind kind);
    // A back-room dialog made on first use, run, the code box focused again.
    template <class D>
    void runKept(D*& dialog);
    void N7Click();  // 入款
    void N8Click();  // 出款
    void N9Click();  // 顾客退货
    void openKeySettings();
    void openCashierDetail();
    void openPasswordChange();
    // 赠送赠品: gifts of the gift stock handed out against a paid sale.
    void openGiftHandout();
    // 交班小票: refused while the sale has lines; a confirmed handover ends the shift and closes
    // the screen through its close questions.
    void openHandover();
    void openPaymentDecimals();
    // 客显设置: the display's port, used at once.
    void openPoleDisplay();
    const PosShiftStart& shift() const { return m_shift; }
    // Another till took this one's station mark while it was held up and it goes on under `to`:
    // the clerk is told, and the shift begins again at the till's new number.
    void stationMoved(int from, int to);
    // The key with its virtual-key number; true when a function took it.
    bool FormKeyDown(int vk);
    // The close questions; true when the program ends.
    bool FormClose();

    PosSale sale() const;
    bool hasLines() const;
    int currentLineId() const;
    QString memberBalance;

    // Dialogs as the screen runs them; tests replace them.
    std::function<void(TF_Login&)> runLogin;
    std::function<bool(TF_Posxs_SeleHy&)> runSeleHy;
    std::function<void(TF_Posxs_Fk&)> runFk;
    std::function<void(QDialog&)> runModal;

    PosDevices devices;
    TillKeys keys;

    QPushButton* btnSet;
    QMenu* PopupMenu_Set;
    QLabel* gldjh;
    QLabel* pos_Name;
    QComboBox* comUser;
    QComboBox* comCk;
    QLabel* compName;
    QLabel* hjje;
    QLineEdit* tbh;
    QToolButton* btnHelp1;
    QToolButton* btnHelp2;
    QFrame* RzPanel_Goods;
    QTableView* cxGrid1;
    QStandardItemModel* Q_PosGoods;
    DataGrid* cxGrid2;
    QSqlQueryModel* Q_Posxs;
    QFrame* RzPanel_Bottom;
    QWidget* RzPanel_Bottom1;
    QWidget* RzPanel_Bottom2;
    QLabel *hy_bh, *hy_name, *hl_name, *hl_zk, *hy_jf, *hy_zhye;
    QPushButton* btnClose;
    QMap<QString, QLabel*> legend;  // function name → its key's label
    PosLinePanel* RzPanel_Spsl;
    PosLinePanel* RzPanel_Xgdj;
    QLabel* Image_Pic;
    QLabel* RzStatusPane_Soft;
    QLabel* pos_Status;
    QLabel* clock;
    QLabel* tillNo;  // the station, as the back office names the till

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearMember();
    void showMember(const PosMember& m);
    void showBottomAfterChoice();
    void openPanel(PosLinePanel* panel, QWidget* anchor);
    void fillGoodsGrid(const std::vector<PosGoods>& rows);

    std::vector<PosGoods> m_goods;
    TF_Login* m_login = nullptr;
    TF_Posxs_SeleHy* m_seleHy = nullptr;
    TF_Posxs_Fk* m_fk = nullptr;
    // What the open sale's lines come to, as shown and as the payment takes it.
    QString m_total;
    // This till session's mark on its lines (tilllines.h), drawn when the screen starts.
    int m_mark = 0;
    void showTotal(const QString& total);
    TF_Posxs_Dyxp* m_dyxp = nullptr;
    TF_Dhzp* m_dhzp = nullptr;
    TF_PosPrinSet* m_prinSet = nullptr;
    TF_Xtsd* m_xtsd = nullptr;
    TF_Posxs_Jg* m_jg = nullptr;
    TF_Posxs_Login* m_auth = nullptr;
    TF_Posxs_Crk* m_rk = nullptr;
    TF_Posxs_Crk* m_ck = nullptr;
    TF_Posxs_Th* m_th = nullptr;
    TF_Posxs_Syymx* m_syymx = nullptr;
    TF_PosKey* m_posKey = nullptr;
    TF_PwdModi* m_pwd = nullptr;
    bool m_started = false;
    bool m_closing = false;
    TF_Zszp* m_zszp = nullptr;
    TF_Posxs_Hb* m_hb = nullptr;
    TF_Posxs_Xsws* m_xsws = nullptr;
    TF_Posxs_Kx* m_kx = nullptr;
    PosShiftStart m_shift;
};
