#pragma once
// The environment every benchmarked process runs in, the same for Quorvel and the baseline:
// its own empty home (settings store, engine profile and caches all inside it), the offscreen
// platform and the same Chromium flags.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace BenchEnvironment {

// The flags both sides get (only --no-sandbox, and only when running as root).
QString ChromiumFlags();
QProcessEnvironment ForHome(const QString &home);
// Quorvel's home page in the per-user store of that home.
void SetHomePage(const QString &home, const QString &address);
// Ends a process started by the benchmark and every descendant of it.
void KillTree(qint64 pid);
// Asks the process to quit (SIGTERM, which some browsers answer with an orderly shutdown that
// leaves no crash-recovery session behind), gives it graceMs, then kills whatever is left of
// the tree as it was when asked.
void EndTree(QProcess &process, int graceMs);

} // namespace BenchEnvironment
