/*
 * Tests the suffix first, then the run bits, and reads the file only when neither matches; one
 * match is enough.
 */
#include "browser/downloads/runnablefile.h"

#include <QFile>
#include <QFileInfo>

bool MayRunAsProgram(const QString &path)
{
    static const QStringList suffixes{QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("py"),
                                      QStringLiteral("jar"), QStringLiteral("appimage")};
    const QFileInfo info(path);
    if (suffixes.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    if (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    // The literal is split because \x7fE would be read as one longer hex escape.
    return start.startsWith("#!") || start == QByteArrayLiteral("\x7f" "ELF");
}
