// The places database: location, connection settings, checks, set-aside and schema migrations.
#include "browser/places/placesdatabase.h"

#include "browser/places/placestext.h"
#include "browser/places/visitpack.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

Q_LOGGING_CATEGORY(lcPlaces, "quorvel.places")

namespace {

// SQLite's primary result codes that the driver reports as native error codes.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Each step brings the schema from its index to the next version; steps are only ever added.
const char *const kMigrations[][12] = {
    {
        "CREATE TABLE places(id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, host TEXT NOT NULL DEFAULT '',"
        " title TEXT NOT NULL DEFAULT '', search TEXT NOT NULL DEFAULT '', visit_count INTEGER NOT NULL DEFAULT 0,"
        " typed_count INTEGER NOT NULL DEFAULT 0, last_visit INTEGER NOT NULL DEFAULT 0,"
        " frecency INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX places_frecency ON places(frecency DESC)",
        "CREATE INDEX places_host ON places(host)",
        "CREATE TABLE visits(id INTEGER PRIMARY KEY,"
        " place_id INTEGER NOT NULL REFERENCES places(id) ON DELETE CASCADE,"
        " time INTEGER NOT NULL, kind INTEGER NOT NULL)",
        "CREATE INDEX visits_place ON visits(place_id, time)",
        "CREATE INDEX visits_time ON visits(time)",
        "CREATE TABLE bookmarks(id INTEGER PRIMARY KEY,"
        " parent INTEGER REFERENCES bookmarks(id) ON DELETE CASCADE, folder INTEGER NOT NULL DEFAULT 0,"
        " title TEXT NOT NULL DEFAULT '', url TEXT NOT NULL DEFAULT '', search TEXT NOT NULL DEFAULT '',"
        " position INTEGER NOT NULL DEFAULT 0, added INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX bookmarks_parent ON bookmarks(parent, position)",
        "CREATE INDEX bookmarks_url ON bookmarks(url)",
        "INSERT INTO bookmarks(id, parent, folder, title) VALUES (1, NULL, 1, '')",
        nullptr,
    },
    // Version 2: the search texts in trigram indexes (any three characters, Japanese included),
    // kept by triggers; now made by version 3 alone. A SQLite without the tokenizer keeps
    // searching by scanning (see HasTextIndex).
    {nullptr},
    // Version 3: smaller. The search column holds only what lower() cannot make of the title and
    // address (see PlacesText::StoredSearch); the indexes keep no text and no positions, only
    // which rows hold each trigram.
    {nullptr},
    // Version 4: smaller again. A visit's time is its key (the history window reads them in that
    // order; times that fall together are made a millisecond apart), and a page is found by its
    // visits through one index; the host column goes (a site's pages are found by their addresses).
    {nullptr},
    // Version 5: half the size. A page's visits are one packed value (see VisitPack) in a row of
    // its own, and a page is found by a four-byte hash of its address instead of an index of
    // whole addresses.
    {nullptr},
};
constexpr int kVersion = int(sizeof kMigrations / sizeof kMigrations[0]);

int nativeCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt();
}

bool isBusy(const QSqlError &error)
{
    const int code = nativeCode(error) & 0xff; // extended codes carry the primary one below
    return code == kSqliteBusy || code == kSqliteLocked;
}

enum class Health { Good, Damaged, Busy, Unusable };

Health checkHealth(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        const int code = nativeCode(query.lastError()) & 0xff;
        if (isBusy(query.lastError()))
            return Health::Busy;
        qCWarning(lcPlaces) << "quick_check failed:" << query.lastError().text();
        return code == kSqliteCorrupt || code == kSqliteNotADatabase ? Health::Damaged : Health::Unusable;
    }
    if (query.next() && query.value(0).toString() == QLatin1String("ok") && !query.next())
        return Health::Good;
    return Health::Damaged;
}

