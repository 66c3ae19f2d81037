#include "browser/engine/dataclearing.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineProfile>

namespace {

// Long enough for the replaced network context to take the loads again.
constexpr int kCheckAfterEndMs = 300;
#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)
// The engine does not say when its clearing ends; an ordinary cache is emptied well within this.
constexpr int kClearingMs = 1500;
#endif

} // namespace

DataClearing *DataClearing::instance()
{
    static DataClearing *clearing = new DataClearing(QCoreApplication::instance());
    return clearing;
}

DataClearing::DataClearing(QObject *parent) : QObject(parent), m_check(new QTimer(this))
{
    m_check->setSingleShot(true);
    connect(m_check, &QTimer::timeout, this, &DataClearing::Ended);
}

void DataClearing::Begin(QWebEngineProfile *profile)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    connect(profile, &QWebEngineProfile::clearHttpCacheCompleted, this, [this] { m_check->start(kCheckAfterEndMs); },
            Qt::SingleShotConnection);
#else
    Q_UNUSED(profile)
    m_check->start(kClearingMs + kCheckAfterEndMs);
#endif
}
