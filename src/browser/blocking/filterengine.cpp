#include "browser/blocking/filterengine.h"

#include "browser/blocking/filterrequest.h"
#include "browser/blocking/hostnames.h"
#include "browser/blocking/patternmatch.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'B', 'L', 'O', 'C', 'K', '\n'};
constexpr quint32 kFormatVersion = 1;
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
        if (i > start)
            out[n++] = Hostnames::Hash(data + start, i - start);
    }
    return n;
}

int pageDomainHashes(const QByteArray &host, quint32 *out)
{
    int n = 0;
    Hostnames::ForEachSuffix(host, [&](const char *suffix, int size) {
        out[n++] = Hostnames::Hash(suffix, size);
        return n == kMaxPageDomains;
    });
    return n;
}

// Runs of the pattern that any matching address holds as whole tokens.
QVector<QByteArray> patternTokens(const ParsedNetworkFilter &filter)
{
    QVector<QByteArray> tokens;
    if (filter.flags & ParsedNetworkFilter::Regex)
        return tokens;
    const QByteArray p = filter.pattern.toLower();
    const int size = int(p.size());
    int i = 0;
    while (i < size) {
        while (i < size && !PatternMatch::IsTokenChar(p.at(i)))
            ++i;
        const int start = i;
        while (i < size && PatternMatch::IsTokenChar(p.at(i)))
            ++i;
        if (i == start)
            break;
        const bool leftBound = start > 0 ? p.at(start - 1) != '*'
                                         : (filter.anchors & (PatternMatch::LeftAnchor | PatternMatch::HostAnchor));
        const bool rightBound = i < size ? p.at(i) != '*' : (filter.anchors & PatternMatch::RightAnchor);
        if (leftBound && rightBound)
            tokens << p.mid(start, i - start);
    }
    return tokens;
}

// The longest text every match of the expression holds; empty when there is none to be sure of.
QByteArray regexLiteral(const QByteArray &re)
{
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
    return best.size() >= 3 ? best : QByteArray();
}

bool inSorted(const quint32 *begin, int count, const quint32 *keys, int keyCount)
{
    for (int k = 0; k < keyCount; ++k) {
        if (std::binary_search(begin, begin + count, keys[k]))
            return true;
    }
    return false;
}

template <typename T> void putArray(QByteArray *out, const std::vector<T> &items)
{
    const quint64 n = items.size();
    out->append(reinterpret_cast<const char *>(&n), sizeof n);
    if (n)
        out->append(reinterpret_cast<const char *>(items.data()), qsizetype(n * sizeof(T)));
}

struct Reader {
    const QByteArray &bytes;
    qsizetype pos = 0;
    bool ok = true;

