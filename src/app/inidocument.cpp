/*
 * Splits the bytes of a settings file into lines and records byte positions of names and values
 * instead of copying them. The constructor walks the lines and hands each to parseLine, which
 * fills m_sections and the index over it, carrying the open section from line to line. Lookups
 * decode and fold a name, go through the index to the section and then to its key. Writing never
 * alters the document: withValue splices new bytes around the recorded positions, so a caller
 * parses the result anew to see the change.
 */
#include "app/inidocument.h"

#include "platform/codepage932.h"

#include <cstring>

namespace {

// Safe on code page 932 bytes: trail bytes are 0x40 or above.
bool isBlank(char c)
{
    // NUL is left out, so it counts as text. Line breaks are left out so that trimming never
    // crosses a line.
    return uchar(c) >= 0x01 && uchar(c) <= 0x20 && c != '\r' && c != '\n';
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

qsizetype skipBlanks(const char *data, qsizetype pos, qsizetype end)
{
    while (pos < end && isBlank(data[pos]))
        ++pos;
    return pos;
}

qsizetype trimEnd(const char *data, qsizetype begin, qsizetype end)
{
    while (end > begin && isBlank(data[end - 1]))
        --end;
    return end;
}

// The first ']' that is a character of its own, not the trail byte of a double-byte one.
qsizetype findClosingBracket(const char *data, qsizetype pos, qsizetype end)
{
    while (pos < end && data[pos] != ']')
        pos += Cp932::charLength(data, end, pos);
    return pos;
}

} // namespace

IniDocument::IniDocument(const QByteArray &bytes) : m_bytes(bytes)
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    Section *current = nullptr;
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && !isLineBreak(data[end]))
            ++end;
        qsizetype next = end;
        // CR LF counts as one break, a lone CR or LF as one too. For "a=1\r\nb" the first line has
        // end 3 and next 5.
        if (next < size)
            next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
        parseLine(pos, end, next, current);
        pos = next;
    }
}

void IniDocument::parseLine(qsizetype begin, qsizetype end, qsizetype next, Section *&current)
{
    const char *data = m_bytes.constData();
    const qsizetype start = skipBlanks(data, begin, end);
    if (start == end || data[start] == ';')
        return;
    if (data[start] == '[') {
        const qsizetype nameBegin = skipBlanks(data, start + 1, end);
        // Without a closing bracket the search stops at end, so the name takes the rest of the
        // line.
        const Span name{nameBegin, trimEnd(data, nameBegin, findClosingBracket(data, start + 1, end))};
        const QString match = matchForm(span(name));
        current = nullptr; // a later section of the same name is not read
        if (m_sectionIndex.contains(match))
            return;
        // The size before push_back is the position of the new element. An index, unlike a
        // pointer, stays right when the vector grows or the document is copied.
        m_sectionIndex.insert(match, qsizetype(m_sections.size()));
        m_sections.push_back(Section{name, {}, next, next > end});
        // Taken after push_back, which may move the elements; the earlier pointer is not used
        // again.
        current = &m_sections.back();
        return;
    }
    // A plain byte search is enough: '=' is 0x3D, below every trail byte. Lines without one, or
    // outside a section being read, are skipped and stay in the bytes.
    const char *found = static_cast<const char *>(memchr(data + start, '=', size_t(end - start)));
    if (!found || !current)
        return;
    const qsizetype equals = found - data;
    const qsizetype valueBegin = skipBlanks(data, equals + 1, end);
    const Key key{{start, trimEnd(data, start, equals)}, {valueBegin, trimEnd(data, valueBegin, end)}, end};
    const QString match = matchForm(span(key.name));
    if (!current->keys.contains(match))
        current->keys.insert(match, key);
    // A repeated key moves the insertion point too, although its value is ignored, so a new key
    // lands below it.
    current->insertAt = next;
    current->insertAtLineStart = next > end;
}

QByteArray IniDocument::trimmed(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype begin = skipBlanks(data, 0, bytes.size());
    return bytes.mid(begin, trimEnd(data, begin, bytes.size()) - begin);
}

bool IniDocument::canWrite(const QByteArray &section, const QByteArray &key)
{
    const QByteArray s = trimmed(section);
    const QByteArray k = trimmed(key);
    const auto hasLineBreak = [](const QByteArray &b) { return b.contains('\r') || b.contains('\n'); };
    // The bracket search reaching the end means there is no ']' standing as a character; one that
    // is a trail byte is allowed.
    return !hasLineBreak(s) && findClosingBracket(s.constData(), 0, s.size()) == s.size() && !hasLineBreak(k)
        && !k.contains('=') && !k.startsWith(';') && !k.startsWith('[');
}

QString IniDocument::matchForm(const QByteArray &name)
{
    QString text = Cp932::toUnicode(name);
    for (QChar &c : text)
        c = c.toCaseFolded();
    return text;
}

const IniDocument::Section *IniDocument::findSection(const QByteArray &name) const
{
    const auto found = m_sectionIndex.constFind(matchForm(trimmed(name)));
    // Points into m_sections, so it holds only as long as this document is neither assigned to nor
    // destroyed.
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[size_t(*found)];
}

std::optional<QByteArray> IniDocument::value(const QByteArray &section, const QByteArray &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto found = s->keys.constFind(matchForm(trimmed(key)));
    if (found == s->keys.cend())
        return std::nullopt;
    QByteArray text = span(found->value);
    // The size check keeps a lone quote as it is. Only one pair goes: "'a'" in double quotes gives
    // 'a' with its single quotes.
    if (text.size() >= 2 && isQuote(text.front()) && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

QByteArray IniDocument::withValue(const QByteArray &section, const QByteArray &key, const QByteArray &value) const
{
    const QByteArray line = trimmed(key) + '=' + value;
    const Section *s = findSection(section);
    if (!s) {
        QByteArray result = m_bytes;
        if (!result.isEmpty() && !isLineBreak(result.back()))
            result += "\r\n";
        return result + '[' + trimmed(section) + "]\r\n" + line + "\r\n";
    }
    const auto found = s->keys.constFind(matchForm(trimmed(key)));
    // Indentation before the key and the line break stay, blanks around '=' go: "  Size = 5\r\n"
    // set to 7 becomes "  Size=7\r\n".
    if (found != s->keys.cend()) // the file's own spelling of the key stays
        return m_bytes.left(found->name.end) + '=' + value + m_bytes.mid(found->lineEnd);
    // When the file ends right after the section's last line, a break comes first: "[a]\r\nx=1"
    // plus y=2 gives "[a]\r\nx=1\r\ny=2\r\n".
    return m_bytes.left(s->insertAt) + (s->insertAtLineStart ? "" : "\r\n") + line + "\r\n"
        + m_bytes.mid(s->insertAt);
}

std::vector<std::pair<QByteArray, QByteArray>> IniDocument::readableKeys() const
{
    std::vector<std::pair<QByteArray, QByteArray>> result;
    // Sections come in file order, but keys within one come in the hash's order, which callers
    // must not rely on.
    for (const Section &s : m_sections)
        for (const Key &k : s.keys)
            result.emplace_back(span(s.name), span(k.name));
    return result;
}