// The trigram index of a table's search texts and its triggers; false where SQLite has no FTS5
// trigram tokenizer. Contentless: the texts are the table's own (TextSql), given again to delete.
bool addTextIndex(QSqlQuery &query, const QString &table)
{
    const QString sql[] = {
        QStringLiteral("CREATE VIRTUAL TABLE {table}_text USING fts5(search, content='', tokenize='trigram',"
                       " detail='none', columnsize=0)"),
        QStringLiteral("INSERT INTO {table}_text(rowid, search) SELECT id, {text} FROM {table}"),
        QStringLiteral("CREATE TRIGGER {table}_text_insert AFTER INSERT ON {table} BEGIN"
                       " INSERT INTO {table}_text(rowid, search) VALUES (new.id, {new}); END"),
        QStringLiteral("CREATE TRIGGER {table}_text_delete AFTER DELETE ON {table} BEGIN"
                       " INSERT INTO {table}_text({table}_text, rowid, search) VALUES ('delete', old.id, {old}); END"),
        QStringLiteral("CREATE TRIGGER {table}_text_update AFTER UPDATE OF title, url, search ON {table} BEGIN"
                       " INSERT INTO {table}_text({table}_text, rowid, search) VALUES ('delete', old.id, {old});"
                       " INSERT INTO {table}_text(rowid, search) VALUES (new.id, {new}); END"),
    };
    for (QString statement : sql) {
        statement.replace(QLatin1String("{table}"), table)
            .replace(QLatin1String("{text}"), PlacesText::TextSql())
            .replace(QLatin1String("{old}"), PlacesText::TextSql(QStringLiteral("old.")))
            .replace(QLatin1String("{new}"), PlacesText::TextSql(QStringLiteral("new.")));
        if (!query.exec(statement)) {
            qCInfo(lcPlaces) << "no text index for" << table << query.lastError().text();
            return false;
        }
    }
    return true;
}

// The indexes of version 2 go, the search texts shrink to what lower() cannot make. The index of
// hosts goes too: only deleting a site's history asks by host, and reading every page for it takes
// milliseconds.
bool dropTextIndexes(QSqlQuery &query)
{
    if (!query.exec(QStringLiteral("DROP INDEX IF EXISTS places_host"))) {
        qCWarning(lcPlaces) << "migration 2 failed:" << query.lastError().text();
        return false;
    }
    for (const char *table : {"places", "bookmarks"}) {
        const QString name = QLatin1String(table);
        const QString sql[] = {
            QStringLiteral("DROP TRIGGER IF EXISTS %1_text_insert"),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_text_delete"),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_text_update"),
            QStringLiteral("DROP TABLE IF EXISTS %1_text"),
            // Version 2 wrote the address alone for a page without title.
            QStringLiteral("UPDATE %1 SET search = '' WHERE search = lower(title || ' ' || url)"
                           " OR (title = '' AND search = lower(url))"),
        };
        for (const QString &statement : sql) {
            if (!query.exec(statement.arg(name))) {
                qCWarning(lcPlaces) << "migration 2 failed:" << query.lastError().text();
                return false;
            }
        }
    }
    return true;
}

// The statements in order, as migration step; false at the first that fails.
bool execAll(QSqlQuery &query, const QList<const char *> &statements, int step)
{
    for (const char *sql : statements) {
        if (!query.exec(QLatin1String(sql))) {
            qCWarning(lcPlaces) << "migration" << step << "failed:" << query.lastError().text();
            return false;
        }
    }
    return true;
}

// Every visit into the table keyed by time, in the order of their times; a time already taken
// moves on to the next free millisecond.
bool keyVisitsByTime(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execAll(query,
                 {"DROP INDEX visits_place", "DROP INDEX visits_time", "ALTER TABLE visits RENAME TO visits_old",
                  "CREATE TABLE visits(time INTEGER PRIMARY KEY,"
                  " place_id INTEGER NOT NULL REFERENCES places(id) ON DELETE CASCADE, kind INTEGER NOT NULL)",
                  "SELECT time, place_id, kind FROM visits_old ORDER BY time, id"},
                 3))
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO visits(time, place_id, kind) VALUES (?, ?, ?)"));
    std::optional<qint64> last;
    while (query.next()) {
        const qint64 time = query.value(0).toLongLong();
        last = last ? qMax(time, *last + 1) : time;
        insert.addBindValue(*last);
        insert.addBindValue(query.value(1));
        insert.addBindValue(query.value(2));
        if (!insert.exec()) {
            qCWarning(lcPlaces) << "migration 3 failed:" << insert.lastError().text();
            return false;
        }
    }
    // The index made after the rows is packed full.
    return execAll(query,
                   {"DROP TABLE visits_old", "CREATE INDEX visits_place ON visits(place_id)",
                    "ALTER TABLE places DROP COLUMN host"},
                   3);
}

// The trigram indexes of these tables; without the tokenizer, none (the step still counts).
bool addTextIndexes(QSqlQuery &query, const QStringList &tables)
{
    query.exec(QStringLiteral("SAVEPOINT text_index"));
    bool added = true;
    for (const QString &table : tables)
        added = added && addTextIndex(query, table);
    if (added)
        return query.exec(QStringLiteral("RELEASE text_index"));
    return query.exec(QStringLiteral("ROLLBACK TO text_index")) && query.exec(QStringLiteral("RELEASE text_index"));
}

