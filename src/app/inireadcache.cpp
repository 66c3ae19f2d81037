/*
 * Keeps one parsed file and decides on each request whether it may still be used. Inside a batch a
 * confirmed copy is returned at once; otherwise the file's stamp is compared, then, for a recent
 * modification, its bytes, and a mismatch leads to a fresh load. The returned pointer refers to
 * the cached copy, so it is good only until the next call that loads, remembers or forgets.
 */
#include "app/inireadcache.h"

#include <time.h>

namespace {

// More than the coarsest timestamp granularity of the usual file systems (FAT: 2 s).
constexpr time_t kSettleSeconds = 3;

timespec realtimeNow()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// A change after a read at readStart would get a later modification time than one this old.
bool isSettled(const timespec &modified, const timespec &readStart)
{
    // Whole seconds, strictly compared: modified at 100, a read at 103 is not settled, one at 104
    // is.
    return modified.tv_sec + kSettleSeconds < readStart.tv_sec;
}

} // namespace

const IniDocument *IniReadCache::document(const QByteArray &path)
{
    if (m_confirmedInBatch && m_document && path == m_path)
        return &*m_document;
    FileStamp now;
    if (!FileSnapshot::stampOf(path, &now)) {
        forget();
        return nullptr;
    }
    if (!stillValid(path, now))
        load(path);
    // A failed load confirms nothing, so the next read in the batch tries the file again.
    m_confirmedInBatch = m_batchDepth > 0 && m_document;
    return m_document ? &*m_document : nullptr;
}

// The batch depth stays, since open batches still have to end. The old stamp may stay as well:
// stillValid looks for a document first.
void IniReadCache::forget()
{
    m_document.reset();
    m_path.clear();
    m_settled = false;
    m_confirmedInBatch = false;
}

void IniReadCache::remember(const QByteArray &path, const FileStamp &stamp, const QByteArray &bytes)
{
    forget();
    m_path = path;
    m_stamp = stamp;
    // Just written, so not settled: the next read outside a batch still compares the bytes.
    m_settled = isSettled(stamp.modified, realtimeNow());
    m_document.emplace(bytes);
    m_confirmedInBatch = m_batchDepth > 0;
}

void IniReadCache::beginBatch()
{
    // Only the outermost batch starts unconfirmed; a nested one goes on with the version already
    // found.
    if (m_batchDepth++ == 0)
        m_confirmedInBatch = false;
}

void IniReadCache::endBatch()
{
    if (--m_batchDepth == 0)
        m_confirmedInBatch = false;
}

bool IniReadCache::stillValid(const QByteArray &path, const FileStamp &now)
{
    if (!m_document || path != m_path || now != m_stamp)
        return false;
    if (m_settled)
        return true;
    // Taken before reading, so that a slow read cannot make a recent modification look settled.
    const timespec readStart = realtimeNow();
    const FileSnapshot again = FileSnapshot::read(path);
    if (again.status != FileSnapshot::Status::Read || FileStamp::of(again.info) != m_stamp
        || again.bytes != m_document->bytes())
        return false;
    m_settled = isSettled(m_stamp.modified, readStart);
    return true;
}

void IniReadCache::load(const QByteArray &path)
{
    forget();
    const timespec readStart = realtimeNow();
    const FileSnapshot snapshot = FileSnapshot::read(path);
    if (snapshot.status != FileSnapshot::Status::Read)
        return;
    m_path = path;
    // The stamp comes from the same snapshot as the bytes, not from the earlier check, so the two
    // belong together.
    m_stamp = FileStamp::of(snapshot.info);
    m_settled = isSettled(m_stamp.modified, readStart);
    m_document.emplace(snapshot.bytes);
}
