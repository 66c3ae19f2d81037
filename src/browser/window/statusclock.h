#pragma once
// The time shown in the clock panel of every browser window's status bar. One timer for the
// whole program, fired when the shown text changes, however many windows are open.

#include <QObject>
#include <QString>
#include <QTimer>

class StatusClock : public QObject {
    Q_OBJECT
public:
    static StatusClock *instance();
    QString text() const { return m_text; }

signals:
    void changed(const QString &text);

private:
    explicit StatusClock(QObject *parent);
    void Tick();

    QTimer m_timer;
    QString m_text;
};
