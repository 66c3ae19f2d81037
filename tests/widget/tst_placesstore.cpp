// The places database itself: visits and titles as stored, ranking of suggestions, removals, a
// damaged or unusable file at start, and two running copies writing at once.

#include "browser/places/bookmarkimport.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/historystore.h"
#include "browser/places/places.h"
#include "browser/places/placesdatabase.h"
#include "browser/places/placestext.h"
#include "browser/places/suggestions.h"
#include "bookmarkoutline.h"
#include "scriptedprompts.h"
#include "testmain.h"
#include "withoutpermissionoverride.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>

#include <sys/resource.h>

namespace {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Keeps the order of the rows, so comparing the result with a list of addresses checks the ranking
// as well as the contents.
QStringList urlsOf(const QList<Suggestions::Row> &rows)
{
    QStringList urls;
    for (const Suggestions::Row &row : rows)
        urls << row.url;
    return urls;
}

// Runs the query on the connection that places reads with and takes the first column of the first
// row as a number. A statement that fails or gives no row yields -1, so it cannot pass for an
// expected 0. The call goes through Places::Instance(), so straight after restart() the first
// count() is also what opens the database again and, for an old file, migrates it.
int count(const QString &sql)
{
    QSqlQuery query(Places::Instance()->Reader());
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

// Everything under the data folder's Quorvel folder but the database, as names.
QStringList setAsideFiles()
{
    // Folders and QDir::System entries are listed too, the latter covering broken links on Unix,
    // so a folder or a dangling link moved aside would show up here and not just a regular file.
    return QDir(QFileInfo(PlacesDatabase::Path()).absolutePath())
        .entryList({QStringLiteral("places.sqlite.damaged-*")}, QDir::Files | QDir::Dirs | QDir::System);
}

// Makes the places database from a fixture of SQL statements, one a line, before places starts.
bool loadFixture(const QString &name)
{
    QFile fixture(QStringLiteral(QUORVEL_TEST_FIXTURES "/") + name);
    if (!fixture.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // init() has removed the folder, and SQLite creates a missing database file but not the folder
    // it lies in.
    QDir().mkpath(QFileInfo(PlacesDatabase::Path()).absolutePath());
    bool loaded = true;
    {
        // The inner block ends the lives of the connection handle and the query before
        // removeDatabase(), which otherwise warns that the connection is still in use. The name
        // keeps it apart from the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(PlacesDatabase::Path());
        loaded = db.open();
        QSqlQuery query(db);
        // The SQLite driver runs one statement per exec(), hence one statement a line. Blank lines
        // and lines that begin with "--" are skipped. After the first failure loaded stays false
        // and the remaining lines are passed over without being run.
        for (const QString &line : QString::fromUtf8(fixture.readAll()).split(u'\n')) {
            if (loaded && !line.isEmpty() && !line.startsWith(QLatin1String("--")) && !query.exec(line)) {
                qWarning() << line << query.lastError().text();
                loaded = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return loaded;
}

// Files of the process grow no further than this many bytes while it lives: a write beyond fails
// (EFBIG, SIGXFSZ ignored) as on a full disk.
class FileSizeLimit {
public:
    // Lowers the soft limit and leaves the hard one, because a process without privileges may
    // raise its soft limit again only up to the hard one. The signal is ignored before the limit
    // drops: SIGXFSZ ends the process by default, and a write past the limit would then kill the
    // test and not fail with an error. The limit holds for whatever file the process writes, not
    // just the database.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back up before the signal regains its default action, so there is no moment
    // in which a long write could end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit m_before{};
};

} // namespace

// QtTest runs init() and cleanup() around each test function and each of its data rows, so a test
// starts with places shut down and no data folder. Places opens on the first Places::Instance() or
// call into the store, which lets a test first put a file of its own in place. Changes to the
// history are followed by Flush() before the tests read them back, while bookmark calls report
// their result at once and are read without it.
class tst_PlacesStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void visitsAndTitles();
    void hostileTitle();
    void addressesSharingAHash();
    void suggestionsRankTypedFirst();
    void suggestionsOfBookmarksAndWords();
    void removals();
    void clearedHistoryLeavesTheFile();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void unusablePlaceIsLeftAlone();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void diskFull();
    void importsNeverDuplicate();
    void olderFileIsMigrated();
    void laterVersionsAreMigrated_data();
    void laterVersionsAreMigrated();
    void moves_data();
    void moves();
    void updateNeverMakesALoop();
    void twoCopiesLoseNoVisit();
    void firefoxImport();
    void chromiumImport_data();
    void chromiumImport();

private:
    void restart();
};

// Only shuts places down; the next use opens the database again. Tests call it to have the file
// complete on disk, or to replace the file before the next start.
void tst_PlacesStore::restart()
{
    Places::Shutdown();
}

// The shutdown comes first, so that no open connection is left on the file being deleted. The
// owner's write permission is put back before the removal because readOnlyFolder() takes it away,
// and a check failing halfway through it leaves the folder that way; its contents could then not
// be deleted. The result of setPermissions() is not checked, as the folder need not exist.
void tst_PlacesStore::init()
{
    restart();
    const QString folder = QFileInfo(PlacesDatabase::Path()).absolutePath();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(folder).removeRecursively();
}

// Also runs when a check has made the test return early, so the database is closed in that case
// too.
void tst_PlacesStore::cleanup()
{
    restart();
}

void tst_PlacesStore::visitsAndTitles()
{
    const qint64 t = now();
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/a"), VisitKind::Typed, t);
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/a"), VisitKind::Link, t + 1);
    PlacesHistory::SetTitle(QStringLiteral("http://127.0.0.1/a"), QStringLiteral("東京の天気"));
    // Stored form: the host in punycode, the rest percent-encoded.
    PlacesHistory::RecordVisit(QStringLiteral("http://日本語.jp/パス"), VisitKind::Link, t + 2);
    PlacesHistory::RecordVisit(QStringLiteral("about:blank"), VisitKind::Typed, t + 3);
    Places::Instance()->Flush();

    // Four visits were recorded, but about:blank leaves no trace, so three remain. The list is
    // newest first: the page recorded at t + 2 comes before the link visit at t + 1 and the typed
    // one at t.
    const QList<PlacesHistory::Visit> visits = PlacesHistory::Visits({}, 10);
    QCOMPARE(visits.size(), 3);
    QCOMPARE(visits[0].url, QStringLiteral("http://xn--wgv71a119e.jp/%E3%83%91%E3%82%B9"));
    QCOMPARE(visits[1].url, QStringLiteral("http://127.0.0.1/a"));
    QCOMPARE(visits[1].title, QStringLiteral("東京の天気"));
    QCOMPARE(visits[1].time, t + 1);
    // Both visits to the page count here, while typed_count below takes just the one that was
    // typed.
    QCOMPARE(count(QStringLiteral("SELECT visit_count FROM places WHERE url = 'http://127.0.0.1/a'")), 2);
    QCOMPARE(count(QStringLiteral("SELECT typed_count FROM places WHERE url = 'http://127.0.0.1/a'")), 1);
    // The words are looked up in pages, but the result is a list of visits: one page with the
    // title matches, and its two visits give two entries.
    QCOMPARE(PlacesHistory::Visits(PlacesText::SearchWords(QStringLiteral("天気")), 10).size(), 2);
    QCOMPARE(count(QStringLiteral("PRAGMA user_version")), PlacesDatabase::SchemaVersion());
    // SQLite keeps this setting, like the cache size below, for each connection and not in the
    // file, so the check is on how the reading connection was set up.
    QCOMPARE(count(QStringLiteral("PRAGMA foreign_keys")), 1);
    // The page cache is bounded (KiB, negative in SQLite's terms).
    QCOMPARE(count(QStringLiteral("PRAGMA cache_size")), -512);
}

void tst_PlacesStore::hostileTitle()
{
    const QString address = QStringLiteral("http://127.0.0.1/hostile");
    PlacesHistory::RecordVisit(address, VisitKind::Link, now());
    // QStringLiteral takes its length from the literal, so the text after the null character is
    // kept in the input. The null and the right-to-left override U+202E must both be gone, which
    // makes the stored title begin with "abxxx". They have to go before the title is cut to
    // length: cutting first and removing them afterwards would leave kMaxTitle - 2 characters.
    PlacesHistory::SetTitle(address, QStringLiteral("a\u0000b\u202E") + QString(10 * 1024 * 1024, u'x'));
    Places::Instance()->Flush();
    const QList<PlacesHistory::Visit> visits = PlacesHistory::Visits({}, 10);
    QCOMPARE(visits.size(), 1);
    QCOMPARE(visits[0].title.size(), PlacesText::kMaxTitle);
    QVERIFY(visits[0].title.startsWith(QStringLiteral("abxxx")));
}

void tst_PlacesStore::addressesSharingAHash()
{
    // Two addresses of one hash are two pages: the address decides.
    const QString a = QStringLiteral("http://127.0.0.1/332789"), b = QStringLiteral("http://127.0.0.1/529192");
    // Guards the premise of the test: if the hash function changes, these two addresses no longer
    // collide, and the rest would pass without testing anything. Another colliding pair is then
    // needed.
    QCOMPARE(PlacesText::AddressHash(a), PlacesText::AddressHash(b));
    const qint64 t = now();
    PlacesHistory::RecordVisit(a, VisitKind::Typed, t);
    PlacesHistory::RecordVisit(b, VisitKind::Link, t + 1);
    PlacesHistory::RecordVisit(b, VisitKind::Link, t + 2);
    PlacesHistory::SetTitle(a, QStringLiteral("甲"));
    PlacesHistory::SetTitle(b, QStringLiteral("乙"));
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("乙の栞"), b);
    Places::Instance()->Flush();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM places")), 2);
    QStringList rows;
    for (const PlacesHistory::Visit &visit : PlacesHistory::Visits({}, 10))
        rows << visit.url.right(6) + u' ' + visit.title;
    // The last six characters of an address are its number. Newest first, b's visits at t + 2 and
    // t + 1 come before a's at t, and each row carries the title of its own page.
    QCOMPARE(rows, QStringList({"529192 乙", "529192 乙", "332789 甲"}));
    // One fresh typed visit scores 2000 and two fresh link visits score 200. A score kept per hash
    // and not per address would make these two numbers agree.
    QCOMPARE(PlacesHistory::FrecencyOf(a), 2000);
    QCOMPARE(PlacesHistory::FrecencyOf(b), 200);
    // The bookmark was made for b. A lookup that stopped at the hash would return it for a as
    // well.
    QVERIFY(!PlacesBookmarks::FindByUrl(a));
    QCOMPARE(PlacesBookmarks::FindByUrl(b).value_or(PlacesBookmarks::Item{}).title, QStringLiteral("乙の栞"));
    PlacesHistory::RemoveAddress(a);
    Places::Instance()->Flush();
    // Removing a takes away one of three visits. b keeps both of its own, and its score below is
    // unchanged.
    QCOMPARE(PlacesHistory::Visits({}, 10).size(), 2);
    QCOMPARE(PlacesHistory::FrecencyOf(b), 200);
}

void tst_PlacesStore::suggestionsRankTypedFirst()
{
    const qint64 t = now();
    // Five link visits against a single typed one: the typed page still has to rank higher, so the
    // number of visits alone does not decide.
    for (int i = 0; i < 5; ++i)
        PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/linked"), VisitKind::Link, t + i);
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/typed"), VisitKind::Typed, t);
    // 200 days are 17,280,000,000 milliseconds, more than a 32-bit int holds; the LL suffix makes
    // the whole product 64 bits wide. The age puts this page behind the one with fresh link
    // visits.
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/old"), VisitKind::Link, t - 200LL * 24 * 3600 * 1000);
    // A page known only through a reload gets no row, which is why it is absent from the expected
    // list.
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/reloaded"), VisitKind::Reload, t);
    Places::Instance()->Flush();

    const QList<Suggestions::Row> rows = Suggestions::For(QStringLiteral("127.0.0.1"));
    // The first row stands for the typed text itself, here taken as an address. It is not a hit
    // from the history, which begins with the second row.
    QCOMPARE(rows.first().kind, Suggestions::Kind::Address);
    QCOMPARE(urlsOf(rows), QStringList({"127.0.0.1", "http://127.0.0.1/typed", "http://127.0.0.1/linked",
                                        "http://127.0.0.1/old"}));
    // Blank input gives no row at all, not even the one for the typed text.
    QVERIFY(Suggestions::For(QStringLiteral("   ")).isEmpty());
    // A pasted address of any length gets its own row and nothing else.
    const QString huge = QStringLiteral("http://127.0.0.1/") + QString(2 * 1024 * 1024, u'a');
    QCOMPARE(urlsOf(Suggestions::For(huge)), QStringList{huge});
    for (int i = 0; i < 20; ++i)
        PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/many%1").arg(i), VisitKind::Link, t);
    Places::Instance()->Flush();
    // Twenty pages match, more than fit. The limit applies to the whole list, whatever kind its
    // rows are.
    QCOMPARE(Suggestions::For(QStringLiteral("many")).size(), Suggestions::kMaxRows);
}

void tst_PlacesStore::suggestionsOfBookmarksAndWords()
{
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/weather"), VisitKind::Link, now());
    PlacesHistory::SetTitle(QStringLiteral("http://127.0.0.1/weather"), QStringLiteral("東京 天気 予報"));
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("東京の天気 (気象庁)"), QStringLiteral("https://www.jma.go.jp/"));
    Places::Instance()->Flush();

    // The space splits the text into two words. Both occur in the bookmark's title, where other
    // characters stand between them, and in the page's title, so each gives a row after the search
    // row. Without a match on separate words, the bookmark would be missing.
    const QList<Suggestions::Row> rows = Suggestions::For(QStringLiteral("東京 天気"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].kind, Suggestions::Kind::Search);
    QCOMPARE(rows[0].title, QStringLiteral("「東京 天気」を検索"));
    // A search row carries the text as typed in its url field, not an address.
    QCOMPARE(rows[0].url, QStringLiteral("東京 天気"));
    QCOMPARE(rows[1].kind, Suggestions::Kind::Bookmark);
    QCOMPARE(rows[2].url, QStringLiteral("http://127.0.0.1/weather"));
    // Every word must be there.
    QCOMPARE(Suggestions::For(QStringLiteral("東京 大阪")).size(), 1);
}

void tst_PlacesStore::removals()
{
    const qint64 t = now();
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/one"), VisitKind::Link, t);
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/one"), VisitKind::Link, t + 1);
    // In the same millisecond as the one before: both are kept.
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/two"), VisitKind::Link, t + 1);
    PlacesHistory::RecordVisit(QStringLiteral("http://localhost/three"), VisitKind::Link, t + 3);
    // Addresses that hold the host without being of it.
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.10/near"), VisitKind::Link, t + 4);
    PlacesHistory::RecordVisit(QStringLiteral("http://localhost/127.0.0.1/"), VisitKind::Link, t + 5);
    PlacesHistory::RecordVisit(QStringLiteral("http://日本語.jp/"), VisitKind::Link, t + 6);
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("kept"), QStringLiteral("http://127.0.0.1/one"));
    Places::Instance()->Flush();
    const auto urls = [] {
        QStringList urls;
        for (const PlacesHistory::Visit &visit : PlacesHistory::Visits({}, 10))
            urls << visit.url;
        return urls;
    };
    // Newest first, and for equal times the visit recorded later comes first: "two" and the second
    // visit to "one" share t + 1, and "two" was recorded after it.
    QCOMPARE(urls(), QStringList({"http://xn--wgv71a119e.jp/", "http://localhost/127.0.0.1/", "http://127.0.0.10/near",
                                  "http://localhost/three", "http://127.0.0.1/two", "http://127.0.0.1/one",
                                  "http://127.0.0.1/one"}));

    // The last entry is the first visit to "one", at t. A visit is named by its page together with
    // its time, since neither is enough: the page has another visit at t + 1, and that time is
    // shared with another page.
    const PlacesHistory::Visit oldest = PlacesHistory::Visits({}, 10).last();
    PlacesHistory::RemoveVisit(oldest.page, oldest.time);
    Places::Instance()->Flush();
    QCOMPARE(PlacesHistory::Visits({}, 10).size(), 6);
    PlacesHistory::RemoveSite(QStringLiteral("127.0.0.1"));
    PlacesHistory::RemoveSite(QUrl(QStringLiteral("http://xn--wgv71a119e.jp/")).host());
    Places::Instance()->Flush();
    QCOMPARE(urls(), QStringList({"http://localhost/127.0.0.1/", "http://127.0.0.10/near", "http://localhost/three"}));
    PlacesHistory::RemoveAddress(QStringLiteral("http://localhost/three"));
    PlacesHistory::RemoveAddress(QStringLiteral("http://localhost/127.0.0.1/"));
    PlacesHistory::RemoveAddress(QStringLiteral("http://127.0.0.10/near"));
    Places::Instance()->Flush();
    QCOMPARE(PlacesHistory::Visits({}, 10).size(), 0);
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/four"), VisitKind::Link, t);
    // No Flush() stands between the visit and the clearing, so a visit recorded just before must
    // not turn up in the database afterwards either.
    PlacesHistory::Clear();
    Places::Instance()->Flush();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM places")), 0);
    // Bookmarks are not history.
    QVERIFY(PlacesBookmarks::FindByUrl(QStringLiteral("http://127.0.0.1/one")));
}

void tst_PlacesStore::clearedHistoryLeavesTheFile()
{
    const QString long_(300, u'x');
    // The addresses alone come to 964,890 characters: 900,000 from the long part, 54,000 from the
    // fixed text around the number and 10,890 digits. Page overhead and indexes bring the file
    // over the 1,000,000 bytes checked below, so that shrinking to a tenth means something.
    for (int i = 0; i < 3000; ++i)
        PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/%1/").arg(i) + long_, VisitKind::Link, now());
    Places::Instance()->Flush();
    restart(); // checkpointed: the file holds everything
    const qint64 full = QFileInfo(PlacesDatabase::Path()).size();
    QVERIFY2(full > 1000 * 1000, qPrintable(QString::number(full)));
    PlacesHistory::Clear();
    Places::Instance()->Flush();
    // Sizes are compared after a shutdown on both sides, since before it part of the changes may
    // still be in the journal beside the file.
    restart();
    const qint64 cleared = QFileInfo(PlacesDatabase::Path()).size();
    QVERIFY2(cleared < full / 10, qPrintable(QStringLiteral("%1 of %2").arg(cleared).arg(full)));
    // 1 is SQLite's full mode, in which a commit cuts freed pages off the end of the file. Without
    // it deleted pages stay in the file for reuse, and its size would not drop.
    QCOMPARE(count(QStringLiteral("PRAGMA auto_vacuum")), 1);
}

void tst_PlacesStore::damagedFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("earlierSetAside");
    QTest::newRow("garbage") << QByteArray(8192, '\x5a') << 0;
    QTest::newRow("garbage, with one set aside already") << QByteArray(8192, '\x5a') << 1;
    // The length is given explicitly because the header text ends in a null byte that belongs to
    // it. The file begins like a real database and then holds 4000 zero bytes, so looking at the
    // first 16 bytes is not enough to find the damage.
    QTest::newRow("a cut database header") << QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\0') << 0;
}

