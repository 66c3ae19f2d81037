// The browser window's keyboard commands with the keyboard focus inside the real engine's
// page, and the keys that are no command reaching the page.

#include "app/basquorvel.h"
#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAccessible>
#include <QAction>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace E2e;

// The tests share one pattern: load a page, put the focus into its input box, send a key to the
// engine's own widget, then look at the windows, the server's log or the box. The server and its
// request log live across all tests, since init() renews only the frame and the registered pages.
class tst_browserkeys_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ctrlDigitOpensRegisteredPage_data();
    void ctrlDigitOpensRegisteredPage();
    void altLeftGoesBack();
    void ctrlWClosesTheWindow();
    void otherKeysReachThePage();
    void reloadKeysReloadOnce_data();
    void reloadKeysReloadOnce();
    void escStopsASlowPage();
    void ctrlTOpensTheHomePage();
    void ctrlUShowsThePageSource();
    void f12OpensTheDeveloperTools();
    void f11TogglesFullScreen();

private:
    TestHttpServer m_server;
    EngineFrame *m_frame = nullptr;
};

void tst_browserkeys_e2e::initTestCase()
{
    // These two pages carry an input box, which takes the focus and reveals any key that slips
    // through to the page as typed text.
    for (const char *path : {"/page", "/previous"})
        m_server.setHtml(path, QStringLiteral("<html><head><title>%1</title></head>"
                                              "<body style=\"margin:0\"><input id=\"box\"></body></html>")
                                   .arg(path + 1));
    TestHttpServer::Response held;
    held.delayMs = -1;
    // escStopsASlowPage() needs this page to be still loading when it presses Esc.
    m_server.setRoute("/held", held);
    for (const char *path : {"/three", "/twenty"})
        m_server.setHtml(path, QStringLiteral("<html><head><title>%1</title></head></html>").arg(path + 1));
}

void tst_browserkeys_e2e::init()
{
    m_frame = new EngineFrame;
    // Only entries 3 and 20 are filled, the two that the Ctrl+digit rows ask for.
    basQuorvel.g_Pages[3] = PageEntry{m_server.url("/three"), QStringLiteral("three")};
    basQuorvel.g_Pages[20] = PageEntry{m_server.url("/twenty"), QStringLiteral("twenty")};
}

void tst_browserkeys_e2e::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
}

void tst_browserkeys_e2e::ctrlDigitOpensRegisteredPage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("opened");
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::ControlModifier) << "/three";
    // Shift selects the upper entries, and the digit 0 stands for the last of its ten:
    // Ctrl+Shift+0 opens entry 20, not entry 10 or 0.
    QTest::newRow("Ctrl+Shift+0") << int(Qt::Key_0) << (Qt::ControlModifier | Qt::ShiftModifier) << "/twenty";
}

void tst_browserkeys_e2e::ctrlDigitOpensRegisteredPage()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, opened);
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    // Sent to the widget that takes the page's input rather than to the browser window, so the
    // command has to be picked up on the way to the page.
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key(key), modifiers);
    // No retry here: the command runs while the key is being delivered, so the new window exists
    // when keyClick() returns.
    QCOMPARE(m_frame->Windows().size(), 2);
    QVERIFY(WaitForPage(m_frame->Windows().last()->brwWebBrowser, m_server.url(opened)));
    // Consumed: the page's box got nothing.
    QCOMPARE(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(), QString());
}

void tst_browserkeys_e2e::altLeftGoesBack()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/previous"));
    // A second page in the same window creates the history entry that Alt+Left goes back to.
    window->brwWebBrowser->Navigate(m_server.url("/page"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/page")));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/previous")));
}

void tst_browserkeys_e2e::ctrlWClosesTheWindow()
{
    // QPointer, because the window is destroyed by the command and the check below must not touch
    // freed memory.
    QPointer<frmBrowser> window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_W, Qt::ControlModifier);
    // The window may be deleted only after control is back in the event loop, so this waits
    // instead of checking at once.
    QTRY_VERIFY_WITH_TIMEOUT(!window, kTimeout);
}

void tst_browserkeys_e2e::otherKeysReachThePage()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QWidget *page = PageWidget(window->brwWebBrowser);
    QTest::keyClicks(page, QStringLiteral("ab"));
    QTest::keyClick(page, Qt::Key_Exclam, Qt::ShiftModifier, 0); // Shift+1 is no command
    // The renderer handles typed keys in its own process, so the box is read again until all three
    // characters have arrived. The exact text also proves their order and that none came twice.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(),
                              QStringLiteral("ab!"), kTimeout);
    // A digit key with Shift alone must not open a registered page.
    QCOMPARE(m_frame->Windows().size(), 1);
}

