#pragma once
// The compiled filters: network filters indexed by one rare token each, element hiding by
// page host, in flat arrays that the cache file holds as they are.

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

    static std::shared_ptr<const FilterEngine> Compile(const QVector<ParsedFilterList> &lists);
    // nullptr when the bytes are not a whole compiled engine of this version.
    static std::shared_ptr<const FilterEngine> Load(const QByteArray &bytes);
    QByteArray Save() const;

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
    // Network filters with an open-addressed index of their tokens.
    struct Table {
        std::vector<Filter> filters;
        std::vector<Slot> buckets;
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
    void index();
    bool valid() const;

    Table m_tables[TableCount];
    QByteArray m_text;               // patterns, regular expressions and selectors
    // Domain records: include count, exclude count, then the sorted hashes of each.
    std::vector<quint32> m_domains;
    std::vector<Cosmetic> m_cosmetic;
    // Built at load.
    std::vector<quint64> m_tokenBits; // a token's bit is set when some filter has it
    QHash<quint32, QRegularExpression> m_regexes; // by pattern offset
    std::vector<std::pair<quint32, quint32>> m_cosmeticByDomain; // (domain hash, index), sorted
    std::vector<quint32> m_generic;          // indexes of the rules for every page
    std::vector<quint32> m_genericWithExclusions;
    bool m_hasImportant = false;
};
