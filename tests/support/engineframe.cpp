#include "engineframe.h"

#include "e2ehelpers.h"
#include "fakewebview.h"

#include "browser/window/frmbrowser.h"
#include "frame/launcher.h"
#include "platform/userstore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>

EngineFrame::EngineFrame()
{
    FakeWebView::Uninstall();
    // The per-user store (home page, placement) of this test alone, whatever runs beside it.
    UserStore::SetFolder(dir.path());
}

EngineFrame::~EngineFrame()
{
    // Closed windows go on the next turn of the event loop; take them before the frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmBrowser *EngineFrame::OpenLoaded(const QString &address)
{
    frmBrowser *window = OpenBrowserWindow(address);
    if (!E2e::WaitForPage(window->brwWebBrowser, address))
        qWarning("%s did not load", qPrintable(address));
    return window;
}
