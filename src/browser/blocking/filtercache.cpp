#include "browser/blocking/filtercache.h"

#include "browser/blocking/filterengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace FilterCache {

std::shared_ptr<const FilterEngine> FromBytes(const QByteArray &bytes, quint64 sources)
{
    quint64 stored = 0;
    if (bytes.size() < qsizetype(sizeof stored))
        return nullptr;
    std::memcpy(&stored, bytes.constData(), sizeof stored);
    if (stored != sources)
        return nullptr;
    // The engine copies what it keeps: the rest of the bytes is read where it lies.
    return FilterEngine::Load(QByteArray::fromRawData(bytes.constData() + sizeof stored, bytes.size() - qsizetype(sizeof stored)));
}

std::shared_ptr<const FilterEngine> Read(const QString &path, quint64 sources)
{
    QFile file(path);
    // Far beyond any real one: a file this big is not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024 * 1024)
        return nullptr;
    // Read from the mapped file, so that its megabytes are never copied into the heap, where a
    // freed block of that size would stay with the process.
    const qint64 size = file.size();
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return nullptr;
    return FromBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size)), sources);
}

bool Write(const QString &path, quint64 sources, const FilterEngine &engine)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char *>(&sources), sizeof sources);
    file.write(engine.Save());
    return file.commit();
}

} // namespace FilterCache
