#pragma once
// The answers the user asked to remember, per site and kind: those of ordinary windows in the
// per-user settings store (group "SitePermissions"), those of private windows in memory only.

#include "browser/pagepermission.h"

#include <QList>
#include <QUrl>

namespace PermissionStore {

enum class Answer { None, Allowed, Denied };

struct Entry {
    QUrl origin;
    PagePermission kind;
    bool allowed;
    QUrl embedded; // the asking frame's origin when it was another site's, otherwise empty
};

// origin is the site of the page; embedded the origin of a frame of another site that asked
// in it (empty for the site's own requests).
Answer Remembered(const QUrl &origin, PagePermission kind, const QUrl &embedded = QUrl());
// The site's own answers for several kinds, in their order, from one opening of the store.
QList<Answer> Remembered(const QUrl &origin, const QList<PagePermission> &kinds);
void Remember(const QUrl &origin, PagePermission kind, bool allowed, const QUrl &embedded = QUrl());
void Forget(const QUrl &origin, PagePermission kind, const QUrl &embedded = QUrl());
// Every remembered answer of ordinary windows, sorted by site, the site's own first.
QList<Entry> All();

// The private windows' answers: kept while a private window holds them, never written.
Answer RememberedPrivately(const QUrl &origin, PagePermission kind, const QUrl &embedded);
void RememberPrivately(const QUrl &origin, PagePermission kind, bool allowed, const QUrl &embedded);
void HoldPrivate();
// The last release forgets every private answer, as the private windows' cookies go with the
// last of them.
void ReleasePrivate();

} // namespace PermissionStore