void tst_PlacesStore::damagedFileIsSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(int, earlierSetAside);
    // Stands before the first use of places, so that the message about the damaged file lands in
    // its log.
    ScriptedPrompts prompts;
    const QString path = PlacesDatabase::Path();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The stamp counts whole seconds. If places starts within the same second, the name it would
    // choose first is already taken by the earlier file, which must not be overwritten.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int i = 0; i < earlierSetAside; ++i) {
        QFile earlier(PlacesDatabase::SetAsideName(path, stamp));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // This first use opens the database: the damaged file moves away and a new one takes its
    // place, so the store is usable and the visit below is kept.
    QVERIFY(Places::Instance()->Available());
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/after"), VisitKind::Link, now());
    Places::Instance()->Flush();
    QCOMPARE(PlacesHistory::Visits({}, 10).size(), 1);
    QCOMPARE(setAsideFiles().size(), earlierSetAside + 1);
    // The damaged bytes are kept as they were, beside the earlier ones.
    bool kept = false;
    for (const QString &name : setAsideFiles()) {
        QFile aside(QFileInfo(path).absolutePath() + u'/' + name);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        const QByteArray bytes = aside.readAll();
        kept = kept || bytes == content;
        // Each file found must be one of the two known contents, so an earlier file that was
        // replaced or added to fails here, while the flag shows that the damaged bytes are among
        // them.
        QVERIFY(bytes == content || bytes == "earlier");
    }
    QVERIFY(kept);
    // Retried while events are processed, as the message need not be there yet when the store has
    // opened.
    QTRY_COMPARE(prompts.log.size(), 1);
    QCOMPARE(prompts.log[0].kind, QStringLiteral("MsgBox"));
    QVERIFY(prompts.log[0].prompt.contains(QStringLiteral("壊れていた")));
}

