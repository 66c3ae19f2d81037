#pragma once
// Home page, search page, the start-up choice and how new windows open: per-user settings (group "InternetOptions").

#include <QString>

namespace InternetSettings {
QString DefaultHomePage();   // the built-in start page
QString DefaultSearchPage(); // a well-known search engine's start page
// The same engine's results for "%s", the words typed into the address box.
QString DefaultSearchAddress();
QString HomePage();
QString SearchPage();
QString SearchAddress();
void SetHomePage(const QString &address);
void SetSearchPage(const QString &address);
// 起動時に前回のウィンドウを開く; off unless the user turned it on.
bool RestoreWindows();
void SetRestoreWindows(bool restore);
// 新しいウィンドウを最大化して開く; off unless the user turned it on.
bool MaximizeNewWindows();
void SetMaximizeNewWindows(bool maximize);
void SetSearchAddress(const QString &address);
// スペルチェックを行う; on unless the user turned it off.
bool SpellCheck();
void SetSpellCheck(bool check);
// How long a page stays hidden before it is frozen (5 minutes unless set otherwise).
int FreezeHiddenAfterMs();
// 使っていないウィンドウのメモリを解放する: seconds a frozen page stays hidden before it is
// discarded (1, 4 or 12 hours in the dialog); 0, the default, leaves pages alone.
int DiscardHiddenAfter();
void SetDiscardHiddenAfter(int seconds);
}
