#pragma once
// A settings file of the fuzzer's own, in memory-backed storage when there is some, so that the
// targets can go through the real file functions at full speed.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

inline const QString &ScratchFile()
{
    static const QString path = [] {
        QByteArray folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/quorvel-fuzz-XXXXXX" : "/tmp/quorvel-fuzz-XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
        return QFile::decodeName(folder) + QStringLiteral("/quorvel.ini");
    }();
    return path;
}

inline void SetScratchFile(const QByteArray &bytes)
{
    QFile file(ScratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline QByteArray ScratchFileBytes()
{
    QFile file(ScratchFile());
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// Text from fuzzer bytes taken as UTF-16 code units: lone surrogates, NUL and line breaks included.
inline QString TextFromUnits(const std::string &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.data()), qsizetype(bytes.size() / 2));
}
