#pragma once
// Shared state of the whole program and the startup procedure.

#include <QString>
#include <QStringList>
#include <QVector>

class frmMain;

struct PageEntry {
    QString Url;
    QString Title;
};

constexpr qint16 kPageCount = 20;

// Registered pages; element 0 is unused so that entries are numbered 1 to 20.
extern PageEntry g_Pages[kPageCount + 1];
extern qint16 g_ShowTitles;
// Block lists: elements 0..count, element 0 always empty.
extern QVector<QString> g_BlockedUrls;
extern QVector<QString> g_BlockedTitles;
extern qint16 g_BlockedUrlCount;
extern qint16 g_BlockedTitleCount;
extern QString g_CapturedUrl;
extern QString g_CapturedTitle;
// Program folder, always ending in one separator.
extern QString g_AppDir;
// The frame created by Main, held for the rest of the run.
extern frmMain *g_MainForm;

// g_AppDir followed by the settings file name.
QString IniFilePath();
// A folder path with exactly one trailing separator added when it has none.
QString AppDirFromPath(const QString &folder);
// Text to number as the settings file counts are read: blanks, sign, digits.
qint16 ToNumber(const QString &text);

// Startup steps 2 to 6: fill the pages, mode and block lists from the settings file.
void ReadSharedState();
// The whole startup: program folder, shared state, then the frame. Addresses from the command
// line: the first browser window opens the first, each further one opens in a new window.
void Main(const QStringList &addresses = QStringList());
