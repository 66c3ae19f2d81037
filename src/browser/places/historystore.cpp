// Global history: the writer's jobs for visits and removals, and the reading queries.
#include "browser/places/historystore.h"

#include "app/storedtext.h"
#include "browser/places/places.h"
#include "browser/places/placestext.h"
#include "browser/places/visitpack.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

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

// On the writer's thread: the page of the stored address, 0 when there is none.
qint64 pageOf(QSqlDatabase &db, const QString &url, QSqlError *error)
{
    QSqlQuery query(db);
    // The hash narrows the search and the address itself decides, so two addresses sharing a hash
    // stay apart.
    query.prepare(QStringLiteral("SELECT id FROM places WHERE hash = ? AND url = ?"));
    query.addBindValue(PlacesText::AddressHash(url));
    query.addBindValue(url);
    // A failed query also ends in 0, so the caller must look at the error before taking 0 for a
    // page that does not exist.
    if (!query.exec())
        *error = query.lastError();
    return query.next() ? query.value(0).toLongLong() : 0;
}

// A page without a visits row gives an empty list and no error, so RecordVisit can use it on a
// page it has just inserted.
QSqlError readVisits(QSqlDatabase &db, qint64 page, QList<Frecency::Sample> *visits)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT times FROM visits WHERE place_id = ?"));
    query.addBindValue(page);
    if (!query.exec())
        return query.lastError();
    *visits = query.next() ? VisitPack::Unpack(query.value(0).toByteArray()) : QList<Frecency::Sample>();
    return QSqlError();
}

// The page's visits written back, with its counts and, when now is given, its frecency.
QSqlError writeVisits(QSqlDatabase &db, qint64 page, const QList<Frecency::Sample> &visits,
                      std::optional<qint64> now = std::nullopt)
{
    // One row holds all visits of a page and is replaced whole, so the list passed in must be
    // complete: a visit left out is lost.
    QSqlError error = run(db,
                          QStringLiteral("INSERT INTO visits(place_id, times) VALUES (?, ?)"
                                         " ON CONFLICT(place_id) DO UPDATE SET times = excluded.times"),
                          {page, VisitPack::Pack(visits)});
    if (error.isValid())
        return error;
    // Both counts are derived from the list being written instead of being stepped up or down, so
    // they agree with it after an insertion as well as a removal.
    const int typed = int(std::count_if(visits.cbegin(), visits.cend(),
                                        [](const Frecency::Sample &v) { return v.kind == VisitKind::Typed; }));
    if (!now)
        return run(db, QStringLiteral("UPDATE places SET visit_count = ?, typed_count = ? WHERE id = ?"),
                   {int(visits.size()), typed, page});
    // The first kSamples entries are scored as the latest, which needs the list newest first. A
    // new page with one typed visit, scored at that visit's own time, gets 2000 * 100 / 100 =
    // 2000; one with only a reload gets 0, and Matches leaves it out.
    return run(db, QStringLiteral("UPDATE places SET visit_count = ?, typed_count = ?, frecency = ? WHERE id = ?"),
               {int(visits.size()), typed, Frecency::Score(visits.mid(0, Frecency::kSamples), int(visits.size()), *now),
                page});
}

// The newest visits of the (page, packed visits) rows the query gives, newest first, without
// their pages' addresses and titles.
QList<PlacesHistory::Visit> newest(QSqlQuery &query, int limit)
{
    struct Seen {
        qint64 time;
        qint64 page;
        VisitKind kind;
    };
    // Visit times are packed inside each row, so SQL cannot order or limit them: every row is
    // unpacked here and only small records are kept.
    std::vector<Seen> seen;
    while (query.next()) {
        const qint64 page = query.value(0).toLongLong();
        for (const Frecency::Sample &visit : VisitPack::Unpack(query.value(1).toByteArray()))
            seen.push_back({visit.time, page, visit.kind});
    }
    // Visits of the same time are ordered by page key, so that the result does not depend on the
    // order of the rows.
    const auto newer = [](const Seen &a, const Seen &b) { return a.time != b.time ? a.time > b.time : a.page > b.page; };
    // Moves the newest `limit` visits to the front without ordering the rest, so only those are
    // sorted: of 200000 visits with a limit of 5000, 5000. The limit must not be negative, as the
    // cast would make it huge; Visits turns such limits away.
    if (seen.size() > size_t(limit)) {
        std::nth_element(seen.begin(), seen.begin() + limit, seen.end(), newer);
        seen.resize(limit);
    }
    std::sort(seen.begin(), seen.end(), newer);
    QList<PlacesHistory::Visit> visits;
    visits.reserve(qsizetype(seen.size()));
    for (const Seen &visit : seen)
        visits.append({visit.page, QString(), QString(), visit.time, visit.kind});
    return visits;
}

