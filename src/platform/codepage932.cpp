#include "platform/codepage932.h"

#include <QtEndian>

#include <cerrno>
#include <iterator>
#include <iconv.h>

namespace {

constexpr const char *kUtf16 = (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kUndefined = 0x30FB; // what Windows reads for a sequence it cannot decode

// One converter per direction and thread, opened on first use; reset before each run.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as it can; in/out advance. Returns 0, E2BIG when out is full, or another
    // errno when the next character cannot be converted (EILSEQ, EINVAL; any if iconv is missing).
    int run(const char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        if (m_cd == iconv_t(-1))
            return EILSEQ;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, const_cast<char **>(&in), &inLeft, &out, &outLeft) != size_t(-1))
            return 0;
        return errno;
    }

private:
    iconv_t m_cd;
};

bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (uchar(data[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(const char16_t *text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

// Characters that iconv maps one way, where Windows writes '?'.
bool isWrittenAsQuestionMark(char16_t c)
{
    return c == 0x2014 || c == 0x2016 || c == 0x203E || c == 0x2212 || c == 0x301C;
}

// The single bytes that Windows reads but iconv rejects; index i is byte 0x80, 0xA0, 0xFD, 0xFE, 0xFF.
constexpr uchar kExtraBytes[] = {0x80, 0xA0, 0xFD, 0xFE, 0xFF};
constexpr char16_t kExtraChars[] = {0x0080, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3};

int extraIndexOfByte(uchar b)
{
    for (int i = 0; i < 5; ++i)
        if (kExtraBytes[i] == b)
            return i;
    return -1;
}

int extraIndexOfChar(char16_t c)
{
    for (int i = 0; i < 5; ++i)
        if (kExtraChars[i] == c)
            return i;
    return -1;
}

// One character that iconv is not asked about: its bytes, or 0 when iconv should convert it.
// A surrogate pair (outside the code page) or a lone surrogate gives '?'.
int specialChar(const char16_t *s, qsizetype size, qsizetype i, char *out)
{
    const char16_t c = s[i];
    if (isWrittenAsQuestionMark(c) || QChar::isSurrogate(c)) {
        out[0] = '?';
        return (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(s[i + 1])) ? 2 : 1;
    }
    const int extra = extraIndexOfChar(c);
    if (extra >= 0) {
        out[0] = char(kExtraBytes[extra]);
        return 1;
    }
    return 0;
}

} // namespace

namespace Cp932 {

int charLength(const char *bytes, qsizetype size, qsizetype pos)
{
    return (isLeadByte(uchar(bytes[pos])) && pos + 1 < size && isTrailByte(uchar(bytes[pos + 1]))) ? 2 : 1;
}

QByteArray fromUnicode(const QString &text)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    if (isAscii(s, size))
        return text.toLatin1();
    QByteArray result;
    result.reserve(size * 2);
    thread_local Converter converter("CP932", kUtf16);
    qsizetype i = 0;
    while (i < size) {
        char special[1];
        const int consumed = specialChar(s, size, i, special);
        if (consumed > 0) {
            result.append(special[0]);
            i += consumed;
            continue;
        }
        // The run up to the next special character goes to iconv in one piece.
        qsizetype end = i + 1;
        while (end < size && specialChar(s, size, end, special) == 0)
            ++end;
        const char *in = reinterpret_cast<const char *>(s + i);
        size_t inLeft = size_t(end - i) * 2;
        while (inLeft > 0) {
            char buffer[512];
            char *out = buffer;
            size_t outLeft = sizeof buffer;
            const int error = converter.run(in, inLeft, out, outLeft);
            result.append(buffer, out - buffer);
            if (error != 0 && error != E2BIG) { // no mapping: one '?' for the character
                result.append('?');
                in += 2;
                inLeft -= 2;
            }
        }
        i = end;
    }
    return result;
}

QString withBestFit(QString text)
{
    static constexpr char16_t kFrom[] = {0x301C, 0x2212, 0x2016, 0x2014, 0x00A2, 0x00A3, 0x00AC};
    static constexpr char16_t kTo[] = {0xFF5E, 0xFF0D, 0x2225, 0x2015, 0xFFE0, 0xFFE1, 0xFFE2};
    for (QChar &c : text)
        for (size_t i = 0; i < std::size(kFrom); ++i)
            if (c.unicode() == kFrom[i])
                c = QChar(kTo[i]);
    return text;
}

QString toUnicode(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    if (isAscii(data, size))
        return QString::fromLatin1(bytes);
    QString result;
    result.reserve(size);
    thread_local Converter converter(kUtf16, "CP932");
    const char *in = data;
    size_t inLeft = size_t(size);
    while (inLeft > 0) {
        char16_t buffer[256];
        char *out = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const int error = converter.run(in, inLeft, out, outLeft);
        result.append(reinterpret_cast<const QChar *>(buffer), (out - reinterpret_cast<char *>(buffer)) / 2);
        if (error == 0 || error == E2BIG)
            continue;
        const qsizetype pos = in - data;
        const int extra = extraIndexOfByte(uchar(*in));
        result.append(QChar(extra >= 0 ? kExtraChars[extra] : kUndefined));
        const int length = charLength(data, size, pos);
        in += length;
        inLeft -= size_t(length);
    }
    return result;
}

} // namespace Cp932
