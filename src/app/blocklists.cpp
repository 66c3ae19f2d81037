#include "app/blocklists.h"

#include "app/inifile.h"
#include "app/initext.h"
#include "app/iniupdate.h"
#include "app/storedtext.h"
#include "platform/codepage932.h"
#include "platform/prompts.h"

#include <QSet>

namespace {

constexpr qint16 kMaxBlockEntries = 999;

QString asItStands(const QString &text)
{
    return text;
}

// form gives the shape in which an entry and the text are compared.
bool onList(const QVector<QString> &list, const QString &text, QString (*form)(const QString &))
{
    const QString wanted = form(text);
    for (const QString &entry : list) {
        if (!entry.trimmed().isEmpty() && form(entry) == wanted)
            return true;
    }
    return false;
}

struct ListKeys {
    QString entryPrefix; // "URL" gives URL1, URL2, ...
    QString countKey;
};

void reportFull(const QString &title)
{
    prompts().MsgBox(QStringLiteral("%1には%2件までしか登録できません。").arg(title).arg(kMaxBlockEntries), AppTitle());
}

// Appends the entry after the entries the file holds now, which another running copy may have
// added to since this one read them: entry n + 1 and count n + 1 in one locked replacement. The
// list then holds what the file holds, and this copy's entries that it could not store before.
// False when the file could not be written.
bool appendToFile(const QString &entry, const QString &path, const QString &section, const ListKeys &keys,
                  QVector<QString> &list, bool *full)
{
    QVector<QString> fileList;
    const bool written = UpdateIniFile(path, [&](IniUpdate &file) {
        const auto valueOf = [&](const QString &key, qint32 length) { return file.read(section, key, length); };
        qint16 n = BlockCountFrom(valueOf(keys.countKey, 4));
        *full = n >= kMaxBlockEntries;
        if (!*full) {
            QString value = entry;
            QString countText = QStringLiteral(" %1").arg(n + 1);
            file.write(section, keys.entryPrefix + QString::number(n + 1), value);
            file.write(section, keys.countKey, countText);
            ++n;
        }
        fileList = BlockListFrom([&](const QString &key) { return valueOf(key, kWholeValue); }, keys.entryPrefix, n);
    });
    if (written) {
        // Entries of this copy that an earlier failed write never stored still hold for this run.
        const QSet<QString> stored(fileList.cbegin(), fileList.cend());
        for (qsizetype i = 1; i < list.size(); ++i)
            if (!list.at(i).trimmed().isEmpty() && !stored.contains(list.at(i)))
                fileList << list.at(i);
        list = fileList;
    }
    return written;
}

// Asks for one entry and adds it, stored in the form that form gives.
void askAndAdd(const QString &proposal, const QString &prompt, const QString &title, QVector<QString> &list,
               const QString &path, const QString &section, const ListKeys &keys, QString (*form)(const QString &))
{
    const qint16 count = qint16(list.size() - 1);
    // A count is read back at start by its first three characters: a 1000th entry would make
    // the next start load only 100 of them, so a full list takes no more.
    if (count >= kMaxBlockEntries) {
        reportFull(title);
        return;
    }
    const QString answer = prompts().InputBox(prompt, title, proposal.trimmed()).trimmed();
    if (answer.isEmpty())
        return;
    const QString entry = form(answer);
    bool full = false;
    if (appendToFile(entry, path, section, keys, list, &full)) {
        if (full)
            reportFull(title);
        return;
    }
    // Not stored: the entry still holds for this run, in the form the file would have held.
    list.append(Cp932::toUnicode(IniUpdate::toFileBytes(entry)));
    ReportSettingsWriteFailure(path);
}

} // namespace

qint16 BlockCountFrom(const QString &text)
{
    // A negative count cannot size a list; it reads as an empty list.
    return qMax<qint16>(0, ToNumber(text));
}

QVector<QString> BlockListFrom(const std::function<QString(const QString &key)> &valueOf, const QString &entryPrefix,
                               qint16 count)
{
    QVector<QString> list(count + 1);
    for (qint16 i = 1; i <= count; ++i)
        list[i] = valueOf(entryPrefix + QString::number(i));
    return list;
}

bool BlockLists::Allows(const QString &address, const QString &title) const
{
    return !onList(urls, address, StoredAddress) && !onList(titles, title, asItStands);
}

void BlockLists::Add(const QString &address, const QString &title)
{
    if (!address.trimmed().isEmpty())
        askAndAdd(address, QStringLiteral("静止ＵＲＬを入力して下さい"), QStringLiteral("静止ＵＲＬ登録"), urls, file,
                  section, {QStringLiteral("URL"), QStringLiteral("STOPURL")}, StoredAddress);
    if (!title.trimmed().isEmpty())
        askAndAdd(title, QStringLiteral("静止タイトルを入力して下さい"), QStringLiteral("静止タイトル登録"), titles,
                  file, section, {QStringLiteral("TITLE"), QStringLiteral("STOPTITLE")}, StoredTitle);
}
