#pragma once
// A bookmark folder's contents as one line of text, for comparing whole trees in one check.

#include <QString>

namespace BookmarkOutline {

// Bookmarks by title, folders with theirs in brackets: "旅行(京都 奈良) メモ".
QString Of(qint64 folder);

} // namespace BookmarkOutline
