#include "platform/lockedfileupdate.h"

#include "platform/filesnapshot.h"
#include "platform/logcategories.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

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

// Any process that can read the folder can hold the lock for as long as it likes: a lock held
// this long while the file stays the same counts as stuck. Other copies that keep writing are
// waited for up to the longer limit, so that a busy spell loses no write.
constexpr int kLockWaitMs = 3000;
constexpr int kBusyLockWaitMs = 30000;
constexpr int kLockRetryMs = 20;

// Between two tries the program's own events go on (painting, pages loading), but no user
// input, which could start another settings write inside this one.
void pauseBeforeRetry()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) {
        QThread::msleep(kLockRetryMs);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(kLockRetryMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

FileStamp stampOrNone(const QByteArray &target)
{
    FileStamp stamp;
    FileSnapshot::stampOf(target, &stamp);
    return stamp;
}

// Flock offers no order among waiters: a copy that writes again and again can take the lock back
// before a waiter's next try, so the wait for a stuck lock starts again whenever the file changed.
bool lockExclusive(int fd, const QByteArray &target)
{
    const QDeadlineTimer busyDeadline(kBusyLockWaitMs);
    QDeadlineTimer deadline(kLockWaitMs);
    FileStamp seen = stampOrNone(target);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || busyDeadline.hasExpired())
            return false;
        const FileStamp now = stampOrNone(target);
        if (now != seen) {
            seen = now;
            deadline.setRemainingTime(kLockWaitMs);
        } else if (deadline.hasExpired()) {
            return false;
        }
        pauseBeforeRetry();
    }
    return true;
}

// The lock file itself, never a link planted in its place, nor a FIFO whose open would block.
int openLockFile(const QByteArray &path)
{
    const int fd = open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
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
// Its stamp stays the same through the rename.
bool writeTemporary(const QByteArray &temporary, const QByteArray &content, const struct stat *old, FileStamp *stamp)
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
    struct stat written {};
    if (!writeAll(fd.get(), content) || fsync(fd.get()) != 0 || fstat(fd.get(), &written) != 0 || !fd.closeChecked())
        return false;
    *stamp = FileStamp::of(written);
    return true;
}

// Makes the rename itself durable. The new content is already in place when this fails.
void syncFolder(const QByteArray &folder)
{
    Descriptor fd(open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        fsync(fd.get());
}

} // namespace

bool UpdateFileLocked(const QString &path, const std::function<QByteArray(const QByteArray &current)> &change,
                      FileStamp *written)
{
    const QByteArray target = resolveLinks(QFile::encodeName(path));
    // Read-only is enough for flock, and works on a lock file that another user created.
    Descriptor lock(openLockFile(target + ".lock"));
    if (lock.get() < 0) {
        qCWarning(lcFiles) << "cannot open the lock file of" << path;
        return false;
    }
    if (!lockExclusive(lock.get(), target)) {
        qCWarning(lcFiles) << "the lock of" << path << "was not taken in time";
        return false;
    }
    const FileSnapshot current = FileSnapshot::read(target);
    if (current.status == FileSnapshot::Status::Failed)
        return false;
    const bool exists = current.status == FileSnapshot::Status::Read;
    const QByteArray temporary = target + ".tmp";
    FileStamp stamp;
    if (!writeTemporary(temporary, change(current.bytes), exists ? &current.info : nullptr, &stamp)
        || rename(temporary.constData(), target.constData()) != 0) {
        unlink(temporary.constData());
        return false;
    }
    syncFolder(folderOf(target));
    if (written)
        *written = stamp;
    return true;
}