// The address and title of each visit's page, read once a page.
void withPages(QSqlDatabase &db, QList<PlacesHistory::Visit> &visits)
{
    // The hash holds each page once, however many of the visits belong to it, and gives every page
    // an empty pair to start with. A page that the query does not return keeps that pair, and its
    // visits an empty address and title.
    QHash<qint64, QPair<QString, QString>> pages;
    for (const PlacesHistory::Visit &visit : std::as_const(visits))
        pages.insert(visit.page, {});
    QStringList ids;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        ids << QString::number(it.key());
    // The ids are integers, so they can be joined into the statement without quoting, and their
    // number is not bound by the limit on bound values.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (ids.isEmpty() || !query.exec(QStringLiteral("SELECT id, url, title FROM places WHERE id IN (%1)").arg(ids.join(u','))))
        return;
    while (query.next())
        pages[query.value(0).toLongLong()] = {query.value(1).toString(), query.value(2).toString()};
    for (PlacesHistory::Visit &visit : visits)
        std::tie(visit.url, visit.title) = std::as_const(pages)[visit.page];
}

// The job runs later on the writer's thread, after the caller has returned, so it must capture its
// values by copy, never by reference.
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
        QSqlError error;
        // Lookup, insertion and the rewritten visit list share one job, so no other job on the
        // writer's thread comes between finding the page and writing to it.
        qint64 page = pageOf(db, url, &error);
        // Only a lookup that worked and found nothing leads to an insertion; after a failed one
        // the 0 says nothing about whether the page exists.
        if (!page && !error.isValid()) {
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO places(url, hash, search) VALUES (?, ?, ?)"));
            insert.addBindValue(url);
            insert.addBindValue(PlacesText::AddressHash(url));
            // No title is known yet, so the search text comes from the address alone until
            // SetTitle rebuilds it.
            insert.addBindValue(PlacesText::StoredSearch(QString(), url));
            if (!insert.exec())
                return insert.lastError();
            page = insert.lastInsertId().toLongLong();
        }
        QList<Frecency::Sample> visits;
        if (!error.isValid())
            error = readVisits(db, page, &visits);
        if (error.isValid())
            return error;
        VisitPack::Insert(visits, {time, kind});
        // The visit's own time serves as now, so the frecency is worked out as of this visit. It
        // is a stored value and does not fall by itself as the visits age.
        return writeVisits(db, page, visits, time);
    });
}

