#include "browser/address/shownaddress.h"

#include "platform/lookalikehost.h"

#include <QUrl>

namespace {

bool isHiddenControl(char16_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString encodeHiddenControls(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!isHiddenControl(c.unicode())) {
            result += c;
            continue;
        }
        for (char byte : QString(c).toUtf8())
            result += u'%' + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    }
    return result;
}

bool hasPunycodeLabel(const QString &aceHost)
{
    return aceHost.startsWith(QLatin1String("xn--")) || aceHost.contains(QLatin1String(".xn--"));
}

} // namespace

// Unicode when it passes the check, punycode otherwise. Hosts without an encoded label (ASCII
// names, IP addresses) stay as they are.
QString ShownHost(const QUrl &url)
{
    const QString ace = url.host(QUrl::EncodeUnicode);
    if (!hasPunycodeLabel(ace))
        return url.host();
    // Qt's own list of top-level domains whose hosts it decodes has no say here.
    const QString unicode = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
    // A label that decodes to a name encoding back to another one would name another host.
    const bool decodesExactly = !unicode.isEmpty() && QUrl::toAce(unicode, QUrl::IgnoreIDNWhitelist) == ace.toLatin1();
    return decodesExactly && !IsLookAlikeHost(unicode) ? unicode : ace;
}

QString ShownAddress(const QUrl &url)
{
    QString text = url.toString();
    const QString host = url.host();
    const QString wanted = ShownHost(url);
    if (!host.isEmpty() && wanted != host) {
        // The part before the path ends with the host (and the port): user info comes first.
        const QString head = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        const qsizetype at = head.lastIndexOf(host);
        if (text.startsWith(head) && at >= 0)
            text = head.left(at) + wanted + text.mid(at + host.size());
    }
    return encodeHiddenControls(text);
}
