#pragma once
// Where quorvel.ini lives: next to the program while the program's folder is writable (portable
// and per-user installs), otherwise (a system-wide install) in the user's configuration folder,
// made there the first time from the program folder's copy when there is one.

#include <QString>

namespace IniLocation {
// True when a file can be made in the folder (a look at the permission bits is not enough for
// read-only mounts and access lists).
bool FolderWritable(const QString &folder);
// The settings file for the program folder appDir (ending in a separator) and the user's
// folder userDir (…/Quorvel): appDir's own file when appDirWritable, otherwise userDir's,
// which is first copied from appDir's file when it does not exist yet.
QString Choose(const QString &appDir, bool appDirWritable, const QString &userDir);
// Choose for the running program: ~/.config/Quorvel (or under XDG_CONFIG_HOME).
QString ForProgram(const QString &appDir);
}
