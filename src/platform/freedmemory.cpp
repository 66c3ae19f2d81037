#include "platform/freedmemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace FreedMemory {

namespace {

// The engine lets go of a page's objects in tasks of its own, after the call that released it.
constexpr int kDelayMs = 1000;

} // namespace

void ReturnSoon()
{
#ifdef __GLIBC__
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    }
    timer->start();
#endif
}

} // namespace FreedMemory
