#pragma once
// Whether the title the engine reports for a page is only the page's address.

#include <QString>

class QUrl;

// A page without a title of its own gets its address, in a shortened display form, as title
// from the engine; the engine writes the host in Unicode or punycode, the rest decoded or not.
bool TitleIsAddress(const QString &title, const QUrl &url);
