/*
 * Translates Qt keys into the virtual-key numbers kept in jxc_gnb, names them, and reads and
 * stores which function has which key. assignFunctionKey turns away a number that is taken and
 * ignores one that getKeyName cannot name, so that table decides what can be assigned.
 * TillKeys::load copies the stored numbers, so a changed key reaches a TillKeys object at its next
 * load.
 */
#include "till/poskey.h"

#include "core/db/dcomm.h"

int vkFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Tested first because Qt reports the same key for both blocks and only the modifier differs:
    // Key_Plus is 107 from the keypad but 187 from the main block further down.
    if (keypad) {
        switch (key) {
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Asterisk: return 106;
        default: break;
        }
    }
    // Both ranges run without gaps, so the distance from F1 carries over: F5 is 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;  // same numbers as the virtual keys
    switch (key) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Qt reports the character typed, while a virtual key stands for the physical key, so the
    // plain and the shifted character of a key share one number from here on.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

// Letters, digits, Esc, Enter, the up and down arrows and the full stop are left out on purpose of
// assignment: an empty name makes assignFunctionKey ignore them. Names are not unique, as 109 and
// 189 both give "-", so compare numbers and not names.
QString getKeyName(int vk)
{
    // F1 is 112, so subtracting 111 gives the key's own number: 118 becomes F7.
    if (vk >= 112 && vk <= 123)
        return QStringLiteral("F%1").arg(vk - 111);
    switch (vk) {
    case 32: return QStringLiteral("Space");
    case 33: return QStringLiteral("Page Up");
    case 34: return QStringLiteral("Page Down");
    case 35: return QStringLiteral("End");
    case 36: return QStringLiteral("Home");
    case 37: return QStringLiteral("←");
    case 39: return QStringLiteral("→");
    case 45: return QStringLiteral("Insert");
    case 46: return QStringLiteral("Delete");
    case 107: return QStringLiteral("+");
    case 109: return QStringLiteral("-");
    case 111: return QStringLiteral("/");
    case 186: return QStringLiteral(";");
    case 187: return QStringLiteral("=");
    case 188: return QStringLiteral(",");
    case 189: return QStringLiteral("-");
    case 191: return QStringLiteral("/");
    case 192: return QStringLiteral("`");
    case 219: return QStringLiteral("[");
    case 220: return QStringLiteral("\\");
    case 221: return QStringLiteral("]");
    case 222: return QStringLiteral("'");
    default: return {};
    }
}

// A missing row ends up as 0. vkFromQtKey also returns 0 for a key it does not know, so code
// comparing the two must leave 0 out.
int getKeyValue(const QString& function)
{
    return getSqlValue(QStringLiteral("select gn_jz from jxc_gnb where gn_name=? order by id"), {function}).toInt();
}

QString getGnKeyName(const QString& function)
{
    const QString code = getSqlValue(QStringLiteral("select gn_jz from jxc_gnb where gn_name=? order by id"), {function});
    return code.isEmpty() ? QString() : getKeyName(code.toInt());
}

void TillKeys::load()
{
    // Set here and not read from the table, so F5 stays a pay key next to whatever fk holds.
    fk1 = kVkF5;
    // The texts are the gn_name values under which the key settings dialog stores its keys; a text
    // changed in one place only would read as 0 here.
    xzhy = getKeyValue(QStringLiteral("选择会员"));
    xgzk = getKeyValue(QStringLiteral("修改折扣"));
    fk = getKeyValue(QStringLiteral("付款结账"));
    xgsl = getKeyValue(QStringLiteral("修改数量"));
    qx = getKeyValue(QStringLiteral("打开钱箱"));
    gd = getKeyValue(QStringLiteral("挂单"));
    jg = getKeyValue(QStringLiteral("解挂"));
    sc = getKeyValue(QStringLiteral("删除当前"));
    qq = getKeyValue(QStringLiteral("删除全部"));
    lltp = getKeyValue(QStringLiteral("浏览图片"));
    lockit = getKeyValue(QStringLiteral("锁定屏幕"));
    zszp = getKeyValue(QStringLiteral("赠送赠品"));
    hb = getKeyValue(QStringLiteral("交班小票"));
}

KeyAssignment assignFunctionKey(const QString& function, int vk)
{
    QString owner = getSqlValue(QStringLiteral("select gn_name from jxc_gnb where gn_jz=? order by id"), {vk});
    // The two reserved keys override whatever the table says, so they are refused even without a
    // row of their own.
    if (vk == kVkF5)
        owner = QStringLiteral("付款结账");
    else if (vk == kVkF1)
        owner = QStringLiteral("帮助");
    // The function's own present key is refused too, since the lookup does not leave out its row.
    if (!owner.isEmpty())
        return {QStringLiteral("该键已设置为 “") + owner + QStringLiteral("” 的快捷键，\n\n请选择其它键！"), {}};
    const QString name = getKeyName(vk);
    if (name.isEmpty())
        return {};
    // Update first, insert only when no row was changed. Both run in one transaction, so the
    // function does not end up half saved.
    runInTransaction([&] {
        if (execSql(QStringLiteral("update jxc_gnb set gn_jz=? where gn_name=?"), {vk, function}) == 0)
            execSql(QStringLiteral("insert into jxc_gnb (gn_name,gn_jz) values (?,?)"), {function, vk});
    });
    return {{}, name};
}
