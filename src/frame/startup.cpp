#include "frame/startup.h"

#include "app/basquorvel.h"
#include "frame/frmmain.h"

#include <QCoreApplication>

frmMain *g_MainForm = nullptr;

void Main()
{
    basQuorvel.g_AppDir = AppDirFromPath(QCoreApplication::applicationDirPath());
    ReadSharedState();
    g_MainForm = new frmMain;
    g_MainForm->Load();
    g_MainForm->show();
}