// Runs the prepared statement once for each row of values; false at the first that fails.
bool execEach(QSqlQuery &statement, const QList<QVariantList> &rows)
{
    for (const QVariantList &values : rows) {
        for (const QVariant &value : values)
            statement.addBindValue(value);
        if (!statement.exec()) {
            qCWarning(lcPlaces) << "migration 4 failed:" << statement.lastError().text();
            return false;
        }
    }
    return true;
}

// The rows the query gives, each after the hash of its address (its second column).
QList<QVariantList> rowsWithHash(QSqlQuery &query)
{
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row{PlacesText::AddressHash(query.value(1).toString())};
        for (int column = 0; column < query.record().count(); ++column)
            row << query.value(column);
        rows << row;
    }
    return rows;
}

// Each page's visits as one packed row of places_new's visits, newest first.
QList<QVariantList> packedVisits(QSqlQuery &query)
{
    QList<QVariantList> rows;
    qint64 page = 0;
    QList<Frecency::Sample> visits;
    while (query.next()) {
        if (query.value(0).toLongLong() != page && !visits.isEmpty())
            rows << QVariantList{page, VisitPack::Pack(std::exchange(visits, {}))};
        page = query.value(0).toLongLong();
        visits.append({query.value(1).toLongLong(), VisitKind(query.value(2).toInt())});
    }
    if (!visits.isEmpty())
        rows << QVariantList{page, VisitPack::Pack(visits)};
    return rows;
}

