#include "browser/blocking/blockingsettings.h"

#include "platform/userstore.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>


namespace {

const QString kGroup = QStringLiteral("ContentBlocking/");
const QString kDebianLists = QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/");
const QString kEasyList = QStringLiteral("https://easylist.to/easylist/easylist.txt");
const QString kEasyPrivacy = QStringLiteral("https://easylist.to/easylist/easyprivacy.txt");
QStringList g_disabledForThisRun;

QString listKey(const QString &address)
{
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString dataFolder()
{
    // Made by the first write: reading leaves no trace.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/blocking");
}

} // namespace

namespace BlockingSettings {

bool Enabled()
{
    return UserStore::Open()->value(kGroup + QStringLiteral("Enabled"), true).toBool();
}

void SetEnabled(bool on)
{
    UserStore::Open()->setValue(kGroup + QStringLiteral("Enabled"), on);
}

QStringList DisabledSites()
{
    return UserStore::Open()->value(kGroup + QStringLiteral("DisabledSites")).toStringList();
}

QStringList DisabledForThisRun()
{
    return g_disabledForThisRun;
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
        UserStore::Open()->remove(kGroup + QStringLiteral("DisabledSites"));
    else
        UserStore::Open()->setValue(kGroup + QStringLiteral("DisabledSites"), sites);
    }

QString OwnFilters()
{
    return UserStore::Open()->value(kGroup + QStringLiteral("OwnFilters")).toString();
}

void SetOwnFilters(const QString &filters)
{
    UserStore::Open()->setValue(kGroup + QStringLiteral("OwnFilters"), filters);
    }

QStringList ListAddresses()
{
    return UserStore::Open()->value(kGroup + QStringLiteral("Lists"), QStringList{kEasyList, kEasyPrivacy}).toStringList();
}

void SetListAddresses(const QStringList &addresses)
{
    UserStore::Open()->setValue(kGroup + QStringLiteral("Lists"), addresses);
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
    return UserStore::Open()->value(kGroup + QStringLiteral("Updated/") + listKey(address)).toDateTime();
}

int ExpiresHours(const QString &address)
{
    return UserStore::Open()->value(kGroup + QStringLiteral("Expires/") + listKey(address), 0).toInt();
}

void SetUpdated(const QString &address, const QDateTime &when, int expiresHours)
{
    UserStore::Open()->setValue(kGroup + QStringLiteral("Updated/") + listKey(address), when);
    UserStore::Open()->setValue(kGroup + QStringLiteral("Expires/") + listKey(address), expiresHours);
    }

bool AutomaticUpdates()
{
    return UserStore::Open()->value(kGroup + QStringLiteral("AutomaticUpdates"), true).toBool();
}

} // namespace BlockingSettings
