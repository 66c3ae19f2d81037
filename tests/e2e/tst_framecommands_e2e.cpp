// The frame's commands with the real engine against pages served on 127.0.0.1.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/launcher.h"
#include "browser/engine/engineprofile.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "frame/internetoptions.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <memory>

using E2e::kTimeout;

namespace {

// Runs the frame's commands against pages from a local server and judges them by the requests that
// arrive and by what the windows show. The pages are registered once; init() then gives each test
// new scripted prompts and a new frame and empties the request log, so counts start at zero. Tests
// open pages with openLoaded() and trigger menu entries with choose(). Loads begin and end in the
// background, so their results are polled up to kTimeout, while windows opened by a command are
// expected at once.
QString page(const QString &title, const QString &body = QString())
{
    return QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body);
}

} // namespace

class tst_FrameCommandsE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allRefreshReloadsEveryPage();
    void allStopStopsEveryLoad();
    void allCloseClosesEveryWindow();
    void blockedAddressClosesWindowOnReload();
    void openLoadsTypedAddress();
    void menuNewOpensActivePage();
    void menuNewFromLoadingPagesOpensWhatTheyLoad();
    void stopShowsThePageThatStays();
    void editKeysWithPageFocusStayInPage();
    void clearBrowsingDataForgetsCookies();

private:
    frmBrowser *openLoaded(const QString &path);
    void choose(const char *name, int index = -1) const;

    TestHttpServer m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<EngineFrame> m_world;
};

void tst_FrameCommandsE2E::initTestCase()
{
    // path + 1 skips the slash, so "/one" gets the title "one", which the caption checks rely on.
    // The paragraph's id is used by the test that selects the page's text.
    for (const char *path : {"/one", "/two", "/three", "/blocked", "/typed", "/text"})
        m_server.setHtml(path, page(QString::fromLatin1(path + 1), QStringLiteral("<p id=t>ページの本文</p>")));
    TestHttpServer::Response never;
    never.body = page(QStringLiteral("never")).toUtf8();
    // A negative delay means the request is taken but not answered, so a window stays busy until
    // it is stopped.
    never.delayMs = -1;
    m_server.setRoute("/never", never);
    TestHttpServer::Response slow;
    slow.body = page(QStringLiteral("slow")).toUtf8();
    // Long enough for a new window to be still loading when the next Ctrl+N comes.
    slow.delayMs = 300;
    m_server.setRoute("/slow", slow);
    TestHttpServer::Response cookie;
    cookie.body = page(QStringLiteral("cookie")).toUtf8();
    // Path=/ makes the cookie go to /check as well, and Max-Age gives it a lifetime of its own
    // beyond the session.
    cookie.headers = {{"Set-Cookie", "visit=1; Max-Age=3600; Path=/"}};
    m_server.setRoute("/cookie", cookie);
    m_server.setHtml("/check", page(QStringLiteral("check")));
}

void tst_FrameCommandsE2E::init()
{
    // Made before the frame and dropped after it in cleanup(), so the prompts are there for the
    // frame's whole life.
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_world = std::make_unique<EngineFrame>();
    m_server.clearRequests();
}

void tst_FrameCommandsE2E::cleanup()
{
    m_world.reset();
    m_prompts.reset();
}

frmBrowser *tst_FrameCommandsE2E::openLoaded(const QString &path)
{
    return m_world->OpenLoaded(m_server.url(path));
}

// Several actions may share one object name and differ by the number in their data, as "mnuYok"
// does. A negative index takes the first action of that name. If nothing matches, QFAIL records
// the failure but leaves only this function, so the calling test still runs on.
void tst_FrameCommandsE2E::choose(const char *name, int index) const
{
    for (QAction *a : g_MainForm->findChildren<QAction *>(QLatin1String(name))) {
        if (index < 0 || a->data().toInt() == index) {
            a->trigger();
            return;
        }
    }
    QFAIL(name);
}

