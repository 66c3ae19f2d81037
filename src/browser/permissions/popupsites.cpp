#include "browser/permissions/popupsites.h"

#include <QSettings>

namespace {
const QString kKey = QStringLiteral("PopupSites/Allowed");
QStringList g_allowedForThisRun;
} // namespace

namespace PopupSites {

QStringList Allowed()
{
    QSettings settings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
    return settings.value(kKey).toStringList();
}

bool IsAllowed(const QString &site)
{
    return !site.isEmpty() && (g_allowedForThisRun.contains(site) || Allowed().contains(site));
}

void Allow(const QString &site)
{
    QStringList sites = Allowed();
    if (site.isEmpty() || sites.contains(site))
        return;
    sites << site;
    SetAllowed(sites);
}

void AllowForThisRun(const QString &site)
{
    if (!site.isEmpty() && !g_allowedForThisRun.contains(site))
        g_allowedForThisRun << site;
}

void SetAllowed(const QStringList &sites)
{
    QSettings settings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
    if (sites.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, sites);
}

} // namespace PopupSites
