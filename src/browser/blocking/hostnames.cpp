#include "browser/blocking/hostnames.h"

#include <QHash>
#include <QUrl>

#include <libpsl.h>

namespace Hostnames {

namespace {

bool IsIPv4(const QByteArray &host)
{
    if (host.isEmpty())
        return false;
    for (char c : host) {
        if ((c < '0' || c > '9') && c != '.')
            return false;
    }
    return true;
}

} // namespace

QByteArray ToAce(const QString &host)
{
    bool ascii = true;
    for (QChar c : host)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return host.toLatin1().toLower();
    return QUrl::toAce(host).toLower();
}

quint32 Hash(const char *data, int size)
{
    quint32 h = 2166136261u;
    for (int i = 0; i < size; ++i)
        h = (h ^ quint8(data[i])) * 16777619u;
    return h ? h : 1; // 0 stands for "no token"
}

QByteArray SiteOf(const QByteArray &host)
{
    // An address literal is a site of its own; the suffix list would cut "127.0.0.1" to "0.1".
    if (host.startsWith('[') || IsIPv4(host))
        return host;
    // A page asks for many requests to the same few hosts: each host's site is looked up once
    // (the list lookup costs more than the rest of a decision), in a cache of bounded size.
    thread_local QHash<QByteArray, QByteArray> known;
    const auto found = known.constFind(host);
    if (found != known.constEnd())
        return *found;
    if (known.size() >= 4096)
        known.clear();
    // libpsl's compiled-in public suffix list: "example.co.jp", "a.github.io" and
    // "city.shibuya.tokyo.jp" are each one site; a bare suffix ("co.jp") is its own.
    const char *site = psl_registrable_domain(psl_builtin(), host.constData());
    return *known.insert(host, site ? QByteArray(site) : host);
}

} // namespace Hostnames
