// The shown form of any address: no crash; no control or bidi formatting character is left in
// it; and wherever Qt's own text of the address reads back as the same address, the shown one
// does too.

#include "browser/address/shownaddress.h"

#include <QUrl>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool hasHiddenControl(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u <= 0x1F || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F
            || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            return true;
    }
    return false;
}

void checkShown(const QUrl &url)
{
    const QString shown = ShownAddress(url);
    check(!hasHiddenControl(shown));
    if (url.isValid() && QUrl(url.toString()) == url)
        check(QUrl(shown) == url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkShown(QUrl::fromEncoded(bytes));
    checkShown(QUrl(QString::fromUtf8(bytes)));
    return 0;
}
