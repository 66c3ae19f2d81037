#pragma once
// The forms in which places keeps titles and matches typed words against titles and addresses.

#include <QString>
#include <QStringList>

namespace PlacesText {
// The longest title kept; a page may name itself with megabytes.
constexpr int kMaxTitle = 4096;
// The longest address kept in history.
constexpr int kMaxAddress = 64 * 1024;
// The title without control and formatting characters (NUL, bidi overrides), line breaks and
// tabs as blanks, cut at kMaxTitle without splitting a character.
QString StoredTitle(const QString &title);
// The form both sides are compared in: compatibility forms folded (full- and half-width alike),
// letter case folded.
QString SearchForm(const QString &text);
// What a row keeps in its search column for its title and address: empty when the search form
// of "title address" is what SQLite's lower() makes of it (most titles), which kText then
// gives; otherwise that search form. The title is not stored twice.
QString StoredSearch(const QString &title, const QString &url);
// The SQL expression of a row's search text, from its search, title and url columns; row is a
// prefix such as "old." in a trigger.
QString TextSql(const QString &row = QString());
// The typed text as words in search form; blanks separate them.
QStringList SearchWords(const QString &typed);
// The number a page is found by (with its address: several may share one), the same in every
// build: FNV-1a of the address's UTF-8, 32 bits. Four bytes an address in the index, not the
// address itself.
qint32 AddressHash(const QString &address);
// Whether an address is kept in history at all: web and file pages, not internal or inline ones.
bool IsRecorded(const QString &address);
}
