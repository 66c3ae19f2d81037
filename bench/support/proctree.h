#pragma once
// Figures of a process and all its descendants, from /proc: the engine runs in several
// processes (zygote, renderers, GPU and utility processes), so one process alone says little.

#include <QList>

#include <sys/types.h>

namespace ProcTree {

// The process and every live descendant.
QList<pid_t> Members(pid_t root);
// Proportional set size of the tree, in MiB (shared pages split among their users).
double PssMiB(pid_t root);
// CPU time of the tree in seconds: user + system time of every member, plus that of the
// descendants already gone and waited for (cutime + cstime).
double CpuSeconds(pid_t root);
// CPU time of the main thread of a process alone (its user-interface thread), in seconds.
double MainThreadCpuSeconds(pid_t pid);

} // namespace ProcTree
