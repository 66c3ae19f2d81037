#include "browser/blocking/blockingsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kGroup = QStringLiteral("ContentBlocking/");
const QString kDebianLists = QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/");
const QString kEasyList = QStringLiteral("https://easylist.to/easylist/easylist.txt");
const QString kEasyPrivacy = QStringLiteral("https://easylist.to/easylist/easyprivacy.txt");
QStringList g_disabledForThisRun;

QSettings &settings()
{
    // Every QSettings of the process on the same file sees the others' changes at once.
    static QSettings s(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
    return s;
}

QString listKey(const QString &address)
{
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString dataFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/blocking");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

namespace BlockingSettings {

bool Enabled()
{
    return settings().value(kGroup + QStringLiteral("Enabled"), true).toBool();
}

void SetEnabled(bool on)
{
    settings().setValue(kGroup + QStringLiteral("Enabled"), on);
    settings().sync();
}

QStringList DisabledSites()
{
    return settings().value(kGroup + QStringLiteral("DisabledSites")).toStringList();
}

bool IsSiteDisabled(const QString &host)
{
    if (host.isEmpty())
        return false;
    const QStringList sites = DisabledSites() + g_disabledForThisRun;
    for (const QString &site : sites) {
        if (host.compare(site, Qt::CaseInsensitive) == 0 || host.endsWith(QLatin1Char('.') + site, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void SetSiteDisabled(const QString &host, bool disabled, bool forThisRunOnly)
{
    const QString site = host.toLower();
    if (site.isEmpty())
        return;
    g_disabledForThisRun.removeAll(site);
    QStringList sites = DisabledSites();
    if (forThisRunOnly && disabled) {
        g_disabledForThisRun << site;
        return;
    }
    sites.removeAll(site);
    if (disabled)
        sites << site;
    SetDisabledSites(sites);
}

void SetDisabledSites(const QStringList &sites)
{
    if (sites.isEmpty())
        settings().remove(kGroup + QStringLiteral("DisabledSites"));
    else
        settings().setValue(kGroup + QStringLiteral("DisabledSites"), sites);
    settings().sync();
}

QString OwnFilters()
{
    return settings().value(kGroup + QStringLiteral("OwnFilters")).toString();
}

void SetOwnFilters(const QString &filters)
{
    settings().setValue(kGroup + QStringLiteral("OwnFilters"), filters);
    settings().sync();
}

QStringList ListAddresses()
{
    return settings().value(kGroup + QStringLiteral("Lists"), QStringList{kEasyList, kEasyPrivacy}).toStringList();
}

void SetListAddresses(const QStringList &addresses)
{
    settings().setValue(kGroup + QStringLiteral("Lists"), addresses);
    settings().sync();
}

QString BundledPath(const QString &address)
{
    if (address == kEasyList)
        return kDebianLists + QStringLiteral("easylist.txt");
    if (address == kEasyPrivacy)
        return kDebianLists + QStringLiteral("easyprivacy.txt");
    return {};
}

QString DownloadedPath(const QString &address)
{
    return dataFolder() + QStringLiteral("/list-") + listKey(address) + QStringLiteral(".txt");
}

QString ListPath(const QString &address)
{
    const QString downloaded = DownloadedPath(address);
    if (QFileInfo::exists(downloaded))
        return downloaded;
    const QString bundled = BundledPath(address);
    return !bundled.isEmpty() && QFileInfo::exists(bundled) ? bundled : QString();
}

QString CachePath()
{
    return dataFolder() + QStringLiteral("/filters.cache");
}

QDateTime LastUpdate(const QString &address)
{
    return settings().value(kGroup + QStringLiteral("Updated/") + listKey(address)).toDateTime();
}

int ExpiresHours(const QString &address)
{
    return settings().value(kGroup + QStringLiteral("Expires/") + listKey(address), 0).toInt();
}

void SetUpdated(const QString &address, const QDateTime &when, int expiresHours)
{
    settings().setValue(kGroup + QStringLiteral("Updated/") + listKey(address), when);
    settings().setValue(kGroup + QStringLiteral("Expires/") + listKey(address), expiresHours);
    settings().sync();
}

bool AutomaticUpdates()
{
    return settings().value(kGroup + QStringLiteral("AutomaticUpdates"), true).toBool();
}

} // namespace BlockingSettings
