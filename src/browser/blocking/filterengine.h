#pragma once
// The compiled filters: network filters indexed by one rare token each, element hiding by
// page host, in flat arrays that the cache file holds as they are and that are read in place.

#include "browser/blocking/filterlistparser.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QVector>
#include <memory>
#include <utility>
#include <vector>

struct FilterRequest;

class FilterEngine {
public:
    // What a page's own address exempts it from.
    enum PageException : quint16 {
        NoBlocking = ParsedNetworkFilter::DocumentException,
        NoHiding = ParsedNetworkFilter::ElemHideException,
        NoGenericHiding = ParsedNetworkFilter::GenericHideException,
    };

    // What holds the bytes of an engine that reads them where they lie, such as a mapped file.
    class Keeper {
    public:
        virtual ~Keeper() = default;
        // The bytes may leave memory until they are read again.
        virtual void LetGo(const char *bytes, qsizetype size) const = 0;
    };

    static std::shared_ptr<const FilterEngine> Compile(const QVector<ParsedFilterList> &lists);
    // nullptr when the bytes are not a whole compiled engine of this version. Given a keeper of
    // the bytes, the engine reads them where they lie as long as it lives; without, it copies them.
    static std::shared_ptr<const FilterEngine> Load(const QByteArray &bytes, std::shared_ptr<const Keeper> keeper = nullptr);
    QByteArray Save() const { return m_bytes; }
    // Once the engine is made and its first users are served: what a keeper holds leaves memory,
    // and only the pages that matching reads come back.
    void LetPagesGo() const;

    // The verdict of the filters alone; page exceptions are the caller's (PageExceptions).
    bool Blocks(const FilterRequest &request) const;
    // PageException bits that filters give the page at this address.
    quint16 PageExceptions(const QByteArray &pageUrl) const;
    // The element-hiding style sheet for a page on this host (lower-case punycode). Given
    // sharedGeneric, the rules for every page are left out where the page takes them all
    // (GenericStyleSheet), and *sharedGeneric says whether it does.
    QByteArray StyleSheet(const QByteArray &host, quint16 pageExceptions, bool *sharedGeneric = nullptr) const;
    QByteArray GenericStyleSheet() const;

    int NetworkFilterCount() const;
    int CosmeticFilterCount() const { return int(m_cosmetic.size()); }
    // The bytes the compiled engine holds.
    qint64 MemoryBytes() const;

    struct Filter {
        quint32 patternOffset;
        quint32 domains; // where its domain record is in m_domains, kNoDomains without one
        quint16 types;
        quint16 flags;
        quint16 patternSize;
        quint8 anchors;
        quint8 literalSize; // regular expressions: the text before patternOffset that any match holds
    };
    // A token and the filters it indexes: (first << 8) | count, as the filters are sorted by token.
    struct Slot {
        quint32 token;
        quint32 range;
    };
    // Items of an array in the engine's bytes.
    template <typename T> struct Items {
        const T *first = nullptr;
        size_t count = 0;
        const T *begin() const { return first; }
        const T *end() const { return first + count; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const T &operator[](size_t i) const { return first[i]; }
    };
    // Network filters with an open-addressed index of their tokens.
    struct Table {
        Items<Filter> filters;
        Items<Slot> buckets;
        quint32 untokenized = 0; // filters [0, untokenized) have no token: asked always
    };
    struct Cosmetic {
        quint32 selectorOffset;
        quint32 domains;
        quint16 selectorSize;
        quint16 exception;
    };

private:
    enum TableKind { Requests, PageWide, TableCount };
    static constexpr quint32 kNoDomains = 0xffffffffu;

    template <typename Visit>
    void candidates(const Table &table, const quint32 *tokens, int tokenCount, const quint32 *pageDomains,
                    int pageDomainCount, Visit visit) const;
    bool filterMatches(const Filter &filter, const FilterRequest &request, const quint32 *pageDomains,
                       int pageDomainCount) const;
    bool domainsAllow(quint32 record, const quint32 *pageDomains, int pageDomainCount) const;
    static std::shared_ptr<const FilterEngine> fromBytes(const QByteArray &bytes, std::shared_ptr<const Keeper> keeper);
    void index();
    bool valid() const;

    QByteArray m_bytes; // the serialized engine: every array below lies in it
    std::shared_ptr<const Keeper> m_keeper;
    Table m_tables[TableCount];
    QByteArray m_text; // patterns, regular expressions and selectors
    // Domain records: include count, exclude count, then the sorted hashes of each.
    Items<quint32> m_domains;
    Items<Cosmetic> m_cosmetic;
    // Built at load.
    std::vector<quint64> m_tokenBits; // a token's bit is set when some filter has it
    QHash<quint32, QRegularExpression> m_regexes; // by pattern offset
    std::vector<std::pair<quint32, quint32>> m_cosmeticByDomain; // (domain hash, index), sorted
    std::vector<quint32> m_generic;          // indexes of the rules for every page
    std::vector<quint32> m_genericWithExclusions;
    bool m_hasImportant = false;
};