void tst_browserkeys_e2e::reloadKeysReloadOnce_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QByteArray>("cacheControl"); // what the reload asks of caches on the way
    // F5 asks caches to revalidate what they hold, while Ctrl+F5 asks them to fetch the page anew.
    // The header is what distinguishes the two on the server's side.
    QTest::newRow("F5") << Qt::KeyboardModifiers() << QByteArray("max-age=0");
    QTest::newRow("Ctrl+F5") << Qt::KeyboardModifiers(Qt::ControlModifier) << QByteArray("no-cache");
}

void tst_browserkeys_e2e::reloadKeysReloadOnce()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QByteArray, cacheControl);
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    // The log is not cleared between tests, so earlier loads of this page are still in it and only
    // the difference counts. With 2 requests before, the reload must bring the count to exactly 3.
    const int before = m_server.requestCount("/page");
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_F5, modifiers);
    // The request has to be seen first. The page is already loaded under the same address, so
    // waiting for the page alone could succeed before the reload has begun.
    QVERIFY(WaitFor([&] { return m_server.requestCount("/page") > before; }));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/page")));
    // Checked once the page is complete, so that a second reload from the same key press would
    // have had time to show up.
    QCOMPARE(m_server.requestCount("/page"), before + 1);
    QCOMPARE(m_server.requests().last().header("Cache-Control"), cacheControl);
}

void tst_browserkeys_e2e::escStopsASlowPage()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    window->brwWebBrowser->Navigate(m_server.url("/held"));
    // Esc is pressed only once the request has reached the server, so there is certainly a load to
    // stop. The absolute count works because no other test asks for this address.
    QVERIFY(WaitFor([&] { return m_server.requestCount("/held") == 1; }));
    QVERIFY(window->brwWebBrowser->Busy());
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_Escape);
    // Stopping takes effect within the key press, hence no wait.
    QVERIFY(!window->brwWebBrowser->Busy());
    // The held page never replaced the old one, so the window is back on the page it showed
    // before.
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/page")));
}

void tst_browserkeys_e2e::ctrlTOpensTheHomePage()
{
    // Set before the key is pressed, since the command looks up the home page to open. The page
    // differs from the current one, so a mere copy of the current window would fail the test.
    InternetSettings::SetHomePage(m_server.url("/three"));
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_frame->Windows().size(), 2);
    QVERIFY(WaitForPage(m_frame->Windows().last()->brwWebBrowser, m_server.url("/three")));
    // The command is consumed: no letter t may end up in the box.
    QCOMPARE(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(), QString());
}

void tst_browserkeys_e2e::ctrlUShowsThePageSource()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_U, Qt::ControlModifier);
    // The source gets a window of its own, and the page's window stays open.
    QCOMPARE(m_frame->Windows().size(), 2);
    WebView *source = m_frame->Windows().last()->brwWebBrowser;
    QVERIFY(WaitForPage(source, QStringLiteral("view-source:") + m_server.url("/page")));
    // The markup as text, not the page itself.
    QVERIFY(WaitFor([&] {
        // innerText holds only displayed text. On the rendered page the input box is an element
        // and its tag would not appear, so finding the tag proves that the markup is shown. The
        // script is repeated because the source text may be filled in after the load.
        return RunScript(source, "document.body.innerText").toString().contains(QStringLiteral("<input id=\"box\">"));
    }));
}

void tst_browserkeys_e2e::f12OpensTheDeveloperTools()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_F12);
    // The engine links the tools page to the inspected page only when the tools are opened, so a
    // null pointer here means that F12 did nothing.
    QWebEnginePage *tools = Engine(window->brwWebBrowser)->engineView()->page()->devToolsPage();
    QVERIFY(tools);
    // Finds the view from its page, as the test holds no pointer to the tools window itself.
    QWidget *toolsWindow = QWebEngineView::forPage(tools);
    QVERIFY(toolsWindow && toolsWindow->isWindow() && toolsWindow->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(toolsWindow)->text(QAccessible::Name), QStringLiteral("開発者ツール"));
    QVERIFY(WaitFor([&] { return tools->url().scheme() == QLatin1String("devtools"); }));
    // Once per page: F12 again brings the same window forward.
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_F12);
    // The same page pointer as before shows that the second F12 reused the tools instead of
    // creating another set.
    QCOMPARE(Engine(window->brwWebBrowser)->engineView()->page()->devToolsPage(), tools);
    // The tools are a top-level window outside the frame, so the test closes them itself.
    toolsWindow->close();
}

void tst_browserkeys_e2e::f11TogglesFullScreen()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_F11);
    QVERIFY(m_frame->frame->isFullScreen());
    // The menu item's check mark has to follow the key as well, not only a click on the menu.
    QVERIFY(m_frame->frame->mnuViewFullScreen->isChecked());
    // Sent to the same page widget, which shows that the key still works while the frame is full
    // screen.
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_F11);
    QVERIFY(!m_frame->frame->isFullScreen());
    QVERIFY(!m_frame->frame->mnuViewFullScreen->isChecked());
}

QUORVEL_TEST_MAIN(tst_browserkeys_e2e)
#include "tst_browserkeys_e2e.moc"
