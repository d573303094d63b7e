#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, calendar, edit menus, message-box buttons) and the locale in
// Chinese (China), whatever the machine's language. Numbers keep no group separator, as the
// grids and exports have always shown them. True when Qt's translations were found.
bool useChinese(QCoreApplication& app);
