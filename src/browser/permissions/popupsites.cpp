/*
 * Combines two lists in IsAllowed: a stored one, read afresh on each call, and one in memory that
 * ends with the process. Allow extends the stored list through SetAllowed, which replaces it
 * whole.
 */
#include "browser/permissions/popupsites.h"

#include "platform/userstore.h"

namespace {
const QString kKey = QStringLiteral("PopupSites/Allowed");
QStringList g_allowedForThisRun;
} // namespace

namespace PopupSites {

QStringList Allowed()
{
    return UserStore::Open()->value(kKey).toStringList();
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
    const auto settings = UserStore::Open();
    // An empty list removes the key instead of storing an empty value.
    if (sites.isEmpty())
        settings->remove(kKey);
    else
        settings->setValue(kKey, sites);
}

} // namespace PopupSites
