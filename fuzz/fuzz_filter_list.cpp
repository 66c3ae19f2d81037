// Any filter list: parsing and compiling never crash, the compiled engine survives its own
// cache form unchanged, and asking it about requests ends.

#include "browser/blocking/filterengine.h"
#include "browser/blocking/filterlistparser.h"
#include "browser/blocking/filterrequest.h"

#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray list(reinterpret_cast<const char *>(data), qsizetype(size));
    // The parser takes arbitrary bytes, so malformed lines have to end up in the counters checked
    // next rather than stop the run.
    const ParsedFilterList parsed = ParseFilterList(list);
    check(parsed.rules >= 0 && parsed.unsupported >= 0 && parsed.notUnderstood >= 0);
    const auto engine = FilterEngine::Compile({parsed});
    const QByteArray saved = engine->Save();
    const auto loaded = FilterEngine::Load(saved);
    // The null test comes first, so a refused load aborts here instead of being dereferenced.
    // Saving the loaded engine again must give the same bytes.
    check(loaded && loaded->Save() == saved);
    // The third address is the first 200 bytes of the input itself, so matching also meets
    // malformed addresses, and ones that share text with the rules.
    const FilterRequest requests[] = {
        {QByteArray("https://ads.example.jp/banner/ad.js?x=1"), QByteArray("news.example.jp"), RequestType::Script},
        {QByteArray("http://xn--4rrt1v.jp/"), QByteArray("www.example.co.jp"), RequestType::Document},
        {list.left(200), QByteArray("a.b"), RequestType::Image},
    };
    // Equal bytes do not show that lookups work after loading, so both engines must also give
    // equal answers.
    for (const FilterRequest &request : requests)
        check(engine->Blocks(request) == loaded->Blocks(request));
    check(engine->StyleSheet("news.example.jp", 0) == loaded->StyleSheet("news.example.jp", 0));
    engine->PageExceptions(list.left(100));
    return 0;
}
