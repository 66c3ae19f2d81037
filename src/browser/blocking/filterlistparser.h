#pragma once
// Reads a filter list in the syntax EasyList uses into network and element-hiding filters;
// what it cannot apply in full it skips and counts.

#include <QByteArray>
#include <QVector>

struct ParsedNetworkFilter {
    enum Flag : quint16 {
        Exception = 1 << 0,
        Important = 1 << 1,
        MatchCase = 1 << 2,
        ThirdParty = 1 << 3,
        FirstParty = 1 << 4,
        Regex = 1 << 5,
        // Exceptions for whole pages: no blocking, no element hiding, no generic hiding.
        DocumentException = 1 << 6,
        ElemHideException = 1 << 7,
        GenericHideException = 1 << 8,
    };
    QByteArray pattern; // without its anchors; lower-case unless MatchCase
    quint16 flags = 0;
    quint8 anchors = 0; // PatternMatch::Anchor
    quint32 types = 0;  // RequestType bits
    QVector<quint32> includeDomains; // Hostnames::Hash of the page hosts named
    QVector<quint32> excludeDomains;
    QByteArray key; // the filter as written, its options in order: what $badfilter names
};

struct ParsedCosmeticFilter {
    QByteArray selector;
    QVector<quint32> includeDomains;
    QVector<quint32> excludeDomains;
    bool exception = false;
};

// Of members that move as their bytes: the lists of a long list grow without copying them.
Q_DECLARE_TYPEINFO(ParsedNetworkFilter, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ParsedCosmeticFilter, Q_RELOCATABLE_TYPE);

struct ParsedFilterList {
    QVector<ParsedNetworkFilter> network;
    QVector<ParsedCosmeticFilter> cosmetic;
    QVector<QByteArray> badFilters; // keys of the filters that $badfilter lines cancel
    int rules = 0;       // filters taken
    int unsupported = 0; // extended syntax and options the engine does not apply
    int notUnderstood = 0;
    int expiresHours = 0; // from "! Expires:", 0 when the list does not say
    QByteArray title;     // from "! Title:"
};

// Lines longer than this are skipped: no list has filters that long.
constexpr int kMaxFilterLine = 8192;
// Regular-expression filters longer than this are skipped.
constexpr int kMaxRegexFilter = 1024;

ParsedFilterList ParseFilterList(const QByteArray &text);
