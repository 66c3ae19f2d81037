#pragma once
// The bare file name a download is saved under, made from what a server or a page suggests.

#include <QString>

// A name that stays in the folder it is saved to: no folders, no control characters, no
// leading or trailing dots and blanks, no reserved device names, at most 244 bytes (cut before
// its extension; the engine adds 11 while it downloads); "download" when nothing is left.
QString SafeFileName(const QString &name);
