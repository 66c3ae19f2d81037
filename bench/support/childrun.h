#pragma once
// Runs one benchmark child process in a fresh isolated home and collects its standard output,
// keeping the caller's event loop (and so its HTTP server) running meanwhile.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace ChildRun {

// prepare gets the home folder before the child starts. Empty on failure (reported on stderr).
// BENCH_CHILD_WRAPPER, when set, is a command line the child runs under (a profiler).
QByteArray Run(const QString &program, const QStringList &arguments,
               const std::function<void(const QString &home)> &prepare = {});
// A program built next to the running one.
QString Sibling(const QString &name);
// BENCH_ROUNDS measured rounds (default given), after one warm-up round.
int Rounds(int fallback);

} // namespace ChildRun
