// Frecency: visit points by kind and age, as Firefox weighs them.
#include "browser/places/frecency.h"

#include <cmath>

namespace {

// Turns a page's latest visits into one ranking number: each sampled visit gets its kind's bonus
// scaled by an age percentage, and the mean of these points is multiplied by the count of all
// visits.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

int bonus(VisitKind kind)
{
    switch (kind) {
    case VisitKind::Typed: return 2000;
    case VisitKind::RegisteredPage: return 1400;
    case VisitKind::Link: return 100;
    case VisitKind::Reload: return 0;
    }
    return 0;
}

int ageWeight(qint64 ageMs)
{
    // A visit time ahead of now counts as age 0.
    const qint64 days = qMax<qint64>(0, ageMs) / kDayMs;
    if (days < 4)
        return 100;
    if (days < 14)
        return 70;
    if (days < 31)
        return 50;
    if (days < 90)
        return 30;
    return 10;
}

} // namespace

namespace Frecency {

int Points(const Sample &visit, qint64 now)
{
    return bonus(visit.kind) * ageWeight(now - visit.time) / 100;
}

int Score(const QList<Sample> &latest, int visitCount, qint64 now)
{
    const qsizetype sampled = qMin<qsizetype>(latest.size(), kSamples);
    if (sampled == 0 || visitCount <= 0)
        return 0;
    qint64 points = 0;
    for (qsizetype i = 0; i < sampled; ++i)
        points += Points(latest.at(i), now);
    const double score = std::ceil(double(visitCount) * double(points) / double(sampled));
    // The cap keeps the value within int. Typed today plus a link 20 days old, count 2: 2 * 2050 /
    // 2 = 2050.
    return int(qMin(score, 2e9));
}

} // namespace Frecency
