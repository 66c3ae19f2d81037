/*
 * Holds the browser window's commands as one table of keys and actions, and answers three needs
 * from it: matching a key press to a row, giving a menu entry its shortcut, and running a command
 * without a key press. Key presses go in as virtual key codes and a shift state and come out as a
 * row, whose function the caller then runs. Menu entries go the other way, from a command to its
 * row, and use the first key listed there. The table is constant and holds no window; the window
 * is passed in with each run.
 */
#include "browser/window/keycommands.h"

#include "app/pageshortcut.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "browser/window/frmbrowser.h"
#include "browser/window/pageprinter.h"
#include "browser/window/pagesaver.h"
#include "browser/window/virtualkeys.h"
#include "browser/window/zoomsteps.h"

#include <algorithm>

namespace {

bool isMainDigit(int keyCode) { return keyCode >= kVk0 && keyCode <= kVk9; }

// The search result is dereferenced without a test for the end, so each KeyCommand value needs a
// row in the table. A value added to the enum alone would read past the last row here.
const KeyCommandRow &rowOf(KeyCommand command)
{
    const std::vector<KeyCommandRow> &table = KeyCommands();
    return *std::find_if(table.cbegin(), table.cend(),
                         [command](const KeyCommandRow &row) { return row.command == command; });
}

// The key a virtual key code stands for, with the keypad flag where it is a keypad key.
QKeyCombination qtKey(int keyCode)
{
    // Keypad 3 is code 99: 99 - 96 gives Qt's 3 key, and the flag keeps it apart from the 3 of the
    // main keyboard.
    if (keyCode >= kVkNumpad0 && keyCode <= kVkNumpad9)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + keyCode - kVkNumpad0));
    // Letters and main-keyboard digits share their codes with Qt's keys.
    if ((keyCode >= kVk0 && keyCode <= kVk9) || (keyCode >= Qt::Key_A && keyCode <= Qt::Key_Z))
        return Qt::Key(keyCode);
    switch (keyCode) {
    case kVkEscape: return Qt::Key_Escape;
    case kVkHome: return Qt::Key_Home;
    case kVkLeft: return Qt::Key_Left;
    case kVkRight: return Qt::Key_Right;
    case kVkF3: return Qt::Key_F3;
    case kVkF5: return Qt::Key_F5;
    case kVkF12: return Qt::Key_F12;
    case kVkOemPlus: return Qt::Key_Plus;
    case kVkOemMinus: return Qt::Key_Minus;
    case kVkAdd: return QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus);
    case kVkSubtract: return QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus);
    // A key that becomes the first of a row needs a case above, or its menu entry gets no usable
    // shortcut.
    default: return Qt::Key_unknown;
    }
}

Qt::KeyboardModifiers modifiersOf(int shift)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, shift & kShift);
    modifiers.setFlag(Qt::ControlModifier, shift & kCtrl);
    modifiers.setFlag(Qt::AltModifier, shift & kAlt);
    return modifiers;
}

} // namespace

