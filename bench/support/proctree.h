#pragma once
// Figures of a process and all its descendants, from /proc: the engine runs in several
// processes (zygote, renderers, GPU and utility processes), so one process alone says little.

#include <QHash>
#include <QList>

#include <sys/types.h>

namespace ProcTree {

// The process and every live descendant.
QList<pid_t> Members(pid_t root);
// Proportional set size of the tree, in MiB (shared pages split among their users).
double PssMiB(pid_t root);
// Memory of the tree as if it were alone on the machine, in MiB: every resident page that a
// member maps, counted once (from /proc/<pid>/pagemap; needs root to see page frames; -1
// without). Unlike PSS it does not shrink when unrelated processes map the same libraries.
double OwnMemoryMiB(pid_t root);
// CPU time of the tree in seconds: user + system time of every member, plus that of the
// descendants already gone and waited for (cutime + cstime).
double CpuSeconds(pid_t root);
// CPU time of the main thread of a process alone (its user-interface thread), in seconds.
double MainThreadCpuSeconds(pid_t pid);
// What the threads of the tree have done so far: time on a CPU (from /proc/<pid>/task/<tid>/schedstat,
// in nanoseconds, finer than the clock ticks of stat) and voluntary context switches
// (voluntary_ctxt_switches in its status): each is the thread going to sleep, so their growth
// over a span counts the wake-ups in it.
struct ThreadCounters {
    qint64 cpuNs = 0;
    qint64 switches = 0;
};
QHash<pid_t, ThreadCounters> CountersByThread(pid_t root);
// The growth from before to after, summed over the threads alive at the end: a thread that
// ended in between is not counted, one that started is counted whole.
ThreadCounters Growth(const QHash<pid_t, ThreadCounters> &before, const QHash<pid_t, ThreadCounters> &after);

} // namespace ProcTree
