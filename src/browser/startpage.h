#pragma once
// The built-in start page: the default home page, generated from the registered pages and
// served by the program itself, so it works without a network.

#include <QByteArray>
#include <QString>

// The URL scheme that carries the program's own pages.
QByteArray StartPageScheme();
// The start page's address, as the web view reports it.
QString StartPageAddress();
// The page's HTML for the registered pages as they stand now; every text is escaped.
QString StartPageHtml();
// Every web view showing the start page loads it again, after the registered pages changed.
void ReloadStartPages();
