#pragma once
// Every download of this run, newest last, with what the downloads list shows of it.

#include <QList>
#include <QObject>
#include <QPointer>

class QWebEngineDownloadRequest;

class DownloadHistory : public QObject {
    Q_OBJECT
public:
    enum class State { Running, Completed, Cancelled, Failed };
    struct Entry {
        quint32 id = 0;
        QString path; // the folder and name it is saved as
        qint64 received = 0;
        qint64 total = -1; // -1 when the server does not say
        State state = State::Running;
    };

    static DownloadHistory *instance();

    // Follows the request from now on; a request the engine sends again for the same download
    // (after a network error) takes that download's row.
    void Add(QWebEngineDownloadRequest *request);
    const QList<Entry> &Entries() const { return m_entries; }

signals:
    void Changed();

private:
    using QObject::QObject;
    void Update(QWebEngineDownloadRequest *request);

    QList<Entry> m_entries;
};
