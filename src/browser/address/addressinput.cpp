#include "browser/address/addressinput.h"

#include "platform/engineinit.h"

#include <QUrl>

namespace {

// Schemes that take no "//": a "word:" before anything else would otherwise be read as one.
bool isKnownScheme(const QString &scheme)
{
    static const QStringList schemes = {
        QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("file"), QStringLiteral("mailto"),
        QStringLiteral("javascript"), QStringLiteral("view-source"), QStringLiteral("blob"), QStringLiteral("chrome"),
        QStringLiteral("qrc"), QString::fromLatin1(StartPageScheme())};
    return schemes.contains(scheme, Qt::CaseInsensitive);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Where the ":" after a scheme-shaped start is (a letter, then letters, digits, "+", "." or
// "-"), or -1.
qsizetype schemeColon(const QString &text)
{
    if (text.isEmpty() || !isAsciiLetter(text.front()))
        return -1;
    qsizetype colon = 1;
    while (colon < text.size()) {
        const QChar c = text.at(colon);
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'.' && c != u'-')
            break;
        ++colon;
    }
    return colon < text.size() && text.at(colon) == u':' ? colon : -1;
}

// A scheme counts when "//" follows or it is one of the known schemes.
bool hasScheme(const QString &text)
{
    const qsizetype colon = schemeColon(text);
    return colon > 0
        && (QStringView(text).mid(colon + 1).startsWith(QLatin1String("//")) || isKnownScheme(text.left(colon)));
}

// "host", "host:port", "[v6]:port" before the first "/", "?" or "#".
QString authority(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'/' && text.at(end) != u'?' && text.at(end) != u'#')
        ++end;
    return text.left(end);
}

// "site:example.com": a word and a colon before anything but a port or a user's password
// ("me:secret@host") is no scheme the view knows.
bool hasUnknownScheme(const QString &text)
{
    const qsizetype colon = schemeColon(text);
    if (colon < 0 || hasScheme(text) || authority(text).contains(u'@'))
        return false;
    qsizetype digits = colon + 1;
    while (digits < text.size() && isAsciiDigit(text.at(digits)))
        ++digits;
    const bool port = digits > colon + 1 && digits - colon - 1 <= 5
        && (digits == text.size() || text.at(digits) == u'/' || text.at(digits) == u'?' || text.at(digits) == u'#');
    return !port;
}

// "3.14", "1.2.3": digits and dots with fewer than four numbers, read as an address, would
// connect to an IPv4 address that nobody typed.
bool isShortNumber(const QString &text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && c != u'.')
            return false;
    }
    return text.count(u'.') < 3;
}

// Ends in ":" and one to five digits.
bool endsWithPort(const QString &host)
{
    qsizetype digits = 0;
    while (digits < host.size() && isAsciiDigit(host.at(host.size() - 1 - digits)))
        ++digits;
    return digits >= 1 && digits <= 5 && digits < host.size() && host.at(host.size() - 1 - digits) == u':';
}

bool isPath(const QString &text)
{
    return text.startsWith(u'/') || text.startsWith(QLatin1String("~/")) || text.startsWith(QLatin1String("./"))
        || text.startsWith(QLatin1String("../"));
}

// "host", "host:port", "[v6]:port" before the first "/", "?" or "#", without any user part.
bool isHost(const QString &text)
{
    if (isShortNumber(text))
        return false;
    QString host = authority(text);
    host = host.mid(host.lastIndexOf(u'@') + 1);
    if (host.startsWith(u'['))
        return host.contains(u']');
    if (endsWithPort(host))
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = host.indexOf(u'.');
    return dot > 0 && !host.endsWith(u'.') && !host.contains(QLatin1String(".."));
}

} // namespace

namespace AddressInput {

bool IsAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || hasScheme(trimmed) || isPath(trimmed))
        return true;
    if (hasUnknownScheme(trimmed))
        return false;
    for (const QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    return isHost(trimmed);
}

QString SearchAddress(const QString &searchTemplate, const QString &words)
{
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(words.trimmed()));
    QString address = searchTemplate;
    if (!address.contains(QLatin1String("%s")))
        return address + query;
    return address.replace(QLatin1String("%s"), query);
}

QString Resolve(const QString &text, const std::function<QString()> &searchTemplate)
{
    return IsAddress(text) ? text : SearchAddress(searchTemplate(), text);
}

} // namespace AddressInput
