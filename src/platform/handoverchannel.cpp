#include "platform/handoverchannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder exists as a real folder (no link), belongs to this user and nobody else may enter.
bool isPrivateFolder(const QString &path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    // Without a runtime folder: one of our own in the temporary folder, made with no access for
    // others; one planted by another user (or a link) is refused, never used.
    const QString own = QDir::tempPath() + QStringLiteral("/quorvel-%1").arg(geteuid());
    mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return isPrivateFolder(own) ? own : QString();
}

} // namespace

namespace HandOverChannel {

QString SocketPath(const QString &programFolder)
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return QString();
    // The folder's name would not fit the 108 bytes of a socket address; its hash does.
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(programFolder)),
                                                    QCryptographicHash::Sha256).toHex().left(32);
    return folder + QStringLiteral("/quorvel-") + QString::fromLatin1(key);
}

} // namespace HandOverChannel
