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
// The typed text as words in search form; blanks separate them.
QStringList SearchWords(const QString &typed);
// Whether an address is kept in history at all: web and file pages, not internal or inline ones.
bool IsRecorded(const QString &address);
}
