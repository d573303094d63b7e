#pragma once
#include <QString>
#include <functional>

#include "platform/dialogkit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A dialog of the kit that asks for one value: its caption, the field's label, "确定(F5)" and
// "退出(Esc)". Confirming runs `confirm`, which answers with a refusal or nothing; a refusal is
// shown and the dialog stays open with what was typed, else it closes accepted.
class FieldDialog : public KeyedDialog {
    Q_OBJECT
public:
    FieldDialog(QWidget* parent, const char* objectName, const QString& title, const QString& label, int maxLength,
                const KeyFilter::Predicate& swallow = {});

    // Empties the field for the next value.
    void startOn(const QString& text = {});
    bool btnOkClick();
    QString text() const;

    std::function<QString(const QString& text)> confirm;

    QLabel* lLabel = nullptr;
    QLineEdit* tText = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
