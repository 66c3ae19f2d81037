// The web view over the real engine, against pages served by the test.

#include "browser/engine/engineprofile.h"
#include "browser/engine/enginewebview.h"
#include "browser/internetsettings.h"
#include "browser/startpage.h"
#include "platform/userstore.h"
#include "e2ehelpers.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <signal.h>

#include <QSettings>
#include <QTemporaryDir>

using namespace E2e;

namespace {

// The zero margin and the fixed heights give the link and the empty area separate, steady places,
// so the mouse can be put on one and then on the other.
const char kTitled[] = R"html(<html><head><title>Titled</title></head><body style="margin:0">
<a id="link" href="/plain" style="display:block;width:200px;height:40px">plain</a>
<div id="empty" style="height:300px"></div></body></html>)html";

// Two ways to ask for a window, as a link target and by script. Their addresses differ, so the log
// and the server's counts tell which one was used.
const char kPopups[] = R"html(<html><head><title>Popups</title></head><body style="margin:0">
<a id="blank" href="/target" target="_blank" style="display:block;height:40px">target</a>
<button id="opener" style="display:block;height:40px"
 onclick="window.open('/opened')">open</button></body></html>)html";

// Every web view event as a line of text, in the order they came.
QStringList *recordEvents(WebView *view)
{
    // The log belongs to the view and is deleted with it, so the returned pointer must not be used
    // after the view is gone.
    auto *log = new QStringList;
    QObject::connect(view, &QObject::destroyed, [log] { delete log; });
    QObject::connect(view, &WebView::BeforeNavigate2, [log](const QString &a) { *log << "BeforeNavigate2 " + a; });
    QObject::connect(view, &WebView::NavigateComplete2, [log] { *log << QStringLiteral("NavigateComplete2"); });
    QObject::connect(view, &WebView::DownloadComplete, [log] { *log << QStringLiteral("DownloadComplete"); });
    QObject::connect(view, &WebView::TitleChange, [log](const QString &t) { *log << "TitleChange " + t; });
    QObject::connect(view, &WebView::StatusTextChange, [log](const QString &t) { *log << "StatusTextChange " + t; });
    QObject::connect(view, &WebView::ProgressChange,
                     [log](int p, int m) { *log << QStringLiteral("ProgressChange %1 %2").arg(p).arg(m); });
    // The first argument is ignored and left as it came, so recording does not answer the request
    // for a window.
    QObject::connect(view, &WebView::NewWindow2, [log](bool *, const QString &url, bool user) {
        *log << QStringLiteral("NewWindow2 %1 %2").arg(url, user ? "user" : "script");
    });
    QObject::connect(view, &WebView::WindowSetLeft, [log](int v) { *log << QStringLiteral("Left %1").arg(v); });
    QObject::connect(view, &WebView::WindowSetTop, [log](int v) { *log << QStringLiteral("Top %1").arg(v); });
    QObject::connect(view, &WebView::WindowSetWidth, [log](int v) { *log << QStringLiteral("Width %1").arg(v); });
    QObject::connect(view, &WebView::WindowSetHeight, [log](int v) { *log << QStringLiteral("Height %1").arg(v); });
    QObject::connect(view, &WebView::RendererTerminated, [log] { *log << QStringLiteral("RendererTerminated"); });
    return log;
}

// Keeps the order of the log. The prefix is compared as plain text, so a bare event name finds its
// lines whatever their arguments.
QStringList matching(const QStringList &log, const QString &prefix)
{
    QStringList out;
    for (const QString &line : log) {
        if (line.startsWith(prefix))
            out << line;
    }
    return out;
}

// A null string stands for no such event yet. It differs from "StatusTextChange ", the line of an
// event with empty text, so a test can tell the two apart.
QString last(const QStringList &log, const QString &prefix)
{
    const QStringList lines = matching(log, prefix);
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace

// Each test gets a new view from init() with an event log attached, navigates it to pages of the
// one shared server, and checks the log, the view's state and the requests that arrived. The pages
// are set once in initTestCase() and stay, and request counts go on from test to test unless
// cleared, so tests compare with an earlier count or clear them first.
class tst_enginewebview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void navigateReportsTheLoad();
    void typedAddress_data();
    void typedAddress();
    void untitledPageIsNamedByItsAddress();
    void onlyMainFrameNavigationsAreReported();
    void stopEndsABusyLoad();
    void stepsInsideTheDocumentEndBusy();
    void backForwardAndRefresh();
    void hoveredLinkIsTheStatusText();
    void newWindowRequests_data();
    void newWindowRequests();
    void windowRequests_data();
    void windowRequests();
    void killedRendererIsReported();
    void homeAndSearchPages();
    void clearBrowsingDataDropsCookies();
    void loadUnderWayWhileClearingIsIssuedAgain();

private:
    QTemporaryDir m_settingsDir;
    TestHttpServer m_server;
    EngineWebView *m_view = nullptr;
    // Not owned: recordEvents() ties the log to the view, so it goes when cleanup() deletes
    // m_view, and init() sets a new one.
    QStringList *m_events = nullptr;
};

