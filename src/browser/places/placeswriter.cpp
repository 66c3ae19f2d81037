// The places writer: a queue of jobs drained in batches on the writer's own thread.
#include "browser/places/placeswriter.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcPlaces)

namespace {
const QString kConnection = QStringLiteral("places-writer");
// Another running copy holds the write lock beyond the busy timeout: tried again later.
constexpr int kRetryMs = 1000;
}

void PlacesWriter::Post(Job job)
{
    QMutexLocker lock(&m_mutex);
    m_jobs.push_back(std::move(job));
    if (m_scheduled)
        return;
    m_scheduled = true;
    lock.unlock();
    Schedule(kBatchMs);
}

void PlacesWriter::Schedule(int delayMs)
{
    QMetaObject::invokeMethod(this, [this, delayMs] { QTimer::singleShot(delayMs, this, &PlacesWriter::Drain); },
                              Qt::QueuedConnection);
}

void PlacesWriter::Open()
{
    m_prepared = PlacesDatabase::Prepare(kConnection);
    m_writable = m_prepared.available && m_prepared.access == PlacesDatabase::Access::ReadWrite;
    emit Opened(m_prepared.available, m_prepared.message);
}

void PlacesWriter::Drain()
{
    std::vector<Job> jobs;
    {
        QMutexLocker lock(&m_mutex);
        jobs.swap(m_jobs);
        m_scheduled = false;
    }
    if (jobs.empty())
        return;
    // The user was told when the database was opened; the jobs' callers learn it by the count.
    if (!m_writable) {
        ++m_failures;
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    QSqlQuery query(db);
    // Immediate: the write lock is taken (or waited for) first, so that another copy's commit
    // cannot make this one's snapshot stale halfway through.
    QSqlError error;
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        error = query.lastError();
    for (auto it = jobs.begin(); !error.isValid() && it != jobs.end(); ++it)
        error = (*it)(db);
    if (!error.isValid() && !query.exec(QStringLiteral("COMMIT")))
        error = query.lastError();
    if (!error.isValid()) {
        emit Written();
        return;
    }
    query.exec(QStringLiteral("ROLLBACK"));
    const int code = error.nativeErrorCode().toInt() & 0xff;
    if (code == 5 || code == 6) {
        // Busy: the batch goes back in front of what came meanwhile.
        QMutexLocker lock(&m_mutex);
        jobs.insert(jobs.end(), std::make_move_iterator(m_jobs.begin()), std::make_move_iterator(m_jobs.end()));
        m_jobs.swap(jobs);
        if (!m_scheduled) {
            m_scheduled = true;
            lock.unlock();
            Schedule(kRetryMs);
        }
        return;
    }
    qCWarning(lcPlaces) << "a batch of" << jobs.size() << "writes failed:" << error.text();
    ++m_failures;
    emit WriteFailed();
}

void PlacesWriter::Close()
{
    Drain();
    m_writable = false;
    PlacesDatabase::Disconnect(kConnection);
}
