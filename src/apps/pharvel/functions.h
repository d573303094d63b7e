#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "core/ui/windowregistry.h"

// One function of the main window: a button on a menu panel (or the top bar) that opens a
// window after a rights check.
struct MenuFunction {
    int panel;              // 1..8, the panel variable; 0 for the top bar
    QString button;         // object name of the button
    QString name;           // function name, used in the refusal message and as the button text
    QString group;          // rights group, empty when no right is tested
    int position;           // 1-based position in the group's rights text
    QString windowClass;    // the window it opens
    QString caption;        // caption the main window sets before each showing (empty: none)
    bool rightStrip;        // in the panel's right strip of shortcuts
    int row, col;           // place in the panel's flow picture
};

// Every function button of the eight panels, in panel order.
const QList<MenuFunction>& menuFunctions();
const MenuFunction* findFunction(const QString& button);

// Arrows of a panel's flow picture, as pairs of button names.
QList<QPair<QString, QString>> panelFlows(int panel);
// Panel titles, indexed by panel variable 1..8.
QString panelTitle(int panel);

// Registers every window built so far; called once before the main window is made.
void registerAllWindows();
