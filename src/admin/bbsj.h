#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;

// "报表设计" (bbsj): one button per printed document or list, each opening its template of report/
// in the designer. Every click reads the file again, so a second click shows what was saved.
class TF_Bbsj : public QDialog {
    Q_OBJECT
public:
    struct TemplateButton {
        const char* objectName;
        QString caption;
        QString baseName;
        bool hidden;
    };
    static const QList<TemplateButton>& templateButtons();

    explicit TF_Bbsj(QWidget* parent = nullptr);
    QPushButton* button(const QString& caption) const;
    // Opens the designer on the button's template.
    void openTemplate(const QString& baseName);
};
