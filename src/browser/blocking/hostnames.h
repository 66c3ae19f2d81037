#pragma once
// Host names as the filter engine compares them: lower-case punycode, hashed, and their site.

#include <QByteArray>
#include <QString>

namespace Hostnames {
// Lower-case ASCII (punycode) form; empty when the name cannot be encoded.
QByteArray ToAce(const QString &host);
// A stable hash (the compiled cache keeps it across runs).
quint32 Hash(const char *data, int size);
inline quint32 Hash(const QByteArray &text) { return Hash(text.constData(), int(text.size())); }
// The registrable part of a host by the public suffix list ("www.example.co.jp" gives
// "example.co.jp"); address literals and bare suffixes are their own.
QByteArray SiteOf(const QByteArray &host);
// Calls visit with the host and each of its parent domains ("a.b.jp", "b.jp", "jp").
template <typename Visit> void ForEachSuffix(const QByteArray &host, Visit visit)
{
    int start = 0;
    while (start < host.size()) {
        if (visit(host.constData() + start, int(host.size()) - start))
            return;
        const int dot = host.indexOf('.', start);
        if (dot < 0)
            return;
        start = dot + 1;
    }
}
} // namespace Hostnames