void tst_PlacesStore::unusablePlaceIsLeftAlone()
{
    ScriptedPrompts prompts;
    const QString path = PlacesDatabase::Path();
    // Creates a folder under the database's own name with another folder in it. It cannot be
    // opened as a database, but it is no damaged one either, so it must stay where it is with its
    // contents.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    QVERIFY(!Places::Instance()->Available());
    // Recording and flushing must do no harm while there is no database. Suggestions still offer
    // the row for the typed text, which is the one row expected below.
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/a"), VisitKind::Link, now());
    Places::Instance()->Flush();
    QVERIFY(Suggestions::For(QStringLiteral("127")).size() == 1);
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    QVERIFY(setAsideFiles().isEmpty());
    QTRY_COMPARE(prompts.log.size(), 1);
    QVERIFY(prompts.log[0].prompt.contains(QStringLiteral("開けない")));

    // A link to nowhere likewise.
    restart();
    QVERIFY(QDir(path).removeRecursively());
    // The link takes the database's name and points to a file that does not exist. The check after
    // the start uses isSymLink(), which is true for a dangling link too, whereas exists() would
    // follow it and say no.
    QVERIFY(QFile::link(path + QStringLiteral(".nowhere"), path));
    QVERIFY(!Places::Instance()->Available());
    QVERIFY(QFileInfo(path).isSymLink());

    // A file where the data folder should be: nothing can be made.
    restart();
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    QVERIFY(!Places::Instance()->Available());
    // The blocking file has to go within this test: init() clears a folder of that name, and
    // removeRecursively() does not delete a regular file, so the next tests could not make their
    // data folder.
    restart();
    QVERIFY(QFile::remove(folder));
}

