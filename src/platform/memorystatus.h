#pragma once
// Whether the machine runs low on memory, from the kernel's /proc/meminfo.

#include <QByteArray>

namespace MemoryStatus {

// True when MemAvailable is under a tenth of MemTotal in this text of /proc/meminfo; false
// when either line is missing or unreadable.
bool IsLow(const QByteArray &meminfo);
// The same for this machine now.
bool MachineIsLow();

} // namespace MemoryStatus
