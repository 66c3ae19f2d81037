/*
 * Compiles parsed filter lists into one byte array and answers from it which requests to block,
 * what a page is exempt from and which elements to hide. Compile keys network filters by their
 * rarest token or by page host, writes the bytes and hands them to fromBytes, which Load uses too.
 * That checks header and checksum, points the tables into the bytes, runs valid and only then
 * index, which builds the lookup data kept outside them. Queries hash the address and the page
 * host, candidates visits the filters under those hashes, and filterMatches decides on each.
 * Finished engines are handed out as const.
 */
#include "browser/blocking/filterengine.h"

#include "browser/blocking/filterrequest.h"
#include "browser/blocking/hostnames.h"
#include "browser/blocking/patternmatch.h"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

// Exactly eight bytes without a closing zero, so that sizeof gives the length to write and to
// compare.
constexpr char kMagic[8] = {'Q', 'V', 'B', 'L', 'O', 'C', 'K', '\n'};
// The file holds the structs as they lie in memory, so a change to Filter, Slot or Cosmetic, to
// the order of the arrays or to the hash needs a new number here. Otherwise fromBytes would take
// an old file for a current one.
constexpr quint32 kFormatVersion = 4;
// Also the size of the arrays that callers keep on the stack, as is kMaxPageDomains: the functions
// that fill them stop at these counts.
constexpr int kMaxTokens = 256;
constexpr int kMaxPageDomains = 16;
// Page hosts as index keys of filters that have no token of their address.
constexpr quint32 kDomainSalt = 0x9e3779b9u;
// At most this many copies of a token-less filter, one per page host it names.
constexpr int kMaxDomainKeys = 8;
// Backtracking of a regular expression stops here: a hostile list cannot make a match slow.
const QByteArray kRegexGuard = "(*LIMIT_MATCH=20000)(*LIMIT_DEPTH=1000)";

// Tokens of an address: hashes of its runs of token characters.
int requestTokens(const QByteArray &text, quint32 *out)
{
    // A token is a whole run, never a part of one. That is why patternTokens may offer only runs
    // that are bounded on both sides.
    int n = 0;
    const char *data = text.constData();
    const int size = int(text.size());
    int i = 0;
    while (i < size && n < kMaxTokens) {
        while (i < size && !PatternMatch::IsTokenChar(data[i]))
            ++i;
        const int start = i;
        while (i < size && PatternMatch::IsTokenChar(data[i]))
            ++i;
        // An address that ends in other characters leaves an empty run here, which must not become
        // a token.
        if (i > start)
            out[n++] = Hostnames::Hash(data + start, i - start);
    }
    return n;
}

int pageDomainHashes(const QByteArray &host, quint32 *out)
{
    int n = 0;
    Hostnames::ForEachSuffix(host, [&](const char *suffix, int size) {
        // Writes before it compares, which is in bounds because the count is checked after each
        // entry and out has room for kMaxPageDomains.
        out[n++] = Hostnames::Hash(suffix, size);
        return n == kMaxPageDomains;
    });
    return n;
}

// A run of a pattern that any matching address holds as a whole token; weak when too short or
// too common to tell filters apart.
struct PatternToken {
    quint32 hash;
    bool weak;
};

// The pattern's tokens, added to out.
void patternTokens(const ParsedNetworkFilter &filter, std::vector<PatternToken> *out)
{
    // Weak tokens are still handed out: Compile falls back on one when a filter has nothing
    // better, which beats asking the filter for every address.
    static const char *const kCommon[] = {"http", "https", "www", "com", "js", "net", "org", "html", "jp"};
    if (filter.flags & ParsedNetworkFilter::Regex)
        return;
    // Lower-case already unless compared case-sensitively.
    const QByteArray p = (filter.flags & ParsedNetworkFilter::MatchCase) ? filter.pattern.toLower() : filter.pattern;
    const int size = int(p.size());
    int i = 0;
    while (i < size) {
        while (i < size && !PatternMatch::IsTokenChar(p.at(i)))
            ++i;
        const int start = i;
        while (i < size && PatternMatch::IsTokenChar(p.at(i)))
            ++i;
        // Only other characters were left, so there is no further run.
        if (i == start)
            break;
        // A run counts only if the address must end its own run at the same places. In
        // "ads*banner/" the run "ads" is dropped, since the star may stand for more letters as in
        // "adserver", and so is "banner", which may continue a longer word. At either end of the
        // pattern only an anchor gives that certainty.
        const bool leftBound = start > 0 ? p.at(start - 1) != '*'
                                         : (filter.anchors & (PatternMatch::LeftAnchor | PatternMatch::HostAnchor));
        const bool rightBound = i < size ? p.at(i) != '*' : (filter.anchors & PatternMatch::RightAnchor);
        if (leftBound && rightBound) {
            const QByteArrayView token(p.constData() + start, i - start);
            bool weak = token.size() < 2;
            for (const char *common : kCommon)
                weak = weak || token == QByteArrayView(common);
            out->push_back({Hostnames::Hash(token.data(), int(token.size())), weak});
        }
    }
}

