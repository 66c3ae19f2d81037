#include "platform/lockedfileupdate.h"

#include "platform/filesnapshot.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Closing the descriptor also releases its lock.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool closeChecked()
    {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Follows the chain of links of the last path component, even to a target that does not exist yet.
QByteArray resolveLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = readlink(path.constData(), target, sizeof target);
        if (n < 0 || size_t(n) >= sizeof target)
            return path;
        const QByteArray next(target, n);
        path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
    }
    return path;
}

bool lockExclusive(int fd)
{
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// The new content in a temporary file beside the target, on disk, with the old file's mode and owner.
bool writeTemporary(const QByteArray &temporary, const QByteArray &content, const struct stat *old)
{
    unlink(temporary.constData()); // a leftover of a writer that was killed; we hold the lock
    Descriptor fd(open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return false;
    if (old) {
        if (fchmod(fd.get(), old->st_mode & 07777) != 0)
            return false;
        // Only root may hand a file to someone else; for others it becomes ours, as a new file would.
        if (fchown(fd.get(), old->st_uid, old->st_gid) != 0 && errno != EPERM)
            return false;
    }
    return writeAll(fd.get(), content) && fsync(fd.get()) == 0 && fd.closeChecked();
}

// Makes the rename itself durable. The new content is already in place when this fails.
void syncFolder(const QByteArray &folder)
{
    Descriptor fd(open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        fsync(fd.get());
}

} // namespace

bool UpdateFileLocked(const QString &path, const std::function<QByteArray(const QByteArray &current)> &change)
{
    const QByteArray target = resolveLinks(QFile::encodeName(path));
    // Read-only is enough for flock, and works on a lock file that another user created.
    Descriptor lock(open((target + ".lock").constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
    if (lock.get() < 0 || !lockExclusive(lock.get()))
        return false;
    const FileSnapshot current = FileSnapshot::read(target);
    if (current.status == FileSnapshot::Status::Failed)
        return false;
    const bool exists = current.status == FileSnapshot::Status::Read;
    const QByteArray temporary = target + ".tmp";
    if (!writeTemporary(temporary, change(current.bytes), exists ? &current.info : nullptr)
        || rename(temporary.constData(), target.constData()) != 0) {
        unlink(temporary.constData());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}
