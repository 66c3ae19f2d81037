#pragma once
// The one writer of the places database: jobs posted from any thread are run on its own thread,
// gathered into one transaction a short while after the first of them.

#include "browser/places/placesdatabase.h"

#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>
#include <functional>
#include <vector>

class PlacesWriter : public QObject {
    Q_OBJECT
public:
    // A job writes and gives its first error (none: it wrote); a failed one undoes its batch.
    using Job = std::function<QSqlError(QSqlDatabase &)>;
    // How long jobs gather before they are written together.
    static constexpr int kBatchMs = 100;

    // Any thread.
    void Post(Job job);

    // On the writer's thread: check and prepare the database; Opened follows.
    void Open();
    // Writes every job posted so far, in one transaction.
    void Drain();
    void Close();
    // How many batches failed so far; any thread.
    int Failures() const { return m_failures; }
    // How the database was opened; read once Opened has been sent. Not ReadWrite: every batch is
    // dropped, counted as failed, without a further message.
    PlacesDatabase::Access Access() const { return m_prepared.access; }
    // The file the connections open; read once Opened has been sent.
    QString FilePath() const { return m_prepared.path; }

signals:
    void Written();
    void Opened(bool available, const QString &message);
    // A batch could not be written (not merely busy); its jobs are dropped.
    void WriteFailed();

private:
    void Schedule(int delayMs);

    QMutex m_mutex;
    std::vector<Job> m_jobs;
    bool m_scheduled = false;
    PlacesDatabase::Prepared m_prepared;
    bool m_writable = false;
    std::atomic<int> m_failures{0};
};
