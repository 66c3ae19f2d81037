// Bookmark import from Firefox and Chromium.
#include "browser/places/bookmarkimport.h"

#include "app/storedtext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <QHash>

Q_DECLARE_LOGGING_CATEGORY(lcPlaces)

namespace {

using PlacesBookmarks::Node;

// Deeper folders are kept at this depth, as in the HTML file.
constexpr int kMaxDepth = 64;

// Only what a browser opens as a page: a "place:" query or a script is no bookmark here.
bool isPageAddress(const QString &url)
{
    // The comparison is case-sensitive and looks only at the scheme; the rest of the address is
    // not checked.
    return url.startsWith(QLatin1String("http:")) || url.startsWith(QLatin1String("https:"))
        || url.startsWith(QLatin1String("file:")) || url.startsWith(QLatin1String("ftp:"));
}

// One row of the bookmarks query; its id is the key it is stored under. The url is empty when the
// row has no matching place, as with a folder.
struct FirefoxRow {
    qint64 parent;
    int type; // 1 bookmark, 2 folder
    QString title;
    QString url;
};

// Builds the tree from the flat rows: children maps a folder's id to the ids in it, already in
// display order, and rows gives their data. The depth limit also ends the recursion if a damaged
// file has folders that contain one another.
void firefoxChildren(const QHash<qint64, QList<qint64>> &children, const QHash<qint64, FirefoxRow> &rows,
                     qint64 folder, Node &into, int depth)
{
    for (qint64 id : children.value(folder)) {
        const FirefoxRow &row = rows[id];
        if (row.type == 2) {
            Node sub{true, row.title, QString(), {}};
            if (depth < kMaxDepth)
                firefoxChildren(children, rows, id, sub, depth + 1);
            into.children.append(std::move(sub));
        } else if (row.type == 1 && isPageAddress(row.url)) {
            // A bookmark without a title shows its address as the file has it, while the address
            // to open goes through StoredAddress.
            into.children.append({false, row.title.isEmpty() ? row.url : row.title, StoredAddress(row.url), {}});
        }
    }
}

std::optional<Node> readFirefox(const QString &copy)
{
    // Connection names are shared by the whole process, so each import takes a fresh one and
    // cannot replace a connection in use.
    const QString connection = QStringLiteral("places-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stays empty when the file cannot be opened or queried; a readable file without bookmarks
    // gives a root with no children. The block below ends the life of the database and query
    // objects before removeDatabase, which needs the connection to be out of use.
    std::optional<Node> tree;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-write, as it is our own copy: SQLite then takes in what its journal holds.
        db.setDatabaseName(copy);
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            // The left join keeps folders, which have no place of their own and would drop out of
            // an inner join. The order by position is what puts each folder's children in their
            // right order.
            if (query.exec(QStringLiteral("SELECT b.id, b.parent, b.type, coalesce(b.title, ''), coalesce(p.url, ''),"
                                          " coalesce(b.guid, '') FROM moz_bookmarks b"
                                          " LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position"))) {
                QHash<qint64, FirefoxRow> rows;
                QHash<qint64, QList<qint64>> children;
                QHash<QString, qint64> roots;
                while (query.next()) {
                    const qint64 id = query.value(0).toLongLong();
                    rows.insert(id, {query.value(1).toLongLong(), query.value(2).toInt(), query.value(3).toString(),
                                     query.value(4).toString()});
                    children[query.value(1).toLongLong()].append(id);
                    // Each row goes in by its guid, not only the roots; the loop below picks out
                    // the four it knows.
                    roots.insert(query.value(5).toString(), id);
                }
                Node root{true, QString(), QString(), {}};
                // Firefox's own roots, by their fixed guids, under Japanese names.
                const struct {
                    const char *guid;
                    const char16_t *title;
                } kRoots[] = {{"menu________", u"ブックマークメニュー"},
                              {"toolbar_____", u"ブックマークツールバー"},
                              {"unfiled_____", u"他のブックマーク"},
                              {"mobile______", u"モバイルのブックマーク"}};
                for (const auto &r : kRoots) {
                    // A guid that is not in the file gives 0, and that root is left out.
                    const qint64 id = roots.value(QLatin1String(r.guid));
                    if (!id)
                        continue;
                    Node folder{true, QString::fromUtf16(r.title), QString(), {}};
                    firefoxChildren(children, rows, id, folder, 1);
                    // A root with nothing to import makes no empty folder in the result.
                    if (!folder.children.isEmpty())
                        root.children.append(std::move(folder));
                }
                tree = std::move(root);
            } else {
                qCWarning(lcPlaces) << "Firefox bookmarks unreadable:" << query.lastError().text();
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return tree;
}

// Walks the JSON as deep as its folders go. A value that is not an object, or an entry of another
// type, reads as an empty or unknown type and is passed over without ending the import.
void chromiumChildren(const QJsonArray &children, Node &into, int depth)
{
    for (const QJsonValue &value : children) {
        const QJsonObject object = value.toObject();
        const QString type = object.value(QLatin1String("type")).toString();
        const QString name = object.value(QLatin1String("name")).toString();
        if (type == QLatin1String("folder")) {
            Node sub{true, name, QString(), {}};
            if (depth < kMaxDepth)
                chromiumChildren(object.value(QLatin1String("children")).toArray(), sub, depth + 1);
            into.children.append(std::move(sub));
        } else if (type == QLatin1String("url")) {
            const QString url = object.value(QLatin1String("url")).toString();
            if (isPageAddress(url))
                into.children.append({false, name.isEmpty() ? url : name, StoredAddress(url), {}});
        }
    }
}

} // namespace

namespace BookmarkImport {

QString FirefoxFolder()
{
    return QStringLiteral("Firefox から読み込み");
}

QString ChromiumFolder()
{
    return QStringLiteral("Chromium から読み込み");
}

QString HtmlFolder()
{
    return QStringLiteral("HTML から読み込み");
}

// The temporary folder lives until this function returns, so readFirefox has closed its connection
// before the copy is deleted.
std::optional<Node> FromFirefox(const QString &placesPath)
{
    // A copy, with its journal: Firefox may hold the file and its WAL while running.
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString copy = dir.filePath(QStringLiteral("places.sqlite"));
    if (!QFile::copy(placesPath, copy))
        return std::nullopt;
    // The result is not checked, as there may be no journal to copy. The copy must keep the "-wal"
    // ending beside the copied database, because SQLite looks for the journal under that name.
    QFile::copy(placesPath + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    return readFirefox(copy);
}

std::optional<Node> FromChromium(const QString &bookmarksPath)
{
    QFile file(bookmarksPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A document without roots gives an empty object here, so the result is then an empty tree and
    // not a failure.
    const QJsonObject roots = document.object().value(QLatin1String("roots")).toObject();
    Node root{true, QString(), QString(), {}};
    const struct {
        const char *key;
        const char16_t *title;
    } kRoots[] = {{"bookmark_bar", u"ブックマーク バー"}, {"other", u"その他のブックマーク"}, {"synced", u"モバイルのブックマーク"}};
    // The folders come out in the order of this table, whatever order the file has.
    for (const auto &r : kRoots) {
        Node folder{true, QString::fromUtf16(r.title), QString(), {}};
        // Each step gives an empty value when its key is missing, so an absent root simply has no
        // children and is left out below.
        chromiumChildren(roots.value(QLatin1String(r.key)).toObject().value(QLatin1String("children")).toArray(),
                         folder, 1);
        if (!folder.children.isEmpty())
            root.children.append(std::move(folder));
    }
    return root;
}

QString DefaultFirefoxPlaces()
{
    const QDir profiles(QDir::homePath() + QStringLiteral("/.mozilla/firefox"));
    // Sorted by time, newest first: of several profiles with a places.sqlite, the one whose folder
    // changed last is taken. A missing Firefox folder gives no entries and so an empty path.
    for (const QString &profile : profiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time)) {
        const QString path = profiles.filePath(profile + QStringLiteral("/places.sqlite"));
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

QString DefaultChromiumBookmarks()
{
    // Only the profile folder named Default is looked at.
    const QString path = QDir::homePath() + QStringLiteral("/.config/chromium/Default/Bookmarks");
    return QFile::exists(path) ? path : QString();
}

} // namespace BookmarkImport