// Sets up the store and every page before the first view exists. The data functions may use the
// server's addresses because they run after this.
void tst_enginewebview::initTestCase()
{
    // The per-user store of this test alone, whatever runs beside it.
    QVERIFY(m_settingsDir.isValid());
    UserStore::SetFolder(m_settingsDir.path());
    m_server.setHtml("/titled", QString::fromUtf8(kTitled));
    m_server.setHtml("/plain", QStringLiteral("<html><body>no title here</body></html>"));
    m_server.setHtml("/framed", QStringLiteral("<html><head><title>Framed</title></head>"
                                               "<body><iframe src=\"/inner\"></iframe></body></html>"));
    m_server.setHtml("/inner", QStringLiteral("<html><body>inner</body></html>"));
    m_server.setHtml("/popups", QString::fromUtf8(kPopups));
    m_server.setHtml("/openonload", QStringLiteral("<html><body><script>window.open('/auto')</script></body></html>"));
    m_server.setHtml("/home", QStringLiteral("<html><head><title>Home</title></head></html>"));
    m_server.setHtml("/search", QStringLiteral("<html><head><title>Search</title></head></html>"));
    TestHttpServer::Response held;
    // A load of this page has to be still open when stopEndsABusyLoad() stops it.
    held.delayMs = -1;
    m_server.setRoute("/held", held);
    TestHttpServer::Response cookie;
    cookie.body = "<html><body>cookie</body></html>";
    // Max-Age makes this a cookie that is kept for an hour instead of a session cookie. Without
    // HttpOnly, the page's script can read it, which the clearing test needs.
    cookie.headers = {{"Set-Cookie", "flavour=oat; Path=/; Max-Age=3600"}};
    m_server.setRoute("/setcookie", cookie);
    TestHttpServer::Response slow;
    slow.body = "<html><head><title>Slow</title></head></html>";
    // Long enough for the answer to be still outstanding when the clearing test empties the
    // browsing data right after Navigate.
    slow.delayMs = 600;
    m_server.setRoute("/slow", slow);
}

// The view is really shown and exposed, because the tests with mouse input need a window on the
// screen. Recording starts before any test navigates, so the log begins with the test's own first
// load.
void tst_enginewebview::init()
{
    m_view = new EngineWebView;
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_events = recordEvents(m_view);
}

void tst_enginewebview::cleanup()
{
    delete m_view;
    m_view = nullptr;
    // Home and search pages set by a test are removed again, so the next one starts with the
    // defaults.
    UserStore::Open()->remove(QStringLiteral("InternetOptions"));
}

// Checks the order of events in one plain load: request, commit, title, end. The view has to be
// busy from the call itself on, before the event loop runs.
void tst_enginewebview::navigateReportsTheLoad()
{
    const QString url = m_server.url("/titled");
    m_view->Navigate(url);
    QVERIFY(m_view->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(m_events->contains("DownloadComplete"), kTimeout);
    QVERIFY(!m_view->Busy());
    QCOMPARE(m_view->LocationURL(), url);
    QCOMPARE(m_view->LocationName(), QStringLiteral("Titled"));

    const QStringList &log = *m_events;
    const int before = log.indexOf("BeforeNavigate2 " + url);
    const int committed = log.indexOf("NavigateComplete2");
    const int titled = log.indexOf("TitleChange Titled");
    const int complete = log.indexOf("ProgressChange 100 100");
    const int done = log.indexOf("DownloadComplete");
    // indexOf gives -1 for a missing event. With the first index at least 0 and each one larger
    // than the last, all four are proved present as well as in order. Full progress is checked
    // apart, since its place relative to commit and title is left open.
    QVERIFY2(before >= 0 && before < committed && committed < titled && titled < done, qPrintable(log.join('\n')));
    QVERIFY2(complete >= 0 && complete < done, qPrintable(log.join('\n')));
    QCOMPARE(log.count("NavigateComplete2"), 1);
    QCOMPARE(log.count("DownloadComplete"), 1);
}

void tst_enginewebview::typedAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("loaded");
    const QString plain = m_server.url("/plain");
    QTest::newRow("without scheme") << plain.mid(int(strlen("http://"))) << plain;
    QTest::newRow("with blanks around") << "  " + plain + " " << plain;
    QTest::newRow("empty") << QString() << QStringLiteral("about:blank");
}

