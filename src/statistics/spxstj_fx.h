#pragma once
#include <QDate>
#include <QDialog>
#include <QSqlQueryModel>
#include <QString>
#include <functional>

class DataGrid;
class QChartView;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// "单品分析": the table of one goods and its sold quantity by day or month as a line chart.
class TF_Spxstj_Fx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Fx(QWidget* parent = nullptr);

    // The goods the next opening analyses, and the name its label shows.
    void setGoods(const QString& gSn, const QString& gName);
    QString goodsSn() const { return m_gSn; }

    void FormActivate();
    void FormClose();
    // "按日分析" (also on every change of tab) and "按月分析".
    void rRfxClick();
    void rYfxClick();
    void btnSearch1Click();
    void btnSearch2Click();

    QLabel* spmc;
    QPushButton *btnExit, *btnSearch1, *btnSearch2;
    QTabWidget* cxPage;
    DataGrid* grid;
    QRadioButton *rRfx, *rYfx;
    QWidget *panelDay, *panelMonth;
    QDateEdit *tdate11, *tdate12;
    QSpinBox *nian1, *yue1, *nian2, *yue2;
    QChartView* DBChart_Tjh;
    QSqlQueryModel Q_Tjfx, Q_ChartDpfx1, Q_ChartDpfx2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void guard(const std::function<void()>& work);
    QString m_gSn;
};
