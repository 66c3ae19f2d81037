// Any file bytes, any names, any read length: no crash, and what a read gives agrees with the
// file's own parse (every reachable key) and with a longer read (the cut only shortens).

#include "app/inidocument.h"
#include "app/inifile.h"
#include "app/initext.h"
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

void checkKey(const QString &section, const QString &key, qint32 length)
{
    const QString whole = ReadIniValue(section, key, 1 << 20, ScratchFile());
    const QString cut = ReadIniValue(section, key, length, ScratchFile());
    check(whole.startsWith(cut));
    check(cut.size() <= qMax(0, length - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString section = TextFromUnits(input.ConsumeRandomLengthString(32));
    const QString key = TextFromUnits(input.ConsumeRandomLengthString(32));
    const qint32 length = input.ConsumeIntegralInRange<qint32>(-2, 200);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray file(rest.data(), qsizetype(rest.size()));
    SetScratchFile(file);

    checkKey(section, key, length);
    const IniDocument document(file);
    for (const auto &[s, k] : document.readableKeys()) {
        const QString sectionText = Cp932::toUnicode(s);
        const QString keyText = Cp932::toUnicode(k);
        if (sectionText.contains(QChar(0)) || keyText.contains(QChar(0)))
            continue; // a name passed to the reader ends at its first NUL
        const QString expected = CutAtNull(Cp932::toUnicode(*document.value(s, k)));
        check(ReadIniValue(sectionText, keyText, 1 << 20, ScratchFile()) == expected);
        checkKey(sectionText, keyText, length);
    }
    return 0;
}
