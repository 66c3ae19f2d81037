#include "frame/launcher.h"

#include "about/frmappinfo.h"
#include "app/basquorvel.h"
#include "app/pageshortcut.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/startpage.h"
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

// A new browser window inside the frame, its requests connected. What a private window asks
// for opens private too.
frmBrowser *addBrowserWindow(bool privateWindow)
{
    auto *browser = new frmBrowser(nullptr, privateWindow);
    QObject::connect(browser, &frmBrowser::NewWindowRequested, browser,
                     [privateWindow](const QString &address) { OpenBrowserWindow(address, privateWindow); });
    QObject::connect(browser, &frmBrowser::RegisteredPageRequested, browser,
                     [privateWindow](qint16 number) { OpenRegisteredPage(number, privateWindow); });
    QObject::connect(browser, &frmBrowser::PageListRequested, browser, &ShowFormIni);
    g_MainForm->AddChild(browser);
    return browser;
}

// Normal, or maximized inside the frame when the user chose so; the keys go into the page, or
// into the address box of a blank window. Left to Qt, a new window's focus lands on its first
// toolbar button, where typing goes nowhere, and stays there for when the window comes back.
void showNewWindow(frmBrowser *browser, bool blank)
{
    if (InternetSettings::MaximizeNewWindows())
        browser->subWindow()->showMaximized();
    else
        browser->subWindow()->show();
    if (blank)
        browser->FocusAddress();
    else
        browser->brwWebBrowser->setFocus(Qt::OtherFocusReason);
}

} // namespace

frmBrowser *OpenBrowserWindow(const QString &address)
{
    return OpenBrowserWindow(address, false);
}

frmBrowser *OpenBrowserWindow(const QString &address, bool privateWindow)
{
    frmBrowser *browser = addBrowserWindow(privateWindow);
    browser->StartingAddress = address;
    browser->Load();
    // A window without an address loads nothing, so it does not say it does.
    browser->SetCaption(address.isEmpty() ? frmBrowser::CaptionSuffix() : QStringLiteral(" Loading... "));
    showNewWindow(browser, address.isEmpty());
    return browser;
}

void OpenRegisteredPage(qint16 number)
{
    OpenRegisteredPage(number, false);
}

void OpenRegisteredPage(qint16 number, bool privateWindow)
{
    const qint16 entry = PageOfShortcut(number);
    if (entry == 0)
        return;
    const QString &url = basQuorvel.g_Pages[entry].Url;
    if (url.trimmed().isEmpty())
        return;
    OpenBrowserWindow(url, privateWindow);
}

void OpenFirstBrowserWindow(const QString &startingAddress)
{
    frmBrowser *browser = addBrowserWindow(false);
    browser->StartingAddress = startingAddress;
    browser->Load();
    showNewWindow(browser, false);
    if (startingAddress.isEmpty())
        browser->brwWebBrowser->GoHome();
}

void ShowFormIni()
{
    const bool loaded = FormIni::Loaded();
    FormIni *dialog = FormIni::Show(g_MainForm ? g_MainForm->screen() : nullptr);
    if (!loaded) {
        QObject::connect(dialog, &FormIni::NewWindowRequested, dialog, &openInNewWindow);
        QObject::connect(dialog, &FormIni::PagesChanged, dialog, &ReloadStartPages);
    }
}

void ShowAppInfo(QWidget *owner)
{
    frmAppInfo dialog(owner);
    QObject::connect(&dialog, &frmAppInfo::NewWindowRequested, &dialog, &openInNewWindow);
    dialog.exec();
}
