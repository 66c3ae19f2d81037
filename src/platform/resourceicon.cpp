#include "platform/resourceicon.h"

#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

QIcon ResourceIcon(const QString &folder)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.constFind(folder);
    if (it != icons.constEnd())
        return *it;
    QIcon icon;
    // No name filter: the folder holds the pictures only, and a filter would compile a
    // regular expression.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
        // Read as PNG and nothing else: finding the format out would ask every image format
        // plugin, which loads them all.
        QImageReader reader(file.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return *icons.insert(folder, icon);
}
