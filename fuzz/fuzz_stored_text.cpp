// The stored forms of any text: an address comes out as ASCII, stays the same when stored again,
// and ASCII comes out unchanged; a title keeps its length and loses the characters that the file's
// code page holds only under another code point.

#include "app/storedtext.h"
#include "platform/codepage932.h"
#include "scratchfile.h"

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

void checkAddress(const QString &address)
{
    const QString stored = StoredAddress(address);
    check(isAscii(stored));
    check(StoredAddress(stored) == stored);
    if (isAscii(address))
        check(stored == address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const QString units = TextFromUnits(bytes);
    checkAddress(units);
    checkAddress(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));

    const QString title = StoredTitle(units);
    check(title.size() == units.size());
    for (const char16_t c : {u'\u301C', u'\u2212', u'\u2016', u'\u2014', u'\u00A2', u'\u00A3', u'\u00AC'})
        check(!title.contains(QChar(c)));
    const QString read = Cp932::toUnicode(Cp932::fromUnicode(title));
    check(TitleFitsSettingsFile(units) == (read == title));
    return 0;
}
