#pragma once
// メモリセーバー while the machine runs low: once a minute, the page hidden longest is discarded.

#include <QObject>
#include <QTimer>

#include <functional>

class QMdiArea;

class MemorySaver : public QObject {
    Q_OBJECT
public:
    // machineIsLow: this machine's memory unless told otherwise.
    MemorySaver(QMdiArea *area, QObject *parent, std::function<bool()> machineIsLow = {});

    // Discards the hidden page hidden longest that can be, while the machine is low.
    void Check();

private:
    QMdiArea *m_area;
    std::function<bool()> m_machineIsLow;
    QTimer m_check;
};
