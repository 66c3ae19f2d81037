/*
 * Keeps the list of sign-ins and the never-save sites in one JSON file, read afresh for every
 * query. Changes go through update, which parses the current file, applies one small edit and
 * writes the whole back under a lock, so copies running side by side do not undo each other's
 * changes. Nothing is cached between calls, and each list keeps the order in which entries were
 * added.
 */
#include "browser/passwords/loginlist.h"

#include "platform/lockedfileupdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <functional>

namespace {

struct Contents {
    QList<Login> logins;
    QList<QUrl> never;
};

// A damaged or foreign file reads as empty: the keyring still holds the secrets.
Contents parse(const QByteArray &bytes)
{
    Contents contents;
    // Bytes that are not JSON give a null document, whose object is empty, so both loops below
    // find nothing.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (const QJsonValue &value : root.value(QLatin1String("logins")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QUrl origin(entry.value(QLatin1String("origin")).toString());
        // Entries without a usable host are skipped. As update writes back only what was parsed,
        // they also leave the file at the next change.
        if (origin.isValid() && !origin.host().isEmpty())
            contents.logins.append({origin, entry.value(QLatin1String("user")).toString()});
    }
    for (const QJsonValue &value : root.value(QLatin1String("never")).toArray()) {
        const QUrl origin(value.toString());
        if (origin.isValid() && !origin.host().isEmpty())
            contents.never.append(origin);
    }
    return contents;
}

QByteArray serialize(const Contents &contents)
{
    QJsonArray logins;
    for (const Login &login : contents.logins)
        logins.append(QJsonObject{{QStringLiteral("origin"), login.origin.toString()}, {QStringLiteral("user"), login.user}});
    QJsonArray never;
    for (const QUrl &origin : contents.never)
        never.append(origin.toString());
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("logins"), logins},
                                     {QStringLiteral("never"), never}})
        .toJson();
}

Contents read()
{
    QFile file(LoginList::Path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

// Applies one change to what the file holds at that moment, under its lock.
bool update(const std::function<void(Contents &)> &change)
{
    // On a first run the data folder may not exist yet, and the file could not be created in it.
    QDir().mkpath(QFileInfo(LoginList::Path()).path());
    return UpdateFileLocked(LoginList::Path(), [&](const QByteArray &current) {
        // The edit works on the bytes handed in here, not on an earlier read(), which another copy
        // may have made stale.
        Contents contents = parse(current);
        change(contents);
        return serialize(contents);
    });
}

} // namespace

namespace LoginList {

QString Path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logins.json");
}

QList<Login> All()
{
    return read().logins;
}

QList<Login> Of(const QUrl &origin)
{
    QList<Login> found;
    for (const Login &login : read().logins) {
        // Whole URLs are compared, so an origin with an explicit :443 differs from one without a
        // port. Callers pass scheme, host and port only.
        if (login.origin == origin)
            found.append(login);
    }
    return found;
}

bool Contains(const Login &login)
{
    return read().logins.contains(login);
}

bool Add(const Login &login)
{
    return update([&](Contents &contents) {
        // Keeps a login from being listed twice; adding a known one leaves its place in the order.
        if (!contents.logins.contains(login))
            contents.logins.append(login);
    });
}

bool Remove(const Login &login)
{
    return update([&](Contents &contents) { contents.logins.removeAll(login); });
}

QList<QUrl> NeverSaveSites()
{
    return read().never;
}

bool IsNeverSave(const QUrl &origin)
{
    return read().never.contains(origin);
}

bool SetNeverSave(const QUrl &origin, bool never)
{
    return update([&](Contents &contents) {
        // Removing first serves both cases: false just takes the site off, and true cannot leave
        // it in the list twice.
        contents.never.removeAll(origin);
        if (never)
            contents.never.append(origin);
    });
}

} // namespace LoginList
