#include "browser/window/statusclock.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTime>

StatusClock *StatusClock::instance()
{
    // Owned by the application, so the timer goes before the event loop does.
    static QPointer<StatusClock> clock;
    if (!clock)
        clock = new StatusClock(QCoreApplication::instance());
    return clock;
}

StatusClock::StatusClock(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire seconds late over a whole minute.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StatusClock::Tick);
    Tick();
}

void StatusClock::Tick()
{
    const QLocale locale;
    const QTime now = QTime::currentTime();
    const QString text = locale.toString(now, QLocale::ShortFormat);
    if (text != m_text) {
        m_text = text;
        emit changed(m_text);
    }
    // Re-armed on every tick, aligned to the next change of the text, so a changed system
    // clock is caught up at once.
    const int period = locale.timeFormat(QLocale::ShortFormat).contains(u's') ? 1000 : 60000;
    m_timer.start(period - now.msecsSinceStartOfDay() % period);
}