// The table is built on the first call and lasts until the program ends, so references and row
// pointers taken from it stay valid. The functions in it capture nothing, since a row stores plain
// function pointers; what a command needs must come from its arguments.
const std::vector<KeyCommandRow> &KeyCommands()
{
    // A new command is one row (and its name in KeyCommand), on keys no other row takes.
    static const std::vector<KeyCommandRow> table = {
        {KeyCommand::FocusAddress, {{kAlt, kVkD}, {kCtrl, kVkL}}, [](frmBrowser &w, int, int) { w.FocusAddress(); }},
        {KeyCommand::Close, {{kCtrl, kVkW}}, [](frmBrowser &w, int, int) { w.CloseWindow(); }},
        {KeyCommand::Refresh, {{kCtrl, kVkR}, {0, kVkF5}},
         [](frmBrowser &w, int, int) { w.brwWebBrowser->Refresh2(); }},
        {KeyCommand::Home, {{kAlt, kVkHome}}, [](frmBrowser &w, int, int) { w.brwWebBrowser->GoHome(); }},
        {KeyCommand::Search, {{kCtrl, kVkE}}, [](frmBrowser &w, int, int) { w.brwWebBrowser->GoSearch(); }},
        {KeyCommand::Forward, {{kAlt, kVkRight}}, [](frmBrowser &w, int, int) { w.brwWebBrowser->GoForward(); }},
        {KeyCommand::Back, {{kAlt, kVkLeft}}, [](frmBrowser &w, int, int) { w.brwWebBrowser->GoBack(); }},
        {KeyCommand::CapturePage, {{kCtrl, kVkB}}, [](frmBrowser &w, int, int) { w.CaptureAndShowPageList(); }},
        {KeyCommand::RegisteredPage,
         {{kCtrl, kVk0, kVk9}, {kCtrl | kShift, kVk0, kVk9}, {kCtrl, kVkNumpad0, kVkNumpad9},
          {kCtrl | kShift, kVkNumpad0, kVkNumpad9}},
         [](frmBrowser &w, int keyCode, int shift) {
             // One row covers forty key combinations, so the key actually pressed decides the page
             // number.
             emit w.RegisteredPageRequested(registeredPageNumber(keyCode, shift));
         }},
        // Keys every browser has; none of them takes a key of the rows above.
        {KeyCommand::Find, {{kCtrl, kVkF}}, [](frmBrowser &w, int, int) { w.OpenFindBar(); }},
        {KeyCommand::FindNext, {{0, kVkF3}}, [](frmBrowser &w, int, int) { w.FindInPage(false); }},
        {KeyCommand::FindPrevious, {{kShift, kVkF3}}, [](frmBrowser &w, int, int) { w.FindInPage(true); }},
        // Where "+" needs Shift, Ctrl++ arrives with it.
        {KeyCommand::ZoomIn, {{kCtrl, kVkOemPlus}, {kCtrl, kVkAdd}, {kCtrl | kShift, kVkOemPlus}},
         [](frmBrowser &w, int, int) { w.Zoom(ZoomSteps::Larger); }},
        {KeyCommand::ZoomOut, {{kCtrl, kVkOemMinus}, {kCtrl, kVkSubtract}},
         [](frmBrowser &w, int, int) { w.Zoom(ZoomSteps::Smaller); }},
        {KeyCommand::Print, {{kCtrl, kVkP}}, [](frmBrowser &w, int, int) { PagePrinter::Print(&w); }},
        {KeyCommand::ReloadBypassingCache, {{kCtrl, kVkF5}},
         [](frmBrowser &w, int, int) { w.brwWebBrowser->RefreshBypassingCache(); }},
        {KeyCommand::Stop, {{0, kVkEscape}}, [](frmBrowser &w, int, int) { w.brwWebBrowser->Stop(); },
         [](const frmBrowser &w) { return w.EscStopsPage(); }},
        {KeyCommand::NewHomeWindow, {{kCtrl, kVkT}},
         [](frmBrowser &w, int, int) { emit w.NewWindowRequested(InternetSettings::HomePage()); }},
        {KeyCommand::DevTools, {{0, kVkF12}}, [](frmBrowser &w, int, int) { w.brwWebBrowser->ShowDevTools(); }},
        {KeyCommand::PageSource, {{kCtrl, kVkU}}, [](frmBrowser &w, int, int) { w.ShowPageSource(); }},
        {KeyCommand::SavePage, {{kCtrl, kVkS}}, [](frmBrowser &w, int, int) { PageSaver::SaveAs(&w); }},
    };
    return table;
}

const KeyCommandRow *keyCommand(int keyCode, int shift)
{
    for (const KeyCommandRow &row : KeyCommands()) {
        for (const CommandKeys &keys : row.keys) {
            // The shift state must be equal, not just contained: Ctrl+F5 passes over the plain F5
            // of Refresh and reaches ReloadBypassingCache. The first match wins, so a key repeated
            // in a later row would never run there. The row's own condition, as Stop has, is not
            // tested here and is left to the caller.
            if (keys.shift == shift && keyCode >= keys.first && keyCode <= keys.last)
                return &row;
        }
    }
    return nullptr;
}

// 0-9 with Ctrl, 10-19 with Ctrl+Shift; main keyboard and keypad alike.
qint16 registeredPageNumber(int keyCode, int shift)
{
    // Ctrl+Shift with keypad 3 is code 99, no main digit, so 99 - 96 = 3 goes on as shifted and
    // gives page 13. A code that is no digit must not come here, as it would be counted from the
    // keypad's 0.
    return ShortcutNumber(keyCode - (isMainDigit(keyCode) ? kVk0 : kVkNumpad0), shift != kCtrl);
}

QKeySequence MenuShortcut(KeyCommand command)
{
    const CommandKeys &keys = rowOf(command).keys.front();
    const QKeyCombination key = qtKey(keys.first);
    // Modifiers are joined from both sides, because the keypad flag comes with the key and Shift,
    // Ctrl and Alt come from the row.
    return QKeySequence(QKeyCombination(key.keyboardModifiers() | modifiersOf(keys.shift), key.key()));
}

// The row's condition is not asked, so Stop runs from here even while Esc would not stop the page.
// RegisteredPage run this way opens page 0, its first key being Ctrl+0.
void RunKeyCommand(frmBrowser &window, KeyCommand command)
{
    const CommandKeys &keys = rowOf(command).keys.front();
    rowOf(command).run(window, keys.first, keys.shift);
}
