#pragma once
// How much of the font files this test process has mapped is in memory.

#include <QtGlobal>

// Resident kilobytes of the read-only mappings of font files (.ttf .ttc .otf .otc); -1 when
// the process's map cannot be read.
qint64 FontFilesRssKiB();
