#include "browser/window/keycommands.h"

#include "app/pageshortcut.h"
#include "browser/window/virtualkeys.h"

namespace {

bool isMainDigit(int keyCode) { return keyCode >= kVk0 && keyCode <= kVk9; }
bool isKeypadDigit(int keyCode) { return keyCode >= kVkNumpad0 && keyCode <= kVkNumpad9; }

} // namespace

KeyCommand keyCommand(int keyCode, int shift)
{
    if (shift == kAlt) {
        switch (keyCode) {
        case kVkD: return KeyCommand::FocusAddress;
        case kVkHome: return KeyCommand::Home;
        case kVkRight: return KeyCommand::Forward;
        case kVkLeft: return KeyCommand::Back;
        default: return KeyCommand::None;
        }
    }
    if (shift == kCtrl) {
        switch (keyCode) {
        case kVkW: return KeyCommand::Close;
        case kVkR: return KeyCommand::Refresh;
        case kVkE: return KeyCommand::Search;
        case kVkB: return KeyCommand::CapturePage;
        case kVkF: return KeyCommand::Find;
        case kVkP: return KeyCommand::Print;
        case kVkL: return KeyCommand::FocusAddress;
        case kVkT: return KeyCommand::NewHomeWindow;
        case kVkU: return KeyCommand::PageSource;
        case kVkF5: return KeyCommand::ReloadBypassingCache;
        case kVkOemPlus: case kVkAdd: return KeyCommand::ZoomIn;
        case kVkOemMinus: case kVkSubtract: return KeyCommand::ZoomOut;
        default: break;
        }
    }
    // Where "+" needs Shift, Ctrl++ arrives with it.
    if (shift == (kCtrl | kShift) && keyCode == kVkOemPlus)
        return KeyCommand::ZoomIn;
    if (shift == 0) {
        switch (keyCode) {
        case kVkF5: return KeyCommand::Refresh;
        case kVkF12: return KeyCommand::DevTools;
        case kVkEscape: return KeyCommand::StopKey;
        default: break;
        }
    }
    if (keyCode == kVkF3 && (shift == 0 || shift == kShift))
        return shift == 0 ? KeyCommand::FindNext : KeyCommand::FindPrevious;
    if ((shift == kCtrl || shift == (kCtrl | kShift)) && (isMainDigit(keyCode) || isKeypadDigit(keyCode)))
        return KeyCommand::RegisteredPage;
    return KeyCommand::None;
}

// 0-9 with Ctrl, 10-19 with Ctrl+Shift; main keyboard and keypad alike.
qint16 registeredPageNumber(int keyCode, int shift)
{
    return ShortcutNumber(keyCode - (isMainDigit(keyCode) ? kVk0 : kVkNumpad0), shift != kCtrl);
}
