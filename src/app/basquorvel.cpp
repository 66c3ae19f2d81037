/*
 * Holds the state shared by all windows, fills it from the settings file and lends its block lists
 * to BlockLists for tests and additions. Reads and additions both take their path from
 * IniFilePath, so the folder or the explicit path must be set in basQuorvel before ReadSharedState
 * runs.
 */
#include "app/basquorvel.h"

#include "app/blocklists.h"
#include "app/inifile.h"
#include "app/initext.h"

#include <QDir>

SharedState basQuorvel;

QString IniFilePath()
{
    // The name is appended without a separator because g_AppDir already ends in one.
    return basQuorvel.g_IniPath.isEmpty() ? basQuorvel.g_AppDir + QStringLiteral("quorvel.ini") : basQuorvel.g_IniPath;
}

QString AppDirFromPath(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    const QChar sep = QDir::separator();
    return native.endsWith(sep) ? native : native + sep;
}

namespace {

// The lists of the shared state, stored in section STOP of the settings file.
BlockLists sharedBlockLists()
{
    // The two lists are bound by reference, so an addition made through this temporary object
    // changes basQuorvel itself.
    return {basQuorvel.g_BlockedUrls, basQuorvel.g_BlockedTitles, IniFilePath(), QStringLiteral("STOP")};
}

} // namespace

bool IsAllowed(const QString &address, const QString &title)
{
    return sharedBlockLists().Allows(address, title);
}

void AddToBlockLists(const QString &address, const QString &title)
{
    sharedBlockLists().Add(address, title);
}

namespace {

QString readValue(const QString &section, const QString &key, qint32 length)
{
    return ReadIniValue(section, key, length, IniFilePath());
}

} // namespace

void ReadSharedState()
{
    // One look at the file: a count and its entries always come from the same version of it.
    const IniReadBatch batch;
    SharedState &s = basQuorvel;
    for (qint16 n = 1; n <= kPageCount; ++n) {
        s.g_Pages[n].Url = readValue(QStringLiteral("URL"), QStringLiteral("URL%1").arg(n), kWholeValue);
        s.g_Pages[n].Title = readValue(QStringLiteral("TITLE"), QStringLiteral("TITLE%1").arg(n), kWholeValue);
    }
    // The length counts a terminator, so 2 reads one character: a stored 12 gives 1.
    s.g_ShowTitles = ToNumber(readValue(QStringLiteral("QUORVEL"), QStringLiteral("MODE"), 2));
    const auto stopValue = [](const QString &key) { return readValue(QStringLiteral("STOP"), key, kWholeValue); };
    const auto stopCount = [](const QString &key) { return BlockCountFrom(readValue(QStringLiteral("STOP"), key, 4)); };
    // The count decides how many entries are read: with STOPURL at 3, URL1 to URL3 of section STOP
    // are loaded and a URL4 is ignored.
    s.g_BlockedUrls = BlockListFrom(stopValue, QStringLiteral("URL"), stopCount(QStringLiteral("STOPURL")));
    s.g_BlockedTitles = BlockListFrom(stopValue, QStringLiteral("TITLE"), stopCount(QStringLiteral("STOPTITLE")));
}

void ResetSharedState()
{
    // This clears g_AppDir and g_IniPath too, so they must be set again before the next read.
    basQuorvel = SharedState();
}