void tst_PlacesStore::readOnlyFolder_data()
{
    // An empty fixture means that the test writes the data itself with the present schema;
    // otherwise the named SQL file is loaded. The other columns give an address that must be found
    // again, the number of visits and a word to search for.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("visits");
    QTest::addColumn<QString>("word");
    QTest::newRow("written by this version") << QString() << QStringLiteral("http://127.0.0.1/kept") << 1
                                             << QStringLiteral("kept");
    // It cannot be brought up to date where it is: what it holds is shown all the same.
    QTest::newRow("of an earlier version") << QStringLiteral("places-v4.sql") << QStringLiteral("http://127.0.0.1/plain")
                                           << 5 << QStringLiteral("東京の天気");
}

void tst_PlacesStore::readOnlyFolder()
{
    QFETCH(QString, fixture);
    QFETCH(QString, kept);
    QFETCH(int, visits);
    QFETCH(QString, word);
    if (fixture.isEmpty()) {
        PlacesHistory::RecordVisit(kept, VisitKind::Link, now());
        PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("残る"), kept);
        Places::Instance()->Flush();
        // Closes the database while the folder can still be written to, so that the bytes compared
        // later are those of a finished file.
        restart();
    } else {
        QVERIFY(loadFixture(fixture));
    }
    const QString folder = QFileInfo(PlacesDatabase::Path()).absolutePath();
    const auto bytes = [] {
        QFile file(PlacesDatabase::Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray stored = bytes();
    QVERIFY(!stored.isEmpty());
    // Only the folder loses its write permission. That is enough to stop SQLite, which needs to
    // create its journal files beside the database.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        ScriptedPrompts prompts;
        const WithoutPermissionOverride asAnyUser;
        // Permissions do not bind a privileged user. The probe proves that the folder really
        // refuses new files for this process, as the checks below would say nothing otherwise.
        QVERIFY2(!QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly), "the folder is writable still");
        // What was stored is shown.
        QVERIFY(Places::Instance()->Available());
        QCOMPARE(PlacesHistory::Visits({}, 10).size(), visits);
        QVERIFY(!PlacesHistory::Visits(PlacesText::SearchWords(word), 10).isEmpty());
        QVERIFY(urlsOf(Suggestions::For(kept.mid(7, 11))).contains(kept));
        QCOMPARE(PlacesBookmarks::Children(PlacesBookmarks::kRoot).size(), 1);
        // Nothing new is taken for written, and the user hears of it once.
        PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/lost"), VisitKind::Link, now());
        // 0 is the answer for a bookmark that was not stored, so the caller can tell. The visit
        // above has no such answer and is simply missing from the list afterwards.
        QCOMPARE(PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("失う"), QStringLiteral("http://127.0.0.1/lost")),
                 0);
        Places::Instance()->Flush();
        QCOMPARE(PlacesHistory::Visits({}, 10).size(), visits);
        QCOMPARE(PlacesBookmarks::Children(PlacesBookmarks::kRoot).size(), 1);
        QTRY_COMPARE(prompts.log.size(), 1);
        QCOMPARE(prompts.log[0].kind, QStringLiteral("MsgBox"));
        QVERIFY(prompts.log[0].prompt.contains(QStringLiteral("保存しません")));
        restart();
        // The lost visit and the refused bookmark led to one message between them, and shutting
        // down adds no second one.
        QCOMPARE(prompts.log.size(), 1);
    }
    // Exact equality, so a journal or temporary file left beside the database fails the test as
    // well as a changed name.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("places.sqlite")});
    QVERIFY(bytes() == stored);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // With the permission back, this opens the file normally. An earlier version is now migrated,
    // which the schema version at the end confirms, and the visits and the bookmark are the same
    // as before.
    const QList<PlacesHistory::Visit> after = PlacesHistory::Visits({}, 10);
    QCOMPARE(after.size(), visits);
    QVERIFY(std::any_of(after.cbegin(), after.cend(), [&kept](const PlacesHistory::Visit &v) { return v.url == kept; }));
    QCOMPARE(PlacesBookmarks::Children(PlacesBookmarks::kRoot).size(), 1);
    QCOMPARE(count(QStringLiteral("PRAGMA user_version")), PlacesDatabase::SchemaVersion());
}