void SetTitle(const QString &address, const QString &title)
{
    if (!PlacesText::IsRecorded(address))
        return;
    const QString url = StoredAddress(address);
    const QString stored = PlacesText::StoredTitle(title);
    post([url, stored](QSqlDatabase &db) {
        // The search text is built from title and address together, so it has to change along with
        // the title. An address without a page matches no row: a title never adds a page, and the
        // visit must be recorded before it.
        return run(db, QStringLiteral("UPDATE places SET title = ?, search = ? WHERE hash = ? AND url = ?"),
                   {stored, PlacesText::StoredSearch(stored, url), PlacesText::AddressHash(url), url});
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
        // Fresh for each pass, since WordsCondition appends to it and the second pass may add one
        // more value for the index. The values must be bound in the order it appended them.
        QVariantList values;
        const QString condition =
            Places::Instance()->WordsCondition(words, QStringLiteral("places"), &values, throughIndex);
        const QString from = throughIndex ? QStringLiteral("places")
                                          : QStringLiteral("(SELECT * FROM places WHERE frecency > 0"
                                                           " ORDER BY frecency DESC LIMIT %1)")
                                                .arg(kFirstLook);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // The words are bound and never pasted into the text, so a percent sign in one cannot be
        // mistaken for a place marker by arg.
        query.prepare(QStringLiteral("SELECT url, title, frecency FROM %1 WHERE frecency > 0 AND %2"
                                     " ORDER BY frecency DESC LIMIT %3")
                          .arg(from, condition)
                          .arg(limit));
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            return pages;
        // Cleared only once the query has worked: the second pass finds the first one's pages
        // again, and if it fails, those pages are still returned.
        pages.clear();
        while (query.next())
            pages.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
        // With a limit of 10, ten matches among the best-ranked pages end the search here; three
        // send it on to the index.
        if (pages.size() >= limit)
            break;
    }
    return pages;
}

int FrecencyOf(const QString &address)
{
    Places *places = Places::Instance();
    // Checked before ReaderQuery, which keeps the statement it prepares: one made without an open
    // connection would stay in its cache.
    if (!places->Reader().isOpen())
        return 0;
    // Asked for each bookmark and registered page a suggestion list offers: prepared once.
    QSqlQuery &query = places->ReaderQuery(QStringLiteral("SELECT frecency FROM places WHERE hash = ? AND url = ?"));
    // The address is used as given, so it must already be in stored form, or the result is 0.
    query.bindValue(0, PlacesText::AddressHash(address));
    query.bindValue(1, address);
    const int frecency = query.exec() && query.next() ? query.value(0).toInt() : 0;
    // Ends the read but keeps the statement prepared for the next call.
    query.finish();
    return frecency;
}

QList<Visit> Visits(const QStringList &words, int limit)
{
    QSqlDatabase db = Places::Instance()->Reader();
    // Also guards newest, which uses the limit as a size and as an offset.
    if (!db.isOpen() || limit <= 0)
        return {};
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QVariantList values;
    // The words choose pages, not visits: every visit of a matching page competes for the limit.
    // Without words no values are appended, so the loop below binds nothing.
    const QString condition = Places::Instance()->WordsCondition(words, QStringLiteral("places"), &values);
    // Without words the pages are not read at all (the list of their ids alone takes milliseconds).
    query.prepare(words.isEmpty() ? QStringLiteral("SELECT place_id, times FROM visits")
                                  : QStringLiteral("SELECT place_id, times FROM visits WHERE place_id IN"
                                                   " (SELECT id FROM places WHERE %1)")
                                        .arg(condition));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {};
    QList<Visit> visits = newest(query, limit);
    // Done after the cut to the limit, so that only pages that will be listed are looked up.
    withPages(db, visits);
    return visits;
}

void RemoveVisit(qint64 page, qint64 time)
{
    post([page, time](QSqlDatabase &db) {
        QList<Frecency::Sample> visits;
        if (const QSqlError error = readVisits(db, page, &visits); error.isValid())
            return error;
        // Page and time together name the visit. If the page has two of the same millisecond, only
        // the first found goes.
        const auto found = std::find_if(visits.cbegin(), visits.cend(),
                                        [time](const Frecency::Sample &v) { return v.time == time; });
        // Already gone, for instance removed twice: that counts as success and nothing is written.
        if (found == visits.cend())
            return QSqlError();
        visits.erase(found);
        // A page without visits left goes with its last one.
        if (visits.isEmpty())
            return run(db, QStringLiteral("DELETE FROM places WHERE id = ?"), {page});
        // Without a time the frecency column keeps its value; only the counts follow the removal.
        return writeVisits(db, page, visits);
    });
}

void RemoveAddress(const QString &address)
{
    post([address](QSqlDatabase &db) {
        // Compared exactly as given: the address must be in stored form, or no row matches.
        return run(db, QStringLiteral("DELETE FROM places WHERE hash = ? AND url = ?"),
                   {PlacesText::AddressHash(address), address});
    });
}

void RemoveSite(const QString &host)
{
    // The host is not kept: the pages whose address holds it are read, and each address decides.
    post([host](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // Only a first sieve: the host's text may also stand in another address's query or at the
        // end of a subdomain.
        query.prepare(QStringLiteral("SELECT id, url FROM places WHERE instr(url, ?) > 0"));
        query.addBindValue(QString::fromLatin1(QUrl::toAce(host))); // as stored
        if (!query.exec())
            return query.lastError();
        // The ids are collected first, so that no row is deleted while the query is still walking
        // the table.
        QVariantList ids;
        while (query.next()) {
            // The whole host must be equal, so subdomains keep their pages. It is compared in the
            // form QUrl::host gives, which is what the history window passes in.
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
        // The visits go first, as their rows refer to pages; if that fails, the pages stay too.
        QSqlError error = run(db, QStringLiteral("DELETE FROM visits"), {});
        return error.isValid() ? error : run(db, QStringLiteral("DELETE FROM places"), {});
    });
}

} // namespace PlacesHistory
