#include "app/basquorvel.h"

#include "app/blocklists.h"
#include "app/inifile.h"
#include "app/launcher.h"
#include "frame/frmmain.h"

#include <QCoreApplication>
#include <QDir>

PageEntry g_Pages[kPageCount + 1];
qint16 g_ShowTitles = 0;
QVector<QString> g_BlockedUrls(1);
QVector<QString> g_BlockedTitles(1);
qint16 g_BlockedUrlCount = 0;
qint16 g_BlockedTitleCount = 0;
QString g_CapturedUrl;
QString g_CapturedTitle;
QString g_AppDir;
frmMain *g_MainForm = nullptr;

QString IniFilePath()
{
    return g_AppDir + QStringLiteral("quorvel.ini");
}

QString AppDirFromPath(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    const QChar sep = QDir::separator();
    return native.endsWith(sep) ? native : native + sep;
}

qint16 ToNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The values read here are at most three characters long, so an int cannot overflow;
    // the clamp keeps the function sound for any caller.
    int value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = qMin(value * 10 + (text[i].unicode() - u'0'), 32767);
    return static_cast<qint16>(negative ? -value : value);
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
    for (qint16 n = 1; n <= kPageCount; ++n) {
        g_Pages[n].Url = readValue(QStringLiteral("URL"), QStringLiteral("URL%1").arg(n), kWholeValue);
        g_Pages[n].Title = readValue(QStringLiteral("TITLE"), QStringLiteral("TITLE%1").arg(n), kWholeValue);
    }
    g_ShowTitles = ToNumber(readValue(QStringLiteral("QUORVEL"), QStringLiteral("MODE"), 2));
    const auto stopValue = [](const QString &key) { return readValue(QStringLiteral("STOP"), key, kWholeValue); };
    g_BlockedUrlCount = BlockCountFrom(readValue(QStringLiteral("STOP"), QStringLiteral("STOPURL"), 4));
    g_BlockedTitleCount = BlockCountFrom(readValue(QStringLiteral("STOP"), QStringLiteral("STOPTITLE"), 4));
    g_BlockedUrls = BlockListFrom(stopValue, QStringLiteral("URL"), g_BlockedUrlCount);
    g_BlockedTitles = BlockListFrom(stopValue, QStringLiteral("TITLE"), g_BlockedTitleCount);
}

void Main(const QStringList &addresses)
{
    g_AppDir = AppDirFromPath(QCoreApplication::applicationDirPath());
    ReadSharedState();
    g_MainForm = new frmMain;
    g_MainForm->Load(addresses.value(0));
    g_MainForm->show();
    for (qsizetype i = 1; i < addresses.size(); ++i)
        OpenBrowserWindow(addresses[i]);
}
