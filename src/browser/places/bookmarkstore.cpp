// Bookmarks: reading queries on the user-interface thread, writes through the places writer.
#include "browser/places/bookmarkstore.h"

#include "browser/places/places.h"
#include "browser/places/placestext.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <memory>

namespace {

PlacesBookmarks::Item itemOf(const QSqlQuery &query)
{
    return {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toBool(),
            query.value(3).toString(), query.value(4).toString()};
}

const QString kColumns = QStringLiteral("id, coalesce(parent, 0), folder, title, url");

QList<PlacesBookmarks::Item> select(const QString &where, const QVariantList &values)
{
    QList<PlacesBookmarks::Item> items;
    QSqlDatabase db = Places::Instance()->Reader();
    if (!db.isOpen())
        return items;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM bookmarks WHERE %2").arg(kColumns, where));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return items;
    while (query.next())
        items.append(itemOf(query));
    return items;
}

// On the writer's thread: inserts one item at the end of its folder; its id, or 0.
qint64 insert(QSqlDatabase &db, qint64 parent, bool folder, const QString &title, const QString &url,
              QSqlError *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO bookmarks(parent, folder, title, url, hash, search, position, added)"
                                 " SELECT ?, ?, ?, ?, ?, ?, coalesce(max(position) + 1, 0), ?"
                                 " FROM bookmarks WHERE parent = ?"));
    // Never NULL: the columns hold text.
    const QString stored = PlacesText::StoredTitle(title) + QStringLiteral("");
    for (const QVariant &value : QVariantList{parent, folder ? 1 : 0, stored, url + QStringLiteral(""),
                                              PlacesText::AddressHash(url), PlacesText::StoredSearch(stored, url),
                                              QDateTime::currentMSecsSinceEpoch(), parent})
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError();
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

// The id of the child of this kind and title (a folder) or address (a bookmark), or 0.
qint64 existing(QSqlDatabase &db, qint64 parent, const PlacesBookmarks::Node &node)
{
    QSqlQuery query(db);
    query.prepare(node.folder ? QStringLiteral("SELECT id FROM bookmarks WHERE parent = ? AND folder = 1 AND title = ?")
                              : QStringLiteral("SELECT id FROM bookmarks WHERE parent = ? AND folder = 0 AND url = ?"));
    query.addBindValue(parent);
    query.addBindValue(node.folder ? PlacesText::StoredTitle(node.title) : node.url);
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

int merge(QSqlDatabase &db, qint64 parent, const QList<PlacesBookmarks::Node> &nodes, QSqlError *error)
{
    int added = 0;
    for (const PlacesBookmarks::Node &node : nodes) {
        if (error->isValid())
            break;
        qint64 id = existing(db, parent, node);
        if (!id) {
            id = insert(db, parent, node.folder, node.title, node.url, error);
            added += node.folder ? 0 : 1;
        }
        if (node.folder && id)
            added += merge(db, id, node.children, error);
    }
    return added;
}

// Whether the item is the folder or lies anywhere under it: the folder among its ancestors.
// UNION, not UNION ALL: a loop written by an earlier fault still ends.
bool containsIn(QSqlDatabase &db, qint64 folder, qint64 id)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("WITH RECURSIVE up(id) AS (SELECT ? UNION"
                                 " SELECT bookmarks.parent FROM bookmarks JOIN up ON bookmarks.id = up.id"
                                 " WHERE bookmarks.parent IS NOT NULL)"
                                 " SELECT 1 FROM up WHERE id = ? LIMIT 1"));
    query.addBindValue(id);
    query.addBindValue(folder);
    return query.exec() && query.next();
}

// 1 for a folder, 0 for a bookmark, -1 for none.
int kindOf(QSqlDatabase &db, qint64 id)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT folder FROM bookmarks WHERE id = ?"));
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

// On the writer's thread: the move with the folder's children numbered again in their new order.
QSqlError moveIn(QSqlDatabase &db, qint64 id, qint64 folder, qint64 before, bool *moved)
{
    *moved = false;
    if (id == PlacesBookmarks::kRoot || kindOf(db, id) < 0 || kindOf(db, folder) != 1 || containsIn(db, id, folder))
        return QSqlError();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id FROM bookmarks WHERE parent = ? AND id <> ? ORDER BY position, id"));
    query.addBindValue(folder);
    query.addBindValue(id);
    if (!query.exec())
        return query.lastError();
    QList<qint64> order;
    while (query.next())
        order.append(query.value(0).toLongLong());
    const qsizetype at = order.indexOf(before);
    order.insert(at < 0 ? order.size() : at, id);
    query.prepare(QStringLiteral("UPDATE bookmarks SET parent = ?, position = ? WHERE id = ?"));
    for (qsizetype position = 0; position < order.size(); ++position) {
        query.addBindValue(folder);
        query.addBindValue(position);
        query.addBindValue(order[position]);
        if (!query.exec())
            return query.lastError();
    }
    *moved = true;
    return QSqlError();
}

// Runs the job on the writer's thread and waits for it; false when what it wrote was undone (a
// failed batch while it waited), so that its results are not taken for done.
template <typename Job>
bool write(Job job)
{
    Places *places = Places::Instance();
    const int failures = places->Failures();
    places->Post(std::move(job));
    places->Flush();
    return places->Failures() == failures;
}

} // namespace

