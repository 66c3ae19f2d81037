/*
 * Keeps permission answers in two places under the same keys: the settings store, and a hash in
 * memory for private windows. keyOf builds the key for both, and answerOf turns stored text back
 * into an answer. All walks the settings groups and reverses the encoding to list the entries. The
 * private hash lives by a count of holders: HoldPrivate must come before RememberPrivately, and
 * the last ReleasePrivate empties it.
 */
#include "browser/permissions/permissionstore.h"

#include "platform/userstore.h"

#include <QHash>

namespace {

const QString kGroup = QStringLiteral("SitePermissions");

// Origins are percent-encoded so that their "/" cannot nest groups.
QString encoded(const QUrl &origin)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(origin.toString(QUrl::FullyEncoded)));
}

QUrl originOf(const QString &group)
{
    return QUrl(QUrl::fromPercentEncoding(group.toLatin1()), QUrl::StrictMode);
}

// One subgroup per site with a key per kind; a frame of another site has a subgroup of its own
// inside its site's, which readers of the site's keys pass over.
QString keyOf(const QUrl &origin, PagePermission kind, const QUrl &embedded)
{
    // A site's own key is SitePermissions/<site>/<kind>; for a frame it is
    // SitePermissions/<site>/<frame>/<kind>. Changing this layout makes answers already stored
    // unreachable.
    QString key = kGroup + u'/' + encoded(origin) + u'/';
    if (!embedded.isEmpty())
        key += encoded(embedded) + u'/';
    return key + PagePermissions::Key(kind);
}

// A missing or unknown value reads as None, so it never counts as a grant.
PermissionStore::Answer answerOf(const QString &value)
{
    if (value == QLatin1String("allow"))
        return PermissionStore::Answer::Allowed;
    if (value == QLatin1String("deny"))
        return PermissionStore::Answer::Denied;
    return PermissionStore::Answer::None;
}

// The answers of one site's group (or of a frame's group inside it).
void readEntries(QSettings &settings, const QUrl &origin, const QUrl &embedded, QList<PermissionStore::Entry> *entries)
{
    for (const QString &key : settings.childKeys()) {
        PagePermission kind;
        const PermissionStore::Answer answer = answerOf(settings.value(key).toString());
        // FromKey is tested first because kind holds no value until it succeeds; keys it does not
        // know are passed over.
        if (PagePermissions::FromKey(key, &kind) && answer != PermissionStore::Answer::None)
            entries->append({origin, kind, answer == PermissionStore::Answer::Allowed, embedded});
    }
}

struct PrivateAnswers {
    int holders = 0;
    QHash<QString, bool> answers;
};

PrivateAnswers &privateAnswers()
{
    static PrivateAnswers answers;
    return answers;
}

} // namespace

namespace PermissionStore {

Answer Remembered(const QUrl &origin, PagePermission kind, const QUrl &embedded)
{
    return answerOf(UserStore::Reader().value(keyOf(origin, kind, embedded)).toString());
}

QList<Answer> Remembered(const QUrl &origin, const QList<PagePermission> &kinds)
{
    const QSettings &store = UserStore::Reader();
    QList<Answer> answers;
    for (const PagePermission kind : kinds)
        answers.append(answerOf(store.value(keyOf(origin, kind, QUrl())).toString()));
    return answers;
}

void Remember(const QUrl &origin, PagePermission kind, bool allowed, const QUrl &embedded)
{
    UserStore::Open()->setValue(keyOf(origin, kind, embedded), allowed ? QStringLiteral("allow") : QStringLiteral("deny"));
}

void Forget(const QUrl &origin, PagePermission kind, const QUrl &embedded)
{
    UserStore::Open()->remove(keyOf(origin, kind, embedded));
}

QList<Entry> All()
{
    QList<Entry> entries;
    const auto store = UserStore::Open();
    QSettings &settings = *store;
    settings.beginGroup(kGroup);
    QStringList sites = settings.childGroups();
    sites.sort();
    for (const QString &site : sites) {
        const QUrl origin = originOf(site);
        // Skipped before beginGroup, so that each beginGroup still meets its endGroup.
        if (!origin.isValid())
            continue;
        settings.beginGroup(site);
        readEntries(settings, origin, QUrl(), &entries);
        QStringList frames = settings.childGroups();
        frames.sort();
        for (const QString &frame : frames) {
            const QUrl embedded = originOf(frame);
            settings.beginGroup(frame);
            // An empty frame origin would make the entry look like the site's own answer.
            if (embedded.isValid() && !embedded.isEmpty())
                readEntries(settings, origin, embedded, &entries);
            settings.endGroup();
        }
        settings.endGroup();
    }
    return entries;
}

Answer RememberedPrivately(const QUrl &origin, PagePermission kind, const QUrl &embedded)
{
    const auto found = privateAnswers().answers.constFind(keyOf(origin, kind, embedded));
    if (found == privateAnswers().answers.constEnd())
        return Answer::None;
    return *found ? Answer::Allowed : Answer::Denied;
}

void RememberPrivately(const QUrl &origin, PagePermission kind, bool allowed, const QUrl &embedded)
{
    // With no holder left, a late answer is dropped; otherwise it would wait in memory for the
    // next private window.
    if (privateAnswers().holders > 0)
        privateAnswers().answers.insert(keyOf(origin, kind, embedded), allowed);
}

void HoldPrivate()
{
    ++privateAnswers().holders;
}

void ReleasePrivate()
{
    // With two holders the first release leaves 1 and keeps the answers, the second reaches 0 and
    // clears them. An extra release is held at 0, so the next hold counts from 1 again.
    if (--privateAnswers().holders <= 0) {
        privateAnswers().holders = 0;
        privateAnswers().answers.clear();
    }
}

} // namespace PermissionStore
