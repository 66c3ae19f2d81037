#include "app/inilocation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
const QString kFileName = QStringLiteral("quorvel.ini");
}

namespace IniLocation {

bool FolderWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quorvel-write-XXXXXX")));
    return probe.open();
}

QString Choose(const QString &appDir, bool appDirWritable, const QString &userDir)
{
    const QString programCopy = appDir + kFileName;
    if (appDirWritable)
        return programCopy;
    const QString userFile = QDir(userDir).filePath(kFileName);
    // The folder is made now: the first write locks the file beside it.
    QDir().mkpath(userDir);
    // Once only: afterwards the user's file is theirs, whatever the program folder holds.
    if (!QFile::exists(userFile) && QFile::exists(programCopy))
        QFile::copy(programCopy, userFile);
    return QDir::toNativeSeparators(userFile);
}

QString ForProgram(const QString &appDir)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return Choose(appDir, FolderWritable(appDir), QDir(config).filePath(QStringLiteral("Quorvel")));
}

} // namespace IniLocation
