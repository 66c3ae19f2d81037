/*
 * Downloads filter lists and replaces the stored copy of each once the new text has proved usable.
 * A timer drives FetchDue, which picks the lists whose age has passed their limit and hands them
 * to Fetch; Finished then checks, saves and announces the result. An address stays in m_underWay
 * from request to reply, so a list is not fetched twice at once.
 */
#include "browser/blocking/listupdater.h"

#include "browser/blocking/blockingsettings.h"
#include "browser/blocking/filterlistparser.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcBlocking)

namespace {
// 64 MiB, held against the bytes received so far, so a server that states no length is stopped
// too.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;
// The first look a while after start-up, so that starting costs the network nothing.
constexpr int kFirstCheckMs = 5 * 60 * 1000;
constexpr int kCheckEveryMs = 60 * 60 * 1000;
constexpr int kMinimumHours = 24;
} // namespace

ListUpdater::ListUpdater(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(m_timer, &QTimer::timeout, this, &ListUpdater::FetchDue);
    if (BlockingSettings::AutomaticUpdates()) {
        m_timer->start(kFirstCheckMs);
        // Runs at each timeout, after FetchDue as connected first; the five-minute start thus
        // gives way to hourly checks.
        connect(m_timer, &QTimer::timeout, this, [this] { m_timer->setInterval(kCheckEveryMs); });
    }
}

void ListUpdater::FetchDue()
{
    // Lists of a blocker turned off are not used: fetched when the user asks or blocking is on.
    if (!BlockingSettings::Enabled())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &address : BlockingSettings::ListAddresses()) {
        const QDateTime last = BlockingSettings::LastUpdate(address);
        // A list that expires after 12 hours still waits 24, one that says 96 waits 96.
        const int hours = qMax(kMinimumHours, BlockingSettings::ExpiresHours(address));
        if (!last.isValid() || last.addSecs(qint64(hours) * 3600) <= now)
            Fetch(address);
    }
}

void ListUpdater::Fetch(const QString &address)
{
    const QUrl url(address);
    if (m_underWay.contains(address) || !url.isValid()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    // Finished takes the address out again; without that the list could not be fetched until a
    // restart.
    m_underWay.insert(address);
    QNetworkRequest request(url);
    // No cookies either way (and this manager sends no referrer): list servers learn nothing.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(60 * 1000);
    QNetworkReply *reply = m_network->get(request);
    // abort() also ends in finished, with an error set, so an oversized list takes the failure
    // path and the old copy stays.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxListBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] { Finished(reply, address); });
}

void ListUpdater::Finished(QNetworkReply *reply, const QString &address)
{
    reply->deleteLater();
    // Before the checks below, so that every early return leaves the address free for another try.
    m_underWay.remove(address);
    const QByteArray text = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcBlocking) << "A filter list could not be fetched:" << reply->errorString();
        return;
    }
    const ParsedFilterList parsed = ParseFilterList(text);
    // A page in place of the list (a portal, an error) has no filters: the old copy stays.
    if (parsed.rules == 0) {
        qCWarning(lcBlocking) << "A fetched filter list held no filters; the last copy stays";
        return;
    }
    const QString path = BlockingSettings::DownloadedPath(address);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old list only in commit(), so a failed
    // write leaves the last copy whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qCWarning(lcBlocking) << "A fetched filter list could not be saved";
        return;
    }
    // Only a saved list gets a new time: after a failure it is still due at the next hourly check.
    BlockingSettings::SetUpdated(address, QDateTime::currentDateTimeUtc(), parsed.expiresHours);
    emit ListUpdated(address);
}