void tst_enginewebview::typedAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, loaded);
    m_view->Navigate(typed);
    QVERIFY(WaitForPage(m_view, loaded));
}

// Without a title element the address takes its place, both in LocationName and in the first
// TitleChange.
void tst_enginewebview::untitledPageIsNamedByItsAddress()
{
    const QString url = m_server.url("/plain");
    m_view->Navigate(url);
    QVERIFY(WaitForPage(m_view, url));
    QCOMPARE(m_view->LocationName(), url);
    QCOMPARE(matching(*m_events, "TitleChange").value(0), "TitleChange " + url);
}

void tst_enginewebview::onlyMainFrameNavigationsAreReported()
{
    m_view->Navigate(m_server.url("/framed"));
    // The frame is part of the page's load.
    QVERIFY(WaitForPage(m_view, m_server.url("/framed")));
    // Shows that the frame was really loaded. Without it, the missing event below could just mean
    // that nothing was fetched.
    QCOMPARE(m_server.requestCount("/inner"), 1);
    QVERIFY(m_events->contains("BeforeNavigate2 " + m_server.url("/framed")));
    QVERIFY(!m_events->contains("BeforeNavigate2 " + m_server.url("/inner")));
    QCOMPARE(m_events->count("NavigateComplete2"), 1);
}

