#pragma once
// Sites whose pages may open pop-ups without a click: per-user settings (group "PopupSites").

#include <QString>
#include <QStringList>

namespace PopupSites {
// Sites as SiteOf gives them, in the order they were allowed.
QStringList Allowed();
bool IsAllowed(const QString &site);
void Allow(const QString &site);
// For this run only, in memory: the choice made in a private window, which leaves no trace.
void AllowForThisRun(const QString &site);
void SetAllowed(const QStringList &sites);
}
