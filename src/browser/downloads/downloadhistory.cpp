/*
 * Records downloads and their progress for display. Add finds or makes the entry for a request and
 * ties the request's signals to Update, which copies its present values into the entry with that
 * id and emits Changed.
 */
#include "browser/downloads/downloadhistory.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QWebEngineDownloadRequest>

DownloadHistory *DownloadHistory::instance()
{
    // Owned by the application object, which must exist before the first call.
    static DownloadHistory *history = new DownloadHistory(qApp);
    return history;
}

void DownloadHistory::Add(QWebEngineDownloadRequest *request)
{
    // A download resumed after a network error comes as a new request with the same id: it goes on
    // in its old entry.
    const auto known = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [request](const Entry &e) { return e.id == request->id(); });
    if (known == m_entries.cend()) {
        Entry entry;
        entry.id = request->id();
        m_entries.append(entry);
    }
    const auto update = [this, request] { Update(request); };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, update);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, update);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, update);
    // Fills the entry at once, without waiting for the first signal.
    Update(request);
}

void DownloadHistory::Update(QWebEngineDownloadRequest *request)
{
    for (Entry &entry : m_entries) {
        if (entry.id != request->id())
            continue;
        entry.path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
        entry.received = request->receivedBytes();
        entry.total = request->totalBytes();
        switch (request->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted: entry.state = State::Completed; break;
        case QWebEngineDownloadRequest::DownloadCancelled: entry.state = State::Cancelled; break;
        case QWebEngineDownloadRequest::DownloadInterrupted: entry.state = State::Failed; break;
        // Requested and in progress both count as running.
        default: entry.state = State::Running; break;
        }
    }
    emit Changed();
}