void tst_FrameCommandsE2E::allRefreshReloadsEveryPage()
{
    const QStringList paths = {"/one", "/two", "/three"};
    for (const QString &path : paths)
        openLoaded(path);
    // Makes a window other than the last one active. A command that reached only the active window
    // would bring one request in place of three.
    g_MainForm->mdiArea()->setActiveSubWindow(g_MainForm->BrowserWindows().first()->subWindow());
    // Drops the requests of the first loads, so that each path must count exactly 1 for the
    // refresh.
    m_server.clearRequests();
    choose("mnuAllRefresh2");
    for (const QString &path : paths)
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(path.toLatin1()), 1, kTimeout);
    for (frmBrowser *b : g_MainForm->BrowserWindows())
        QTRY_VERIFY_WITH_TIMEOUT(!b->brwWebBrowser->Busy(), kTimeout);
    // Refreshing must neither open nor close a window.
    QCOMPARE(g_MainForm->BrowserWindows().size(), 3);
}

void tst_FrameCommandsE2E::allStopStopsEveryLoad()
{
    frmBrowser *loaded = openLoaded(QStringLiteral("/one"));
    QList<frmBrowser *> waiting;
    // Two addresses: the engine holds a second request for the very same address back.
    for (const char *path : {"/never?1", "/never?2"})
        waiting << OpenBrowserWindow(m_server.url(QLatin1String(path)));
    // The count goes by path without the query, so /never?1 and /never?2 add up to 2. Both
    // requests must have arrived, or the stop might come before there is a load to stop.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/never"), 2, kTimeout);
    for (frmBrowser *b : waiting)
        QVERIFY(b->brwWebBrowser->Busy());
    choose("mnuAllStop");
    for (frmBrowser *b : waiting)
        QTRY_VERIFY_WITH_TIMEOUT(!b->brwWebBrowser->Busy(), kTimeout);
    // A window that had finished loading keeps its page.
    QCOMPARE(loaded->brwWebBrowser->LocationURL(), m_server.url(QStringLiteral("/one")));
}

void tst_FrameCommandsE2E::allCloseClosesEveryWindow()
{
    for (const char *path : {"/one", "/two", "/three"})
        openLoaded(QLatin1String(path));
    choose("mnuAllClose");
    QTRY_VERIFY_WITH_TIMEOUT(g_MainForm->BrowserWindows().isEmpty(), kTimeout);
    // Only the windows inside the frame go; the frame itself stays open.
    QVERIFY(g_MainForm->isVisible());
}

void tst_FrameCommandsE2E::blockedAddressClosesWindowOnReload()
{
    frmBrowser *other = openLoaded(QStringLiteral("/one"));
    frmBrowser *blocked = openLoaded(QStringLiteral("/blocked"));
    // The command proposes the address of the active window, so the window opened last has to be
    // the active one.
    QCOMPARE(g_MainForm->ActiveBrowser(), blocked);
    const QString address = m_server.url(QStringLiteral("/blocked"));
    m_prompts->answers = {address}; // the user takes the proposed address
    choose("mnuYok", 0);
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log.first().defaultText, address);
    // QCOMPARE wants the same type on both sides, hence the cast. The list counts from 1, so the
    // first blocked address is at index 1.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(1));
    QCOMPARE(basQuorvel.g_BlockedUrls[1], address);

    // Turns null when the window is deleted, where the plain pointer would dangle. It has to be
    // set up before the reload, and blocked must not be used after it.
    QPointer<frmBrowser> watch(blocked);
    blocked->brwWebBrowser->Refresh2();
    QTRY_VERIFY_WITH_TIMEOUT(!watch, kTimeout);
    QCOMPARE(g_MainForm->BrowserWindows(), QList<frmBrowser *>{other});
}

