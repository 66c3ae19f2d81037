/*
 * Opens a first window, lets it settle, then opens the others in a burst and emits the time to the
 * last load and the memory of the tree.
 */
#include "scalingscenario.h"

#include "benchfigures.h"
#include "benchwait.h"
#include "proctree.h"
#include "windowscenario.h"

#include <cstdio>
#include <unistd.h>

int RunScalingScenario(WindowSide &side, const QStringList &addresses)
{
    LoadWatch first;
    first.start();
    BenchWait::AsEvent([&] { first.watch(side.OpenFirst()); });
    if (!BenchWait::Until([&] { return first.loaded() > 0; })) {
        std::fprintf(stderr, "scaling scenario: the first window timed out\n");
        return 1;
    }
    BenchWait::Idle(2000);

    LoadWatch burst;
    // Started ahead of the first command, so the figure includes the time spent in the Open calls
    // themselves.
    burst.start();
    for (const QString &address : addresses.mid(1))
        BenchWait::AsEvent([&] { burst.watch(side.Open(address)); });
    // The first address is left out of the burst: ten addresses mean nine loads to wait for.
    if (!BenchWait::Until([&] { return burst.loaded() >= addresses.size() - 1; }, 180000)) {
        std::fprintf(stderr, "scaling scenario: %d of %d windows loaded\n", burst.loaded(), int(addresses.size() - 1));
        return 1;
    }
    BenchFigures::Emit(QStringLiteral("open to last load"), QStringLiteral("ms"), burst.lastLoadMs());
    BenchWait::Idle(2000);
    BenchFigures::Emit(QStringLiteral("memory"), QStringLiteral("MiB"), ProcTree::OwnMemoryMiB(getpid()));
    return 0;
}
