#pragma once
// The parsed copy of the settings file last read, so that startup's two thousand reads do not
// parse the file two thousand times. It is used only while the file is provably the one parsed:
// same inode, size and modification time (checked on every read), and bytes compared again while
// the modification time is too recent to tell a later change within the same clock tick apart.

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

private:
    bool stillValid(const QByteArray &path, const FileStamp &now);
    void load(const QByteArray &path);

    QByteArray m_path;
    FileStamp m_stamp;
    bool m_settled = false;  // modification time far enough before a read that matched
    std::optional<IniDocument> m_document;
};
