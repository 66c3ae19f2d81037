/*
 * Rate-limits calls to the sink: Request stores the newest pair, then passes it at once or arms
 * the single-shot timer, whose timeout passes whatever pair is stored by then.
 */
#include "platform/requestthrottle.h"

#include <QElapsedTimer>

namespace {

RequestThrottle::Clock steadyClock()
{
    QElapsedTimer started;
    started.start();
    return [started] { return started.elapsed(); };
}

} // namespace

RequestThrottle::RequestThrottle(int intervalMs, Sink sink, QObject *parent, Clock clock)
    : QObject(parent), m_intervalMs(intervalMs), m_sink(std::move(sink)), m_clock(clock ? std::move(clock) : steadyClock())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Pass(m_a, m_b); });
}

void RequestThrottle::Request(int a, int b)
{
    m_a = a;
    m_b = b;
    if (m_timer.isActive())
        return;
    // Before the first pass the wait counts as over. With an interval of 100 and a pass 30 ms ago,
    // the timer runs for 70.
    const qint64 since = m_passed ? m_clock() - m_lastPassedAt : m_intervalMs;
    if (since >= m_intervalMs)
        Pass(a, b);
    else
        m_timer.start(static_cast<int>(m_intervalMs - since));
}

void RequestThrottle::Pass(int a, int b)
{
    m_passed = true;
    m_lastPassedAt = m_clock();
    m_sink(a, b);
}