void tst_PlacesStore::diskFull()
{
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/kept"), VisitKind::Typed, now());
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("残る"), QStringLiteral("http://127.0.0.1/kept"));
    Places::Instance()->Flush();
    // Closed: the journal is in the file, and the limit leaves it no room to grow.
    restart();
    {
        ScriptedPrompts prompts;
        // The limit is the present size of the file, so it can change in place but not gain a
        // single byte.
        const FileSizeLimit full(QFileInfo(PlacesDatabase::Path()).size());
        QVERIFY(Places::Instance()->Available());
        const QString long_ = QString(60000, u'x');
        // Each batch brings 40 addresses of over 60,000 characters, about 2.4 million in all, far
        // more than free space inside the file could take. Three separate flushes fail, which
        // shows that the user is told once and not per failure.
        for (int batch = 0; batch < 3; ++batch) {
            for (int i = 0; i < 40; ++i)
                PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/%1/%2/").arg(batch).arg(i) + long_,
                                           VisitKind::Link, now());
            Places::Instance()->Flush();
        }
        // Twice the size of the file, so this bookmark cannot fit whatever space is free inside
        // it. It tests the bookmark path, which reports the failure to its caller.
        const QString longer(int(2 * QFileInfo(PlacesDatabase::Path()).size()), u'y');
        QCOMPARE(PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("長い"), QStringLiteral("http://127.0.0.1/") + longer),
                 0);
        QTRY_COMPARE(prompts.log.size(), 1);
        QVERIFY(prompts.log[0].prompt.contains(QStringLiteral("書き込めませんでした")));
        // What was there still reads.
        QCOMPARE(PlacesHistory::Visits({}, 10).size(), 1);
        QCOMPARE(PlacesBookmarks::Children(PlacesBookmarks::kRoot).size(), 1);
        // Shuts down while the limit is still in force, so closing must cope with a full disk too,
        // and without another message.
        restart();
        QCOMPARE(prompts.log.size(), 1);
    }
    // Room again: all that was stored is there, the file sound, and writing goes on.
    QCOMPARE(PlacesHistory::Visits({}, 10).size(), 1);
    QCOMPARE(PlacesBookmarks::Children(PlacesBookmarks::kRoot).size(), 1);
    QSqlQuery check(Places::Instance()->Reader());
    QVERIFY(check.exec(QStringLiteral("PRAGMA quick_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    check.finish(); // its read would keep seeing the file as it was
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/after"), VisitKind::Link, now());
    Places::Instance()->Flush();
    QCOMPARE(PlacesHistory::Visits({}, 10).size(), 2);
}

void tst_PlacesStore::olderFileIsMigrated()
{
    const QString plain = QStringLiteral("http://127.0.0.1/plain"), wide = QStringLiteral("http://127.0.0.1/wide");
    QVERIFY(loadFixture(QStringLiteral("places-v3.sql")));
    // The file as version 2 left it: full search texts in indexes with positions.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version 2"));
        db.setDatabaseName(PlacesDatabase::Path());
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Turns the version 3 fixture back into version 2, one table at a time. The triggers go
        // first, then the index they fill. The SELECT has to be last in the list, because the loop
        // after it reads its rows from the same query object.
        for (const char *table : {"places", "bookmarks"}) {
            const QString name = QLatin1String(table);
            for (const QString &sql :
                 {QStringLiteral("DROP TRIGGER %1_text_insert"), QStringLiteral("DROP TRIGGER %1_text_delete"),
                  QStringLiteral("DROP TRIGGER %1_text_update"), QStringLiteral("DROP TABLE %1_text"),
                  QStringLiteral("SELECT id, title, url FROM %1")}) {
                QVERIFY2(query.exec(sql.arg(name)), qPrintable(query.lastError().text()));
            }
            // The rows are collected first because the query object is used again for the updates,
            // and preparing a new statement discards the rows not yet read.
            QList<QPair<qint64, QString>> texts;
            while (query.next())
                texts.append({query.value(0).toLongLong(),
                              PlacesText::SearchForm(query.value(1).toString() + u' ' + query.value(2).toString())});
            for (const auto &[id, text] : texts) {
                query.prepare(QStringLiteral("UPDATE %1 SET search = ? WHERE id = ?").arg(name));
                query.addBindValue(text);
                query.addBindValue(id);
                QVERIFY(query.exec());
            }
            // The index takes its text from the table and holds none of its own, so it starts
            // empty: 'rebuild' fills it from the search column. It must follow the updates, or it
            // would index the old values.
            for (const QString &sql :
                 {QStringLiteral("CREATE VIRTUAL TABLE %1_text USING fts5(search, content='%1', content_rowid='id',"
                                 " tokenize='trigram')"),
                  QStringLiteral("INSERT INTO %1_text(%1_text) VALUES ('rebuild')")}) {
                QVERIFY2(query.exec(sql.arg(name)), qPrintable(query.lastError().text()));
            }
        }
        // Set last, when the tables have the old shape. This number tells places at its next start
        // which version it finds.
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 2")));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version 2"));
    QCOMPARE(count(QStringLiteral("PRAGMA user_version")), PlacesDatabase::SchemaVersion());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'places_host'")), 0);
    // Only what lower() cannot make is kept.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM places WHERE search <> ''")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bookmarks WHERE search <> ''")), 0);
    // Gives the pages found for the typed words. Duplicates are dropped because the list has an
    // entry per visit, and a page can have several.
    const auto found = [](const QString &typed) {
        QStringList urls;
        for (const PlacesHistory::Visit &visit : PlacesHistory::Visits(PlacesText::SearchWords(typed), 10))
            urls << visit.url;
        urls.removeDuplicates();
        return urls;
    };
    QCOMPARE(found(QStringLiteral("東京の天気")), QStringList{plain});
    QCOMPARE(found(QStringLiteral("WEATHER")), QStringList{plain});
    QCOMPARE(found(QStringLiteral("カタカナ wide")), QStringList{wide});
    // Part of an address matches too, across its punctuation and down to the first letter of the
    // path.
    QCOMPARE(found(QStringLiteral("127.0.0.1/w")), QStringList{wide});
    // Both words exist, but on different pages. A page has to have them all, so the result is
    // empty.
    QCOMPARE(found(QStringLiteral("天気 wide")), QStringList());
    // One word comes from the bookmark's address and the other from its title, in a different
    // case.
    QCOMPARE(PlacesBookmarks::Matches(PlacesText::SearchWords(QStringLiteral("osaka.jp guide")), 10).size(), 1);
    // The indexes follow new titles.
    PlacesHistory::SetTitle(plain, QStringLiteral("京都の雨"));
    Places::Instance()->Flush();
    // The old title must stop matching. An index that only gained the new text would still find
    // the page here.
    QCOMPARE(found(QStringLiteral("東京の天気")), QStringList());
    QCOMPARE(found(QStringLiteral("京都の雨")), QStringList{plain});
}

