#include "app/inifile.h"

#include "app/inireadcache.h"
#include "app/iniupdate.h"
#include "platform/codepage932.h"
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

QString CutAtNull(const QString &text)
{
    const qsizetype p = text.indexOf(QChar(0));
    return p < 0 ? text : text.left(p);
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
    readCache().forget();
    return UpdateFileLocked(CutAtNull(file), [&](const QByteArray &current) {
        IniUpdate update(current);
        change(update);
        return update.bytes();
    });
}