    template <typename T> void array(std::vector<T> *items)
    {
        quint64 n = 0;
        if (!take(&n, sizeof n) || n > quint64(bytes.size() - pos) / sizeof(T)) {
            ok = false;
            return;
        }
        items->resize(n);
        if (n)
            take(items->data(), qsizetype(n * sizeof(T)));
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
    QSet<QByteArray> cancelled;
    for (const ParsedFilterList &list : lists) {
        for (const QByteArray &key : list.badFilters)
            cancelled.insert(key);
    }
    // Each token's count over all filters: the rarest one indexes the filter.
    std::unordered_map<quint32, int> frequency;
    for (const ParsedFilterList &list : lists) {
        for (const ParsedNetworkFilter &filter : list.network) {
            for (const QByteArray &token : patternTokens(filter))
                ++frequency[Hostnames::Hash(token)];
        }
    }
    static const QSet<QByteArray> kCommon = {"http", "https", "www", "com", "js", "net", "org", "html", "jp"};

    auto engine = std::make_shared<FilterEngine>();
    QSet<QByteArray> seen;
    for (const ParsedFilterList &list : lists) {
        for (const ParsedNetworkFilter &parsed : list.network) {
            if (cancelled.contains(parsed.key) || seen.contains(parsed.key))
                continue;
            seen.insert(parsed.key);
            Filter f = {};
            f.types = parsed.types;
            f.flags = parsed.flags;
            f.anchors = parsed.anchors;
            f.domainOffset = quint32(engine->m_domains.size());
            f.includeCount = quint16(qMin(parsed.includeDomains.size(), qsizetype(0xffff)));
            f.excludeCount = quint16(qMin(parsed.excludeDomains.size(), qsizetype(0xffff)));
            QVector<quint32> include = parsed.includeDomains.mid(0, f.includeCount);
            QVector<quint32> exclude = parsed.excludeDomains.mid(0, f.excludeCount);
            std::sort(include.begin(), include.end());
            std::sort(exclude.begin(), exclude.end());
            engine->m_domains.insert(engine->m_domains.end(), include.begin(), include.end());
            engine->m_domains.insert(engine->m_domains.end(), exclude.begin(), exclude.end());
            if (parsed.flags & ParsedNetworkFilter::Regex) {
                const QByteArray literal = regexLiteral(parsed.pattern);
                const QByteArray stored = (parsed.flags & ParsedNetworkFilter::MatchCase) ? literal : literal.toLower();
                f.literalSize = quint8(qMin(stored.size(), qsizetype(255)));
                engine->m_text += stored.left(f.literalSize);
                f.regex = quint32(engine->m_regexes.size());
                engine->m_regexes.emplace_back();
            }
            f.patternOffset = quint32(engine->m_text.size());
            f.patternSize = quint16(qMin(parsed.pattern.size(), qsizetype(0xffff)));
            engine->m_text += parsed.pattern.left(f.patternSize);

            int best = -1;
            quint32 bestToken = 0;
            for (const QByteArray &token : patternTokens(parsed)) {
                const quint32 hash = Hostnames::Hash(token);
                int score = frequency[hash];
                if (kCommon.contains(token) || token.size() < 2)
                    score += 1 << 20;
                if (best < 0 || score < best) {
                    best = score;
                    bestToken = hash;
                }
            }
            TableKind kind = Blocking;
            const quint16 pageWide = NoBlocking | NoHiding | NoGenericHiding;
            if (parsed.flags & ParsedNetworkFilter::Exception)
                kind = (parsed.flags & pageWide) ? PageWide : Exceptions;
            else if (parsed.flags & ParsedNetworkFilter::Important)
                kind = Important;
            // Page-wide exceptions are asked with the page's own address, whatever it is.
            const quint32 types = f.types;
            if (kind == PageWide)
                f.types = RequestType::All;
            std::vector<Filter> &into = engine->m_tables[kind].filters;
            if (bestToken || include.isEmpty() || include.size() > kMaxDomainKeys) {
                f.token = bestToken;
                into.push_back(f);
            } else {
                for (quint32 domain : include) {
                    f.token = domain ^ kDomainSalt;
                    into.push_back(f);
                }
            }
            // An exception for the page and its requests both: "@@||cdn.jp^$document,script".
            if (kind == PageWide && (parsed.types & RequestType::AllButDocument) && (parsed.flags & NoBlocking)
                && bestToken) {
                f.flags &= ~pageWide;
                f.types = types & RequestType::AllButDocument;
                f.token = bestToken;
                engine->m_tables[Exceptions].filters.push_back(f);
            }
        }
        for (const ParsedCosmeticFilter &parsed : list.cosmetic) {
            Cosmetic c = {};
            c.selectorOffset = quint32(engine->m_text.size());
            c.selectorSize = quint16(qMin(parsed.selector.size(), qsizetype(0xffff)));
            engine->m_text += parsed.selector.left(c.selectorSize);
            c.domainOffset = quint32(engine->m_domains.size());
            c.includeCount = quint16(qMin(parsed.includeDomains.size(), qsizetype(0xffff)));
            c.excludeCount = quint16(qMin(parsed.excludeDomains.size(), qsizetype(0xffff)));
            QVector<quint32> include = parsed.includeDomains.mid(0, c.includeCount);
            QVector<quint32> exclude = parsed.excludeDomains.mid(0, c.excludeCount);
            std::sort(include.begin(), include.end());
            std::sort(exclude.begin(), exclude.end());
            engine->m_domains.insert(engine->m_domains.end(), include.begin(), include.end());
            engine->m_domains.insert(engine->m_domains.end(), exclude.begin(), exclude.end());
            c.exception = parsed.exception;
            engine->m_cosmetic.push_back(c);
        }
    }
    for (Table &table : engine->m_tables) {
        std::stable_sort(table.filters.begin(), table.filters.end(),
                         [](const Filter &a, const Filter &b) { return a.token < b.token; });
    }
    engine->index();
    return engine;
}

void FilterEngine::index()
{
    for (Table &table : m_tables) {
        table.buckets.clear();
        table.untokenizedEnd = 0;
        int distinct = 0;
        for (size_t i = 0; i < table.filters.size(); ++i) {
            if (table.filters[i].token == 0)
                table.untokenizedEnd = quint32(i + 1);
            if (i == 0 || table.filters[i].token != table.filters[i - 1].token)
                ++distinct;
        }
        size_t capacity = 16;
        while (capacity < size_t(distinct) * 2)
            capacity *= 2;
        table.buckets.assign(capacity, Slot{0, 0, 0});
        for (size_t i = table.untokenizedEnd; i < table.filters.size();) {
            size_t end = i;
            while (end < table.filters.size() && table.filters[end].token == table.filters[i].token)
                ++end;
            size_t slot = table.filters[i].token & (capacity - 1);
            while (table.buckets[slot].token)
                slot = (slot + 1) & (capacity - 1);
            table.buckets[slot] = Slot{table.filters[i].token, quint32(i), quint32(end)};
            i = end;
        }
    }
    for (Table &table : m_tables) {
        for (const Filter &f : table.filters) {
            if (!(f.flags & ParsedNetworkFilter::Regex) || !m_regexes[f.regex].pattern().isEmpty())
                continue;
            QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
            if (!(f.flags & ParsedNetworkFilter::MatchCase))
                options |= QRegularExpression::CaseInsensitiveOption;
            const QByteArray pattern = kRegexGuard + m_text.mid(f.patternOffset, f.patternSize);
            m_regexes[f.regex] = QRegularExpression(QString::fromUtf8(pattern), options);
        }
    }
    // Element hiding: one sheet of the generic rules, the others by page host.
    QSet<QByteArray> genericExceptions;
    for (const Cosmetic &c : m_cosmetic) {
        if (c.exception && !c.includeCount)
            genericExceptions.insert(m_text.mid(c.selectorOffset, c.selectorSize));
    }
    m_genericSheet.clear();
    m_cosmeticByDomain.clear();
    m_genericWithExclusions.clear();
    for (quint32 i = 0; i < m_cosmetic.size(); ++i) {
        const Cosmetic &c = m_cosmetic[i];
        const QByteArray selector = QByteArray::fromRawData(m_text.constData() + c.selectorOffset, c.selectorSize);
        if (c.exception ? !c.includeCount : genericExceptions.contains(selector))
            continue;
        if (c.includeCount) {
            for (int d = 0; d < c.includeCount; ++d)
                m_cosmeticByDomain[m_domains[c.domainOffset + d]] << i;
        } else if (c.excludeCount) {
            m_genericWithExclusions << i;
        } else {
            m_genericSheet += selector + "{display:none!important}\n";
        }
    }
}

bool FilterEngine::valid() const
{
    for (const Table &table : m_tables) {
        for (const Filter &f : table.filters) {
            if (quint64(f.patternOffset) + f.patternSize > quint64(m_text.size())
                || f.literalSize > f.patternOffset
                || quint64(f.domainOffset) + f.includeCount + f.excludeCount > m_domains.size()
                || ((f.flags & ParsedNetworkFilter::Regex) && f.regex >= m_regexes.size()))
                return false;
        }
    }
    for (const Cosmetic &c : m_cosmetic) {
        if (quint64(c.selectorOffset) + c.selectorSize > quint64(m_text.size())
            || quint64(c.domainOffset) + c.includeCount + c.excludeCount > m_domains.size())
            return false;
    }
    return true;
}

QByteArray FilterEngine::Save() const
{
    QByteArray payload;
    for (const Table &table : m_tables)
        putArray(&payload, table.filters);
    putArray(&payload, std::vector<char>(m_text.begin(), m_text.end()));
    putArray(&payload, m_domains);
    putArray(&payload, m_cosmetic);
    const quint64 regexCount = m_regexes.size();
    payload.append(reinterpret_cast<const char *>(&regexCount), sizeof regexCount);

    QByteArray out(kMagic, sizeof kMagic);
    const quint64 sum = checksum(payload.constData(), payload.size());
    out.append(reinterpret_cast<const char *>(&kFormatVersion), sizeof kFormatVersion);
    out.append(reinterpret_cast<const char *>(&sum), sizeof sum);
    return out + payload;
}

std::shared_ptr<const FilterEngine> FilterEngine::Load(const QByteArray &bytes)
{
    constexpr qsizetype header = sizeof kMagic + sizeof kFormatVersion + sizeof(quint64);
    if (bytes.size() < header || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return nullptr;
    quint32 version = 0;
    quint64 sum = 0;
    std::memcpy(&version, bytes.constData() + sizeof kMagic, sizeof version);
    std::memcpy(&sum, bytes.constData() + sizeof kMagic + sizeof version, sizeof sum);
    if (version != kFormatVersion || checksum(bytes.constData() + header, bytes.size() - header) != sum)
        return nullptr;
    auto engine = std::make_shared<FilterEngine>();
    Reader reader{bytes, header};
    for (Table &table : engine->m_tables)
        reader.array(&table.filters);
    std::vector<char> text;
    reader.array(&text);
    engine->m_text = QByteArray(text.data(), qsizetype(text.size()));
    reader.array(&engine->m_domains);
    reader.array(&engine->m_cosmetic);
    quint64 regexCount = 0;
    reader.take(&regexCount, sizeof regexCount);
    if (!reader.ok || reader.pos != bytes.size() || regexCount > 1000000)
        return nullptr;
    engine->m_regexes.resize(regexCount);
    if (!engine->valid())
        return nullptr;
    for (Table &table : engine->m_tables) {
        for (size_t i = 1; i < table.filters.size(); ++i) {
            if (table.filters[i].token < table.filters[i - 1].token)
                return nullptr;
        }
    }
    engine->index();
    return engine;
}

bool FilterEngine::filterMatches(const Filter &f, const FilterRequest &r, const quint32 *pageDomains,
                                 int pageDomainCount) const
{
    if (!(f.types & r.type))
        return false;
    if ((f.flags & ParsedNetworkFilter::ThirdParty) && !r.thirdParty)
        return false;
    if ((f.flags & ParsedNetworkFilter::FirstParty) && r.thirdParty)
        return false;
    if (f.includeCount || f.excludeCount) {
        const quint32 *domains = m_domains.data() + f.domainOffset;
        if (f.excludeCount && inSorted(domains + f.includeCount, f.excludeCount, pageDomains, pageDomainCount))
            return false;
        if (f.includeCount && !inSorted(domains, f.includeCount, pageDomains, pageDomainCount))
            return false;
    }
    const QByteArray &text = (f.flags & ParsedNetworkFilter::MatchCase) ? r.url : r.lowerUrl;
    const char *pattern = m_text.constData() + f.patternOffset;
    if (f.flags & ParsedNetworkFilter::Regex) {
        if (f.literalSize && !text.contains(QByteArray::fromRawData(pattern - f.literalSize, f.literalSize)))
            return false;
        const QRegularExpression &re = m_regexes[f.regex];
        return re.isValid() && re.match(QString::fromUtf8(r.url)).hasMatch();
    }
    const int hostEnd = r.hostStart + int(r.host.size());
    return PatternMatch::Matches(pattern, f.patternSize, f.anchors, text.constData(), int(text.size()), r.hostStart,
                                 hostEnd);
}

bool FilterEngine::matches(const Table &table, const FilterRequest &r, const quint32 *tokens, int tokenCount,
                           const quint32 *pageDomains, int pageDomainCount, quint16 *flagsSeen) const
{
    bool found = false;
    const auto test = [&](quint32 begin, quint32 end) {
        for (quint32 i = begin; i < end; ++i) {
            const Filter &f = table.filters[i];
            if (filterMatches(f, r, pageDomains, pageDomainCount)) {
                found = true;
                if (!flagsSeen)
                    return true;
                *flagsSeen |= f.flags;
            }
        }
        return false;
    };
    if (test(0, table.untokenizedEnd))
        return true;
    const size_t mask = table.buckets.size() - 1;
    const auto lookUp = [&](quint32 token) {
        for (size_t slot = token & mask;; slot = (slot + 1) & mask) {
            const Slot &s = table.buckets[slot];
            if (s.token == token)
                return test(s.begin, s.end);
            if (!s.token)
                return false;
        }
    };
    for (int t = 0; t < tokenCount; ++t) {
        if (lookUp(tokens[t]))
            return true;
    }
    for (int d = 0; d < pageDomainCount; ++d) {
        if (lookUp(pageDomains[d] ^ kDomainSalt))
            return true;
    }
    return found;
}

bool FilterEngine::Blocks(const FilterRequest &r) const
{
    quint32 tokens[kMaxTokens];
    quint32 pageDomains[kMaxPageDomains];
    const int tokenCount = requestTokens(r.lowerUrl, tokens);
    const int pageDomainCount = pageDomainHashes(r.pageHost, pageDomains);
    if (matches(m_tables[Important], r, tokens, tokenCount, pageDomains, pageDomainCount, nullptr))
        return true;
    return matches(m_tables[Blocking], r, tokens, tokenCount, pageDomains, pageDomainCount, nullptr)
           && !matches(m_tables[Exceptions], r, tokens, tokenCount, pageDomains, pageDomainCount, nullptr);
}

quint16 FilterEngine::PageExceptions(const QByteArray &pageUrl) const
{
    const FilterRequest page(pageUrl, QByteArray(), RequestType::Document);
    if (m_tables[PageWide].filters.empty())
        return 0;
    quint32 tokens[kMaxTokens];
    quint32 pageDomains[kMaxPageDomains];
    const int tokenCount = requestTokens(page.lowerUrl, tokens);
    const int pageDomainCount = pageDomainHashes(page.host, pageDomains);
    FilterRequest asPage = page;
    asPage.pageHost = page.host;
    quint16 seen = 0;
    matches(m_tables[PageWide], asPage, tokens, tokenCount, pageDomains, pageDomainCount, &seen);
    return seen & (NoBlocking | NoHiding | NoGenericHiding);
}

QByteArray FilterEngine::StyleSheet(const QByteArray &host, quint16 pageExceptions) const
{
    if (pageExceptions & (NoHiding | NoBlocking))
        return {};
    quint32 pageDomains[kMaxPageDomains];
    const int pageDomainCount = pageDomainHashes(host, pageDomains);
    QVector<quint32> candidates;
    for (int d = 0; d < pageDomainCount; ++d)
        candidates += m_cosmeticByDomain.value(pageDomains[d]);
    QSet<QByteArray> unhidden;
    QVector<quint32> hidden;
    for (quint32 i : candidates) {
        const Cosmetic &c = m_cosmetic[i];
        if (c.excludeCount && inSorted(m_domains.data() + c.domainOffset + c.includeCount, c.excludeCount,
                                       pageDomains, pageDomainCount))
            continue;
        if (c.exception)
            unhidden.insert(m_text.mid(c.selectorOffset, c.selectorSize));
        else
            hidden << i;
    }
    const bool generic = !(pageExceptions & NoGenericHiding);
    if (generic) {
        for (quint32 i : m_genericWithExclusions) {
            const Cosmetic &c = m_cosmetic[i];
            if (!inSorted(m_domains.data() + c.domainOffset, c.excludeCount, pageDomains, pageDomainCount))
                hidden << i;
        }
    }
    QByteArray sheet;
    if (generic) {
        if (unhidden.isEmpty()) {
            sheet = m_genericSheet;
        } else {
            for (const QByteArray &rule : m_genericSheet.split('\n')) {
                if (!rule.isEmpty() && !unhidden.contains(rule.left(rule.lastIndexOf('{'))))
                    sheet += rule + '\n';
            }
        }
    }
    for (quint32 i : hidden) {
        const QByteArray selector = m_text.mid(m_cosmetic[i].selectorOffset, m_cosmetic[i].selectorSize);
        if (!unhidden.contains(selector))
            sheet += selector + "{display:none!important}\n";
    }
    return sheet;
}

int FilterEngine::NetworkFilterCount() const
{
    int n = 0;
    for (const Table &table : m_tables)
        n += int(table.filters.size());
    return n;
}

qint64 FilterEngine::MemoryBytes() const
{
    qint64 bytes = sizeof *this + m_text.capacity() + m_domains.capacity() * sizeof(quint32)
                   + m_cosmetic.capacity() * sizeof(Cosmetic) + m_genericSheet.capacity()
                   + m_genericWithExclusions.capacity() * sizeof(quint32);
    for (const Table &table : m_tables)
        bytes += table.filters.capacity() * sizeof(Filter) + table.buckets.capacity() * sizeof(Slot);
    for (auto it = m_cosmeticByDomain.cbegin(); it != m_cosmeticByDomain.cend(); ++it)
        bytes += 32 + it.value().capacity() * sizeof(quint32);
    // A compiled regular expression: about its pattern's size several times over.
    for (const QRegularExpression &re : m_regexes)
        bytes += 8 * re.pattern().size() + 256;
    return bytes;
}
