#pragma once
// Opens browser windows: at an address, or at a registered page by its shortcut number.

#include <QString>

class frmBrowser;

// Opens one new browser window at the address, unchanged (the empty text gives a blank window).
// Returns the new window (callers in the program ignore it; tests use it).
frmBrowser *OpenBrowserWindow(const QString &address);
// The same, as a private window when privateWindow is true.
frmBrowser *OpenBrowserWindow(const QString &address, bool privateWindow);
// 0 gives page 10, 10 gives page 20, 1..9 and 11..19 the same page; others do nothing.
void OpenRegisteredPage(qint16 number);
// The same, in a private window when privateWindow is true.
void OpenRegisteredPage(qint16 number, bool privateWindow);
