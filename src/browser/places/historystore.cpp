// Global history: the writer's jobs for visits and removals, and the reading queries.
#include "browser/places/historystore.h"

#include "app/storedtext.h"
#include "browser/places/places.h"
#include "browser/places/placestext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {

// How many of the best-ranked pages (or first bookmarks) are read before the index is asked.
constexpr int kFirstLook = 1000;

// Runs the statement with its values bound in order; the first error or none.
QSqlError run(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() ? QSqlError() : query.lastError();
}

QSqlError updateFrecency(QSqlDatabase &db, const QString &url, qint64 now)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id, visit_count FROM places WHERE url = ?"));
    query.addBindValue(url);
    if (!query.exec())
        return query.lastError();
    if (!query.next())
        return QSqlError();
    const qint64 id = query.value(0).toLongLong();
    const int count = query.value(1).toInt();
    query.prepare(QStringLiteral("SELECT time, kind FROM visits WHERE place_id = ? ORDER BY time DESC LIMIT %1")
                      .arg(Frecency::kSamples));
    query.addBindValue(id);
    if (!query.exec())
        return query.lastError();
    QList<Frecency::Sample> latest;
    while (query.next())
        latest.append({query.value(0).toLongLong(), VisitKind(query.value(1).toInt())});
    return run(db, QStringLiteral("UPDATE places SET frecency = ? WHERE id = ?"),
               {Frecency::Score(latest, count, now), id});
}

// A visit's time is its key: one taken already (another tab, another running copy in the same
// millisecond) moves the visit on to the next free millisecond.
QSqlError freeTime(QSqlDatabase &db, qint64 *time)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM visits WHERE time = ?) THEN ?"
                                 " ELSE (SELECT time + 1 FROM visits AS taken WHERE time >= ? AND NOT EXISTS"
                                 " (SELECT 1 FROM visits WHERE time = taken.time + 1) ORDER BY time LIMIT 1) END"));
    for (int i = 0; i < 3; ++i)
        query.addBindValue(*time);
    if (!query.exec())
        return query.lastError();
    if (query.next())
        *time = query.value(0).toLongLong();
    return QSqlError();
}

void post(PlacesWriter::Job job)
{
    Places::Instance()->Post(std::move(job));
}

} // namespace

namespace PlacesHistory {

void RecordVisit(const QString &address, VisitKind kind, qint64 time)
{
    if (!PlacesText::IsRecorded(address))
        return;
    const QString url = StoredAddress(address);
    post([url, kind, time](QSqlDatabase &db) {
        QSqlError error = run(db,
                              QStringLiteral("INSERT INTO places(url, search) VALUES (?, ?)"
                                             " ON CONFLICT(url) DO NOTHING"),
                              {url, PlacesText::StoredSearch(QString(), url)});
        if (!error.isValid())
            error = run(db,
                        QStringLiteral("UPDATE places SET visit_count = visit_count + 1,"
                                       " typed_count = typed_count + ?, last_visit = max(last_visit, ?) WHERE url = ?"),
                        {kind == VisitKind::Typed ? 1 : 0, time, url});
        qint64 key = time;
        if (!error.isValid())
            error = freeTime(db, &key);
        if (!error.isValid())
            error = run(db,
                        QStringLiteral("INSERT INTO visits(time, place_id, kind)"
                                       " SELECT ?, id, ? FROM places WHERE url = ?"),
                        {key, int(kind), url});
        return error.isValid() ? error : updateFrecency(db, url, time);
    });
}

void SetTitle(const QString &address, const QString &title)
{
    if (!PlacesText::IsRecorded(address))
        return;
    const QString url = StoredAddress(address);
    const QString stored = PlacesText::StoredTitle(title);
    post([url, stored](QSqlDatabase &db) {
        return run(db, QStringLiteral("UPDATE places SET title = ?, search = ? WHERE url = ?"),
                   {stored, PlacesText::StoredSearch(stored, url), url});
    });
}

QList<Page> Matches(const QStringList &words, int limit)
{
    QList<Page> pages;
    QSqlDatabase db = Places::Instance()->Reader();
    if (!db.isOpen())
        return pages;
    // First among the best-ranked pages alone, which is enough for words that many pages hold;
    // the index then finds the rarer ones without reading every page.
    for (const bool throughIndex : {false, true}) {
        QVariantList values;
        const QString condition =
            Places::Instance()->WordsCondition(words, QStringLiteral("places"), &values, throughIndex);
        const QString from = throughIndex ? QStringLiteral("places")
                                          : QStringLiteral("(SELECT * FROM places WHERE frecency > 0"
                                                           " ORDER BY frecency DESC LIMIT %1)")
                                                .arg(kFirstLook);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT url, title, frecency FROM %1 WHERE frecency > 0 AND %2"
                                     " ORDER BY frecency DESC LIMIT %3")
                          .arg(from, condition)
                          .arg(limit));
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            return pages;
        pages.clear();
        while (query.next())
            pages.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
        if (pages.size() >= limit)
            break;
    }
    return pages;
}

