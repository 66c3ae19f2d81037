#pragma once
// メモリセーバー while the machine runs low: once a minute, the page hidden longest is discarded.

#include <QObject>
#include <QTimer>

class QMdiArea;

class MemorySaver : public QObject {
    Q_OBJECT
public:
    MemorySaver(QMdiArea *area, QObject *parent);

private:
    void Check();

    QMdiArea *m_area;
    QTimer m_check;
};
