#pragma once
// Opens browser windows (at an address, at a registered page by its shortcut number, the
// frame's first one) and the dialogs that ask for them, and connects their requests.

#include <QString>

class QWidget;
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
// The frame's first browser window: created directly, shown, sent to the home page; with a
// starting address (from the command line) it opens that address instead.
void OpenFirstBrowserWindow(const QString &startingAddress = QString());
// The page list editor: loaded when not loaded, shown again when hidden, activated when shown.
// Both the browser window's Ctrl+B (after its capture) and the frame's menu item use it.
void ShowFormIni();
// Shows the about dialog modal, owned by the frame; returns when it has closed.
void ShowAppInfo(QWidget *owner);
