#include "browser/permissions/permissionstore.h"

#include "platform/userstore.h"

namespace {

const QString kGroup = QStringLiteral("SitePermissions");

// One subgroup per site; the origin is percent-encoded so that its "/" cannot nest groups.
QString siteGroup(const QUrl &origin)
{
    return kGroup + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(origin.toString(QUrl::FullyEncoded)));
}

QUrl originOf(const QString &group)
{
    return QUrl(QUrl::fromPercentEncoding(group.toLatin1()), QUrl::StrictMode);
}

} // namespace

namespace PermissionStore {

Answer Remembered(const QUrl &origin, PagePermission kind)
{
    const QString value = UserStore::Open()->value(siteGroup(origin) + u'/' + PagePermissions::Key(kind)).toString();
    if (value == QLatin1String("allow"))
        return Answer::Allowed;
    if (value == QLatin1String("deny"))
        return Answer::Denied;
    return Answer::None;
}

void Remember(const QUrl &origin, PagePermission kind, bool allowed)
{
    UserStore::Open()->setValue(siteGroup(origin) + u'/' + PagePermissions::Key(kind),
                  allowed ? QStringLiteral("allow") : QStringLiteral("deny"));
}

void Forget(const QUrl &origin, PagePermission kind)
{
    const auto settings = UserStore::Open();
    settings->beginGroup(siteGroup(origin));
    settings->remove(PagePermissions::Key(kind));
}

QList<Entry> All()
{
    QList<Entry> entries;
    const auto settings = UserStore::Open();
    settings->beginGroup(kGroup);
    QStringList sites = settings->childGroups();
    sites.sort();
    for (const QString &site : sites) {
        const QUrl origin = originOf(site);
        settings->beginGroup(site);
        for (const QString &key : settings->childKeys()) {
            PagePermission kind;
            const QString value = settings->value(key).toString();
            if (origin.isValid() && PagePermissions::FromKey(key, &kind)
                && (value == QLatin1String("allow") || value == QLatin1String("deny")))
                entries.append({origin, kind, value == QLatin1String("allow")});
        }
        settings->endGroup();
    }
    return entries;
}

} // namespace PermissionStore
