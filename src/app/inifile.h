#pragma once
// The only access to quorvel.ini: private-profile semantics on code page 932.

#include <QString>

#include <functional>
#include <limits>

class IniUpdate;

// A read length that takes a value whole.
constexpr qint32 kWholeValue = std::numeric_limits<qint32>::max();

// Reads one value; at most length - 1 bytes of its code page 932 form, whole characters only.
// A missing file, section or key gives the empty string.
QString ReadIniValue(const QString &section, const QString &key, qint32 length, const QString &file);

// Writes one value atomically under a lock; line breaks in the value are written as spaces, and
// a value in an outer pair of quotes gets one more, so that it reads back with them.
// The value comes back in its code page 932 round-trip form, so the caller holds what the file
// holds; section, key and file are stored in that form too. Returns whether the write reached
// the disk; names that would not read back as themselves (a line break, ']' in the section,
// '=' in the key, a key starting with ';' or '[') are refused and leave the file as it was.
bool WriteIniValue(const QString &section, const QString &key, QString &value, const QString &file);

// Reads and writes that belong together (a list entry and its count, an edit checked against
// what another running copy wrote meanwhile): change sees the file as it is under the lock and
// everything it writes reaches the disk in one replacement. False when the file could not be
// locked, read or written; change may then not have run.
bool UpdateIniFile(const QString &file, const std::function<void(IniUpdate &update)> &change);

// While one lives, every ReadIniValue of a file reads the version of it that the first read found:
// a run of reads looks at the file once and never mixes two versions of it.
class IniReadBatch
{
public:
    IniReadBatch();
    ~IniReadBatch();
    IniReadBatch(const IniReadBatch &) = delete;
    IniReadBatch &operator=(const IniReadBatch &) = delete;
};
