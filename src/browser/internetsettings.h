#pragma once
// Home page, search page and the start-up choice: per-user settings (group "InternetOptions").

#include <QString>

namespace InternetSettings {
QString DefaultHomePage();   // the built-in start page
QString DefaultSearchPage(); // a well-known search engine's start page
QString HomePage();
QString SearchPage();
void SetHomePage(const QString &address);
void SetSearchPage(const QString &address);
// 起動時に前回のウィンドウを開く; off unless the user turned it on.
bool RestoreWindows();
void SetRestoreWindows(bool restore);
// Clears the engine's cookies, cache and visited-link history.
void ClearBrowsingData();
}
