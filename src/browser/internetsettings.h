#pragma once
// Home page and search page: per-user settings (group "InternetOptions").

#include <QString>

namespace InternetSettings {
QString DefaultHomePage();   // the built-in start page
QString DefaultSearchPage(); // a well-known search engine's start page
QString HomePage();
QString SearchPage();
void SetHomePage(const QString &address);
void SetSearchPage(const QString &address);
// Clears the engine's cookies, cache and visited-link history.
void ClearBrowsingData();
}
