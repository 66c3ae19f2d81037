#pragma once
// Shared state of the whole program and how it is read from the settings file.

#include <QString>
#include <QVector>

struct PageEntry {
    QString Url;
    QString Title;
};

constexpr qint16 kPageCount = 20;

// The state that every window shares, as it is before the settings file is read.
struct SharedState {
    // Registered pages; element 0 is unused so that entries are numbered 1 to 20.
    PageEntry g_Pages[kPageCount + 1];
    qint16 g_ShowTitles = 0;
    // Block lists: element 0 always empty, entries 1 to count after it.
    QVector<QString> g_BlockedUrls{QString()};
    QVector<QString> g_BlockedTitles{QString()};
    QString g_CapturedUrl;
    QString g_CapturedTitle;
    // Program folder, always ending in one separator.
    QString g_AppDir;
    // The settings file when it does not live in g_AppDir (see IniLocation); empty otherwise.
    QString g_IniPath;

    // The counts come from the lists; the stored counts matter only to the settings file.
    qint16 g_BlockedUrlCount() const { return static_cast<qint16>(g_BlockedUrls.size() - 1); }
    qint16 g_BlockedTitleCount() const { return static_cast<qint16>(g_BlockedTitles.size() - 1); }
};

// The one instance, for the whole run.
extern SharedState basQuorvel;

// The settings file: g_IniPath when set, otherwise g_AppDir followed by the file name.
QString IniFilePath();
// A folder path with exactly one trailing separator added when it has none.
QString AppDirFromPath(const QString &folder);

// False when the address or the title is on its block list (see BlockLists::Allows).
bool IsAllowed(const QString &address, const QString &title);
// Asks for and stores a new blocked address and/or title (see BlockLists::Add).
void AddToBlockLists(const QString &address, const QString &title);

// Startup steps 2 to 6: fill the pages, mode and block lists from the settings file.
void ReadSharedState();
// Everything back to its state before the settings file is read (tests start from it).
void ResetSharedState();
