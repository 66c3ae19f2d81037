#include "frame/startup.h"

#include "app/basquorvel.h"
#include "app/inilocation.h"
#include "browser/engine/engineprofile.h"
#include "browser/engine/firstpage.h"
#include "browser/internetsettings.h"
#include "frame/addressbatches.h"
#include "frame/frmmain.h"

#include <QCoreApplication>

frmMain *g_MainForm = nullptr;

void StartEngine(const QStringList &addresses)
{
    SharedEngineProfile();
    // With restore on, the last run's windows open instead of the first window. Many addresses
    // are asked about first: nothing loads before the answer.
    if (!InternetSettings::RestoreWindows() && addresses.size() <= AddressBatches::kAskAbove)
        FirstPage::Start(addresses.value(0));
}

void Main(const QStringList &addresses)
{
    basQuorvel.g_AppDir = AppDirFromPath(QCoreApplication::applicationDirPath());
    basQuorvel.g_IniPath = IniLocation::ForProgram(basQuorvel.g_AppDir);
    ReadSharedState();
    const QStringList opened = AddressBatches::MayOpen(addresses) ? addresses : QStringList();
    g_MainForm = new frmMain;
    g_MainForm->Load(opened.value(0));
    g_MainForm->show();
    AddressBatches::Open(opened.mid(1), g_MainForm);
}