void tst_PlacesStore::laterVersionsAreMigrated_data()
{
    QTest::addColumn<QString>("fixture");
    // Two visits in one millisecond: version 4 made them a millisecond apart.
    QTest::newRow("version 3") << QStringLiteral("places-v3.sql");
    QTest::newRow("version 4") << QStringLiteral("places-v4.sql");
}

void tst_PlacesStore::laterVersionsAreMigrated()
{
    QFETCH(QString, fixture);
    QVERIFY(loadFixture(fixture));
    QVERIFY(Places::Instance()->Available());
    QCOMPARE(count(QStringLiteral("PRAGMA user_version")), PlacesDatabase::SchemaVersion());
    // Every visit is kept, in its order, with its page and kind.
    QStringList rows;
    // Visits come newest first, so prepending lists them oldest first. A row is the time after
    // 1766000000000, the page and the kind: "3 1 4" is a visit 3 ms after that, to page 1, of kind
    // 4.
    for (const PlacesHistory::Visit &visit : PlacesHistory::Visits({}, 10))
        rows.prepend(QStringLiteral("%1 %2 %3").arg(visit.time - 1766000000000).arg(visit.page).arg(int(visit.kind)));
    QCOMPARE(rows, QStringList({"0 1 1", "1 1 2", "2 2 2", "3 1 4", "5 3 2"}));
    // Page 1 has the rows at 0, 1 and 3 ms, which makes three visits.
    QCOMPARE(count(QStringLiteral("SELECT visit_count FROM places WHERE id = 1")), 3);
    QCOMPARE(count(QStringLiteral("SELECT typed_count FROM places WHERE id = 1")), 1);
    // Pages are found by the hash of their address, not an index of whole addresses.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'places'"
                                  " AND name NOT IN ('places_hash', 'places_frecency')")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'visits_time'")), 0);
    // Bookmarks likewise.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'bookmarks_url'")), 0);
    const std::optional<PlacesBookmarks::Item> osaka = PlacesBookmarks::FindByUrl(QStringLiteral("http://osaka.jp/"));
    QVERIFY(osaka);
    QCOMPARE(osaka->title, QStringLiteral("大阪 Guide"));
    QCOMPARE(count(QStringLiteral("PRAGMA auto_vacuum")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM pragma_table_info('places') WHERE name = 'host'")), 0);
    QSqlQuery query(Places::Instance()->Reader());
    QVERIFY(query.exec(QStringLiteral("PRAGMA quick_check")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    // Ends the read, since an open one would keep this connection on the state of the file as it
    // was and hide the changes made below.
    query.finish();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM places")), 3);
    QCOMPARE(PlacesHistory::Visits(PlacesText::SearchWords(QStringLiteral("東京の天気")), 10).size(), 3);
    QCOMPARE(PlacesHistory::Visits(PlacesText::SearchWords(QStringLiteral("カタカナ")), 10).size(), 1);
    QCOMPARE(PlacesBookmarks::Matches(PlacesText::SearchWords(QStringLiteral("大阪")), 10).size(), 1);
    QVERIFY(urlsOf(Suggestions::For(QStringLiteral("weather"))).contains(QStringLiteral("http://127.0.0.1/plain")));

    // Visits go on at their page, and a page's visits go with it.
    PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/plain"), VisitKind::Link, 1766000000001);
    PlacesHistory::RemoveSite(QUrl(QStringLiteral("http://xn--wgv71a119e.jp/")).host());
    Places::Instance()->Flush();
    const QList<PlacesHistory::Visit> visits = PlacesHistory::Visits({}, 10);
    // Five visits from the file and one new, less the single visit of the removed site. Page 1 now
    // has four of them.
    QCOMPARE(visits.size(), 5);
    QCOMPARE(std::count_if(visits.cbegin(), visits.cend(), [](const PlacesHistory::Visit &v) { return v.page == 1; }), 4);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM places")), 2);
    QCOMPARE(count(QStringLiteral("SELECT visit_count FROM places WHERE url = 'http://127.0.0.1/plain'")), 4);
}

void tst_PlacesStore::importsNeverDuplicate()
{
    PlacesBookmarks::Node tree{true, QString(), QString(), {}};
    tree.children = {{false, QStringLiteral("A"), QStringLiteral("http://a.jp/"), {}},
                     {true, QStringLiteral("旅行"), QString(), {{false, QStringLiteral("京都"), QStringLiteral("http://kyoto.jp/"), {}}}}};
    // The result counts the bookmarks added, A and 京都 here. The folder 旅行 is made but not counted.
    QCOMPARE(PlacesBookmarks::Import(QStringLiteral("HTML から読み込み"), tree), 2);
    QCOMPARE(PlacesBookmarks::Import(QStringLiteral("HTML から読み込み"), tree), 0);
    tree.children[1].children.append({false, QStringLiteral("奈良"), QStringLiteral("http://nara.jp/"), {}});
    // The folders from the first import are found and used again, so just the new bookmark in 旅行
    // is added. Had they been made anew, the folder count below would exceed three.
    QCOMPARE(PlacesBookmarks::Import(QStringLiteral("HTML から読み込み"), tree), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bookmarks WHERE folder = 0")), 3);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bookmarks WHERE folder = 1")), 3); // root, import, 旅行
    const QList<PlacesBookmarks::Item> top = PlacesBookmarks::Children(PlacesBookmarks::kRoot);
    QCOMPARE(top.size(), 1);
    QCOMPARE(top[0].title, QStringLiteral("HTML から読み込み"));
}

namespace {

// A bookmark, and a folder with a bookmark and a folder in it: A F(B G(C)).
QMap<QString, qint64> moveFixture()
{
    // "none" is 0, which as the last argument of Move() means no item to go before. "missing" is
    // an id that no item has. The map is read as a constant in the tests, where an unknown key
    // also gives 0, so a misspelt name in a data row behaves like "none".
    QMap<QString, qint64> ids{{QStringLiteral("root"), PlacesBookmarks::kRoot}, {QStringLiteral("none"), 0},
                              {QStringLiteral("missing"), 999999}};
    ids[QStringLiteral("A")] = PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("A"), QStringLiteral("http://a.jp/"));
    ids[QStringLiteral("F")] = PlacesBookmarks::AddFolder(PlacesBookmarks::kRoot, QStringLiteral("F"));
    ids[QStringLiteral("B")] = PlacesBookmarks::Add(ids[QStringLiteral("F")], QStringLiteral("B"), QStringLiteral("http://b.jp/"));
    ids[QStringLiteral("G")] = PlacesBookmarks::AddFolder(ids[QStringLiteral("F")], QStringLiteral("G"));
    ids[QStringLiteral("C")] = PlacesBookmarks::Add(ids[QStringLiteral("G")], QStringLiteral("C"), QStringLiteral("http://c.jp/"));
    return ids;
}

} // namespace

