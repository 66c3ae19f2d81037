/*
 * Rewrites addresses as plain ASCII and titles as text that code page 932 can hold. An address is
 * cut around its host: the host goes through punycode, the text on either side through
 * percent-encoding. The QUrl overload only makes a string and hands it to the QString overload,
 * and the title check builds on StoredTitle. No state is kept between calls.
 */
#include "app/storedtext.h"

#include "platform/codepage932.h"

#include <QUrl>

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString percentEncoded(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        // One code point at a time, a surrogate pair whole.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString c = text.mid(i, length);
        i += length;
        // ASCII passes through untouched, "%" included, so an address that is already
        // percent-encoded is not encoded twice.
        if (c[0].unicode() < 0x80) {
            result += c;
            continue;
        }
        // The cast through uchar keeps bytes from 0x80 up from being sign-extended. U+3042 is E3
        // 81 82 in UTF-8 and becomes "%E3%81%82".
        for (const char byte : c.toUtf8())
            result += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

// Where the host of a "scheme://[user@]host[:port]/..." address is: [begin, end); begin < 0 when
// the text has no such host.
std::pair<qsizetype, qsizetype> hostSpan(const QString &address)
{
    const qsizetype separator = address.indexOf(QStringLiteral("://"));
    if (separator <= 0 || !address[0].isLetter() || address[0].unicode() >= 0x80)
        return {-1, -1};
    for (qsizetype i = 1; i < separator; ++i) {
        const QChar c = address[i];
        if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return {-1, -1};
    }
    const qsizetype authority = separator + 3;
    qsizetype end = authority;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    // Searching backwards from the end of the authority ignores an "@" in the path; one found
    // before the authority is rejected below.
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    const qsizetype begin = at >= authority ? at + 1 : authority;
    const qsizetype colon = address.indexOf(u':', begin);
    return {begin, colon >= 0 && colon < end ? colon : end};
}

} // namespace

QString StoredAddress(const QString &address)
{
    if (isAscii(address))
        return address;
    const auto [begin, end] = hostSpan(address);
    if (begin < 0)
        return percentEncoded(address);
    const QString host = address.mid(begin, end - begin);
    // Empty for an ASCII host and for one that punycode cannot express; percentEncoded then takes
    // over, which leaves ASCII unchanged.
    const QByteArray ace = isAscii(host) ? QByteArray() : QUrl::toAce(host);
    const QString storedHost = ace.isEmpty() ? percentEncoded(host) : QString::fromLatin1(ace);
    return percentEncoded(address.left(begin)) + storedHost + percentEncoded(address.mid(end));
}

QString StoredAddress(const QUrl &url)
{
    return StoredAddress(url.toString(QUrl::EncodeUnicode));
}

QString StoredTitle(const QString &title)
{
    return Cp932::withBestFit(title);
}

bool TitleFitsSettingsFile(const QString &title)
{
    const QString stored = StoredTitle(title);
    // Compares with the stored form, not the title, so a best-fit replacement does not count as a
    // lost character.
    return Cp932::toUnicode(Cp932::fromUnicode(stored)) == stored;
}