// The longest text every match of the expression holds; empty when there is none to be sure of.
QByteArray regexLiteral(const QByteArray &re)
{
    // With alternatives no single text need be present. An escaped bar gives up as well, which
    // costs only the quick test in filterMatches.
    if (re.contains('|'))
        return {};
    QByteArray best;
    QByteArray current;
    const auto endRun = [&] {
        if (current.size() > best.size())
            best = current;
        current.clear();
    };
    for (int i = 0; i < re.size(); ++i) {
        const char c = re.at(i);
        const char next = i + 1 < re.size() ? re.at(i + 1) : '\0';
        const bool optional = next == '?' || next == '*' || next == '{';
        if (c == ')' && optional)
            return {}; // an optional group: what came before it may be optional too
        if (c == '\\' && i + 1 < re.size()) {
            // Steps onto the escaped character, so the loop does not see it again as a plain one.
            // Punctuation from the list stands for itself; other escapes, such as \d, end the run.
            const char escaped = re.at(++i);
            const char after = i + 1 < re.size() ? re.at(i + 1) : '\0';
            if (QByteArray("./-?=&:_%#+()[]{}*$^|").contains(escaped) && after != '?' && after != '*'
                && after != '{')
                current += escaped;
            else
                endRun();
            if (after == '+' || after == '?' || after == '*' || after == '{')
                endRun();
            continue;
        }
        if (c == '[') {
            endRun();
            while (i < re.size() && re.at(i) != ']')
                ++i;
            continue;
        }
        if (QByteArray("().^$+*?{}").contains(c) || optional) {
            endRun();
            continue;
        }
        current += c;
        if (next == '+')
            endRun();
    }
    endRun();
    // For "^ads\.js?x" the runs are "ads.j" and "x", because the s before the question mark may be
    // absent; "ads.j" is returned. Under three bytes the result is empty, and filterMatches then
    // goes straight to the expression.
    return best.size() >= 3 ? best : QByteArray();
}

// 16384 words of 64 bits, 128 KiB. It must stay a multiple of 64, so that the word taken from
// token % kTokenBits and the bit taken from token % 64 belong together: token 1048707 leaves 131,
// which is word 2, bit 3.
constexpr int kTokenBits = 1 << 20;
// The largest count that fits the low byte of Slot::range.
constexpr int kMaxBucket = 255;

bool inSorted(const quint32 *begin, int count, const quint32 *keys, int keyCount)
{
    // The keys may come in any order, but the range must be sorted, as addDomains leaves it.
    // Without keys the answer is false.
    for (int k = 0; k < keyCount; ++k) {
        if (std::binary_search(begin, begin + count, keys[k]))
            return true;
    }
    return false;
}

// A filter's or rule's domains as one record of m_domains.
quint32 addDomains(std::vector<quint32> *domains, QVector<quint32> include, QVector<quint32> exclude)
{
    // The same value as FilterEngine::kNoDomains, which is private to the class; the two must stay
    // equal.
    if (include.isEmpty() && exclude.isEmpty())
        return 0xffffffffu;
    // Sorted for the binary search in inSorted. Include {9, 4} and exclude {7}, added to an empty
    // array, become 2, 1, 4, 9, 7 and the record's place is 0.
    std::sort(include.begin(), include.end());
    std::sort(exclude.begin(), exclude.end());
    const quint32 at = quint32(domains->size());
    domains->push_back(quint32(include.size()));
    domains->push_back(quint32(exclude.size()));
    domains->insert(domains->end(), include.begin(), include.end());
    domains->insert(domains->end(), exclude.begin(), exclude.end());
    return at;
}

// The bytes' arrays start at multiples of this, so that they are read in place.
constexpr qsizetype kAlign = 8;
constexpr qsizetype kHeaderSize = 24; // magic, version, 4 unused, checksum

void pad(QByteArray *out)
{
    // Aligns relative to the start of the buffer. The header is 24 bytes, itself a multiple of 8,
    // so the arrays after it are aligned in the file as well.
    while (out->size() % kAlign)
        out->append('\0');
}

template <typename T> void putArray(QByteArray *out, const T *items, size_t count)
{
    // The count is always 8 bytes wide, which keeps the items after it aligned. Three quint32
    // items take 8 + 12 bytes and 4 of padding, 24 in all. Reader::array undoes exactly this.
    const quint64 n = count;
    out->append(reinterpret_cast<const char *>(&n), sizeof n);
    if (n)
        out->append(reinterpret_cast<const char *>(items), qsizetype(n * sizeof(T)));
    pad(out);
}

template <typename T> void putArray(QByteArray *out, const std::vector<T> &items)
{
    putArray(out, items.data(), items.size());
}

