#pragma once
// The two block lists: the test and the addition through the prompts, on the lists and the
// settings file section that the caller names.

#include <QString>
#include <QVector>

#include <functional>

struct BlockLists {
    QVector<QString> &urls;   // element 0 empty, entries 1 to count after it
    QVector<QString> &titles; // the same
    QString file;             // the settings file that stores them
    QString section;          // its section for the entries and their counts

    // False when the address is on the address list (both in their stored form, else exactly)
    // or the title on the title list (exactly).
    bool Allows(const QString &address, const QString &title) const;
    // Asks for and stores a new blocked address and/or title; a blank argument skips its half.
    // The entry is appended after those that the file holds at that moment, and the list then
    // holds what the file holds, so that running copies sharing the file lose none of each
    // other's entries.
    void Add(const QString &address, const QString &title);
};

// A count as the file's value gives it; a negative one gives 0.
qint16 BlockCountFrom(const QString &text);
// Elements 0 to count, entry i being the value of entryPrefix followed by i; element 0 empty.
QVector<QString> BlockListFrom(const std::function<QString(const QString &key)> &valueOf, const QString &entryPrefix,
                               qint16 count);
