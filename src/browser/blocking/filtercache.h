#pragma once
// The compiled filters on disk: one file that names the lists it was made from, so that a
// changed list or a damaged file is seen and the file made again.

#include <QByteArray>
#include <QString>
#include <memory>

class FilterEngine;

namespace FilterCache {
// nullptr when the file is missing, damaged, of another version or of other lists.
std::shared_ptr<const FilterEngine> Read(const QString &path, quint64 sources);
// The engine goes next to the cache file's old copy and replaces it whole.
bool Write(const QString &path, quint64 sources, const FilterEngine &engine);
// Parses the bytes as a cache file (the fuzz target's entry).
std::shared_ptr<const FilterEngine> FromBytes(const QByteArray &bytes, quint64 sources);
} // namespace FilterCache
