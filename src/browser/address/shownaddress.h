#pragma once
// The form in which the program shows a page's address to the user.

#include <QString>

class QUrl;

// The address as QUrl shows it, with two exceptions that keep it from lying about itself: the
// host is in Unicode only when it passes the look-alike check, else in punycode ("xn--..."),
// whatever its top-level domain; control and bidi formatting characters are percent-encoded,
// so that nothing in the address can reorder or hide the rest of it. The text reads back
// (QUrl, QUrl::fromUserInput) as the same address.
QString ShownAddress(const QUrl &url);
// The host alone in the same form (no brackets around an IPv6 address).
QString ShownHost(const QUrl &url);
