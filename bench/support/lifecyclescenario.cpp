/*
 * Takes one set of pages through the shown, hidden, frozen and discarded states and emits CPU,
 * memory and return times on the way. Each change is a call on the LifecycleSide made inside
 * AsEvent; Until or Idle then runs the event loop before the next figure is taken. The stages
 * build on each other: the page brought back from the frozen set is left out of the discard. A
 * stage that times out ends the run with 1, except the discard, where a timeout is itself a
 * result.
 */
#include "lifecyclescenario.h"

#include "benchfigures.h"
#include "benchwait.h"
#include "proctree.h"

#include <QStringList>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

using BenchWait::AsEvent;
using BenchWait::Idle;
using BenchWait::Until;

constexpr int kShown = 5;
constexpr int kIdleMs = 10000;
// Long enough for the program's own shortened delays (set in its store by the benchmark).
constexpr int kFreezeTimeoutMs = 60000;
constexpr int kDiscardTimeoutMs = 90000;

// Reads the thread counters of the tree on both sides of the wait and turns nanoseconds into
// milliseconds: a growth of 250,000,000 ns gives 250. Threads run in parallel, so the sum can
// exceed the 10,000 ms of the span.
double cpuMsOverIdle(pid_t self)
{
    const QHash<pid_t, ProcTree::ThreadCounters> before = ProcTree::CountersByThread(self);
    Idle(kIdleMs);
    return ProcTree::Growth(before, ProcTree::CountersByThread(self)).cpuNs / 1e6;
}

// An empty list counts as true, so a wait on one ends at once.
bool allIn(const QList<QWebEnginePage *> &pages, QWebEnginePage::LifecycleState state)
{
    return std::all_of(pages.begin(), pages.end(), [state](QWebEnginePage *p) { return p->lifecycleState() == state; });
}

// From the command that brings the page back to its painted frame (the page's title report).
double backToPaintMs(LifecycleSide &side, QWebEnginePage *page)
{
    QElapsedTimer clock;
    double ms = -1;
    // Connected before the command, so that a title set while Bring runs is not missed. The lambda
    // keeps the first match only and holds locals by reference, so it must be disconnected before
    // this function returns.
    const QMetaObject::Connection c = QObject::connect(page, &QWebEnginePage::titleChanged, [&](const QString &title) {
        if (ms < 0 && title.startsWith(QStringLiteral("表示 "))) {
            ms = clock.nsecsElapsed() / 1e6;
            BenchWait::Wake();
        }
    });
    AsEvent([&] {
        clock.start();
        side.Bring(page);
    });
    // On a timeout ms is still -1, which the caller takes as a failure.
    Until([&] { return ms >= 0; }, 10000);
    QObject::disconnect(c);
    return ms;
}

void unavailable(const QString &reason)
{
    for (const char *name : {"discarded: memory", "discarded: back to load"})
        BenchFigures::EmitUnavailable(QString::fromLatin1(name), reason);
}

int fail(const char *what)
{
    std::fprintf(stderr, "lifecycle scenario: %s timed out\n", what);
    return 1;
}

} // namespace

int RunLifecycleScenario(LifecycleSide &side, const QStringList &addresses)
{
    const pid_t self = getpid();
    LoadWatch all;
    all.start();
    QList<QWebEnginePage *> pages;
    for (const QString &address : addresses) {
        AsEvent([&] {
            pages.append(side.Open(address));
            all.watch(pages.last());
        });
    }
    if (!Until([&] { return all.loaded() >= addresses.size(); }, 120000))
        return fail("opening the windows");
    AsEvent([&] { side.ShowAll(); });
    Idle(5000);
    BenchFigures::Emit(QStringLiteral("shown: idle CPU"), QStringLiteral("ms"), cpuMsOverIdle(self));

    // The last five pages stay shown: fifty addresses leave 45 hidden and, once one is back, 44 to
    // discard. At least seven addresses are needed, since both hidden and rest must have a first
    // page.
    const QList<QWebEnginePage *> hidden = pages.mid(0, pages.size() - kShown);
    AsEvent([&] { side.Hide(hidden, pages.mid(pages.size() - kShown)); });
    Idle(4000);
    BenchFigures::Emit(QStringLiteral("hidden: visible pages"), QStringLiteral("pages"),
                       std::count_if(pages.begin(), pages.end(), [](QWebEnginePage *p) { return p->isVisible(); }));
    BenchFigures::Emit(QStringLiteral("hidden: idle CPU"), QStringLiteral("ms"), cpuMsOverIdle(self));
    BenchFigures::Emit(QStringLiteral("hidden: memory"), QStringLiteral("MiB"), ProcTree::OwnMemoryMiB(self));

    AsEvent([&] { side.Freeze(hidden); });
    if (!Until([&] { return allIn(hidden, QWebEnginePage::LifecycleState::Frozen); }, kFreezeTimeoutMs))
        return fail("freezing");
    Idle(1000);
    const double back = backToPaintMs(side, hidden.first());
    if (back < 0)
        return fail("a frozen page's paint");
    BenchFigures::Emit(QStringLiteral("frozen: back to first paint"), QStringLiteral("ms"), back);

    const QList<QWebEnginePage *> rest = hidden.mid(1);
    AsEvent([&] { side.Discard(rest); });
    if (!Until([&] { return allIn(rest, QWebEnginePage::LifecycleState::Discarded); }, kDiscardTimeoutMs)) {
        const auto discarded = std::count_if(rest.begin(), rest.end(), [](QWebEnginePage *p) {
            return p->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
        });
        // With 30 pages done the reason reads "30 of 44 hidden pages discarded within 90 s".
        // Returning 0 lets the figures already emitted stand.
        unavailable(QStringLiteral("%1 of %2 hidden pages discarded within %3 s")
                        .arg(discarded).arg(rest.size()).arg(kDiscardTimeoutMs / 1000));
        return 0;
    }
    Idle(3000);
    BenchFigures::Emit(QStringLiteral("discarded: memory"), QStringLiteral("MiB"), ProcTree::OwnMemoryMiB(self));
    LoadWatch again;
    AsEvent([&] {
        again.start();
        again.watch(rest.first());
        side.Bring(rest.first());
    });
    if (!Until([&] { return again.loaded() > 0; }))
        return fail("a discarded page's load");
    BenchFigures::Emit(QStringLiteral("discarded: back to load"), QStringLiteral("ms"), again.lastLoadMs());
    return 0;
}