// Arrays of the bytes as they lie; the bytes start on a multiple of kAlign.
struct Reader {
    // A reference, not a copy: the Items filled in point into this very buffer, which has to
    // outlive them.
    const QByteArray &bytes;
    qsizetype pos = kHeaderSize;
    // Once false it stays false and every later read fails, so fromBytes can read all the arrays
    // and check once at the end.
    bool ok = true;

    template <typename T> void array(FilterEngine::Items<T> *items)
    {
        quint64 n = 0;
        // Divides the bytes left instead of multiplying n, since n comes from the file and n *
        // sizeof(T) could overflow. On failure the items stay as they were.
        if (!take(&n, sizeof n) || n > quint64(bytes.size() - pos) / sizeof(T)) {
            ok = false;
            return;
        }
        items->first = reinterpret_cast<const T *>(bytes.constData() + pos);
        items->count = size_t(n);
        pos += qsizetype(n * sizeof(T));
        // Skips the padding, for example from 44 to 48. The limit matters for cut-off bytes: past
        // the end, bytes.size() - pos would turn negative, and as a quint64 it would let any count
        // through.
        pos = qMin(bytes.size(), (pos + kAlign - 1) / kAlign * kAlign);
    }
    bool take(void *out, qsizetype size)
    {
        if (!ok || size > bytes.size() - pos)
            return ok = false;
        std::memcpy(out, bytes.constData() + pos, size_t(size));
        pos += size;
        return true;
    }
};

quint64 checksum(const char *data, qsizetype size)
{
    // Word at a time: the whole file is checked at every start.
    quint64 h = 0xcbf29ce484222325ull;
    // The words are read in the machine's own byte order, as are the arrays themselves. What
    // Compile writes after the header is a multiple of 8 long, so the loop over single bytes
    // serves only other input.
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ quint8(data[i])) * 0x100000001b3ull;
    return h;
}

} // namespace