// A page is loaded first so that there is an address to fall back on. The log is then cleared, so
// a DownloadComplete found afterwards belongs to the stopped load.
void tst_enginewebview::stopEndsABusyLoad()
{
    m_view->Navigate(m_server.url("/titled"));
    QVERIFY(WaitForPage(m_view, m_server.url("/titled")));
    m_events->clear();

    m_view->Navigate(m_server.url("/held"));
    // Waits until the request has reached the server, so that Stop meets a load under way and not
    // one yet to begin.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/held"), 1, kTimeout);
    QVERIFY(m_view->Busy());
    m_view->Stop();
    // Idle at once on return from Stop, while the event may follow later and is waited for.
    QVERIFY(!m_view->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(m_events->contains("DownloadComplete"), kTimeout);
    QCOMPARE(m_view->LocationURL(), m_server.url("/titled"));
}

// Busy is set by the call itself, even when no load follows. In these two cases no load end
// arrives to clear it, so the view has to notice the new address or the finished step by other
// means.
void tst_enginewebview::stepsInsideTheDocumentEndBusy()
{
    const QString page = m_server.url("/titled");
    m_view->Navigate(page);
    QVERIFY(WaitForPage(m_view, page));
    // A fragment commits a new address without a load.
    m_view->Navigate(page + "#part");
    QVERIFY(m_view->Busy());
    QVERIFY(WaitForPage(m_view, page + "#part"));
    // A step back over a pushState entry: the engine reports nothing at all.
    RunScript(m_view, "history.pushState({}, '', '/pushed')");
    // The entry has to be in the history before GoBack, or the step would leave the page
    // altogether.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->LocationURL(), m_server.url("/pushed"), kTimeout);
    m_view->GoBack();
    QVERIFY(m_view->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->Busy(), kTimeout);
    // The one event is from the first load. The log is not cleared, so an event for either step
    // would make it 2.
    QCOMPARE(m_events->count("DownloadComplete"), 1);
}

void tst_enginewebview::backForwardAndRefresh()
{
    const QString first = m_server.url("/titled");
    const QString second = m_server.url("/plain");
    m_view->Navigate(first);
    QVERIFY(WaitForPage(m_view, first));
    m_view->Navigate(second);
    QVERIFY(WaitForPage(m_view, second));

    m_view->GoBack();
    QVERIFY(m_view->Busy());
    QVERIFY(WaitForPage(m_view, first));
    m_view->GoForward();
    QVERIFY(WaitForPage(m_view, second));

    // Going back and forth may or may not fetch the page again, so the count is taken here and
    // compared relatively: from 1, Refresh has to give 2 and Refresh2 has to give 3.
    const int requests = m_server.requestCount("/plain");
    m_view->Refresh();
    QVERIFY(m_view->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/plain"), requests + 1, kTimeout);
    QVERIFY(WaitForPage(m_view, second));
    m_view->Refresh2();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/plain"), requests + 2, kTimeout);
    QVERIFY(WaitForPage(m_view, second));

    // With nowhere to go, a step leaves the view idle.
    m_view->GoForward();
    QVERIFY(!m_view->Busy());
}

// The text appears when the mouse enters the link and is emptied when it leaves.
void tst_enginewebview::hoveredLinkIsTheStatusText()
{
    m_view->Navigate(m_server.url("/titled"));
    QVERIFY(WaitForPage(m_view, m_server.url("/titled")));
    const QPoint link = ElementCenter(m_view, "#link");
    const QPoint empty = ElementCenter(m_view, "#empty");
    // A negative coordinate is taken as an element that was not found; moving there would test
    // nothing.
    QVERIFY(link.x() >= 0 && empty.x() >= 0);
    // The mouse can only hit the link once the page has been drawn.
    QVERIFY(WaitUntilPainted(m_view));

    MoveMouse(m_view, link);
    QTRY_COMPARE_WITH_TIMEOUT(last(*m_events, "StatusTextChange"), "StatusTextChange " + m_server.url("/plain"), kTimeout);
    MoveMouse(m_view, empty);
    QTRY_COMPARE_WITH_TIMEOUT(last(*m_events, "StatusTextChange"), QStringLiteral("StatusTextChange "), kTimeout);
}

// The last word of the expected line tells whether a user's click or the page alone asked for the
// window.
void tst_enginewebview::newWindowRequests_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("clicked"); // empty: the page asks while it loads
    QTest::addColumn<QString>("expected");
    QTest::newRow("link with target _blank") << "/popups" << "#blank" << "NewWindow2 " + m_server.url("/target") + " user";
    QTest::newRow("window.open on a click") << "/popups" << "#opener" << "NewWindow2 " + m_server.url("/opened") + " user";
    QTest::newRow("window.open while loading") << "/openonload" << QString() << "NewWindow2 " + m_server.url("/auto") + " script";
}

void tst_enginewebview::newWindowRequests()
{
    QFETCH(QString, page);
    QFETCH(QString, clicked);
    QFETCH(QString, expected);
    m_view->Navigate(m_server.url(page));
    QVERIFY(WaitForPage(m_view, m_server.url(page)));
    if (!clicked.isEmpty()) {
        const QPoint target = ElementCenter(m_view, clicked);
        QVERIFY(target.x() >= 0);
        Click(m_view, target);
    }
    // The whole list is compared, so a second request for the same window logged by then would not
    // match.
    QTRY_COMPARE_WITH_TIMEOUT(matching(*m_events, "NewWindow2"), QStringList{expected}, kTimeout);
    // Nobody answered the request, so the address must not be fetched on the side. Counts cannot
    // be negative, so a sum of 0 means 0 for each.
    QCOMPARE(m_server.requestCount("/target") + m_server.requestCount("/opened") + m_server.requestCount("/auto"), 0);
}

void tst_enginewebview::windowRequests_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("moveTo") << "moveTo(40, 50)" << QStringList{"Left 40", "Top 50"};
    QTest::newRow("resizeTo") << "resizeTo(300, 200)" << QStringList{"Width 300", "Height 200"};
    // The window is not actually moved here, so moveBy has to add to the last requested place: 10
    // + 5 = 15 and 10 - 3 = 7. In the next row 300 - 100 = 200 and 200 + 50 = 250.
    QTest::newRow("moveBy counts from the last request")
        << "moveTo(10, 10); moveBy(5, -3)" << QStringList{"Left 10", "Top 10", "Left 15", "Top 7"};
    QTest::newRow("resizeBy counts from the last request")
        << "resizeTo(300, 200); resizeBy(-100, 50)" << QStringList{"Width 300", "Height 200", "Width 200", "Height 250"};
    // Values too large for an int stop at its limits, text that is no number becomes 0, and
    // fractions are cut, so 7.9 gives 7.
    QTest::newRow("out of range and not numbers")
        << "moveTo(1e12, -1e12); resizeTo('x', 7.9)" << QStringList{"Left 2147483647", "Top -2147483648", "Width 0", "Height 7"};
    // The frame tries both the call and a console line in this form. Neither Left 1 nor Left 3 may
    // appear; the main page's moveTo at the end gives the test an event to wait for.
    QTest::newRow("a frame cannot move the window")
        << "frames[0].moveTo(1, 2); frames[0].console.debug('quorvel-window move 3 4'); moveTo(5, 6)"
        << QStringList{"Left 5", "Top 6"};
}

