#include "frame/launcher.h"

#include "about/frmappinfo.h"
#include "app/basquorvel.h"
#include "browser/frmbrowser.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "frame/startup.h"
#include "pagelist/formini.h"

#include <QMdiSubWindow>

namespace {

void openInNewWindow(const QString &address)
{
    OpenBrowserWindow(address);
}

// A new browser window inside the frame, its requests connected.
frmBrowser *addBrowserWindow()
{
    auto *browser = new frmBrowser;
    QObject::connect(browser, &frmBrowser::NewWindowRequested, browser, &openInNewWindow);
    QObject::connect(browser, &frmBrowser::RegisteredPageRequested, browser, &OpenRegisteredPage);
    QObject::connect(browser, &frmBrowser::PageListRequested, browser, &ShowFormIni);
    g_MainForm->AddChild(browser);
    return browser;
}

} // namespace

frmBrowser *OpenBrowserWindow(const QString &address)
{
    frmBrowser *browser = addBrowserWindow();
    browser->StartingAddress = address;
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
    if (url.trimmed().isEmpty())
        return;
    OpenBrowserWindow(url);
}

void OpenFirstBrowserWindow()
{
    frmBrowser *browser = addBrowserWindow();
    browser->Load();
    browser->brwWebBrowser->GoHome();
}

void ShowFormIni()
{
    const bool loaded = FormIni::Loaded();
    FormIni *dialog = FormIni::Show(g_MainForm ? g_MainForm->screen() : nullptr);
    if (!loaded)
        QObject::connect(dialog, &FormIni::NewWindowRequested, dialog, &openInNewWindow);
}

void ShowAppInfo(QWidget *owner)
{
    frmAppInfo dialog(owner);
    QObject::connect(&dialog, &frmAppInfo::NewWindowRequested, &dialog, &openInNewWindow);
    dialog.exec();
}
