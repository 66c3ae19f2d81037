#pragma once
// The compiled filters: network filters indexed by one rare token each, element hiding by
// page host, in flat arrays that the cache file holds as they are.

#include "browser/blocking/filterlistparser.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QVector>
#include <memory>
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
    // The element-hiding style sheet for a page on this host (lower-case punycode).
    QByteArray StyleSheet(const QByteArray &host, quint16 pageExceptions) const;

    int NetworkFilterCount() const;
    int CosmeticFilterCount() const { return int(m_cosmetic.size()); }
    // The bytes the compiled engine holds.
    qint64 MemoryBytes() const;

    struct Filter {
        quint32 patternOffset;
        quint32 domainOffset;
        quint32 token;
        quint32 types;
        quint32 regex; // index into m_regexes, for regular-expression filters
        quint16 patternSize;
        quint16 flags;
        quint16 includeCount;
        quint16 excludeCount;
        quint8 anchors;
        quint8 literalSize; // regular expressions: the text before patternOffset that any match holds
        quint16 reserved;
    };
    struct Slot {
        quint32 token;
        quint32 begin;
        quint32 end;
    };
    // Filters sorted by token, with an open-addressed index of the tokens.
    struct Table {
        std::vector<Filter> filters;
        std::vector<Slot> buckets;
        quint32 untokenizedEnd = 0; // filters [0, untokenizedEnd) have no token: asked always
    };
    struct Cosmetic {
        quint32 selectorOffset;
        quint32 domainOffset;
        quint16 selectorSize;
        quint16 includeCount;
        quint16 excludeCount;
        quint16 exception;
    };

private:
    enum TableKind { Important, Blocking, Exceptions, PageWide, TableCount };

    bool matches(const Table &table, const FilterRequest &request, const quint32 *tokens, int tokenCount,
                 const quint32 *pageDomains, int pageDomainCount, quint16 *flagsSeen) const;
    bool filterMatches(const Filter &filter, const FilterRequest &request, const quint32 *pageDomains,
                       int pageDomainCount) const;
    void index();
    bool valid() const;

    Table m_tables[TableCount];
    QByteArray m_text;               // patterns, regular expressions and selectors
    std::vector<quint32> m_domains;  // include then exclude hashes of each filter, sorted
    std::vector<Cosmetic> m_cosmetic; // by kind: generic first, then those with domains
    std::vector<QRegularExpression> m_regexes;
    // Built at load from m_cosmetic.
    QByteArray m_genericSheet;
    QHash<quint32, QVector<quint32>> m_cosmeticByDomain;
    QVector<quint32> m_genericWithExclusions;
};