// The framed page serves all rows, because the last one needs frames[0].
void tst_enginewebview::windowRequests()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    m_view->Navigate(m_server.url("/framed"));
    QVERIFY(WaitForPage(m_view, m_server.url("/framed")));
    RunScript(m_view, script);
    QTRY_COMPARE_WITH_TIMEOUT(m_events->filter(QRegularExpression("^(Left|Top|Width|Height) ")), expected, kTimeout);
}

// The renderer process is killed from outside. The view has to report it and must not stay busy
// with a page that can no longer finish.
void tst_enginewebview::killedRendererIsReported()
{
    m_view->Navigate(m_server.url("/titled"));
    QVERIFY(WaitForPage(m_view, m_server.url("/titled")));
    QVERIFY(!m_events->contains("RendererTerminated"));
    ::kill(pid_t(Engine(m_view)->enginePage()->renderProcessPid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(m_events->contains("RendererTerminated"), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->Busy(), kTimeout);
}

// The default comes first, while no setting is stored. Changed settings have to take effect on the
// next call, without a new view.
void tst_enginewebview::homeAndSearchPages()
{
    m_view->GoHome();
    QVERIFY(WaitForPage(m_view, StartPageAddress()));

    InternetSettings::SetHomePage(m_server.url("/home"));
    InternetSettings::SetSearchPage(m_server.url("/search"));
    m_view->GoHome();
    QVERIFY(WaitForPage(m_view, m_server.url("/home")));
    m_view->GoSearch();
    QVERIFY(WaitForPage(m_view, m_server.url("/search")));

    // A blank setting brings the default back.
    InternetSettings::SetHomePage(QStringLiteral("  "));
    QCOMPARE(InternetSettings::HomePage(), InternetSettings::DefaultHomePage());
    m_view->GoHome();
    QVERIFY(WaitForPage(m_view, StartPageAddress()));
}

// The cookie is first shown to be stored, then looked for in two places: in the page's script and
// in the header of the next request.
void tst_enginewebview::clearBrowsingDataDropsCookies()
{
    m_view->Navigate(m_server.url("/setcookie"));
    QVERIFY(WaitForPage(m_view, m_server.url("/setcookie")));
    QCOMPARE(RunScript(m_view, "document.cookie").toString(), QStringLiteral("flavour=oat"));

    ClearBrowsingData();
    // The clearing goes on after the call returns, so the script is asked again until the cookie
    // is gone.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(m_view, "document.cookie").toString(), QString(), kTimeout);
    // Leaves the next page's request as the first in the list, which is the one whose header is
    // read below.
    m_server.clearRequests();
    m_view->Navigate(m_server.url("/plain"));
    QVERIFY(WaitForPage(m_view, m_server.url("/plain")));
    QCOMPARE(m_server.requests().value(0).header("Cookie"), QByteArray());
}

// Clearing must not cost the user a page that is just loading: the view issues the load again, but
// only for as long as the clearing lasts.
void tst_enginewebview::loadUnderWayWhileClearingIsIssuedAgain()
{
    m_view->Navigate(m_server.url("/plain"));
    QVERIFY(WaitForPage(m_view, m_server.url("/plain")));
    m_server.clearRequests();
    // Its answer comes after the engine has replaced its network context, which loses it.
    m_view->Navigate(m_server.url("/slow"));
    ClearBrowsingData();
    QVERIFY(WaitForPage(m_view, m_server.url("/slow")));
    QCOMPARE(m_view->LocationName(), QStringLiteral("Slow"));
    // At most the first request and its repetition. One is allowed too, as the first may be lost
    // before it reaches the server.
    QVERIFY(m_server.requestCount("/slow") <= 2);
    // Once the clearing is over, a load is issued once.
    m_server.clearRequests();
    m_view->Navigate(m_server.url("/plain"));
    QVERIFY(WaitForPage(m_view, m_server.url("/plain")));
    QCOMPARE(m_server.requestCount("/plain"), 1);
}

// The class with Q_OBJECT is defined in this .cpp, so the .moc has to be included after it.
QUORVEL_TEST_MAIN(tst_enginewebview)
#include "tst_enginewebview.moc"
