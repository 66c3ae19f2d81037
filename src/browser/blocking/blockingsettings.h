#pragma once
// What the user chose for content blocking (per-user settings, group "ContentBlocking") and
// where the lists and the compiled filters are kept (the per-user data folder).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace BlockingSettings {
bool Enabled(); // on unless turned off
void SetEnabled(bool on);

// Sites (host names) where nothing is blocked.
QStringList DisabledSites();
// Those turned off from private windows, for this run only.
QStringList DisabledForThisRun();
// A private window's choice lasts for this run only and leaves no trace.
void SetSiteDisabled(const QString &host, bool disabled, bool forThisRunOnly = false);
void SetDisabledSites(const QStringList &sites);

QString OwnFilters();
void SetOwnFilters(const QString &filters);

// Subscription addresses, EasyList and EasyPrivacy unless the user changed them.
QStringList ListAddresses();
void SetListAddresses(const QStringList &addresses);
// The copy Debian ships of a default list, empty for the others.
QString BundledPath(const QString &address);
// The downloaded copy of a list, whether or not it exists yet.
QString DownloadedPath(const QString &address);
// The text of a list: the downloaded copy, else the shipped one, else nothing.
QString ListPath(const QString &address);
QString CachePath();

QDateTime LastUpdate(const QString &address);
int ExpiresHours(const QString &address); // 0 while unknown
void SetUpdated(const QString &address, const QDateTime &when, int expiresHours);
// Off ("AutomaticUpdates=false") on a machine that must not reach out by itself.
bool AutomaticUpdates();
} // namespace BlockingSettings
