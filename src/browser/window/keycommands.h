#pragma once
// The browser window's key table: each command of the window with the keys that run it
// (virtual key codes and shift states) and what it does. The table drives the window's key
// dispatch and gives the frame's menu entries for the same commands their shortcuts, so that
// a key is stated once.

#include <QKeySequence>
#include <vector>

class frmBrowser;

enum class KeyCommand {
    FocusAddress, Close, Refresh, Home, Search, Forward, Back, CapturePage, RegisteredPage,
    Find, FindNext, FindPrevious, ZoomIn, ZoomOut, Print, ReloadBypassingCache, Stop, NewHomeWindow,
    DevTools, PageSource, SavePage,
};

// Key codes first to last, each with exactly this shift state (1 Shift, 2 Ctrl, 4 Alt).
struct CommandKeys {
    constexpr CommandKeys(int shift, int key) : shift(shift), first(key), last(key) {}
    constexpr CommandKeys(int shift, int first, int last) : shift(shift), first(first), last(last) {}
    int shift;
    int first;
    int last;
};

struct KeyCommandRow {
    KeyCommand command;
    std::vector<CommandKeys> keys; // the first is the one a menu entry shows
    void (*run)(frmBrowser &window, int keyCode, int shift);
    // Whether the keys are the command in the window's present state; null for always.
    bool (*now)(const frmBrowser &window) = nullptr;
};

// The table, one row per command.
const std::vector<KeyCommandRow> &KeyCommands();
// The row of a key press, or nullptr when the key is no command.
const KeyCommandRow *keyCommand(int keyCode, int shift);
// The registered page number (0 to 19) of a digit key with Ctrl or Ctrl + Shift.
qint16 registeredPageNumber(int keyCode, int shift);
// The first key of a command, as the shortcut of a menu entry.
QKeySequence MenuShortcut(KeyCommand command);
// Runs a command on a window as its first key does (a menu entry's way to it).
void RunKeyCommand(frmBrowser &window, KeyCommand command);