void tst_FrameCommandsE2E::openLoadsTypedAddress()
{
    const QString address = m_server.url(QStringLiteral("/typed"));
    // Blanks around the typed address have to be cut off, since the wait below expects the bare
    // address.
    m_prompts->answers = {QStringLiteral("  ") + address + QStringLiteral("  ")};
    choose("mnuFileOpen");
    QCOMPARE(g_MainForm->BrowserWindows().size(), 1);
    QVERIFY(E2e::WaitForPage(g_MainForm->BrowserWindows().first()->brwWebBrowser, address));
    QCOMPARE(m_server.requestCount("/typed"), 1);
}

void tst_FrameCommandsE2E::menuNewOpensActivePage()
{
    openLoaded(QStringLiteral("/two"));
    choose("mnuFileNew");
    QCOMPARE(g_MainForm->BrowserWindows().size(), 2);
    frmBrowser *second = g_MainForm->BrowserWindows().last();
    QVERIFY(E2e::WaitForPage(second->brwWebBrowser, m_server.url(QStringLiteral("/two"))));
    // One request from the first window and one from the new window, which loads the address
    // itself.
    QCOMPARE(m_server.requestCount("/two"), 2);
}

void tst_FrameCommandsE2E::menuNewFromLoadingPagesOpensWhatTheyLoad()
{
    // Ctrl+N again and again, each time from the window just opened, which is still loading.
    frmBrowser *first = OpenBrowserWindow(m_server.url(QStringLiteral("/slow")));
    for (int i = 0; i < 5; ++i) {
        // Proves in each round that the command starts from a window without a finished page, so
        // the address has to come from the load under way.
        QVERIFY(g_MainForm->ActiveBrowser()->brwWebBrowser->Busy());
        // Sent to the native window, not to a widget, so that Qt routes the key through shortcuts
        // and focus as it does with a real one.
        QTest::keyClick(g_MainForm->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    }
    const QList<frmBrowser *> windows = g_MainForm->BrowserWindows();
    // The first window and one for each of the five rounds.
    QCOMPARE(windows.size(), 6);
    QCOMPARE(windows.first(), first);
    // Every one loads the page, and none is left saying it loads.
    for (frmBrowser *b : windows)
        QVERIFY(E2e::WaitForPage(b->brwWebBrowser, m_server.url(QStringLiteral("/slow"))));
    for (frmBrowser *b : windows) {
        QTRY_COMPARE_WITH_TIMEOUT(b->Caption(), QStringLiteral("slow - Quorvel - "), kTimeout);
        QCOMPARE(b->cboAddress->currentText(), m_server.url(QStringLiteral("/slow")));
    }
}

void tst_FrameCommandsE2E::stopShowsThePageThatStays()
{
    frmBrowser *b = openLoaded(QStringLiteral("/one"));
    b->cboAddress->setEditText(m_server.url(QStringLiteral("/never")));
    QTest::keyClick(b->cboAddress, Qt::Key_Return);
    // The stop must meet a navigation that has really begun, with the request at the server and no
    // answer coming.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/never"), 1, kTimeout);
    QVERIFY(b->brwWebBrowser->Busy());
    b->tbToolBar_ButtonClick(QStringLiteral("Stop"));
    // Caption, address and status all speak of the page still shown.
    QCOMPARE(b->Caption(), QStringLiteral("one - Quorvel - "));
    QCOMPARE(b->cboAddress->currentText(), m_server.url(QStringLiteral("/one")));
    // The same checks follow once more after the load has ended, because late signals of the
    // stopped load could still put the other address or title back.
    QTRY_VERIFY_WITH_TIMEOUT(!b->brwWebBrowser->Busy(), kTimeout);
    QCOMPARE(b->brwWebBrowser->LocationURL(), m_server.url(QStringLiteral("/one")));
    QCOMPARE(b->Caption(), QStringLiteral("one - Quorvel - "));
    QCOMPARE(b->cboAddress->currentText(), m_server.url(QStringLiteral("/one")));
}

void tst_FrameCommandsE2E::editKeysWithPageFocusStayInPage()
{
    // While the page has the focus, Ctrl+C copies the page's selected text and leaves the
    // address box alone; elsewhere in the frame the edit shortcuts act on the address box.
    frmBrowser *b = openLoaded(QStringLiteral("/text"));
    const QString address = m_server.url(QStringLiteral("/text"));
    g_MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(g_MainForm));
    QWidget *pageWidget = E2e::PageWidget(b->brwWebBrowser);
    pageWidget->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(pageWidget->hasFocus(), kTimeout);
    QCOMPARE(E2e::RunScript(b->brwWebBrowser, QStringLiteral(
                 "getSelection().selectAllChildren(document.getElementById('t'));"
                 "getSelection().toString()")).toString(),
             QStringLiteral("ページの本文"));
    // A decoy: with the address selected too, a shortcut that went to the address box would put
    // the address on the clipboard in place of the page's text.
    b->cboAddress->lineEdit()->selectAll();
    // A known text first, so that nothing left from earlier can pass for the copied text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(g_MainForm->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("ページの本文"), kTimeout);
    QTest::keyClick(g_MainForm->windowHandle(), Qt::Key_X, Qt::ControlModifier);
    // The box's text is still selected, so a cut that reached it would have emptied it.
    QCOMPARE(b->cboAddress->currentText(), address);

    // Now neither the page nor the address box has the focus, and the same key must cut from the
    // box: it ends up empty and the clipboard holds the address.
    g_MainForm->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(g_MainForm->hasFocus(), kTimeout);
    b->cboAddress->lineEdit()->selectAll();
    QTest::keyClick(g_MainForm->windowHandle(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(b->cboAddress->currentText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void tst_FrameCommandsE2E::clearBrowsingDataForgetsCookies()
{
    const QString check = m_server.url(QStringLiteral("/check"));
    frmBrowser *b = openLoaded(QStringLiteral("/cookie"));
    b->brwWebBrowser->Navigate(check);
    QVERIFY(E2e::WaitForPage(b->brwWebBrowser, check));
    // Shows that the cookie was stored and is sent before the clearing; without this the check at
    // the end would prove nothing.
    QCOMPARE(m_server.requests().last().header("Cookie"), QByteArray("visit=1"));

    // Must exist before the clearing starts, as a spy does not see signals sent earlier. One
    // cookie was set, so one removal is awaited.
    QSignalSpy removed(SharedEngineProfile()->cookieStore(), &QWebEngineCookieStore::cookieRemoved);
    choose("mnuOption");
    // The options dialog is still open when choose() returns, so it can be found among the frame's
    // children.
    auto *dialog = g_MainForm->findChild<InternetOptions *>();
    QVERIFY(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("cmdClear"))->click();
    QCOMPARE(m_prompts->log.size(), 1);
    dialog->reject();

    // The cookie store forgets in the background; the next load no longer sends the cookie.
    // Qt 6.4 drops a load started just as the cache clearing ends without an answer (it never
    // reaches the network service); a refresh that brings no request is repeated, as a user
    // would press F5 again.
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, kTimeout);
    // The earlier request to /check must not count as the answer to the refresh.
    m_server.clearRequests();
    // At most five refreshes with up to 3 seconds each; the loop ends with the first request that
    // arrives.
    for (int attempt = 0; attempt < 5 && m_server.requestCount("/check") == 0; ++attempt) {
        b->brwWebBrowser->Refresh2();
        E2e::WaitFor([this] { return m_server.requestCount("/check") > 0; }, 3000);
    }
    // If no request had come, the loop below would have nothing to compare and would pass.
    QVERIFY(m_server.requestCount("/check") > 0);
    for (const TestHttpServer::Request &request : m_server.requests())
        QCOMPARE(request.header("Cookie"), QByteArray());
}

QUORVEL_TEST_MAIN(tst_FrameCommandsE2E)
#include "tst_framecommands_e2e.moc"
