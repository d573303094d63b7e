#pragma once
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QSqlQueryModel;

// A till window over lines the cashier gathers under a number (the return, the gift handout): a
// head of boxes over the lines grid, a quantity panel over the button row "删除(F3)", "数量(F4)",
// "确定(F5)", "退出(Esc)". Esc and the close box first hide the panel, then ask `closeAsked`.
class PosLineListDialog : public KeyedDialog {
    Q_OBJECT
public:
    // `itemCaption` labels the panel's name: "商品名称：".
    PosLineListDialog(QWidget* parent, const QString& itemCaption);

    // What the window's lines are: the grid's columns of the name, of the quantity a line is
    // bound by, of its quantity and of its id; the question before a line is deleted; deleting a
    // line and setting its quantity (the refusal, or the empty text).
    struct Lines {
        int name, bound, quantity, id;
        QString deleteQuestion;
        std::function<void(qint64 id)> remove;
        std::function<QString(qint64 id, const QString& typed)> setQuantity;
    };

    // Reads the lines anew.
    virtual void refresh() = 0;
    // "删除(F3)": the current line after the question; false when nothing was deleted.
    bool btnDelClick();
    // "数量(F4)": the panel on the current line.
    void btnSlClick();
    // The panel's "确定"; false when the quantity is refused (told).
    bool confirmQuantity();
    virtual bool btnOkClick() = 0;
    // Whether the window may close now; what it does with its lines on the way.
    virtual bool closeAsked() = 0;

    // The current row, the first when none is, and its line's id (0 without lines).
    int currentRow() const;
    qint64 currentLineId() const;

    DataGrid* grid;
    QSqlQueryModel* lines;
    QFrame* RzPanel_Sl;
    QLabel* slGname;
    QLabel* slYssl;
    QLineEdit* slXsl;
    QPushButton* slOK;
    QPushButton* slExit;
    QPushButton* btnDel;
    QPushButton* btnSl;
    QPushButton* btnOk;
    QPushButton* btnExit;

protected:
    // Lays out the head over the grid and the buttons; F2 focuses `f2`, F6 `f6`.
    void layOut(QLayout* head, QLineEdit* f2, QLineEdit* f6, const Lines& lines);

private:
    Lines m_lines;

protected:

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
