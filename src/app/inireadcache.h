#pragma once
// The parsed copy of the settings file last read, so that startup's two thousand reads do not
// parse the file two thousand times. It is used only while the file is provably the one parsed:
// same inode, size and modification time (checked on every read), and bytes compared again while
// the modification time is too recent to tell a later change within the same clock tick apart.
// Within a batch (a run of reads such as startup's) the file is looked at by the first read only,
// so all of them read one version of it. A write of our own replaces the copy with what it wrote.

#include "app/inidocument.h"
#include "platform/filesnapshot.h"

#include <QByteArray>

#include <optional>

class IniReadCache
{
public:
    // The parsed file at path (native encoding) as it is now; nullptr when it cannot be read.
    const IniDocument *document(const QByteArray &path);
    void forget();
    // The file at path now holds bytes, written by us with the given stamp.
    void remember(const QByteArray &path, const FileStamp &stamp, const QByteArray &bytes);
    void beginBatch();
    void endBatch();

private:
    bool stillValid(const QByteArray &path, const FileStamp &now);
    void load(const QByteArray &path);

    QByteArray m_path;
    FileStamp m_stamp;
    bool m_settled = false;  // modification time far enough before a read that matched
    int m_batchDepth = 0;
    bool m_confirmedInBatch = false;  // the copy was checked against the file in this batch
    std::optional<IniDocument> m_document;
};
