#pragma once
// Fetches the filter lists from their subscription addresses: in the background at most once
// a day (or as their "! Expires:" says, when longer), or when asked; a failed fetch keeps
// the last good copy.

#include <QObject>
#include <QSet>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class ListUpdater : public QObject {
    Q_OBJECT
public:
    explicit ListUpdater(QObject *parent = nullptr);

    void Fetch(const QString &address);

signals:
    // A new copy of the list is on disk.
    void ListUpdated(const QString &address);

private:
    void FetchDue();
    void Finished(QNetworkReply *reply, const QString &address);

    QNetworkAccessManager *m_network;
    QTimer *m_timer;
    QSet<QString> m_underWay;
};