namespace PlacesBookmarks {

QList<Item> Children(qint64 folder)
{
    return select(QStringLiteral("parent = ? ORDER BY position, id"), {folder});
}

std::optional<Item> Find(qint64 id)
{
    const QList<Item> items = select(QStringLiteral("id = ?"), {id});
    return items.isEmpty() ? std::nullopt : std::optional<Item>(items.first());
}

std::optional<Item> FindByUrl(const QString &url)
{
    Places *places = Places::Instance();
    if (!places->Reader().isOpen())
        return std::nullopt;
    // Asked for every address a window shows: prepared once.
    QSqlQuery &query = places->ReaderQuery(
        QStringLiteral("SELECT %1 FROM bookmarks WHERE folder = 0 AND hash = ? AND url = ? ORDER BY id LIMIT 1")
            .arg(kColumns));
    query.bindValue(0, PlacesText::AddressHash(url));
    query.bindValue(1, url);
    std::optional<Item> item;
    if (query.exec() && query.next())
        item = itemOf(query);
    query.finish(); // no read left open
    return item;
}

QList<QPair<qint64, QString>> Folders()
{
    QList<QPair<qint64, QString>> folders;
    const std::function<void(qint64, const QString &)> walk = [&](qint64 id, const QString &path) {
        folders.append({id, path});
        for (const Item &child : Children(id)) {
            if (child.folder)
                walk(child.id, path.isEmpty() ? child.title : path + QStringLiteral(" / ") + child.title);
        }
    };
    walk(kRoot, QString());
    return folders;
}

QList<Item> Matches(const QStringList &words, int limit)
{
    // As in history: the first bookmarks alone, then the index for rarer words.
    QVariantList values;
    QString condition = Places::Instance()->WordsCondition(words, QStringLiteral("bookmarks"), &values, false);
    QList<Item> items =
        select(QStringLiteral("id IN (SELECT id FROM bookmarks WHERE folder = 0 ORDER BY id LIMIT 1000) AND %1"
                              " ORDER BY id LIMIT %2")
                   .arg(condition)
                   .arg(limit),
               values);
    if (items.size() >= limit)
        return items;
    values.clear();
    condition = Places::Instance()->WordsCondition(words, QStringLiteral("bookmarks"), &values);
    return select(QStringLiteral("folder = 0 AND %1 ORDER BY id LIMIT %2").arg(condition).arg(limit), values);
}

Node Tree(qint64 folder)
{
    Node node;
    node.folder = true;
    if (const std::optional<Item> item = Find(folder))
        node.title = item->title;
    for (const Item &child : Children(folder)) {
        if (child.folder)
            node.children.append(Tree(child.id));
        else
            node.children.append({false, child.title, child.url, {}});
    }
    return node;
}

qint64 Add(qint64 parent, const QString &title, const QString &url)
{
    // Shared: a batch that waited for another copy's lock runs after this call has returned.
    auto id = std::make_shared<qint64>(0);
    const bool written = write([id, parent, title, url](QSqlDatabase &db) {
        QSqlError error;
        *id = insert(db, parent, false, title, url, &error);
        return error;
    });
    return written ? *id : 0;
}

qint64 AddFolder(qint64 parent, const QString &title)
{
    auto id = std::make_shared<qint64>(0);
    const bool written = write([id, parent, title](QSqlDatabase &db) {
        QSqlError error;
        *id = insert(db, parent, true, title, QString(), &error);
        return error;
    });
    return written ? *id : 0;
}

bool Contains(qint64 folder, qint64 id)
{
    QSqlDatabase db = Places::Instance()->Reader();
    return db.isOpen() && containsIn(db, folder, id);
}

bool Move(qint64 id, qint64 folder, qint64 before)
{
    auto moved = std::make_shared<bool>(false);
    return write([moved, id, folder, before](QSqlDatabase &db) { return moveIn(db, id, folder, before, moved.get()); })
        && *moved;
}

void Update(qint64 id, const QString &title, qint64 parent)
{
    write([id, title, parent](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT url, coalesce(parent, 0) FROM bookmarks WHERE id = ?"));
        query.addBindValue(id);
        if (!query.exec() || !query.next())
            return query.lastError();
        const QString url = query.value(0).toString();
        const qint64 current = query.value(1).toLongLong();
        query.prepare(QStringLiteral("UPDATE bookmarks SET title = ?, search = ? WHERE id = ? AND id <> 1"));
        const QString stored = PlacesText::StoredTitle(title) + QStringLiteral("");
        for (const QVariant &value : QVariantList{stored, PlacesText::StoredSearch(stored, url), id})
            query.addBindValue(value);
        if (!query.exec())
            return query.lastError();
        // Into another folder at its end, by the rules of a move.
        bool moved = false;
        return parent == current ? QSqlError() : moveIn(db, id, parent, 0, &moved);
    });
}

void Remove(qint64 id)
{
    write([id](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("DELETE FROM bookmarks WHERE id = ? AND id <> 1"));
        query.addBindValue(id);
        return query.exec() ? QSqlError() : query.lastError();
    });
}

int Import(const QString &folderTitle, const Node &tree)
{
    auto added = std::make_shared<int>(0);
    const bool written = write([added, folderTitle, tree](QSqlDatabase &db) {
        QSqlError error;
        const Node folder{true, folderTitle, QString(), tree.children};
        *added = merge(db, kRoot, {folder}, &error);
        return error;
    });
    return written ? *added : 0;
}

} // namespace PlacesBookmarks
