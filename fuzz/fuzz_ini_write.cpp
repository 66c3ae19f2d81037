// One write into any file bytes: either the write is refused and the file is untouched, or every
// other key keeps its value, no key appears that was not there, and the written key reads back as
// written (trimmed of blanks; a value in an outer pair of quotes whole, quotes and all), and a
// shorter read gives the start of it.

#include "app/inidocument.h"
#include "app/inifile.h"
#include "app/iniupdate.h"
#include "platform/codepage932.h"
#include "scratchfile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What a read gives for a value written as bytes: the blanks around it go, unless it is in an
// outer pair of quotes, which the writer protects with one more pair.
QString readForm(const QByteArray &written)
{
    const QByteArray text = IniDocument::trimmed(written);
    const bool quoted = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    return Cp932::toUnicode(quoted ? written : text);
}

bool sameName(const QByteArray &a, const QString &b)
{
    return IniDocument::matchForm(a) == IniDocument::matchForm(IniDocument::trimmed(Cp932::fromUnicode(b)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QString section = TextFromUnits(input.ConsumeRandomLengthString(32));
    QString key = TextFromUnits(input.ConsumeRandomLengthString(32));
    QString value = TextFromUnits(input.ConsumeRandomLengthString(300));
    const qint32 length = input.ConsumeIntegralInRange<qint32>(0, 200);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray before(rest.data(), qsizetype(rest.size()));
    SetScratchFile(before);
    QString file = ScratchFile();

    const bool written = WriteIniValue(section, key, value, file);
    // The names as the file holds them.
    section = Cp932::toUnicode(IniUpdate::toFileBytes(section));
    key = Cp932::toUnicode(IniUpdate::toFileBytes(key));
    const QByteArray after = ScratchFileBytes();
    check(file == ScratchFile());
    check(!value.contains(u'\r') && !value.contains(u'\n') && !value.contains(QChar(0)));
    if (!written) {
        check(after == before);
        return 0;
    }
    const IniDocument old(before);
    const IniDocument now(after);
    const QByteArray valueBytes = Cp932::fromUnicode(value);
    check(Cp932::toUnicode(valueBytes) == value); // the handed-back value is stable

    const auto isWrittenKey = [&](const QByteArray &s, const QByteArray &k) { return sameName(s, section) && sameName(k, key); };
    for (const auto &[s, k] : old.readableKeys())
        if (!isWrittenKey(s, k))
            check(now.value(s, k) == old.value(s, k));
    for (const auto &[s, k] : now.readableKeys())
        check(isWrittenKey(s, k) || old.value(s, k).has_value());

    const QString expected = readForm(valueBytes);
    check(ReadIniValue(section, key, 1 << 20, file) == expected);
    check(expected.startsWith(ReadIniValue(section, key, length, file)));
    return 0;
}