int FrecencyOf(const QString &address)
{
    QSqlDatabase db = Places::Instance()->Reader();
    if (!db.isOpen())
        return 0;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT frecency FROM places WHERE url = ?"));
    query.addBindValue(address);
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

QList<Visit> Visits(const QStringList &words, int limit)
{
    QList<Visit> visits;
    QSqlDatabase db = Places::Instance()->Reader();
    if (!db.isOpen())
        return visits;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QVariantList values;
    const QString condition = Places::Instance()->WordsCondition(words, QStringLiteral("places"), &values);
    query.prepare(QStringLiteral("SELECT time, url, title, time FROM visits"
                                 " JOIN places ON places.id = visits.place_id WHERE place_id IN"
                                 " (SELECT id FROM places WHERE %1) ORDER BY time DESC LIMIT %2")
                      .arg(condition)
                      .arg(limit));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return visits;
    while (query.next())
        visits.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toLongLong()});
    return visits;
}

void RemoveVisit(qint64 id)
{
    post([id](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT place_id FROM visits WHERE time = ?"));
        query.addBindValue(id);
        if (!query.exec())
            return query.lastError();
        if (!query.next())
            return QSqlError();
        const qint64 place = query.value(0).toLongLong();
        QSqlError error = run(db, QStringLiteral("DELETE FROM visits WHERE time = ?"), {id});
        if (!error.isValid())
            error = run(db,
                        QStringLiteral("UPDATE places SET visit_count = max(visit_count - 1, 0) WHERE id = ?"),
                        {place});
        // A page without visits left goes with its last one.
        if (!error.isValid())
            error = run(db,
                        QStringLiteral("DELETE FROM places WHERE id = ? AND NOT EXISTS"
                                       " (SELECT 1 FROM visits WHERE place_id = places.id)"),
                        {place});
        return error;
    });
}

void RemoveAddress(const QString &address)
{
    post([address](QSqlDatabase &db) { return run(db, QStringLiteral("DELETE FROM places WHERE url = ?"), {address}); });
}

void RemoveSite(const QString &host)
{
    // The host is not kept: the pages whose address holds it are read, and each address decides.
    post([host](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT id, url FROM places WHERE instr(url, ?) > 0"));
        query.addBindValue(QString::fromLatin1(QUrl::toAce(host))); // as stored
        if (!query.exec())
            return query.lastError();
        QVariantList ids;
        while (query.next()) {
            if (QUrl(query.value(1).toString()).host() == host)
                ids.append(query.value(0));
        }
        for (const QVariant &id : ids) {
            const QSqlError error = run(db, QStringLiteral("DELETE FROM places WHERE id = ?"), {id});
            if (error.isValid())
                return error;
        }
        return QSqlError();
    });
}

void Clear()
{
    post([](QSqlDatabase &db) {
        QSqlError error = run(db, QStringLiteral("DELETE FROM visits"), {});
        return error.isValid() ? error : run(db, QStringLiteral("DELETE FROM places"), {});
    });
}

} // namespace PlacesHistory
