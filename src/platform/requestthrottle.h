#pragma once
// Passes the first of a burst of requests at once and the burst's last one when the interval
// has passed, dropping those in between: a page that moves or sizes its window in a tight
// loop would otherwise have its window laid out and painted again a thousand times a second.

#include <QObject>
#include <QTimer>

#include <functional>

class RequestThrottle : public QObject {
public:
    using Sink = std::function<void(int, int)>;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;
    // Without a clock the throttle uses the process's steady clock.
    RequestThrottle(int intervalMs, Sink sink, QObject *parent, Clock clock = Clock());

    void Request(int a, int b);
    // Drops a request that waits for its interval to pass.
    void Cancel() { m_timer.stop(); }
    bool Pending() const { return m_timer.isActive(); }

private:
    void Pass(int a, int b);

    const int m_intervalMs;
    const Sink m_sink;
    const Clock m_clock;
    bool m_passed = false;
    qint64 m_lastPassedAt = 0;
    QTimer m_timer;
    int m_a = 0;
    int m_b = 0;
};