// The pages into a table without the index of whole addresses, found by their hash instead, and
// each page's visits packed into one row; the trigram index made again for the new table. The
// bookmarks are found by the hash of their address too. Foreign keys are off: the old tables go
// without taking the new rows with them.
bool packVisits(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlQuery insert(db);
    const bool indexed = PlacesDatabase::HasTextIndex(db);
    return execAll(query,
                   {"CREATE TABLE places_new(id INTEGER PRIMARY KEY, url TEXT NOT NULL, hash INTEGER NOT NULL,"
                    " title TEXT NOT NULL DEFAULT '', search TEXT NOT NULL DEFAULT '',"
                    " visit_count INTEGER NOT NULL DEFAULT 0, typed_count INTEGER NOT NULL DEFAULT 0,"
                    " frecency INTEGER NOT NULL DEFAULT 0)",
                    "CREATE TABLE visits_new(place_id INTEGER PRIMARY KEY REFERENCES places(id) ON DELETE CASCADE,"
                    " times BLOB NOT NULL)",
                    "SELECT id, url, title, search, visit_count, typed_count, frecency FROM places"},
                   4)
        && insert.prepare(QStringLiteral("INSERT INTO places_new(hash, id, url, title, search, visit_count,"
                                         " typed_count, frecency) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
        && execEach(insert, rowsWithHash(query))
        && execAll(query,
                   {"SELECT place_id, time, kind FROM visits WHERE place_id IN (SELECT id FROM places)"
                    " ORDER BY place_id, time DESC"},
                   4)
        && insert.prepare(QStringLiteral("INSERT INTO visits_new(place_id, times) VALUES (?, ?)"))
        && execEach(insert, packedVisits(query))
        && execAll(query, {"ALTER TABLE bookmarks ADD COLUMN hash INTEGER NOT NULL DEFAULT 0", "SELECT id, url FROM bookmarks"},
                   4)
        && insert.prepare(QStringLiteral("UPDATE bookmarks SET hash = ? WHERE id = ? AND url = ?"))
        && execEach(insert, rowsWithHash(query))
        && execAll(query,
                   {"DROP TABLE visits", "DROP TABLE places", "DROP TABLE IF EXISTS places_text",
                    "ALTER TABLE places_new RENAME TO places", "ALTER TABLE visits_new RENAME TO visits",
                    "CREATE INDEX places_hash ON places(hash)", "CREATE INDEX places_frecency ON places(frecency DESC)",
                    "DROP INDEX bookmarks_url", "CREATE INDEX bookmarks_hash ON bookmarks(hash)"},
                   4)
        && (!indexed || addTextIndexes(query, {QStringLiteral("places")}));
}

bool runStep(QSqlDatabase &db, QSqlQuery &query, int step)
{
    if (step == 1)
        return true; // its indexes are replaced by version 3's
    if (step == 2)
        return dropTextIndexes(query) && addTextIndexes(query, {QStringLiteral("places"), QStringLiteral("bookmarks")});
    if (step == 3)
        return keyVisitsByTime(db);
    if (step == 4)
        return packVisits(db);
    for (const char *const *sql = kMigrations[step]; *sql; ++sql) {
        if (!query.exec(QString::fromUtf8(*sql))) {
            qCWarning(lcPlaces) << "migration" << step << "failed:" << query.lastError().text();
            return false;
        }
    }
    return true;
}

// -1 when it cannot be read.
int schemaVersion(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA user_version")) && query.next() ? query.value(0).toInt() : -1;
}

bool migrate(QSqlDatabase &db)
{
    const int version = schemaVersion(db);
    if (version < 0)
        return false;
    QSqlQuery query(db);
    if (version > kVersion) {
        // A later program's database: its tables are a superset of these.
        qCInfo(lcPlaces) << "schema version" << version << "is newer than" << kVersion;
        return true;
    }
    // Pages that deletions free (history cleared, a site's pages deleted) leave the file at the
    // commit; the VACUUM below makes it so, the file being in WAL mode already.
    if (version < kVersion) {
        query.exec(QStringLiteral("PRAGMA auto_vacuum = FULL"));
        // Tables are rebuilt: dropping an old one must not reach the rows of its new one.
        query.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    const auto restore = qScopeGuard([&query] { query.exec(QStringLiteral("PRAGMA foreign_keys = ON")); });
    for (int step = version; step < kVersion; ++step) {
        if (!db.transaction())
            return false;
        if (!runStep(db, query, step)) {
            db.rollback();
            return false;
        }
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(step + 1)) || !db.commit()) {
            db.rollback();
            return false;
        }
    }
    // The tables and indexes rebuilt leave their pages free in the file: given back once (an
    // empty file's is soon done).
    if (version < kVersion)
        query.exec(QStringLiteral("VACUUM"));
    return true;
}

// The file and its journal files under the set-aside name; false when the file stays.
bool setAside(const QString &path, QString *asideName)
{
    const QString aside = PlacesDatabase::SetAsideName(
        path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (!QFile::rename(path, aside))
        return false;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString journal = path + QLatin1String(suffix);
        if (QFileInfo(journal).isSymLink() || QFileInfo::exists(journal))
            QFile::rename(journal, aside + QLatin1String(suffix));
    }
    *asideName = aside;
    return true;
}

QString unavailableMessage(const QString &path)
{
    return QStringLiteral("履歴とブックマークのデータベース %1 を開けないため、"
                          "この実行中は履歴とブックマークを保存しません。")
        .arg(QDir::toNativeSeparators(path));
}

QString readOnlyMessage(const QString &path)
{
    return QStringLiteral("履歴とブックマークのデータベース %1 に書き込めないため、"
                          "この実行中は履歴とブックマークを保存しません（これまでの分は表示します）。")
        .arg(QDir::toNativeSeparators(path));
}

// The name SQLite opens the file by for reading alone; percent-encoded, as a path may hold '?' or '#'.
QString readingUri(const QString &path, PlacesDatabase::Access access)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
           + (access == PlacesDatabase::Access::Immutable ? QLatin1String("?immutable=1") : QLatin1String("?mode=ro"));
}

// The database of the open connection copied into a temporary folder and brought up to date
// there; read from then on, never written. False when that cannot be done.
bool readFromCopy(QSqlDatabase &db, const QString &connectionName, PlacesDatabase::Prepared *prepared)
{
    auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvel-places-XXXXXX"));
    const QString copy = folder->filePath(QStringLiteral("places.sqlite"));
    QSqlQuery query(db);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(copy);
    const bool copied = folder->isValid() && query.exec();
    if (!copied)
        qCWarning(lcPlaces) << "cannot copy the database to read it:" << query.lastError().text();
    query = QSqlQuery();
    db = QSqlDatabase();
    PlacesDatabase::Disconnect(connectionName);
    if (!copied)
        return false;
    db = PlacesDatabase::Connect(connectionName, PlacesDatabase::Access::ReadWrite, copy);
    // Out of WAL: the readers open the copy to read alone, without a shared-memory file.
    const bool migrated = db.isOpen() && migrate(db) && QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    db = QSqlDatabase();
    PlacesDatabase::Disconnect(connectionName);
    if (!migrated)
        return false;
    db = PlacesDatabase::Connect(connectionName, PlacesDatabase::Access::Copy, copy);
    if (!db.isOpen())
        return false;
    prepared->access = PlacesDatabase::Access::Copy;
    prepared->path = copy;
    prepared->copyFolder = std::move(folder);
    return true;
}

