#pragma once
// The browser window's key table: which key press (virtual key code and shift state) is which
// command of the window.

#include <QtGlobal>

enum class KeyCommand {
    None, FocusAddress, Close, Refresh, Home, Search, Forward, Back, CapturePage, RegisteredPage,
    Find, FindNext, FindPrevious, ZoomIn, ZoomOut, Print,
    ReloadBypassingCache, StopKey, NewHomeWindow, DevTools, PageSource,
};

// The command of a key press, or None.
KeyCommand keyCommand(int keyCode, int shift);
// The registered page number (0 to 19) of a digit key with Ctrl or Ctrl + Shift.
qint16 registeredPageNumber(int keyCode, int shift);
