#pragma once
// The lifecycle benchmark, run the same way inside a Quorvel process and inside a bare-engine
// process, each with its own way of hiding, freezing and discarding pages (a LifecycleSide):
//   1. fifty windows on busy pages (a 50 ms timer each), all shown: CPU time over 10 s;
//   2. forty-five of them out of sight, five shown: the pages the engine sees as visible, CPU
//      time over 10 s, memory;
//   3. the hidden pages frozen: one brought back until its next painted frame;
//   4. the other hidden pages discarded: memory, and one brought back until its load event.
// Figures (standard output, BenchFigures::Emit): "shown: idle CPU", "hidden: visible pages",
// "hidden: idle CPU", "hidden: memory", "frozen: back to first paint", "discarded: memory",
// "discarded: back to load"; the last two are reported as not available when no page was
// discarded.

#include <QList>
#include <QString>

class QWebEnginePage;

class LifecycleSide {
public:
    virtual ~LifecycleSide() = default;
    virtual QWebEnginePage *Open(const QString &address) = 0;
    // Every window in sight.
    virtual void ShowAll() = 0;
    virtual void Hide(const QList<QWebEnginePage *> &hidden, const QList<QWebEnginePage *> &shown) = 0;
    // What the side does to hidden pages to freeze or discard them; nothing when the program
    // does it by itself.
    virtual void Freeze(const QList<QWebEnginePage *> &pages) = 0;
    virtual void Discard(const QList<QWebEnginePage *> &pages) = 0;
    // Brings a hidden window back into sight, as the user would.
    virtual void Bring(QWebEnginePage *page) = 0;
};

// addresses: one per window.
int RunLifecycleScenario(LifecycleSide &side, const QStringList &addresses);
