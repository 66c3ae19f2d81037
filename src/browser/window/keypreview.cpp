#include "browser/window/keypreview.h"

#include "browser/window/frmbrowser.h"
#include "browser/window/virtualkeys.h"
#include "browser/webview.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Native scan codes of the digit keys, in PC set 1 numbering; X11 and Wayland report the
// same codes shifted by 8. They name the key whatever the layout and Shift make of it.
#ifdef Q_OS_WIN
constexpr int kScanCodeOffset = 0;
#else
constexpr int kScanCodeOffset = 8;
#endif
constexpr int kMainRowScanCodes[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};      // 0..9
constexpr int kKeypadScanCodes[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73}; // 0..9

int digitOfScanCode(const QKeyEvent &event, const int (&codes)[10])
{
    if (event.nativeScanCode() == 0)
        return -1;
    const int scan = static_cast<int>(event.nativeScanCode()) - kScanCodeOffset;
    for (int digit = 0; digit < 10; ++digit) {
        if (codes[digit] == scan)
            return digit;
    }
    return -1;
}

frmBrowser *browserOf(QObject *watched)
{
    // The web view delivers keys to a child widget of its own; the window is an ancestor.
    for (QWidget *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget()) {
        if (frmBrowser *browser = AsBrowser(w))
            return browser;
    }
    return nullptr;
}

// Browser window keys that the developer tools use for themselves: their search and file
// finder, their console, their own zoom. Alt+D would only move the focus into another window.
bool toolsKey(int keyCode, int shift)
{
    switch (shift) {
    case 0:
    case kShift:
        return keyCode == kVkEscape || keyCode == kVkF3;
    case kAlt:
        return keyCode == kVkD;
    case kCtrl:
        return keyCode == kVkF || keyCode == kVkP || keyCode == kVkL || keyCode == kVk0 || keyCode == kVkOemPlus
            || keyCode == kVkAdd || keyCode == kVkOemMinus || keyCode == kVkSubtract;
    case kCtrl | kShift:
        return keyCode == kVkOemPlus;
    default:
        return false;
    }
}

} // namespace

void KeyPreview::Install()
{
    static KeyPreview *preview = nullptr;
    if (preview)
        return;
    preview = new KeyPreview(qApp);
    qApp->installEventFilter(preview);
}

int KeyPreview::VirtualKeyCode(const QKeyEvent &event)
{
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? kVkNumpad0 : kVk0) + (key - Qt::Key_0);
    // With Shift held the key reports the shifted character ('!' for 1 on a US layout), and on
    // the keypad with Num Lock on the navigation key; the scan code still names the digit.
    const int mainDigit = digitOfScanCode(event, kMainRowScanCodes);
    if (mainDigit >= 0)
        return kVk0 + mainDigit;
    if (keypad && event.modifiers().testFlag(Qt::ShiftModifier)) {
        const int keypadDigit = digitOfScanCode(event, kKeypadScanCodes);
        if (keypadDigit >= 0)
            return kVkNumpad0 + keypadDigit;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    switch (key) {
    case Qt::Key_Home:
        return kVkHome;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Escape:
        return kVkEscape;
    case Qt::Key_F3:
        return kVkF3;
    case Qt::Key_F5:
        return kVkF5;
    case Qt::Key_F12:
        return kVkF12;
    case Qt::Key_Plus:
        return keypad ? kVkAdd : kVkOemPlus;
    case Qt::Key_Equal:
        return kVkOemPlus;
    case Qt::Key_Minus:
        return keypad ? kVkSubtract : kVkOemMinus;
    default:
        return 0;
    }
}

int KeyPreview::ShiftState(const QKeyEvent &event)
{
    // The keypad flag tells where a key is, not a state the user holds.
    const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    int shift = 0;
    if (held & Qt::ShiftModifier)
        shift |= kShift;
    if (held & Qt::ControlModifier)
        shift |= kCtrl;
    if (held & Qt::AltModifier)
        shift |= kAlt;
    if (held & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        shift |= kOtherModifier;
    return shift;
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride)
        return false;
    frmBrowser *browser = browserOf(watched);
    if (!browser)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const int keyCode = VirtualKeyCode(*key);
    const int shift = ShiftState(*key);
    // The developer tools window of the browser window: the window's other keys reach it, and
    // Ctrl+W closes the tools, not the browser window.
    QWidget *tools = browser->brwWebBrowser->DevToolsWindow();
    if (tools && tools->isAncestorOf(static_cast<QWidget *>(watched))) {
        if (toolsKey(keyCode, shift))
            return false;
        if (keyCode == kVkW && shift == kCtrl) {
            if (press)
                tools->close();
            event->accept();
            return true;
        }
    }
    // A window command wins over the frame's menu shortcuts: accepting the override makes
    // the key arrive as a key press, which the window then consumes.
    const bool consumed = press ? browser->Form_KeyDown(keyCode, shift) : browser->IsKeyCommand(keyCode, shift);
    if (consumed)
        event->accept();
    return consumed;
}
