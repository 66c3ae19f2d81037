#include "engineframe.h"

#include "e2ehelpers.h"
#include "fakewebview.h"

#include "app/launcher.h"
#include "browser/frmbrowser.h"

#include <QCoreApplication>
#include <QEvent>

EngineFrame::EngineFrame()
{
    FakeWebView::Uninstall();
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
