// Any bytes as the compiled filters' cache file: refused or read, never a crash, and what is
// read answers requests and writes itself back the same.

#include "browser/blocking/filtercache.h"
#include "browser/blocking/filterengine.h"
#include "browser/blocking/filterrequest.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    quint64 sources = 0;
    if (size >= sizeof sources)
        std::memcpy(&sources, data, sizeof sources);
    const auto engine = FilterCache::FromBytes(bytes, sources);
    if (!engine)
        return 0;
    if (engine->Save() != bytes.mid(sizeof sources))
        std::abort();
    engine->Blocks(FilterRequest(QByteArray("https://ads.example.jp/banner/ad.js"), QByteArray("example.jp"),
                                 RequestType::Script));
    engine->StyleSheet("example.jp", 0);
    engine->PageExceptions("https://example.jp/");
    return 0;
}