// The file as it stands, to be read: first through the journal another copy may be keeping
// (mode=ro needs its shared-memory file there already), then as a file nothing changes. An older
// file cannot be brought up to date without writing: a copy of it is.
PlacesDatabase::Prepared openToRead(const QString &connectionName, const QString &path)
{
    using PlacesDatabase::Access;
    for (const Access access : {Access::ReadOnly, Access::Immutable}) {
        QSqlDatabase db = PlacesDatabase::Connect(connectionName, access);
        const int version = db.isOpen() && checkHealth(db) == Health::Good ? schemaVersion(db) : -1;
        PlacesDatabase::Prepared prepared{true, readOnlyMessage(path), access};
        if (version >= kVersion || (version >= 0 && readFromCopy(db, connectionName, &prepared))) {
            qCWarning(lcPlaces) << "cannot write" << path << "- read only this run";
            return prepared;
        }
        db = QSqlDatabase();
        PlacesDatabase::Disconnect(connectionName);
    }
    return {false, unavailableMessage(path)};
}

} // namespace

namespace PlacesDatabase {

QString Path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/places.sqlite");
}

int SchemaVersion()
{
    return kVersion;
}

bool HasTextIndex(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'places_text'")) && query.next();
}

QSqlDatabase Connect(const QString &connectionName, Access access, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen())
        return db;
    const bool writing = access == Access::ReadWrite;
    db.setDatabaseName(writing ? path : readingUri(path, access));
    db.setConnectOptions(writing ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        qCWarning(lcPlaces) << "cannot open" << path << db.lastError().text();
        return db;
    }
    QSqlQuery query(db);
    // Read alone, the journal mode is the file's own. Each connection's page cache is 512 KiB:
    // SQLite's own 2 MiB would keep what the start-up check read, and the suggestions' queries
    // are as fast with the smaller one (the file's pages stay in the system's cache).
    const QList<const char *> pragmas = writing ? QList<const char *>{"PRAGMA foreign_keys = ON", "PRAGMA cache_size = -512",
                                                                       "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}
                                                : QList<const char *>{"PRAGMA foreign_keys = ON", "PRAGMA cache_size = -512"};
    for (const char *pragma : pragmas) {
        if (!query.exec(QLatin1String(pragma)))
            qCWarning(lcPlaces) << pragma << "failed:" << query.lastError().text();
    }
    return db;
}

void Disconnect(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

QString SetAsideName(const QString &path, const QString &stamp)
{
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString name = base;
    for (int n = 2; QFileInfo(name).isSymLink() || QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

Prepared Prepare(const QString &connectionName)
{
    const QString path = Path();
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // A folder, a dangling link or a device in its place is the user's: left alone.
    if ((info.exists() && !info.isFile()) || (info.isSymLink() && !info.exists()))
        return {false, unavailableMessage(path)};
    QString message;
    QSqlDatabase db = Connect(connectionName);
    Health health = db.isOpen() ? checkHealth(db) : Health::Unusable;
    if (health == Health::Unusable && info.isFile()) {
        db = QSqlDatabase();
        Disconnect(connectionName);
        return openToRead(connectionName, path);
    }
    if (health == Health::Damaged) {
        db = QSqlDatabase(); // the connection goes only when no handle is left
        Disconnect(connectionName);
        QString aside;
        if (!setAside(path, &aside))
            return {false, unavailableMessage(path)};
        qCWarning(lcPlaces) << "damaged database set aside as" << aside;
        message = QStringLiteral("履歴とブックマークのデータベースが壊れていたため、%1 として残し、"
                                 "新しいデータベースを作りました。")
                      .arg(QDir::toNativeSeparators(aside));
        db = Connect(connectionName);
        health = db.isOpen() ? Health::Good : Health::Unusable;
    }
    if (health == Health::Unusable || !migrate(db)) {
        db = QSqlDatabase();
        Disconnect(connectionName);
        // A sound file that could not be brought up to date where it is (a folder it cannot be
        // written in): read from a copy.
        if (health == Health::Good && message.isEmpty() && info.isFile())
            return openToRead(connectionName, path);
        return {false, message.isEmpty() ? unavailableMessage(path) : message};
    }
    return {true, message};
}

} // namespace PlacesDatabase
