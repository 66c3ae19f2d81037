#include "browser/blocking/filtercache.h"

#include "browser/blocking/filterengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

std::shared_ptr<const FilterEngine> load(const QByteArray &bytes, quint64 sources,
                                         std::shared_ptr<const FilterEngine::Keeper> keeper)
{
    quint64 stored = 0;
    if (bytes.size() < qsizetype(sizeof stored))
        return nullptr;
    std::memcpy(&stored, bytes.constData(), sizeof stored);
    if (stored != sources)
        return nullptr;
    return FilterEngine::Load(QByteArray::fromRawData(bytes.constData() + sizeof stored, bytes.size() - qsizetype(sizeof stored)),
                              std::move(keeper));
}

#ifdef Q_OS_LINUX
// The cache file mapped for as long as an engine reads it. The file is only ever replaced
// whole, never written over, so the mapped bytes stay as they were checked.
class MappedFile : public FilterEngine::Keeper {
public:
    explicit MappedFile(const QString &path) : m_file(path) {}
    QByteArray Map()
    {
        // Far beyond any real one: a file this big is not ours.
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() <= 0 || m_file.size() > 256 * 1024 * 1024)
            return {};
        const uchar *mapped = m_file.map(0, m_file.size());
        // The engine ends on whichever thread lets it go last.
        m_file.moveToThread(nullptr);
        return mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(m_file.size()))
                      : QByteArray();
    }
    void LetGo(const char *bytes, qsizetype size) const override
    {
        // Whole pages within the bytes; the file holds them, and a read brings them back.
        const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr from = (quintptr(bytes) + page - 1) / page * page;
        const quintptr to = (quintptr(bytes) + quintptr(size)) / page * page;
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
    }

private:
    QFile m_file;
};
#endif

} // namespace

namespace FilterCache {

std::shared_ptr<const FilterEngine> FromBytes(const QByteArray &bytes, quint64 sources)
{
    return load(bytes, sources, nullptr);
}

std::shared_ptr<const FilterEngine> Read(const QString &path, quint64 sources)
{
#ifdef Q_OS_LINUX
    // The engine reads the mapped file in place: its megabytes are never copied into the heap.
    auto file = std::make_shared<MappedFile>(path);
    const QByteArray bytes = file->Map();
    return bytes.isEmpty() ? nullptr : load(bytes, sources, file);
#else
    // Elsewhere a file that is mapped cannot be replaced: the engine copies it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024 * 1024)
        return nullptr;
    const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    return mapped ? load(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size())), sources, nullptr)
                  : nullptr;
#endif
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