// Each row starts from A F(B G(C)) and names the item, the folder it should go to and the child it
// should stand before. The last column is the tree afterwards, with a folder's children in
// brackets. A refused move must leave the whole tree as it was.
void tst_PlacesStore::moves_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("after");
    const QString unchanged = QStringLiteral("A F(B G(C))");
    QTest::newRow("a bookmark to the end of a folder") << "A" << "F" << "none" << true << "F(B G(C) A)";
    QTest::newRow("a bookmark before a child") << "A" << "F" << "B" << true << "F(A B G(C))";
    QTest::newRow("within its own folder") << "B" << "F" << "none" << true << "A F(G(C) B)";
    // C lies in G, not directly in F, so it gives no position in F and the item goes to the end.
    QTest::newRow("before what is not a child: the end") << "A" << "F" << "C" << true << "F(B G(C) A)";
    // The folder moves with its contents: C stays in G and is not left behind in F.
    QTest::newRow("a folder up to the root") << "G" << "root" << "A" << true << "G(C) A F(B)";
    QTest::newRow("a folder into itself") << "F" << "F" << "none" << false << unchanged;
    // G lies in F, so this would make F its own descendant, and neither could be reached from the
    // root any more.
    QTest::newRow("a folder into its own folder") << "F" << "G" << "none" << false << unchanged;
    QTest::newRow("into a bookmark") << "A" << "B" << "none" << false << unchanged;
    QTest::newRow("the root") << "root" << "F" << "none" << false << unchanged;
    QTest::newRow("a missing item") << "missing" << "F" << "none" << false << unchanged;
    QTest::newRow("into a missing folder") << "A" << "missing" << "none" << false << unchanged;
}

void tst_PlacesStore::moves()
{
    QFETCH(QString, item);
    QFETCH(QString, folder);
    QFETCH(QString, before);
    QFETCH(bool, moved);
    QFETCH(QString, after);
    const QMap<QString, qint64> ids = moveFixture();
    QCOMPARE(PlacesBookmarks::Move(ids[item], ids[folder], ids[before]), moved);
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), after);
}

void tst_PlacesStore::updateNeverMakesALoop()
{
    const QMap<QString, qint64> ids = moveFixture();
    QVERIFY(PlacesBookmarks::Contains(ids[QStringLiteral("F")], ids[QStringLiteral("C")]));
    // A folder counts as containing itself, so one check covers both a move into itself and a move
    // into a folder below it.
    QVERIFY(PlacesBookmarks::Contains(ids[QStringLiteral("F")], ids[QStringLiteral("F")]));
    QVERIFY(!PlacesBookmarks::Contains(ids[QStringLiteral("G")], ids[QStringLiteral("F")]));
    // The new title is taken even when the new folder is refused: F cannot go into G, which lies
    // in it, and B below cannot go into A, which is a bookmark. Both are renamed and stay where
    // they were.
    PlacesBookmarks::Update(ids[QStringLiteral("F")], QStringLiteral("F2"), ids[QStringLiteral("G")]);
    PlacesBookmarks::Update(ids[QStringLiteral("B")], QStringLiteral("B2"), ids[QStringLiteral("A")]);
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), QStringLiteral("A F2(B2 G(C))"));
    // Here the folder is valid, so B moves, to the end of G after C, and gets its old title back.
    PlacesBookmarks::Update(ids[QStringLiteral("B")], QStringLiteral("B"), ids[QStringLiteral("G")]);
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), QStringLiteral("A F2(G(C B))"));
}

