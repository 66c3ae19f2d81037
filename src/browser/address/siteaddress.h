#pragma once
// The part of a page's address that names its site, for prompts that say who is asking.

#include <QString>

class QUrl;

// Scheme, host and port ("https://example.jp:8443"); the scheme alone for pages without a host.
QString SiteOf(const QUrl &page);
