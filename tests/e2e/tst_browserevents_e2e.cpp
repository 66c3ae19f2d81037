// The browser window's answers to the real engine's events: status text, pop-ups and the
// blocked-address list, a page moving its window, a lost renderer.

#include "app/basquorvel.h"
#include "browser/engine/enginewebview.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "platform/twips.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEnginePage>

#include <signal.h>

using namespace E2e;

namespace {

// Margins are zero and the elements are stacked blocks with fixed heights, so each has an area of
// its own to point at. The tall empty block is where the mouse goes to leave the link.
const char kLinks[] = R"html(<html><head><title>Links</title></head><body style="margin:0">
<a id="link" href="/one" style="display:block;width:200px;height:40px">one</a>
<a id="blank" href="/target" target="_blank" style="display:block;height:40px">target</a>
<button id="opener" style="display:block;height:40px" onclick="window.open('/opened')">open</button>
<div id="empty" style="height:300px"></div></body></html>)html";

void block(const QString &address)
{
    // Entry 0 is a placeholder, so the address sits at index 1. The assignment replaces the whole
    // list: after a second call only the newer address is blocked.
    basQuorvel.g_BlockedUrls = {QString(), address};
}

} // namespace

// Each test gets a fresh frame, while the server and its routes are shared. Its request log is
// cleared in init(), which lets the tests compare against absolute request counts.
class tst_browserevents_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hoveredLinkShowsInPanel1();
    void popUpOpensOneChildWindow_data();
    void popUpOpensOneChildWindow();
    void blockedPageClosesItsWindow();
    void pageMovesAndSizesItsWindow();
    void lostRendererAsksForARefresh();

private:
    TestHttpServer m_server;
    EngineFrame *m_frame = nullptr;
};

void tst_browserevents_e2e::initTestCase()
{
    m_server.setHtml("/links", QString::fromUtf8(kLinks));
    // `path + 1` skips the slash, so "/one" is served with the title "one".
    for (const char *path : {"/one", "/target", "/opened", "/blocked", "/window"})
        m_server.setHtml(path, QStringLiteral("<html><head><title>%1</title></head></html>").arg(path + 1));
}

void tst_browserevents_e2e::init()
{
    m_frame = new EngineFrame;
    m_server.clearRequests();
}

// Also runs after a failed check has left a test early, so no frame and none of its windows reach
// the next test.
void tst_browserevents_e2e::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
}

void tst_browserevents_e2e::hoveredLinkShowsInPanel1()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/links"));
    WebView *view = window->brwWebBrowser;
    const QPoint link = ElementCenter(view, "#link");
    const QPoint empty = ElementCenter(view, "#empty");
    // A negative coordinate means there is no usable point; moving the mouse there would only make
    // the later wait time out with a less clear message.
    QVERIFY(link.x() >= 0 && empty.x() >= 0);
    // The engine can tell what lies under the mouse only once the page has been laid out and
    // painted, so the wait comes before the first move.
    QVERIFY(WaitUntilPainted(view));
    MoveMouse(view, link);
    QTRY_COMPARE_WITH_TIMEOUT(window->Panel(1)->text(), m_server.url("/one"), kTimeout);
    // Leaving the link has to empty the panel again, otherwise the old address would stay on
    // display.
    MoveMouse(view, empty);
    QTRY_COMPARE_WITH_TIMEOUT(window->Panel(1)->text(), QString(), kTimeout);
}

// Both ways a page can ask for a new window are run with and without the address on the blocked
// list.
void tst_browserevents_e2e::popUpOpensOneChildWindow_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("link with target _blank") << "#blank" << "/target" << false;
    QTest::newRow("window.open") << "#opener" << "/opened" << false;
    QTest::newRow("link with target _blank, blocked") << "#blank" << "/target" << true;
    QTest::newRow("window.open, blocked") << "#opener" << "/opened" << true;
}

void tst_browserevents_e2e::popUpOpensOneChildWindow()
{
    QFETCH(QString, clicked);
    QFETCH(QString, opened);
    QFETCH(bool, blocked);
    const QString address = m_server.url(opened);
    if (blocked)
        block(address);
    frmBrowser *source = m_frame->OpenLoaded(m_server.url("/links"));
    // The spy is attached before the click so that the request cannot be missed. It is also the
    // only sign to wait for in the blocked rows, where no window appears.
    QSignalSpy requests(source->brwWebBrowser, &WebView::NewWindow2);
    const QPoint target = ElementCenter(source->brwWebBrowser, clicked);
    QVERIFY(target.x() >= 0);
    QVERIFY(WaitUntilPainted(source->brwWebBrowser));
    Click(source->brwWebBrowser, target);
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, kTimeout);

    if (blocked) {
        QCOMPARE(m_frame->Windows().size(), 1);
        return;
    }
    // Compared without a retry: once the request has been seen, its window must already exist.
    QCOMPARE(m_frame->Windows().size(), 2);
    frmBrowser *popUp = m_frame->Windows().last();
    QVERIFY(WaitForPage(popUp->brwWebBrowser, address));
    // One request shows that the address is not loaded a second time for the new window.
    QCOMPARE(m_server.requestCount(opened.toLatin1()), 1);
    QCOMPARE(source->brwWebBrowser->LocationURL(), m_server.url("/links"));
}

void tst_browserevents_e2e::blockedPageClosesItsWindow()
{
    const QString address = m_server.url("/blocked");
    block(address);
    // An unblocked window is opened alongside, so the final count of 1 proves that only the
    // blocked page lost its window.
    m_frame->OpenLoaded(m_server.url("/one"));
    // The window destroys itself during the test. QPointer turns null when that happens, where a
    // plain pointer would dangle.
    QPointer<frmBrowser> window = OpenBrowserWindow(address);
    QTRY_VERIFY_WITH_TIMEOUT(!window, kTimeout);
    QCOMPARE(m_server.requestCount("/blocked"), 1);
    QCOMPARE(m_frame->Windows().size(), 1);
}

void tst_browserevents_e2e::pageMovesAndSizesItsWindow()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/window"));
    QMdiSubWindow *sub = window->subWindow();
    // Twips, as the page's numbers are taken.
    RunScript(window->brwWebBrowser, "moveTo(1500, 750); resizeTo(9000, 7500)");
    // At 96 dpi a pixel is 15 twips, so the expected rectangle would be at 100,50 with a size of
    // 600 x 500. The retry is needed because the script's requests arrive from the renderer
    // process.
    QTRY_COMPARE_WITH_TIMEOUT(sub->geometry(), Twips::toPixels(1500, 750, 9000, 7500), kTimeout);
}

void tst_browserevents_e2e::lostRendererAsksForARefresh()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    ::kill(pid_t(E2e::Engine(window->brwWebBrowser)->enginePage()->renderProcessPid()), SIGKILL);
    // SIGKILL cannot be caught, so the renderer ends without any goodbye and the engine notices
    // the loss some time later.
    QTRY_COMPARE_WITH_TIMEOUT(window->Panel(1)->text(), QStringLiteral("ページの表示が停止しました。再表示してください。"),
                              kTimeout);
    // The reload must work in the same window, with the address still known after its renderer
    // died.
    window->brwWebBrowser->Refresh();
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/one")));
}

QUORVEL_TEST_MAIN(tst_browserevents_e2e)
#include "tst_browserevents_e2e.moc"
