/*
 * Shows a main frame over reset shared state, with the fake web view installed before the frame
 * exists and uninstalled only after the frame is deleted.
 */
#include "browserfixture.h"

#include "fakewebview.h"

#include "app/basquorvel.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "frame/startup.h"

#include <QtTest>

BrowserFixture::BrowserFixture()
{
    ResetSharedState();
    basQuorvel.g_AppDir = AppDirFromPath(dir.path());
    FakeWebView::Install();
    frame = new frmMain;
    g_MainForm = frame;
    frame->resize(1200, 900);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame))
        qWarning("the test frame was not exposed");
}

BrowserFixture::~BrowserFixture()
{
    // Cleared first, so the global never points to a deleted frame.
    g_MainForm = nullptr;
    delete frame;
    FakeWebView::Uninstall();
}

QList<frmBrowser *> BrowserFixture::Windows() const
{
    return frame->BrowserWindows();
}
