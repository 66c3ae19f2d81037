/*
 * Waits by running nested event loops, so timers, page signals and child processes go on being
 * served. Until sleeps in a loop that Wake can end through g_waiting, and LoadWatch calls Wake
 * whenever a counter changes, so a condition on its counts is checked again promptly.
 */
#include "benchwait.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace BenchWait {
namespace {

// The loop of the innermost Until, or null when none is asleep.
QEventLoop *g_waiting = nullptr;

} // namespace

void Wake()
{
    if (g_waiting)
        g_waiting->quit();
}

bool Until(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QEventLoop *outer = g_waiting;
        g_waiting = &loop;
        // Bounds the sleep for conditions that change without a Wake(). The loop is the timer's
        // context, so an early wake leaves no call to a destroyed loop.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        // Waits can nest, when an event handled in the loop calls Until itself; the outer one
        // becomes wakeable again.
        g_waiting = outer;
    }
    return true;
}

bool Polled(const std::function<bool()> &done, int timeoutMs, int everyMs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(everyMs);
    loop.exec();
    // Asked once more, since the loop also ends on timeout.
    return done();
}

void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void AsEvent(const std::function<void()> &command)
{
    bool done = false;
    QTimer::singleShot(0, [&] {
        command();
        done = true;
        Wake();
    });
    Until([&] { return done; });
}

} // namespace BenchWait

void LoadWatch::watch(QWebEnginePage *page)
{
    ++m_open;
    QObject::connect(page, &QWebEnginePage::loadFinished, &m_context, [this, page](bool ok) {
        // Failed loads and pages of other schemes, such as about:blank, are not counted.
        if (ok && page->url().scheme() == QLatin1String("http")) {
            ++m_loaded;
            m_lastLoadMs = m_clock.nsecsElapsed() / 1e6;
            BenchWait::Wake();
        }
    });
    // A closed window's page may be kept a moment longer, disconnected, by the program; the
    // window is gone with the page's view.
    QObject *view = QWebEngineView::forPage(page);
    QObject::connect(view ? view : page, &QObject::destroyed, &m_context, [this] {
        --m_open;
        m_lastGoneMs = m_clock.nsecsElapsed() / 1e6;
        BenchWait::Wake();
    });
}
