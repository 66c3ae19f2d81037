#include "app/inifile.h"

#include "app/inidocument.h"
#include "app/inireadcache.h"
#include "platform/codepage932.h"
#include "platform/lockedfileupdate.h"

#include <QFile>

namespace {

IniReadCache &readCache()
{
    static IniReadCache cache;
    return cache;
}

// A string as the file's code page holds it; like any C string it ends at its first NUL.
QByteArray toFileBytes(const QString &text)
{
    return Cp932::fromUnicode(CutAtNull(text));
}

// At most limit bytes, never ending in the lead byte of a character that did not fit.
QByteArray cutWhole(const QByteArray &bytes, qsizetype limit)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const int length = Cp932::charLength(bytes.constData(), bytes.size(), end);
        if (end + length > limit)
            break;
        end += length;
    }
    return bytes.left(end);
}

// A line break in a value would end its line and let the rest read as lines of their own.
QString withoutLineBreaks(QString value)
{
    return value.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

QString ReadIniValue(const QString &section, const QString &key, qint32 length, const QString &file)
{
    const IniDocument *document = readCache().document(QFile::encodeName(CutAtNull(file)));
    if (!document)
        return {};
    const std::optional<QByteArray> value = document->value(toFileBytes(section), toFileBytes(key));
    if (!value)
        return {};
    return CutAtNull(Cp932::toUnicode(cutWhole(*value, qMax<qsizetype>(0, qsizetype(length) - 1))));
}

QString CutAtNull(const QString &text)
{
    const qsizetype p = text.indexOf(QChar(0));
    return p < 0 ? text : text.left(p);
}

bool WriteIniValue(QString &section, QString &key, QString &value, QString &file)
{
    const QByteArray sectionBytes = toFileBytes(section);
    const QByteArray keyBytes = toFileBytes(key);
    const QByteArray valueBytes = toFileBytes(withoutLineBreaks(value));
    const QString path = CutAtNull(file);
    section = Cp932::toUnicode(sectionBytes);
    key = Cp932::toUnicode(keyBytes);
    value = Cp932::toUnicode(valueBytes);
    file = Cp932::toUnicode(toFileBytes(file));
    if (!IniDocument::canWrite(sectionBytes, keyBytes))
        return false;
    readCache().forget();
    return UpdateFileLocked(path, [&](const QByteArray &current) {
        return IniDocument(current).withValue(sectionBytes, keyBytes, valueBytes);
    });
}
