/*
 * Decides whether typed text is an address or search words, and builds the search address for
 * words. IsAddress runs its tests in order: empty text, scheme or path, then blanks, then the
 * shape of the host. Resolve returns addresses exactly as typed and sends the rest through
 * SearchAddress.
 */
#include "browser/addressinput.h"

#include "browser/startpage.h"

#include <QRegularExpression>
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

bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    const QRegularExpressionMatch match = scheme.match(text);
    // "localhost:80" has no "//" and no known scheme, so it is not taken for a scheme here and
    // isHost later accepts it by its port.
    return match.hasMatch() && (match.capturedLength(2) > 0 || isKnownScheme(match.captured(1)));
}

bool isPath(const QString &text)
{
    return text.startsWith(u'/') || text.startsWith(QLatin1String("~/")) || text.startsWith(QLatin1String("./"))
        || text.startsWith(QLatin1String("../"));
}

// "host", "host:port", "[v6]:port" before the first "/", "?" or "#", without any user part.
bool isHost(const QString &text)
{
    // Without a delimiter indexOf gives -1, and left(-1) returns the whole text.
    QString host = text.left(text.indexOf(QRegularExpression(QStringLiteral("[/?#]"))));
    host = host.mid(host.lastIndexOf(u'@') + 1);
    if (host.startsWith(u'['))
        return host.contains(u']');
    static const QRegularExpression port(QStringLiteral(":[0-9]{1,5}$"));
    if (host.contains(port))
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype dot = host.indexOf(u'.');
    // Refuses a dot at the start or end and doubled dots: "example.com" passes, ".com", "etc." and
    // "a..b" do not.
    return dot > 0 && !host.endsWith(u'.') && !host.contains(QLatin1String(".."));
}

} // namespace

namespace AddressInput {

bool IsAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || hasScheme(trimmed) || isPath(trimmed))
        return true;
    for (const QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    return isHost(trimmed);
}

QString SearchAddress(const QString &searchTemplate, const QString &words)
{
    // Encoded before insertion, so that "a&b" goes in as "a%26b" and cannot split the query of the
    // search address.
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(words.trimmed()));
    QString address = searchTemplate;
    if (!address.contains(QLatin1String("%s")))
        return address + query;
    return address.replace(QLatin1String("%s"), query);
}

QString Resolve(const QString &text, const QString &searchTemplate)
{
    return IsAddress(text) ? text : SearchAddress(searchTemplate, text);
}

} // namespace AddressInput
