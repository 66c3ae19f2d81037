#pragma once
// The places database for the whole program: its writer thread, the user-interface thread's
// reading connection, and the one message about a database that cannot be used as it was.

#include "browser/places/placeswriter.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <map>

class QThread;

class Places : public QObject {
    Q_OBJECT
public:
    // Started (the database checked on the writer's thread) on first use.
    static Places *Instance();
    // Writes what is posted and ends the writer; at the program's end, and in tests to start
    // again on another file.
    static void Shutdown();
    // Started this run, or its file is there from an earlier one.
    static bool Exists();

    // False when the database cannot be used this run; waits for the start-up check.
    bool Available();
    // Whether the start-up check has run, without waiting for it; Opened follows it.
    bool Checked() const { return m_checked; }
    // Written a moment later on the writer's thread, together with other jobs.
    void Post(PlacesWriter::Job job);
    // Waits until everything posted so far is written.
    void Flush();
    // How many batches could not be written this run.
    int Failures() const { return m_writer->Failures(); }
    // The user-interface thread's connection; not open when unavailable.
    QSqlDatabase Reader();
    // The reader's query of this text, prepared on first use and kept for the run: what is asked
    // for every address a window shows is not parsed again each time. Bind by position, run, and
    // finish it. Only while Reader() is open.
    QSqlQuery &ReaderQuery(const QString &sql);
    // The SQL condition that a row of the table (places or bookmarks) holds every word in its
    // search text, through the trigram index where there is one; its values are appended.
    // Without the index, every word is looked for in full.
    QString WordsCondition(const QStringList &words, const QString &table, QVariantList *values,
                           bool useIndex = true);

signals:
    void Opened();
    // History or bookmarks were written (after the batch's transaction).
    void Written();

private:
    Places();
    ~Places() override;
    void WaitUntilOpen();
    void Tell(const QString &message);

    QThread *m_thread;
    PlacesWriter *m_writer;
    std::atomic<bool> m_available{false};
    std::atomic<bool> m_checked{false};
    bool m_open = false;
    int m_textIndex = -1; // unknown until the reader opens
    std::map<QString, QSqlQuery> m_queries; // move-only: never copied
    bool m_told = false;
};
