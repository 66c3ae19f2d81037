/*
 * Builds the line by recursion: a subfolder's own outline goes between its brackets, so an empty
 * one reads "旅行()".
 */
#include "bookmarkoutline.h"

#include "browser/places/bookmarkstore.h"

#include <QStringList>

namespace BookmarkOutline {

QString Of(qint64 folder)
{
    QStringList parts;
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(folder))
        parts << (item.folder ? item.title + u'(' + Of(item.id) + u')' : item.title);
    return parts.join(u' ');
}

} // namespace BookmarkOutline
