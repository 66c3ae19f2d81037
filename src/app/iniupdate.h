#pragma once
// Reads and writes of one settings file made together, on its content as the lock found it.

#include "app/inidocument.h"

#include <QString>

class IniUpdate
{
public:
    explicit IniUpdate(const QByteArray &bytes) : m_document(bytes) {}

    const QByteArray &bytes() const { return m_document.bytes(); }
    // The value as ReadIniValue reads it, this update's own writes included.
    QString read(const QString &section, const QString &key, qint32 length) const;
    // Whether the file has the key, be its value empty or not.
    bool contains(const QString &section, const QString &key) const;
    // WriteIniValue on the content: the value comes back converted; false for names that
    // would not read back, and the content stays as it was.
    bool write(const QString &section, const QString &key, QString &value);

    // A value of a parsed file read by the rules of ReadIniValue.
    static QString valueOf(const IniDocument &document, const QString &section, const QString &key, qint32 length);
    // A string in the file's code page, ending like a C string at its first NUL.
    static QByteArray toFileBytes(const QString &text);

private:
    IniDocument m_document;
};
