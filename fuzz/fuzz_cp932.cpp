// Code page 932 both ways on any input: no crash; bytes read as text write back to bytes that
// read as the same text; text written as bytes gives one character per code point; and the
// decoder splits bytes into characters exactly where charLength says.

#include "platform/codepage932.h"
#include "scratchfile.h"

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

qsizetype codePoints(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

qsizetype characters(const QByteArray &bytes)
{
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < bytes.size(); ++count)
        pos += Cp932::charLength(bytes.constData(), bytes.size(), pos);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString read = Cp932::toUnicode(bytes);
    check(read.size() == characters(bytes));
    const QByteArray again = Cp932::fromUnicode(read);
    check(Cp932::toUnicode(again) == read);
    check(Cp932::fromUnicode(Cp932::toUnicode(again)) == again);

    const QString text = TextFromUnits(std::string(reinterpret_cast<const char *>(data), size));
    const QByteArray written = Cp932::fromUnicode(text);
    const QString back = Cp932::toUnicode(written);
    check(back.size() == codePoints(text));
    check(Cp932::fromUnicode(back) == written);
    return 0;
}
