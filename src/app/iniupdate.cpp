#include "app/iniupdate.h"

#include "app/initext.h"
#include "platform/codepage932.h"

namespace {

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

// A reader drops one outer pair of like quotes: a value that has one gets one more, which every
// reader of the format (Windows' too) takes off again, so that it reads back as written.
QByteArray quotedForReading(const QByteArray &value)
{
    const QByteArray text = IniDocument::trimmed(value);
    const bool quoted = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    return quoted ? '"' + value + '"' : value;
}

} // namespace

QByteArray IniUpdate::toFileBytes(const QString &text)
{
    return Cp932::fromUnicode(CutAtNull(text));
}

QString IniUpdate::valueOf(const IniDocument &document, const QString &section, const QString &key, qint32 length)
{
    const std::optional<QByteArray> value = document.value(toFileBytes(section), toFileBytes(key));
    if (!value)
        return {};
    return CutAtNull(Cp932::toUnicode(cutWhole(*value, qMax<qsizetype>(0, qsizetype(length) - 1))));
}

QString IniUpdate::read(const QString &section, const QString &key, qint32 length) const
{
    return valueOf(m_document, section, key, length);
}

bool IniUpdate::contains(const QString &section, const QString &key) const
{
    return m_document.value(toFileBytes(section), toFileBytes(key)).has_value();
}

bool IniUpdate::write(const QString &section, const QString &key, QString &value)
{
    const QByteArray sectionBytes = toFileBytes(section);
    const QByteArray keyBytes = toFileBytes(key);
    const QByteArray valueBytes = toFileBytes(withoutLineBreaks(value));
    value = Cp932::toUnicode(valueBytes);
    if (!IniDocument::canWrite(sectionBytes, keyBytes))
        return false;
    m_document = IniDocument(m_document.withValue(sectionBytes, keyBytes, quotedForReading(valueBytes)));
    return true;
}
