#pragma once
// The forms in which addresses and titles are stored in the settings file and compared.

#include <QString>

class QUrl;

// The address in ASCII: the host of a "scheme://" address in punycode, every other character
// outside ASCII as its percent-encoded UTF-8 bytes; ASCII stays exactly as it is. Every reader
// of the file's code page reads this form alike, and the engine opens it as the same page.
QString StoredAddress(const QString &address);
// A page's address in the same form, made from the address itself (host in punycode, the
// rest percent-encoded as UTF-8) rather than from the text it is shown as.
QString StoredAddress(const QUrl &url);
// The title with the best-fit forms of the characters that the code page holds only under
// another code point.
QString StoredTitle(const QString &title);
// Whether the title reaches the settings file with every character (after StoredTitle).
bool TitleFitsSettingsFile(const QString &title);
