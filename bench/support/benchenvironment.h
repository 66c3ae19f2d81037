#pragma once
// The environment every benchmarked process runs in, the same for Quorvel and the baseline:
// its own empty home (settings store, engine profile and caches all inside it), the offscreen
// platform and the same Chromium flags.

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QVariant>

namespace BenchEnvironment {

// The flags both sides get (only --no-sandbox, and only when running as root).
QString ChromiumFlags();
// For a bare-engine program, before its QApplication: every site in a renderer process of its
// own, as Quorvel runs its engine.
void UseStrictSiteIsolation();
// The size of the web view inside a Quorvel window as the frame first places it, which the
// bare-engine programs give their views.
QSize BareViewSize();
QProcessEnvironment ForHome(const QString &home);
// A value in Quorvel's per-user store of that home.
void SetStoreValue(const QString &home, const QString &key, const QVariant &value);
// Quorvel's home page in the per-user store of that home.
void SetHomePage(const QString &home, const QString &address);
// Ends a process started by the benchmark and every descendant of it.
void KillTree(qint64 pid);
// Asks the process to quit (SIGTERM, which some browsers answer with an orderly shutdown that
// leaves no crash-recovery session behind), gives it graceMs, then kills whatever is left of
// the tree as it was when asked.
void EndTree(QProcess &process, int graceMs);

} // namespace BenchEnvironment
