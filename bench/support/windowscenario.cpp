#include "windowscenario.h"

#include "benchfigures.h"
#include "benchwait.h"
#include "proctree.h"

#include <QWebEnginePage>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kOpens = 20;
constexpr int kWindows = 20;

using BenchWait::AsEvent;
using BenchWait::Idle;
using BenchWait::Until;

void emitMemory(const QString &when, pid_t self)
{
    BenchFigures::Emit(when + QStringLiteral(": PSS"), QStringLiteral("MiB"), ProcTree::PssMiB(self));
    BenchFigures::Emit(when + QStringLiteral(": own memory"), QStringLiteral("MiB"), ProcTree::OwnMemoryMiB(self));
}

// Twenty windows left alone: CPU time and wake-ups of the whole tree over 30 s, after the
// memory figures, whose reading costs time of its own, and 5 s more: a few seconds after their
// load every renderer does a burst of work of its own (on both sides), which would otherwise
// fall into the span or not by chance.
void idleFigures(pid_t self)
{
    constexpr int kIdleMs = 30000;
    Idle(5000);
    const QHash<pid_t, ProcTree::ThreadCounters> before = ProcTree::CountersByThread(self);
    Idle(kIdleMs);
    const ProcTree::ThreadCounters growth = ProcTree::Growth(before, ProcTree::CountersByThread(self));
    BenchFigures::Emit(QStringLiteral("20 idle windows: CPU over 30 s"), QStringLiteral("ms"), growth.cpuNs / 1e6);
    BenchFigures::Emit(QStringLiteral("20 idle windows: wake-ups per second"), QStringLiteral("1/s"),
                       double(growth.switches) * 1000.0 / kIdleMs);
}

int fail(const char *what)
{
    std::fprintf(stderr, "windows scenario: %s timed out\n", what);
    return 1;
}

} // namespace

int RunWindowScenario(WindowSide &side, const QString &address)
{
    const pid_t self = getpid();
    // Every window the scenario opens; it lives until the end, so the watches it keeps do too.
    LoadWatch all;
    all.start();

    AsEvent([&] { all.watch(side.OpenFirst()); });
    if (!Until([&] { return all.loaded() > 0; }))
        return fail("first window");
    Idle(2000);
    emitMemory(QStringLiteral("one window"), self);

    for (int i = 0; i < kOpens; ++i) {
        LoadWatch one;
        QWebEnginePage *page = nullptr;
        AsEvent([&] {
            one.start();
            page = side.Open(address + QStringLiteral("?open=%1").arg(i));
            one.watch(page);
        });
        if (!Until([&] { return one.loaded() > 0; }))
            return fail("new window");
        BenchFigures::Emit(QStringLiteral("new window: open to load event"), QStringLiteral("ms"), one.lastLoadMs());
        AsEvent([&] { side.Close(page); });
        if (!Until([&] { return one.open() == 0; }))
            return fail("closing a window");
        Idle(300);
    }
    Idle(2000);

    LoadWatch burst;
    const double cpuBefore = ProcTree::CpuSeconds(self);
    const double uiBefore = ProcTree::MainThreadCpuSeconds(self);
    burst.start();
    // One command per window, as from nineteen quick key presses.
    for (int i = 1; i < kWindows; ++i) {
        AsEvent([&] {
            QWebEnginePage *page = side.Open(address + QStringLiteral("?window=%1").arg(i));
            burst.watch(page);
            all.watch(page);
        });
    }
    if (!Until([&] { return burst.loaded() >= kWindows - 1; }))
        return fail("twenty windows");
    BenchFigures::Emit(QStringLiteral("20 windows: open to last load event"), QStringLiteral("ms"),
                       burst.lastLoadMs());
    Idle(2000);
    const double cpuLoaded = ProcTree::CpuSeconds(self);
    BenchFigures::Emit(QStringLiteral("20 windows: CPU while loading (+2 s)"), QStringLiteral("s"),
                       cpuLoaded - cpuBefore);
    BenchFigures::Emit(QStringLiteral("20 windows: of which the UI thread"), QStringLiteral("s"),
                       ProcTree::MainThreadCpuSeconds(self) - uiBefore);
    emitMemory(QStringLiteral("20 windows"), self);
    idleFigures(self);

    double closeStartMs = 0;
    AsEvent([&] {
        closeStartMs = all.elapsedMs();
        side.CloseAll();
        BenchFigures::Emit(QStringLiteral("close all: until the command returns"), QStringLiteral("ms"),
                           all.elapsedMs() - closeStartMs);
    });
    if (!Until([&] { return all.open() == 0; }))
        return fail("close all");
    BenchFigures::Emit(QStringLiteral("close all: until every window is gone"), QStringLiteral("ms"),
                       all.lastGoneMs() - closeStartMs);
    Idle(2000);
    emitMemory(QStringLiteral("close all, 2 s later"), self);
    return 0;
}