std::shared_ptr<const FilterEngine> FilterEngine::Compile(const QVector<ParsedFilterList> &lists)
{
    // Collected from all lists before any filter is taken, so that a list can cancel filters of
    // the lists before it.
    QSet<QByteArray> cancelled;
    for (const ParsedFilterList &list : lists) {
        for (const QByteArray &key : list.badFilters)
            cancelled.insert(key);
    }
    // Each filter's tokens (those of filter n from tokenStart[n] on), and each token's count
    // over all filters: the rarest one indexes the filter.
    std::vector<PatternToken> tokens;
    std::vector<quint32> tokenStart;
    for (const ParsedFilterList &list : lists) {
        for (const ParsedNetworkFilter &filter : list.network) {
            tokenStart.push_back(quint32(tokens.size()));
            patternTokens(filter, &tokens);
        }
    }
    // One entry past the last filter, so that filter n's tokens end at tokenStart[n + 1] for the
    // last one too.
    tokenStart.push_back(quint32(tokens.size()));
    std::vector<quint32> byHash(tokens.size());
    std::transform(tokens.begin(), tokens.end(), byHash.begin(), [](const PatternToken &t) { return t.hash; });
    std::sort(byHash.begin(), byHash.end());
    // The length of the hash's run in the sorted copy. Cancelled and repeated filters are counted
    // too, which can sway only the choice of a key, not what matches.
    const auto frequency = [&byHash](quint32 hash) {
        const auto range = std::equal_range(byHash.begin(), byHash.end(), hash);
        return int(range.second - range.first);
    };
    // The flags that exempt a page as a whole; exceptions with one of them go to the PageWide
    // table, which PageExceptions asks.
    const quint16 pageWide = NoBlocking | NoHiding | NoGenericHiding;

    // The arrays of the engine, laid out as its bytes at the end.
    std::vector<Filter> tableFilters[TableCount];
    std::vector<Slot> tableBuckets[TableCount];
    quint32 untokenized[TableCount] = {};
    QByteArray text;
    std::vector<quint32> domains;
    std::vector<Cosmetic> cosmetic;
    std::vector<std::pair<quint32, Filter>> keyed[TableCount];
    QSet<QByteArray> seen;
    seen.reserve(qsizetype(tokenStart.size()));
    size_t filterIndex = 0;
    for (const ParsedFilterList &list : lists) {
        for (const ParsedNetworkFilter &parsed : list.network) {
            // Counted before the skip below: tokenStart has an entry for each parsed filter,
            // including those left out here.
            const size_t index = filterIndex++;
            if (cancelled.contains(parsed.key) || seen.contains(parsed.key))
                continue;
            seen.insert(parsed.key);
            Filter f = {};
            f.types = quint16(parsed.types);
            f.flags = parsed.flags;
            f.anchors = parsed.anchors;
            f.domains = addDomains(&domains, parsed.includeDomains, parsed.excludeDomains);
            if (parsed.flags & ParsedNetworkFilter::Regex) {
                const QByteArray literal = regexLiteral(parsed.pattern);
                // Lower-cased unless the case counts, because filterMatches looks for it in the
                // lower-case address then.
                const QByteArray stored = (parsed.flags & ParsedNetworkFilter::MatchCase) ? literal : literal.toLower();
                f.literalSize = quint8(qMin(stored.size(), qsizetype(255)));
                // The literal has to come directly before the pattern, as it is found by going
                // back literalSize bytes from patternOffset. A literal of 5 bytes at 100 puts the
                // pattern at 105.
                text += stored.left(f.literalSize);
            }
            f.patternOffset = quint32(text.size());
            f.patternSize = quint16(qMin(parsed.pattern.size(), qsizetype(0xffff)));
            text += parsed.pattern.left(f.patternSize);

            int best = -1;
            quint32 bestToken = 0;
            for (quint32 t = tokenStart[index]; t < tokenStart[index + 1]; ++t) {
                // The lowest score wins, and the first of equals. "js" in 3 filters scores 1048579
                // and "banner" in 900 scores 900, so "banner" is the key although it is more
                // frequent.
                int score = frequency(tokens[t].hash);
                if (tokens[t].weak)
                    score += 1 << 20;
                if (best < 0 || score < best) {
                    best = score;
                    bestToken = tokens[t].hash;
                }
            }
            const bool wide = (parsed.flags & ParsedNetworkFilter::Exception) && (parsed.flags & pageWide);
            // A copy, because f with its own types is still needed for the request entry further
            // down.
            Filter asked = f;
            // Page-wide exceptions are asked with the page's own address, whatever it is.
            if (wide)
                asked.types = RequestType::All;
            std::vector<std::pair<quint32, Filter>> &into = keyed[wide ? PageWide : Requests];
            // A key of 0 means no token, and such filters are asked for every address. Those that
            // name one to eight page hosts escape that by being filed under the hosts instead.
            if (bestToken || parsed.includeDomains.isEmpty() || parsed.includeDomains.size() > kMaxDomainKeys) {
                into.emplace_back(bestToken, asked);
            } else {
                // The copies share one patternOffset, so index compiles a regular expression among
                // them only once. The salt keeps these keys apart from address tokens, which come
                // from the same hash function.
                for (quint32 domain : parsed.includeDomains)
                    into.emplace_back(domain ^ kDomainSalt, asked);
            }
            // An exception for the page and its requests both: "@@||cdn.jp^$document,script".
            if (wide && (parsed.types & RequestType::AllButDocument) && (parsed.flags & NoBlocking)) {
                // Without the page-wide bits this is an ordinary exception for the request types
                // it names, and Blocks finds it in the Requests table.
                f.flags &= ~pageWide;
                f.types = quint16(parsed.types & RequestType::AllButDocument);
                keyed[Requests].emplace_back(bestToken, f);
            }
        }
        for (const ParsedCosmeticFilter &parsed : list.cosmetic) {
            Cosmetic c = {};
            c.selectorOffset = quint32(text.size());
            c.selectorSize = quint16(qMin(parsed.selector.size(), qsizetype(0xffff)));
            text += parsed.selector.left(c.selectorSize);
            c.domains = addDomains(&domains, parsed.includeDomains, parsed.excludeDomains);
            c.exception = parsed.exception;
            cosmetic.push_back(c);
        }
    }
    for (int kind = 0; kind < TableCount; ++kind) {
        std::vector<std::pair<quint32, Filter>> &filters = keyed[kind];
        // Brings filters of one key together, so that a slot can name them as a range, and puts
        // key 0 first, where the untokenized filters are expected.
        std::stable_sort(filters.begin(), filters.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<Filter> &tableFilter = tableFilters[kind];
        std::vector<Slot> &buckets = tableBuckets[kind];
        std::vector<std::pair<quint32, quint32>> ranges; // token, (first << 8) | count
        for (size_t i = 0; i < filters.size(); ++i) {
            tableFilter.push_back(filters[i].second);
            if (!filters[i].first) {
                // Ends as the number of filters with key 0, as these come first. They get no slot,
                // because a token of 0 marks a slot as free.
                untokenized[kind] = quint32(i + 1);
                continue;
            }
            // Long runs go into several slots of the same token.
            if (ranges.empty() || ranges.back().first != filters[i].first || (ranges.back().second & 0xff) == kMaxBucket)
                ranges.emplace_back(filters[i].first, quint32(i) << 8);
            // Counts in the low byte. A full slot was left behind above, so this never carries
            // into the first index. 600 filters from index 10 on become three ranges: 10 with 255,
            // 265 with 255 and 520 with 90.
            ++ranges.back().second;
        }
        size_t capacity = 16;
        // Keeps the index at most three quarters full and a power of two, so that a mask can wrap
        // the search. 11 ranges need 15 slots and fit in 16; 12 need 17 and get 32. Some slot is
        // thus always free, which ends each search.
        while (capacity < ranges.size() * 4 / 3 + 1)
            capacity *= 2;
        buckets.assign(capacity, Slot{0, 0});
        for (const auto &range : ranges) {
            size_t slot = range.first & (capacity - 1);
            // Takes the next free slot, wrapping at the end. candidates has to walk in the same
            // way from the same starting slot.
            while (buckets[slot].token)
                slot = (slot + 1) & (capacity - 1);
            buckets[slot] = Slot{range.first, range.second};
        }
    }

    QByteArray bytes(kMagic, sizeof kMagic);
    bytes.append(reinterpret_cast<const char *>(&kFormatVersion), sizeof kFormatVersion);
    // Twelve zeros after the magic and the version: four unused bytes, then the checksum at offset
    // 16.
    bytes.append(kHeaderSize - bytes.size(), '\0'); // the checksum's place, filled in below
    // fromBytes reads in this same order: for each table its filters, buckets and untokenized
    // count, then text, domains and cosmetic rules.
    for (int kind = 0; kind < TableCount; ++kind) {
        putArray(&bytes, tableFilters[kind]);
        putArray(&bytes, tableBuckets[kind]);
        // Widened to 8 bytes so that the next array stays aligned.
        const quint64 first = untokenized[kind];
        bytes.append(reinterpret_cast<const char *>(&first), sizeof first);
    }
    putArray(&bytes, text.constData(), size_t(text.size()));
    putArray(&bytes, domains);
    putArray(&bytes, cosmetic);
    // Taken last, over everything after the header, so its own place does not enter into it.
    const quint64 sum = checksum(bytes.constData() + kHeaderSize, bytes.size() - kHeaderSize);
    std::memcpy(bytes.data() + kHeaderSize - sizeof sum, &sum, sizeof sum);
    // A fresh engine passes the same checks as one from a file and has its lookup data built by
    // the same code.
    return fromBytes(bytes, nullptr);
}

void FilterEngine::index()
{
    // Reads offsets without checking them, so valid must have passed before.
    m_tokenBits.assign(kTokenBits / 64, 0);
    m_regexes.clear();
    m_hasImportant = false;
    for (const Table &table : m_tables) {
        for (const Slot &slot : table.buckets) {
            // One set of bits serves both tables. Tokens that share a bit cost a needless search
            // but never hide a filter.
            if (slot.token)
                m_tokenBits[(slot.token % kTokenBits) / 64] |= quint64(1) << (slot.token % 64);
        }
        for (const Filter &f : table.filters) {
            // Lets Blocks stop at its first match when no filter could overrule an exception.
            m_hasImportant = m_hasImportant || (f.flags & ParsedNetworkFilter::Important);
            if (!(f.flags & ParsedNetworkFilter::Regex) || m_regexes.contains(f.patternOffset))
                continue;
            QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
            if (!(f.flags & ParsedNetworkFilter::MatchCase))
                options |= QRegularExpression::CaseInsensitiveOption;
            // The limits must come first: PCRE accepts such settings only at the very start of a
            // pattern.
            const QByteArray pattern = kRegexGuard + m_text.mid(f.patternOffset, f.patternSize);
            m_regexes.insert(f.patternOffset, QRegularExpression(QString::fromUtf8(pattern), options));
        }
    }
    // Element hiding: the rules for every page, and the others by page host.
    QSet<QByteArray> genericExceptions;
    // A pass of its own, because an exception may stand after the rules it cancels.
    for (const Cosmetic &c : m_cosmetic) {
        if (c.exception && c.domains == kNoDomains)
            genericExceptions.insert(m_text.mid(c.selectorOffset, c.selectorSize));
    }
    m_cosmeticByDomain.clear();
    m_generic.clear();
    m_genericWithExclusions.clear();
    for (quint32 i = 0; i < m_cosmetic.size(); ++i) {
        const Cosmetic &c = m_cosmetic[i];
        const QByteArray selector = QByteArray::fromRawData(m_text.constData() + c.selectorOffset, c.selectorSize);
        // An exception for every page has done its work through the set above and is not kept. A
        // hiding rule whose selector is in that set is dropped for all pages, even if it names
        // hosts.
        if (c.exception ? c.domains == kNoDomains : genericExceptions.contains(selector))
            continue;
        const quint32 includes = c.domains == kNoDomains ? 0 : m_domains[c.domains];
        if (includes) {
            // Filed once under each host it names; the include hashes follow the two counts of the
            // record.
            for (quint32 d = 0; d < includes; ++d)
                m_cosmeticByDomain.emplace_back(m_domains[c.domains + 2 + d], i);
        } else if (c.domains != kNoDomains) {
            m_genericWithExclusions.push_back(i);
        } else {
            m_generic.push_back(i);
        }
    }
    // By hash, then by index, as the binary search in StyleSheet expects.
    std::sort(m_cosmeticByDomain.begin(), m_cosmeticByDomain.end());
    // Grown by doubling: what is left over stays for as long as the engine.
    m_cosmeticByDomain.shrink_to_fit();
    m_generic.shrink_to_fit();
    m_genericWithExclusions.shrink_to_fit();
}

bool FilterEngine::valid() const
{
    // Checks that the two counts are inside the array before reading them. The sums are 64 bits
    // wide, so a huge offset from the file cannot wrap round to a small one.
    const auto recordFits = [this](quint32 record) {
        if (record == kNoDomains)
            return true;
        if (quint64(record) + 2 > m_domains.size())
            return false;
        return quint64(record) + 2 + m_domains[record] + m_domains[record + 1] <= m_domains.size();
    };
    for (const Table &table : m_tables) {
        // The mask in candidates works only for a power of two. Zero would pass that bit test,
        // hence the separate check for an empty index.
        if (table.untokenized > table.filters.size() || (table.buckets.size() & (table.buckets.size() - 1))
            || table.buckets.empty())
            return false;
        size_t used = 0;
        for (const Slot &slot : table.buckets) {
            used += slot.token != 0;
            if (slot.token && (quint64(slot.range >> 8) + (slot.range & 0xff) > table.filters.size()))
                return false;
        }
        // An index with no free slot would never end a lookup.
        if (used == table.buckets.size())
            return false;
        for (const Filter &f : table.filters) {
            // The literal lies before the pattern, so one longer than patternOffset would begin
            // before the text.
            if (quint64(f.patternOffset) + f.patternSize > quint64(m_text.size()) || f.literalSize > f.patternOffset
                || !recordFits(f.domains))
                return false;
        }
    }
    for (const Cosmetic &c : m_cosmetic) {
        if (quint64(c.selectorOffset) + c.selectorSize > quint64(m_text.size()) || !recordFits(c.domains))
            return false;
    }
    return true;
}

// When the bytes are copied the keeper is not kept, so LetPagesGo then does nothing.
std::shared_ptr<const FilterEngine> FilterEngine::Load(const QByteArray &bytes, std::shared_ptr<const Keeper> keeper)
{
    // Copied, the bytes are the engine's own and lie where its arrays can be read in place.
    if (!keeper || quintptr(bytes.constData()) % kAlign)
        return fromBytes(QByteArray(bytes.constData(), bytes.size()), nullptr);
    return fromBytes(bytes, std::move(keeper));
}

void FilterEngine::LetPagesGo() const
{
    // m_text and the arrays go on pointing at these addresses, so the keeper must give the same
    // bytes back there when they are read.
    if (m_keeper)
        m_keeper->LetGo(m_bytes.constData(), m_bytes.size());
}

std::shared_ptr<const FilterEngine> FilterEngine::fromBytes(const QByteArray &bytes, std::shared_ptr<const Keeper> keeper)
{
    // The size comes first: the reads of the version and the checksum below rely on a whole
    // header.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return nullptr;
    quint32 version = 0;
    quint64 sum = 0;
    std::memcpy(&version, bytes.constData() + sizeof kMagic, sizeof version);
    std::memcpy(&sum, bytes.constData() + kHeaderSize - sizeof sum, sizeof sum);
    if (version != kFormatVersion || checksum(bytes.constData() + kHeaderSize, bytes.size() - kHeaderSize) != sum)
        return nullptr;
    auto engine = std::make_shared<FilterEngine>();
    // Set before anything is read, since the tables will point into the engine's own m_bytes and
    // must live as long as it does.
    engine->m_bytes = bytes;
    engine->m_keeper = std::move(keeper);
    Reader reader{engine->m_bytes};
    for (Table &table : engine->m_tables) {
        reader.array(&table.filters);
        reader.array(&table.buckets);
        quint64 untokenized = 0;
        reader.take(&untokenized, sizeof untokenized);
        // A plain cast could turn an oversized number into a small, plausible one; the limit
        // leaves it large, for valid to compare with the number of filters.
        table.untokenized = quint32(qMin(untokenized, quint64(0xffffffffu)));
    }
    Items<char> text;
    reader.array(&text);
    // No copy: m_text borrows from m_bytes.
    engine->m_text = QByteArray::fromRawData(text.first, qsizetype(text.count));
    reader.array(&engine->m_domains);
    reader.array(&engine->m_cosmetic);
    // Bytes left over are refused as well as missing ones. valid is reached only after all reads
    // succeeded.
    if (!reader.ok || reader.pos != bytes.size() || !engine->valid())
        return nullptr;
    engine->index();
    return engine;
}

bool FilterEngine::domainsAllow(quint32 record, const quint32 *pageDomains, int pageDomainCount) const
{
    if (record == kNoDomains)
        return true;
    const quint32 *d = m_domains.first + record;
    const int include = int(d[0]);
    const int exclude = int(d[1]);
    if (exclude && inSorted(d + 2 + include, exclude, pageDomains, pageDomainCount))
        return false;
    return !include || inSorted(d + 2, include, pageDomains, pageDomainCount);
}

bool FilterEngine::filterMatches(const Filter &f, const FilterRequest &r, const quint32 *pageDomains,
                                 int pageDomainCount) const
{
    // The cheap tests come first; the address is searched only for filters that pass type, party
    // and page host.
    if (!(f.types & r.type))
        return false;
    if ((f.flags & (ParsedNetworkFilter::ThirdParty | ParsedNetworkFilter::FirstParty))
        && r.ThirdParty() != bool(f.flags & ParsedNetworkFilter::ThirdParty))
        return false;
    if (!domainsAllow(f.domains, pageDomains, pageDomainCount))
        return false;
    const QByteArray &text = (f.flags & ParsedNetworkFilter::MatchCase) ? r.url : r.lowerUrl;
    const char *pattern = m_text.constData() + f.patternOffset;
    if (f.flags & ParsedNetworkFilter::Regex) {
        // A plain search for the stored literal spares most addresses the far slower expression.
        if (f.literalSize && !text.contains(QByteArray::fromRawData(pattern - f.literalSize, f.literalSize)))
            return false;
        const QRegularExpression re = m_regexes.value(f.patternOffset);
        // An expression that did not compile matches nothing. The address is taken as it came,
        // since the option set in index already handles the case.
        return re.isValid() && re.match(QString::fromUtf8(r.url)).hasMatch();
    }
    return PatternMatch::Matches(pattern, f.patternSize, f.anchors, text.constData(), int(text.size()), r.hostStart,
                                 r.hostEnd);
}

template <typename Visit>
void FilterEngine::candidates(const Table &table, const quint32 *tokens, int tokenCount, const quint32 *pageDomains,
                              int pageDomainCount, Visit visit) const
{
    // visit returns true to end the whole walk. It may see a filter more than once, as an address
    // can repeat a token, so it must not count its calls.
    for (quint32 i = 0; i < table.untokenized; ++i) {
        if (visit(table.filters[i]))
            return;
    }
    const size_t mask = table.buckets.size() - 1;
    const auto lookUp = [&](quint32 token) {
        // Most tokens of an address index nothing: one bit says so without the table.
        if (!(m_tokenBits[(token % kTokenBits) / 64] & (quint64(1) << (token % 64))))
            return false;
        // Goes on after a match too, because a long run has several slots of the same token. Only
        // a free slot ends the search, and valid makes sure there is one.
        for (size_t slot = token & mask;; slot = (slot + 1) & mask) {
            const Slot &s = table.buckets[slot];
            if (!s.token)
                return false;
            if (s.token != token)
                continue;
            const quint32 first = s.range >> 8;
            for (quint32 i = first; i < first + (s.range & 0xff); ++i) {
                if (visit(table.filters[i]))
                    return true;
            }
        }
    };
    for (int t = 0; t < tokenCount; ++t) {
        if (lookUp(tokens[t]))
            return;
    }
    for (int d = 0; d < pageDomainCount; ++d) {
        // The same salt as in Compile, or filters filed under a page host would not be found.
        if (lookUp(pageDomains[d] ^ kDomainSalt))
            return;
    }
}

bool FilterEngine::Blocks(const FilterRequest &r) const
{
    quint32 tokens[kMaxTokens];
    quint32 pageDomains[kMaxPageDomains];
    const int tokenCount = requestTokens(r.lowerUrl, tokens);
    const int pageDomainCount = pageDomainHashes(r.pageHost, pageDomains);
    const Table &table = m_tables[Requests];
    bool blocked = false;
    bool important = false;
    // The first pass looks for blocking filters only. After an ordinary match it tests nothing but
    // important ones, since no other could change the verdict.
    candidates(table, tokens, tokenCount, pageDomains, pageDomainCount, [&](const Filter &f) {
        if ((f.flags & ParsedNetworkFilter::Exception) || (blocked && !(f.flags & ParsedNetworkFilter::Important)))
            return false;
        if (!filterMatches(f, r, pageDomains, pageDomainCount))
            return false;
        blocked = true;
        important = f.flags & ParsedNetworkFilter::Important;
        // Only an $important filter could still change the outcome.
        return important || !m_hasImportant;
    });
    // An important match stands without asking the exceptions, and with no match there is nothing
    // to except.
    if (!blocked || important)
        return blocked;
    bool excepted = false;
    // Exceptions cost a second walk only for requests that are about to be blocked; the first that
    // matches ends it.
    candidates(table, tokens, tokenCount, pageDomains, pageDomainCount, [&](const Filter &f) {
        excepted = (f.flags & ParsedNetworkFilter::Exception) && filterMatches(f, r, pageDomains, pageDomainCount);
        return excepted;
    });
    return !excepted;
}

quint16 FilterEngine::PageExceptions(const QByteArray &pageUrl) const
{
    const Table &table = m_tables[PageWide];
    if (table.filters.empty())
        return 0;
    FilterRequest page(pageUrl, QByteArray(), RequestType::Document);
    // The page counts as its own page host, so filters limited to certain hosts are tested against
    // the page itself.
    page.pageHost = page.Host();
    quint32 tokens[kMaxTokens];
    quint32 pageDomains[kMaxPageDomains];
    const int tokenCount = requestTokens(page.lowerUrl, tokens);
    const int pageDomainCount = pageDomainHashes(page.pageHost, pageDomains);
    quint16 seen = 0;
    candidates(table, tokens, tokenCount, pageDomains, pageDomainCount, [&](const Filter &f) {
        if (filterMatches(f, page, pageDomains, pageDomainCount))
            seen |= f.flags;
        // Never stops early: different filters may each add a bit.
        return false;
    });
    // The collected flags also hold bits such as Exception, which are no business of the caller.
    return seen & (NoBlocking | NoHiding | NoGenericHiding);
}

QByteArray FilterEngine::GenericStyleSheet() const
{
    QByteArray sheet;
    sheet.reserve(qsizetype(m_generic.size()) * 48);
    // Each selector gets a rule of its own, because CSS drops a whole rule when one selector in
    // its list is invalid.
    for (quint32 i : m_generic)
        sheet += m_text.mid(m_cosmetic[i].selectorOffset, m_cosmetic[i].selectorSize) + "{display:none!important}\n";
    return sheet;
}

QByteArray FilterEngine::StyleSheet(const QByteArray &host, quint16 pageExceptions, bool *sharedGeneric) const
{
    if (sharedGeneric)
        *sharedGeneric = false;
    // A page exempt from blocking is exempt from hiding too, and sharedGeneric is already false,
    // so the caller adds no shared sheet.
    if (pageExceptions & (NoHiding | NoBlocking))
        return {};
    quint32 pageDomains[kMaxPageDomains];
    const int pageDomainCount = pageDomainHashes(host, pageDomains);
    std::vector<quint32> hidden;
    QSet<QByteArray> unhidden;
    for (int d = 0; d < pageDomainCount; ++d) {
        // Index 0 is the lowest possible, so this finds the first entry of the hash; the loop then
        // runs to the end of its range.
        auto it = std::lower_bound(m_cosmeticByDomain.begin(), m_cosmeticByDomain.end(),
                                   std::make_pair(pageDomains[d], quint32(0)));
        for (; it != m_cosmeticByDomain.end() && it->first == pageDomains[d]; ++it) {
            const Cosmetic &c = m_cosmetic[it->second];
            // The hash shows only that one named host fits; the record may still exclude a
            // subdomain of it.
            if (!domainsAllow(c.domains, pageDomains, pageDomainCount))
                continue;
            if (c.exception)
                unhidden.insert(m_text.mid(c.selectorOffset, c.selectorSize));
            else
                hidden.push_back(it->second);
        }
    }
    if (!(pageExceptions & NoGenericHiding)) {
        // The shared sheet fits unless the page unhides one of its rules.
        if (sharedGeneric && unhidden.isEmpty())
            *sharedGeneric = true;
        else
            hidden.insert(hidden.end(), m_generic.begin(), m_generic.end());
        // These depend on the page's host, so they are added here even when the shared sheet is
        // used.
        for (quint32 i : m_genericWithExclusions) {
            if (domainsAllow(m_cosmetic[i].domains, pageDomains, pageDomainCount))
                hidden.push_back(i);
        }
    }
    QByteArray sheet;
    sheet.reserve(qsizetype(hidden.size()) * 48);
    // Exceptions work by selector text, so one removes each rule with the same selector, wherever
    // it came from. That is why all of them are collected first.
    for (quint32 i : hidden) {
        const QByteArray selector =
            QByteArray::fromRawData(m_text.constData() + m_cosmetic[i].selectorOffset, m_cosmetic[i].selectorSize);
        if (unhidden.isEmpty() || !unhidden.contains(selector))
            sheet += selector + "{display:none!important}\n";
    }
    return sheet;
}

int FilterEngine::NetworkFilterCount() const
{
    // Counts table entries: a filter filed under three page hosts counts three times.
    int n = 0;
    for (const Table &table : m_tables)
        n += int(table.filters.size());
    return n;
}

qint64 FilterEngine::MemoryBytes() const
{
    // Capacities, not sizes, as that is what is allocated: 8 bytes for each word of bits or pair,
    // 4 for each index. m_bytes counts in full even when a keeper holds it.
    qint64 bytes = sizeof *this + m_bytes.size() + qint64(m_tokenBits.capacity() * 8)
                   + qint64(m_cosmeticByDomain.capacity() * 8)
                   + qint64((m_generic.capacity() + m_genericWithExclusions.capacity()) * 4);
    // A compiled regular expression: about its pattern's size several times over.
    for (const QRegularExpression &re : m_regexes)
        bytes += 8 * re.pattern().size() + 256;
    return bytes;
}
