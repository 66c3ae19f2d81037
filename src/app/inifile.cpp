#include "app/inifile.h"

#include "app/inireadcache.h"
#include "app/initext.h"
#include "app/iniupdate.h"
#include "platform/codepage932.h"
#include "platform/logcategories.h"
#include "platform/lockedfileupdate.h"

#include <QFile>

namespace {

IniReadCache &readCache()
{
    static IniReadCache cache;
    return cache;
}

} // namespace

QString ReadIniValue(const QString &section, const QString &key, qint32 length, const QString &file)
{
    const IniDocument *document = readCache().document(QFile::encodeName(CutAtNull(file)));
    return document ? IniUpdate::valueOf(*document, section, key, length) : QString();
}

bool WriteIniValue(const QString &section, const QString &key, QString &value, const QString &file)
{
    // Converted and checked before the file is touched: refused names leave it as it was.
    if (!IniUpdate(QByteArray()).write(section, key, value))
        return false;
    return UpdateIniFile(file, [&](IniUpdate &update) { update.write(section, key, value); });
}

bool UpdateIniFile(const QString &file, const std::function<void(IniUpdate &update)> &change)
{
    const QString path = CutAtNull(file);
    QByteArray written;
    FileStamp stamp;
    const bool ok = UpdateFileLocked(
        path,
        [&](const QByteArray &current) {
            IniUpdate update(current);
            change(update);
            written = update.bytes();
            return written;
        },
        &stamp);
    // The cache gets what is now in the file, so the next read need not parse it again.
    if (ok) {
        readCache().remember(QFile::encodeName(path), stamp, written);
    } else {
        qCWarning(lcIni) << "could not update" << path;
        readCache().forget();
    }
    return ok;
}

IniReadBatch::IniReadBatch()
{
    readCache().beginBatch();
}

IniReadBatch::~IniReadBatch()
{
    readCache().endBatch();
}
