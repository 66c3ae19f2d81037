#pragma once
// Bookmarks and their folders in the places database: a tree under one root folder.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PlacesBookmarks {
struct Item {
    qint64 id = 0;
    qint64 parent = 0;
    bool folder = false;
    QString title;
    QString url;
};
// A tree to add in one go (an import).
struct Node {
    bool folder = false;
    QString title;
    QString url;
    QList<Node> children;
};

// The root folder: the ブックマーク menu shows what it holds.
constexpr qint64 kRoot = 1;

// Reading, on the user-interface thread.
QList<Item> Children(qint64 folder);
std::optional<Item> Find(qint64 id);
// The first bookmark of the address (in stored form).
std::optional<Item> FindByUrl(const QString &url);
// Every folder with its path ("旅行 / 京都"), the root first with an empty path.
QList<QPair<qint64, QString>> Folders();
// Bookmarks whose title or address holds every word (in search form).
QList<Item> Matches(const QStringList &words, int limit);
// The whole tree under a folder, as the HTML export writes it.
Node Tree(qint64 folder);
// Whether the item is the folder itself or lies anywhere under it.
bool Contains(qint64 folder, qint64 id);

// Writing: done on the writer's thread; these wait for it, so that a reader sees the change.
qint64 Add(qint64 parent, const QString &title, const QString &url);
qint64 AddFolder(qint64 parent, const QString &title);
// Into another folder at its end, by the rules of Move: where they refuse, it stays.
void Update(qint64 id, const QString &title, qint64 parent);
// Into the folder, before its child `before` (0, or not one of its children: at the end). False,
// and nothing moved, for the root, a target that is no folder, and a folder into itself or
// anything under it.
bool Move(qint64 id, qint64 folder, qint64 before);
// The item and, for a folder, all it holds.
void Remove(qint64 id);
// The tree's contents into the folder of this title under the root (made when missing); what is
// there already (a folder of the same title, a bookmark of the same address) is not added again.
// Returns the number of bookmarks added.
int Import(const QString &folderTitle, const Node &tree);
}
