#pragma once
// Global history in the places database: visits recorded, titles kept, and what the address
// box's suggestions and the history window read and remove.

#include "browser/places/frecency.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace PlacesHistory {
struct Page {
    QString url;
    QString title;
    int frecency = 0;
};
struct Visit {
    qint64 page = 0; // the page's key
    QString url;
    QString title;
    qint64 time = 0; // ms since the epoch
    VisitKind kind = VisitKind::Link;
};

// Queued to the writer; the address in its stored form. Addresses not kept are ignored.
void RecordVisit(const QString &address, VisitKind kind, qint64 time);
void SetTitle(const QString &address, const QString &title);
// Pages whose title or address holds every word (in search form), the best first.
QList<Page> Matches(const QStringList &words, int limit);
// The frecency of addresses that are in history (0 for the rest).
int FrecencyOf(const QString &address);
// Visits newest first, of pages whose title or address holds every word; all without words.
QList<Visit> Visits(const QStringList &words, int limit);
// One visit of the page at that time.
void RemoveVisit(qint64 page, qint64 time);
// The page and all its visits.
void RemoveAddress(const QString &address);
// Every page of the host and their visits.
void RemoveSite(const QString &host);
void Clear();
}
