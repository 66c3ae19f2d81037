#include "frame/startup.h"

#include "app/basquorvel.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"

#include <QCoreApplication>

frmMain *g_MainForm = nullptr;

void Main(const QStringList &addresses)
{
    basQuorvel.g_AppDir = AppDirFromPath(QCoreApplication::applicationDirPath());
    ReadSharedState();
    g_MainForm = new frmMain;
    g_MainForm->Load(addresses.value(0));
    g_MainForm->show();
    for (qsizetype i = 1; i < addresses.size(); ++i)
        OpenBrowserWindow(addresses[i]);
}
