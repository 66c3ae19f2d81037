#pragma once
// Waiting inside a benchmarked program without costing it CPU time: the event loop runs, asleep
// between events, until a condition holds; and a watch of the load events of its pages.

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QWebEnginePage;

namespace BenchWait {

// Ends the current wait early, so that its condition is checked again at once.
void Wake();
// Runs the event loop until done() holds (checked after each Wake() and at least every 50 ms);
// false after timeoutMs.
bool Until(const std::function<bool()> &done, int timeoutMs = 60000);
// The same for a condition nothing wakes (a child process's progress): checked every everyMs.
bool Polled(const std::function<bool()> &done, int timeoutMs, int everyMs);
void Idle(int ms);
// Runs a command from an event of the loop, as a click or a key would, so that what it defers
// (deleteLater, zero timers) happens as it does in the running program.
void AsEvent(const std::function<void()> &command);

} // namespace BenchWait

// Counts the load events of served pages and the windows gone (their page's view), and when
// the last of each came, in milliseconds since start(). Its connections end with it.
class LoadWatch {
public:
    void start() { m_clock.start(); }
    void watch(QWebEnginePage *page);
    int loaded() const { return m_loaded; }
    int open() const { return m_open; }
    double lastLoadMs() const { return m_lastLoadMs; }
    double lastGoneMs() const { return m_lastGoneMs; }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    int m_loaded = 0;
    int m_open = 0;
    double m_lastLoadMs = 0;
    double m_lastGoneMs = 0;
};
