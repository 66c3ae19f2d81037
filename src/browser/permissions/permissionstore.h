#pragma once
// The answers the user asked to remember, per site and kind, in the per-user settings store
// (group "SitePermissions").

#include "browser/pagepermission.h"

#include <QList>
#include <QUrl>

namespace PermissionStore {

enum class Answer { None, Allowed, Denied };

struct Entry {
    QUrl origin;
    PagePermission kind;
    bool allowed;
};

Answer Remembered(const QUrl &origin, PagePermission kind);
void Remember(const QUrl &origin, PagePermission kind, bool allowed);
void Forget(const QUrl &origin, PagePermission kind);
// Every remembered answer, sorted by site.
QList<Entry> All();

} // namespace PermissionStore
