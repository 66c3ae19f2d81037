#pragma once
// One parsed settings file: where each section and key is, for reading and for changing one line.
// Names are matched after decoding, with simple case folding; only the first section of a name
// and the first key of a name within it count.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class IniDocument
{
public:
    explicit IniDocument(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    // Bytes of the value as stored, trimmed and without an outer pair of quotes;
    // nothing when the section or key is missing. Names are code page 932 bytes.
    std::optional<QByteArray> value(const QByteArray &section, const QByteArray &key) const;
    // The whole file with the key set to value: the key's own line changed in place, else a new
    // line after the section's last key line, else a new section at the end.
    QByteArray withValue(const QByteArray &section, const QByteArray &key, const QByteArray &value) const;
    // Every key that a read can reach, as (section, key) in the file's spelling.
    std::vector<std::pair<QByteArray, QByteArray>> readableKeys() const;

    // Whether lines written with these names read back as them: no line breaks, no ']' in the
    // section, and a key that has no '=' and does not begin like a section or a comment.
    static bool canWrite(const QByteArray &section, const QByteArray &key);
    // Without the blanks (bytes 0x01-0x20 but CR and LF) at both ends.
    static QByteArray trimmed(const QByteArray &bytes);
    // The form in which names are compared: decoded, case folded.
    static QString matchForm(const QByteArray &name);

private:
    struct Span {
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    struct Key {
        Span name;
        Span value;
        qsizetype lineEnd = 0; // before the line break
    };
    struct Section {
        Span name;
        QHash<QString, Key> keys;
        // Where a new key goes: after the last key line, else after the section line.
        qsizetype insertAt = 0;
        bool insertAtLineStart = true; // false when that line has no line break (end of file)
    };

    void parseLine(qsizetype begin, qsizetype end, qsizetype next, Section *&current);
    QByteArray span(const Span &s) const { return m_bytes.mid(s.begin, s.end - s.begin); }
    const Section *findSection(const QByteArray &name) const;

    QByteArray m_bytes;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;
};
