#pragma once
// A whole file read through one descriptor, with the identity it had when read.

#include <QByteArray>

#include <sys/stat.h>

// What tells one version of a file from another: inode, size and modification time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp of(const struct stat &st);
    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

class FileSnapshot
{
public:
    enum class Status { Read, Missing, Failed };

    // Reads the regular file at path (native encoding); anything else counts as Failed.
    static FileSnapshot read(const QByteArray &path);
    // The stamp of the file at path now, following symbolic links; false when there is none.
    static bool stampOf(const QByteArray &path, FileStamp *stamp);

    Status status = Status::Failed;
    QByteArray bytes;
    struct stat info {};
};
