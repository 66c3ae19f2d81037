#pragma once
// Whether the desktop may run a file as a program when it is asked to open it.

#include <QString>

// True for desktop entries, scripts and programs: by name (.desktop, .sh, .py, .jar, .AppImage,
// any letter case), by a run bit, or by the first bytes ("#!" of a script, the ELF header).
bool MayRunAsProgram(const QString &path);
