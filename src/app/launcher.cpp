/*
 * Creates a browser window, gives it its address, adds it to the main form, then loads and shows
 * it; shortcut numbers are first mapped to a registered page's address.
 */
#include "app/launcher.h"

#include "app/basquorvel.h"
#include "browser/frmbrowser.h"
#include "frame/frmmain.h"

#include <QMdiSubWindow>

frmBrowser *OpenBrowserWindow(const QString &address)
{
    auto *browser = new frmBrowser;
    browser->StartingAddress = address;
    g_MainForm->AddChild(browser);
    browser->Load();
    browser->SetCaption(QStringLiteral(" Loading... "));
    browser->subWindow()->show();
    return browser;
}

void OpenRegisteredPage(qint16 number)
{
    if (number < 0 || number > 19)
        return;
    const qint16 entry = number == 0 ? 10 : number == 10 ? 20 : number;
    const QString &url = basQuorvel.g_Pages[entry].Url;
    // A page without an address opens nothing, not a blank window.
    if (url.trimmed().isEmpty())
        return;
    OpenBrowserWindow(url);
}
