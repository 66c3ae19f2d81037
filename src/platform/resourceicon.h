#pragma once
// The program's embedded pictures as icons: one folder of PNG files per picture, one file per
// size in pixels (":/browser/back/24.png", ":/browser/back/48.png").

#include <QIcon>
#include <QString>

// The icon of every size in the folder (":/browser/back"); made once and shared, since each
// icon holds its decoded pictures. Call it on the GUI thread.
QIcon ResourceIcon(const QString &folder);
