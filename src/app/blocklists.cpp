#include "app/blocklists.h"

#include "app/basquorvel.h"
#include "app/inifile.h"
#include "platform/prompts.h"

namespace {

constexpr qint16 kMaxBlockEntries = 999;

bool onList(const QVector<QString> &list, const QString &text)
{
    for (const QString &entry : list) {
        if (!entry.trimmed().isEmpty() && entry == text)
            return true;
    }
    return false;
}

bool writeStop(const QString &key, QString &value)
{
    QString section = QStringLiteral("STOP");
    QString name = key;
    QString file = IniFilePath();
    return WriteIniValue(section, name, value, file);
}

// Asks for one entry and adds it: the entry key first, then the count.
void askAndAdd(const QString &proposal, const QString &prompt, const QString &title,
               QVector<QString> &list, const QString &keyPrefix, const QString &countKey)
{
    const qint16 count = static_cast<qint16>(list.size() - 1);
    // A count is read back at start by its first three characters: a 1000th entry would make
    // the next start load only 100 of them, so a full list takes no more.
    if (count >= kMaxBlockEntries) {
        prompts().MsgBox(QStringLiteral("%1には%2件までしか登録できません。").arg(title).arg(kMaxBlockEntries),
                         AppTitle());
        return;
    }
    const QString answer = prompts().InputBox(prompt, title, proposal.trimmed()).trimmed();
    if (answer.isEmpty())
        return;
    const qint16 added = count + 1;
    list.append(answer);
    // The entry comes back as the file holds it. A count is only written once its entry is
    // there, so a failed write never leaves a count pointing past the entries.
    QString countText = QStringLiteral(" %1").arg(added);
    const bool written = writeStop(keyPrefix + QString::number(added), list[added]) && writeStop(countKey, countText);
    if (!written)
        ReportSettingsWriteFailure(IniFilePath());
}

} // namespace

bool IsAllowed(const QString &address, const QString &title)
{
    return !onList(basQuorvel.g_BlockedUrls, address) && !onList(basQuorvel.g_BlockedTitles, title);
}

void AddToBlockLists(const QString &address, const QString &title)
{
    if (!address.trimmed().isEmpty())
        askAndAdd(address, QStringLiteral("静止ＵＲＬを入力して下さい"), QStringLiteral("静止ＵＲＬ登録"),
                  basQuorvel.g_BlockedUrls, QStringLiteral("URL"), QStringLiteral("STOPURL"));
    if (!title.trimmed().isEmpty())
        askAndAdd(title, QStringLiteral("静止タイトルを入力して下さい"), QStringLiteral("静止タイトル登録"),
                  basQuorvel.g_BlockedTitles, QStringLiteral("TITLE"), QStringLiteral("STOPTITLE"));
}
