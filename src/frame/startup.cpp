#include "frame/startup.h"

#include "app/basquorvel.h"
#include "app/inilocation.h"
#include "browser/engine/engineprofile.h"
#include "browser/engine/firstpage.h"
#include "browser/internetsettings.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"

#include <QCoreApplication>

frmMain *g_MainForm = nullptr;

void StartEngine(const QStringList &addresses)
{
    SharedEngineProfile();
    // With restore on, the last run's windows open instead of the first window.
    if (!InternetSettings::RestoreWindows())
        FirstPage::Start(addresses.value(0));
}

void Main(const QStringList &addresses)
{
    basQuorvel.g_AppDir = AppDirFromPath(QCoreApplication::applicationDirPath());
    basQuorvel.g_IniPath = IniLocation::ForProgram(basQuorvel.g_AppDir);
    ReadSharedState();
    g_MainForm = new frmMain;
    g_MainForm->Load(addresses.value(0));
    g_MainForm->show();
    for (qsizetype i = 1; i < addresses.size(); ++i)
        OpenBrowserWindow(addresses[i]);
}
