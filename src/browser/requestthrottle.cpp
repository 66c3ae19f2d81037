/*
 * Spaces out calls to a sink: a request passes at once if the interval is over, otherwise a timer
 * passes the latest values when it ends.
 */
#include "browser/requestthrottle.h"

RequestThrottle::RequestThrottle(int intervalMs, Sink sink, QObject *parent)
    : QObject(parent), m_intervalMs(intervalMs), m_sink(std::move(sink))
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
    // Before the first pass a whole interval counts as over. With an interval of 100 and 30
    // elapsed, the timer runs for 70.
    const qint64 since = m_lastPassed.isValid() ? m_lastPassed.elapsed() : m_intervalMs;
    if (since >= m_intervalMs)
        Pass(a, b);
    else
        m_timer.start(static_cast<int>(m_intervalMs - since));
}

void RequestThrottle::Pass(int a, int b)
{
    m_lastPassed.start();
    m_sink(a, b);
}
