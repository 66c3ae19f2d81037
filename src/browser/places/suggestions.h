#pragma once
// What the address box suggests for the text typed so far: where Enter goes first, then
// bookmarks, registered pages and history, best first.

#include <QList>
#include <QString>

namespace Suggestions {
enum class Kind { Search, Address, Bookmark, RegisteredPage, History };
struct Row {
    Kind kind;
    QString title;
    QString url; // what the row opens: for Search and Address the typed text itself
};
constexpr int kMaxRows = 10;
// Bookmarks and registered pages rank as if visited this much more.
constexpr int kChosenBonus = 140;
// Nothing for blank text; only the first row without the database.
QList<Row> For(const QString &typed, bool fromDatabase = true);
}
