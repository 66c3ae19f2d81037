#include "browser/blocking/hostnames.h"

#include <QUrl>

namespace Hostnames {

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
    const int last = host.lastIndexOf('.');
    if (last <= 0)
        return host;
    const int second = host.lastIndexOf('.', last - 1);
    if (second < 0)
        return host;
    // Second-level names under country codes: "example.co.jp" is one site, "co.jp" is none.
    static const char *const kSecondLevel[] = {"co", "ne", "or", "ac", "go", "ed", "gr", "lg", "ad",
                                               "com", "net", "org", "edu", "gov", "gob", "ltd", "plc"};
    const QByteArray label = host.mid(second + 1, last - second - 1);
    const bool countryCode = host.size() - last - 1 == 2;
    if (countryCode) {
        for (const char *name : kSecondLevel) {
            if (label == name) {
                const int third = host.lastIndexOf('.', second - 1);
                return third < 0 ? host : host.mid(third + 1);
            }
        }
    }
    return host.mid(second + 1);
}

} // namespace Hostnames
