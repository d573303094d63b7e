#pragma once

class KeyedDialog;
class QAbstractButton;

// The keys of a list window, those the document windows use: F2 查询, F8 增加, F9 修改, Del 删除
// (a text box keeps its own Del), Esc 退出. A null button leaves its key alone; each bound
// button shows its key in its caption.
struct ListKeys {
    QAbstractButton *search = nullptr, *add = nullptr, *modify = nullptr, *remove = nullptr, *exit = nullptr;
};
void bindListKeys(KeyedDialog& list, const ListKeys& keys);
