#pragma once
// How often and how recently an address was visited, as one number that ranks suggestions.

#include <QList>
#include <QtGlobal>

// How a visit came about; stored as its number, so the numbers never change.
enum class VisitKind { Typed = 1, Link = 2, RegisteredPage = 3, Reload = 4 };

namespace Frecency {
struct Sample {
    qint64 time; // ms since the epoch
    VisitKind kind;
};
// How many of the latest visits the score looks at.
constexpr int kSamples = 10;
// Firefox's way: the mean of the sampled visits' points (kind bonus × age weight) times the
// number of all visits. Typed and registered pages count more than links; reloads nothing.
int Score(const QList<Sample> &latest, int visitCount, qint64 now);
// The points of one visit.
int Points(const Sample &visit, qint64 now);
}