void tst_PlacesStore::twoCopiesLoseNoVisit()
{
    // Creates the database before the other process starts, so the two compete over visits and not
    // over making the file.
    QVERIFY(Places::Instance()->Available());
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/placesvisitor");
    QProcess other;
    other.start(tool, {QStringLiteral("http://127.0.0.1/other/"), QStringLiteral("300")});
    QVERIFY(other.waitForStarted());
    for (int i = 0; i < 300; ++i) {
        PlacesHistory::RecordVisit(QStringLiteral("http://127.0.0.1/this/%1").arg(i), VisitKind::Link, now());
        // Flushes after every tenth visit, 30 times in all, so that writes of both processes can
        // fall between each other and are not one long transaction.
        if (i % 10 == 9)
            Places::Instance()->Flush();
    }
    Places::Instance()->Flush();
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);
    // 300 visits from each side, to addresses that differ, so pages and visits both come to 600.
    // The limit of 1000 is above that, so surplus visits would be seen as well.
    QCOMPARE(PlacesHistory::Visits({}, 1000).size(), 600);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM places")), 600);
    QSqlQuery check(Places::Instance()->Reader());
    QVERIFY(check.exec(QStringLiteral("PRAGMA quick_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
}

void tst_PlacesStore::firefoxImport()
{
    // A profile's places.sqlite as Firefox lays out its bookmarks, held open as by a running
    // Firefox, with the bookmarks still in its write-ahead journal.
    QTemporaryDir profile;
    const QString path = profile.filePath(QStringLiteral("places.sqlite"));
    QSqlDatabase firefox = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("firefox"));
    firefox.setDatabaseName(path);
    QVERIFY(firefox.open());
    {
        QSqlQuery q(firefox);
        // Automatic checkpoints are off, so what follows stays in the journal, and an import that
        // read the main file alone would find no bookmarks. The data holds two ordinary bookmarks,
        // a "place:" query and a script address, a folder with a bookmark that has no title, and
        // the empty root folder "unfiled".
        for (const char *sql : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                 "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR)",
                 "CREATE TABLE moz_bookmarks(id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
                 " parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT)",
                 "INSERT INTO moz_places VALUES (1, 'https://www.mozilla.org/', 'Mozilla'),"
                 " (2, 'place:sort=8', NULL), (3, 'https://example.jp/京都', NULL), (4, 'javascript:alert(1)', NULL)",
                 "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'),"
                 " (2, 2, NULL, 1, 0, 'menu', 'menu________'), (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'),"
                 " (5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'),"
                 " (10, 1, 1, 2, 0, 'Mozilla のサイト', 'a1'), (11, 1, 2, 2, 1, '最近', 'a2'),"
                 " (12, 2, NULL, 3, 0, '旅行', 'a3'), (13, 1, 3, 12, 0, NULL, 'a4'), (14, 1, 4, 3, 1, 'script', 'a5')"}) {
            QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
        }
    }
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    const QByteArray original = [&path] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    const std::optional<PlacesBookmarks::Node> tree = BookmarkImport::FromFirefox(path);
    QVERIFY(tree);
    // The query and the script address are left out, so two of the four bookmarks are added.
    // Importing the same profile again adds none.
    QCOMPARE(PlacesBookmarks::Import(BookmarkImport::FirefoxFolder(), *tree), 2);
    QCOMPARE(PlacesBookmarks::Import(BookmarkImport::FirefoxFolder(), *BookmarkImport::FromFirefox(path)), 0);
    const QList<PlacesBookmarks::Item> top = PlacesBookmarks::Children(PlacesBookmarks::kRoot);
    QCOMPARE(top.size(), 1);
    QCOMPARE(top[0].title, BookmarkImport::FirefoxFolder());
    const QList<PlacesBookmarks::Item> roots = PlacesBookmarks::Children(top[0].id);
    // The menu and the toolbar have something to show. The third root folder has no bookmarks and
    // gets no folder here.
    QCOMPARE(roots.size(), 2);
    QCOMPARE(roots[0].title, QStringLiteral("ブックマークメニュー"));
    QCOMPARE(PlacesBookmarks::Children(roots[0].id).first().url, QStringLiteral("https://www.mozilla.org/"));
    const QList<PlacesBookmarks::Item> toolbar = PlacesBookmarks::Children(roots[1].id);
    // Of the toolbar's two children the script bookmark is dropped, which leaves the folder 旅行.
    QCOMPARE(toolbar.size(), 1);
    QCOMPARE(PlacesBookmarks::Children(toolbar[0].id).first().url,
             QStringLiteral("https://example.jp/%E4%BA%AC%E9%83%BD"));
    // The profile's file is only ever read from a copy.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
    QVERIFY(!BookmarkImport::FromFirefox(profile.filePath(QStringLiteral("missing.sqlite"))));
    firefox.close();
    // The handle must be let go of before the connection is removed by name, otherwise Qt warns
    // that it is still in use.
    firefox = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("firefox"));
}

void tst_PlacesStore::chromiumImport_data()
{
    QTest::addColumn<QByteArray>("json");
    // -1 stands for a file that gives no tree at all, and 0 for one that can be read but has
    // nothing to import. In the first row the chrome: address is not taken, so two of its three
    // bookmarks count.
    QTest::addColumn<int>("added");
    QTest::newRow("bar with a folder, other")
        << QByteArray(R"({"roots": {"bookmark_bar": {"children": [
             {"type": "url", "name": "Chromium", "url": "https://www.chromium.org/"},
             {"type": "folder", "name": "旅行", "children": [{"type": "url", "name": "", "url": "http://kyoto.jp/"}]}],
             "type": "folder"},
           "other": {"children": [{"type": "url", "name": "x", "url": "chrome://settings"}], "type": "folder"}},
           "version": 1})")
        << 2;
    QTest::newRow("no roots") << QByteArray(R"({"version": 1})") << 0;
    QTest::newRow("wrong types") << QByteArray(R"({"roots": {"bookmark_bar": {"children": {"a": 1}}}})") << 0;
    QTest::newRow("not JSON") << QByteArray("\x00{{{") << -1;
}

void tst_PlacesStore::chromiumImport()
{
    QFETCH(QByteArray, json);
    QFETCH(int, added);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Bookmarks")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    const std::optional<PlacesBookmarks::Node> tree = BookmarkImport::FromChromium(file.fileName());
    QCOMPARE(tree.has_value(), added >= 0);
    if (!tree)
        return;
    QCOMPARE(PlacesBookmarks::Import(BookmarkImport::ChromiumFolder(), *tree), added);
    // Importing the same tree again adds nothing, whichever folders it has.
    QCOMPARE(PlacesBookmarks::Import(BookmarkImport::ChromiumFolder(), *tree), 0);
    // The bookmark was stored with an empty name, so its address serves as the title.
    if (added)
        QCOMPARE(PlacesBookmarks::FindByUrl(QStringLiteral("http://kyoto.jp/"))->title, QStringLiteral("http://kyoto.jp/"));
}

QUORVEL_TEST_MAIN(tst_PlacesStore)
#include "tst_placesstore.moc"
