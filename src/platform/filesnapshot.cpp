/*
 * Reads a file into memory together with its stat data, and reduces such data to a stamp that can
 * be compared later to notice a change or replacement.
 */
#include "platform/filesnapshot.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileStamp FileStamp::of(const struct stat &st)
{
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool FileStamp::operator==(const FileStamp &other) const
{
    // timespec has no comparison of its own, so both parts are compared.
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

bool FileSnapshot::stampOf(const QByteArray &path, FileStamp *stamp)
{
    struct stat st;
    if (stat(path.constData(), &st) != 0)
        return false;
    *stamp = FileStamp::of(st);
    return true;
}

namespace {

bool readAll(int fd, qsizetype sizeHint, QByteArray *bytes)
{
    bytes->clear();
    bytes->reserve(sizeHint + 1);
    char buffer[65536];
    // The size is only a hint: reading goes on until read returns 0, so a file that has grown
    // still arrives whole. EINTR means a signal came first, and the read is repeated.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            bytes->append(buffer, n);
    }
}

} // namespace

FileSnapshot FileSnapshot::read(const QByteArray &path)
{
    FileSnapshot snapshot;
    // O_NONBLOCK: a FIFO in the file's place must not hang the reader.
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        snapshot.status = errno == ENOENT ? Status::Missing : Status::Failed;
        return snapshot;
    }
    // fstat asks the open descriptor, so info and bytes describe the same file even if the path is
    // replaced meanwhile. On failure the status keeps its default, Failed.
    if (fstat(fd, &snapshot.info) == 0 && S_ISREG(snapshot.info.st_mode)
        && readAll(fd, snapshot.info.st_size, &snapshot.bytes))
        snapshot.status = Status::Read;
    close(fd);
    return snapshot;
}
