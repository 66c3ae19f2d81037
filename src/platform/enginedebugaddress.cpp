#include "platform/enginedebugaddress.h"

#include <QSet>
#include <QUrl>

namespace {

// Chromium's debug hosts, those of every platform and build: a list of one build may miss
// some that another engine build handles.
const QSet<QString> &debugHosts()
{
    static const QSet<QString> hosts{
        QStringLiteral("badcastcrash"), QStringLiteral("checkcrash"), QStringLiteral("crash"),
        QStringLiteral("crashdump"), QStringLiteral("delayeduithreadhang"), QStringLiteral("gpuclean"),
        QStringLiteral("gpucrash"), QStringLiteral("gpuhang"), QStringLiteral("gpu-java-crash"),
        QStringLiteral("hang"), QStringLiteral("heapcorruptioncrash"), QStringLiteral("inducebrowsercrashforrealz"),
        QStringLiteral("inducebrowserdcheckforrealz"), QStringLiteral("inducebrowserheapcorruption"),
        QStringLiteral("java-crash"), QStringLiteral("kill"), QStringLiteral("memory-exhaust"),
        QStringLiteral("memory-pressure-critical"), QStringLiteral("memory-pressure-moderate"),
        QStringLiteral("ppapiflashcrash"), QStringLiteral("ppapiflashhang"), QStringLiteral("quit"),
        QStringLiteral("restart"), QStringLiteral("shorthang"), QStringLiteral("uithreadhang"),
        QStringLiteral("v8-oom"), QStringLiteral("webuijserror"),
    };
    return hosts;
}

bool isSlash(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The host as the engine's URL parser finds it after "chrome:" (or "about:", which the engine
// reads as chrome:): past any slashes, without user and port, mapped as host names are.
QString hostAfterScheme(const QString &rest)
{
    qsizetype start = 0;
    while (start < rest.size() && isSlash(rest.at(start)))
        ++start;
    qsizetype end = start;
    while (end < rest.size() && !isSlash(rest.at(end)) && rest.at(end) != u'?' && rest.at(end) != u'#')
        ++end;
    QString host = rest.mid(start, end - start);
    host = host.mid(host.lastIndexOf(u'@') + 1);
    host = host.left(host.indexOf(u':'));
    const QString mapped = QString::fromLatin1(QUrl::toAce(host));
    host = (mapped.isEmpty() ? host : mapped).toLower();
    while (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

} // namespace

bool IsEngineDebugAddress(const QString &address)
{
    // Decoded once and without any control character or blank: the parser drops tabs and line
    // breaks anywhere, and refusing a little more than it reads costs nothing.
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(address.toUtf8()));
    QString text;
    text.reserve(decoded.size());
    for (const QChar c : decoded) {
        if (c.unicode() > 0x20 && c.unicode() != 0x7f)
            text.append(c);
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return false;
    const QString scheme = text.left(colon).toLower();
    const QString rest = text.mid(colon + 1);
    if (scheme == QLatin1String("view-source"))
        return IsEngineDebugAddress(rest);
    if (scheme != QLatin1String("chrome") && scheme != QLatin1String("about"))
        return false;
    return debugHosts().contains(hostAfterScheme(rest));
}

bool IsEngineDebugAddress(const QUrl &url)
{
    return IsEngineDebugAddress(QString::fromLatin1(url.toEncoded()));
}
