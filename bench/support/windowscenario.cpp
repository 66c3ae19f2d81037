#include "windowscenario.h"

#include "benchfigures.h"
#include "proctree.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kOpens = 20;
constexpr int kWindows = 20;

QEventLoop *g_waiting = nullptr;

// Ends the current wait early, so that its predicate is checked again at once.
void wake()
{
    if (g_waiting)
        g_waiting->quit();
}

// Runs the event loop, asleep between events so that waiting costs no CPU time, until the
// predicate holds; checked after each wake() and at least every 50 ms.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kTimeoutMs)
            return false;
        QEventLoop loop;
        g_waiting = &loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        g_waiting = nullptr;
    }
    return true;
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the load events of the served page and the pages gone, and when the last of each
// came, in milliseconds since start().
class LoadWatch {
public:
    void start() { m_clock.start(); }
    void watch(QWebEnginePage *page)
    {
        ++m_open;
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [this, page](bool ok) {
            if (ok && page->url().path() == QLatin1String("/page")) {
                ++m_loaded;
                m_lastLoadMs = m_clock.nsecsElapsed() / 1e6;
                wake();
            }
        });
        // By its view, which goes with the window: a browser may keep a closed window's page a
        // while longer, cut off from everything connected to it.
        QObject::connect(page->parent(), &QObject::destroyed, [this] {
            --m_open;
            m_lastGoneMs = m_clock.nsecsElapsed() / 1e6;
            wake();
        });
    }
    int loaded() const { return m_loaded; }
    int open() const { return m_open; }
    double lastLoadMs() const { return m_lastLoadMs; }
    double lastGoneMs() const { return m_lastGoneMs; }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QElapsedTimer m_clock;
    int m_loaded = 0;
    int m_open = 0;
    double m_lastLoadMs = 0;
    double m_lastGoneMs = 0;
};

// Runs a command from an event of the loop, as a click or a key would, so that what it defers
// (deleteLater, zero timers) happens as it does in the running program.
void asEvent(const std::function<void()> &command)
{
    bool done = false;
    QTimer::singleShot(0, [&] {
        command();
        done = true;
        wake();
    });
    waitUntil([&] { return done; });
}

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
    idle(5000);
    const QHash<pid_t, ProcTree::ThreadCounters> before = ProcTree::CountersByThread(self);
    idle(kIdleMs);
    const ProcTree::ThreadCounters growth = ProcTree::Growth(before, ProcTree::CountersByThread(self));
    BenchFigures::Emit(QStringLiteral("20 idle windows: CPU over 30 s"), QStringLiteral("ms"), growth.cpuNs / 1e6);
    BenchFigures::Emit(QStringLiteral("20 idle windows: wake-ups per second"), QStringLiteral("1/s"),
                       double(growth.switches) * 1000.0 / kIdleMs);
}

bool fail(const char *what)
{
    std::fprintf(stderr, "windows scenario: %s timed out\n", what);
    return false;
}

} // namespace

int RunWindowScenario(WindowSide &side, const QString &address)
{
    const pid_t self = getpid();
    // Every window the scenario opens; it lives until the end, so the watches it keeps do too.
    LoadWatch all;
    all.start();

    asEvent([&] { all.watch(side.OpenFirst()); });
    if (!waitUntil([&] { return all.loaded() > 0; }))
        return fail("first window");
    idle(2000);
    emitMemory(QStringLiteral("one window"), self);

    for (int i = 0; i < kOpens; ++i) {
        LoadWatch one;
        QWebEnginePage *page = nullptr;
        asEvent([&] {
            one.start();
            page = side.Open(address + QStringLiteral("?open=%1").arg(i));
            one.watch(page);
        });
        if (!waitUntil([&] { return one.loaded() > 0; }))
            return fail("new window");
        BenchFigures::Emit(QStringLiteral("new window: open to load event"), QStringLiteral("ms"), one.lastLoadMs());
        asEvent([&] { side.Close(page); });
        if (!waitUntil([&] { return one.open() == 0; }))
            return fail("closing a window");
        idle(300);
    }
    idle(2000);

    LoadWatch burst;
    const double cpuBefore = ProcTree::CpuSeconds(self);
    const double uiBefore = ProcTree::MainThreadCpuSeconds(self);
    burst.start();
    // One command per window, as from nineteen quick key presses.
    for (int i = 1; i < kWindows; ++i) {
        asEvent([&] {
            QWebEnginePage *page = side.Open(address + QStringLiteral("?window=%1").arg(i));
            burst.watch(page);
            all.watch(page);
        });
    }
    if (!waitUntil([&] { return burst.loaded() >= kWindows - 1; }))
        return fail("twenty windows");
    BenchFigures::Emit(QStringLiteral("20 windows: open to last load event"), QStringLiteral("ms"),
                       burst.lastLoadMs());
    idle(2000);
    const double cpuLoaded = ProcTree::CpuSeconds(self);
    BenchFigures::Emit(QStringLiteral("20 windows: CPU while loading (+2 s)"), QStringLiteral("s"),
                       cpuLoaded - cpuBefore);
    BenchFigures::Emit(QStringLiteral("20 windows: of which the UI thread"), QStringLiteral("s"),
                       ProcTree::MainThreadCpuSeconds(self) - uiBefore);
    emitMemory(QStringLiteral("20 windows"), self);
    idleFigures(self);

    double closeStartMs = 0;
    asEvent([&] {
        closeStartMs = all.elapsedMs();
        side.CloseAll();
        BenchFigures::Emit(QStringLiteral("close all: until the command returns"), QStringLiteral("ms"),
                           all.elapsedMs() - closeStartMs);
    });
    if (!waitUntil([&] { return all.open() == 0; }))
        return fail("close all");
    BenchFigures::Emit(QStringLiteral("close all: until every window is gone"), QStringLiteral("ms"),
                       all.lastGoneMs() - closeStartMs);
    idle(2000);
    emitMemory(QStringLiteral("close all, 2 s later"), self);
    return 0;
}
