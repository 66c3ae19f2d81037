// Pages that work against the program, with the real engine against pages served on 127.0.0.1:
// pop-up storms, a renderer that dies, pages that flood their events, and a blocked page that
// keeps firing events while its window closes.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/launcher.h"
#include "browser/engine/enginewebview.h"
#include "browser/engine/stoppedpagenotice.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <signal.h>

using E2e::kTimeout;

namespace {

// Compared character for character with the window's Panel(1), so a change of wording in the
// program must be made here too.
const QString kPopupBlocked = QStringLiteral("ポップアップをブロックしました");
const QString kPageStopped = QStringLiteral("ページの表示が停止しました。再表示してください。");

// Generous on purpose: this tells a working event loop from a starved one, nothing finer.
constexpr qint64 kLongestGapMs = 3000;

// The title is set after the loop, so 'storm done' tells that all 500 calls have been made. The
// button opens /clicked, not /pop, which keeps the wanted window apart from the storm in the
// request counts.
const char kPopupStorm[] = R"html(<html><head><title>storm</title></head><body>
<button id="open" style="display:block;width:200px;height:40px" onclick="window.open('/clicked')">open</button>
<script>for (let i = 0; i < 500; i++) window.open('/pop?' + i); document.title = 'storm done';</script>
</body></html>)html";

// Ten titles every 10 ms, nominally 1000 a second. The counter makes each one different, so none
// can be skipped as unchanged.
const char kTitleFlood[] = R"html(<html><head><title>T</title></head><body><script>
let n = 0;
setInterval(() => { for (let i = 0; i < 10; i++) document.title = 'T' + n++; }, 10);
</script></body></html>)html";

// Positions run from -1000 to just under 3000 and sizes from -100 to just under 19900, so negative
// and far too large values both occur. A random value of 0.5 gives position 1000 and size 9900.
const char kPlacementFlood[] = R"html(<html><head><title>P</title></head><body><script>
setInterval(() => {
  moveTo(Math.random() * 4000 - 1000, Math.random() * 4000 - 1000);
  resizeTo(Math.random() * 20000 - 100, Math.random() * 20000 - 100);
}, 1);
</script></body></html>)html";

// A blocked page that is busy in every way while its download completes and its window closes.
const char kBlockedFlood[] = R"html(<html><head><title>B</title><script>
let n = 0;
setInterval(() => {
  document.title = 'B' + n++;
  window.open('/pop?' + n);
  moveTo(n % 300, n % 200);
  resizeTo(300 + n % 200, 200 + n % 100);
}, 0);
</script></head><body style="margin:0">
<a id="a" href="/ok" style="display:block;height:50px">a</a><a id="b" href="/ok2" style="display:block;height:50px">b</a>
<img src="/slow"></body></html>)html";

// Ticks on a short interval and keeps the longest time between two ticks.
class LoopProbe {
public:
    // The timer's lambda holds this, so a probe must stay where it was made; its QTimer member
    // already rules out copying. Ticks come only while the event loop runs, which is what makes
    // the gaps meaningful.
    LoopProbe()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // restart() returns the time since the last tick and starts the next measurement in
            // one step.
            m_longest = qMax(m_longest, m_clock.restart());
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    // Counts the gap still open as well. If the loop ticked every 20 ms and then hung for 3500 ms
    // until this call, m_longest would still say about 20, but the result is 3500.
    qint64 longestGap() const { return qMax(m_longest, m_clock.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

// Goes by prefix because each pop-up carries a number of its own: "/pop" takes in "/pop?0" and
// "/pop?499". Each comparison adds 0 or 1.
int requestsUnder(const TestHttpServer &server, const QByteArray &prefix)
{
    int count = 0;
    for (const TestHttpServer::Request &r : server.requests())
        count += r.path.startsWith(prefix);
    return count;
}

// Reads every node of the accessibility tree below the interface as a screen reader does, and
// collects the objects and names met.
void walkAccessible(QAccessibleInterface *node, int depth, QList<QObject *> *objects, QStringList *names)
{
    // child() may return null and an interface may have lost its object, so both end the branch
    // here. The depth limit bounds the recursion should the tree ever lead back into itself.
    if (!node || !node->isValid() || depth > 40)
        return;
    // object() is null for nodes without a QObject behind them, so the list may hold null entries.
    objects->append(node->object());
    names->append(node->text(QAccessible::Name));
    // The results are dropped on purpose: a screen reader asks for these too, and a node that
    // cannot answer should fail here.
    node->role();
    node->state();
    node->rect();
    for (int i = 0; i < node->childCount(); ++i)
        walkAccessible(node->child(i), depth + 1, objects, names);
}

// The button's label belongs to the body's text as well, so a test looks for "victim" within
// textContent and does not compare the whole.
const char kFullScreenPage[] = R"html(<html><head><title>victim</title></head><body style="margin:0">
<button id="full" style="display:block;width:200px;height:80px"
 onclick="document.documentElement.requestFullscreen()">full</button>victim</body></html>)html";

// Null when the window's view is not an engine view. It reads the page from engineView(), so it
// suits pages shown in their window; the full screen test asks the EngineWebView itself.
QWebEnginePage *enginePage(frmBrowser *browser)
{
    EngineWebView *engine = E2e::Engine(browser->brwWebBrowser);
    return engine ? engine->engineView()->page() : nullptr;
}

} // namespace

class tst_HostilePages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void popupStormOpensNothing();
    void killedRendererLeavesWindowToRefresh();
    void killedRendererStaysOutOfTheAccessibilityTree_data();
    void killedRendererStaysOutOfTheAccessibilityTree();
    void floodingPageLeavesProgramResponsive_data();
    void floodingPageLeavesProgramResponsive();
    void blockedPageClosesWhileFiringEvents();
    void clickedPopupToRefusedAddressOpensNothing_data();
    void clickedPopupToRefusedAddressOpensNothing();

private:
    frmBrowser *openLoaded(const QString &path);

    TestHttpServer m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Declared after m_prompts, so even without cleanup() the frame would be destroyed while the
    // scripted prompts still exist.
    std::unique_ptr<EngineFrame> m_world;
};

void tst_HostilePages::initTestCase()
{
    m_server.setHtml("/storm", QString::fromUtf8(kPopupStorm));
    m_server.setHtml("/titles", QString::fromUtf8(kTitleFlood));
    m_server.setHtml("/fullvictim", QString::fromUtf8(kFullScreenPage));
    m_server.setHtml("/placement", QString::fromUtf8(kPlacementFlood));
    m_server.setHtml("/blocked", QString::fromUtf8(kBlockedFlood));
    // path + 1 skips the slash, so "/ok2" is served with the title and text "ok2".
    for (const char *path : {"/clicked", "/victim", "/bystander", "/ok", "/ok2"})
        m_server.setHtml(path, QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>")
                                   .arg(QLatin1String(path + 1)));
    // The image's 300 ms delay holds back the end of loading for /blocked, so the page's timers
    // are already firing when the load completes.
    TestHttpServer::Response slow;
    slow.contentType = "image/gif";
    slow.body = QByteArray::fromBase64("R0lGODlhAQABAAAAACw=");
    slow.delayMs = 300;
    m_server.setRoute("/slow", slow);
}

void tst_HostilePages::init()
{
    // The prompts come first, so they are in place for anything the frame asks. Requests are
    // cleared last, which drops those made while the frame was set up.
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_world = std::make_unique<EngineFrame>();
    m_server.clearRequests();
}

void tst_HostilePages::cleanup()
{
    m_world.reset();
    m_prompts.reset();
}

// For tests that start from a finished page. Those that must see events during loading call
// OpenBrowserWindow() and connect before they wait.
frmBrowser *tst_HostilePages::openLoaded(const QString &path)
{
    return m_world->OpenLoaded(m_server.url(path));
}

void tst_HostilePages::popupStormOpensNothing()
{
    // Started before the window opens, so the measured gaps cover the whole storm.
    LoopProbe probe;
    QList<bool> requests; // user initiated, one per request that reached the window
    frmBrowser *storm = OpenBrowserWindow(m_server.url("/storm"));
    // Connected before the waits below run the event loop, so that requests made while the page
    // loads are recorded.
    connect(storm->brwWebBrowser, &WebView::NewWindow2,
            [&requests](bool *, const QString &, bool userInitiated) { requests << userInitiated; });
    QVERIFY(E2e::WaitForPage(storm->brwWebBrowser, m_server.url("/storm")));
    QTRY_COMPARE_WITH_TIMEOUT(storm->Caption(), "storm done" + frmBrowser::CaptionSuffix(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(storm->Panel(1)->text(), kPopupBlocked, kTimeout);
    // How many of the 500 requests reach the window is left open; what counts is that none passes
    // for the user's own.
    QVERIFY(!requests.contains(true));
    QCOMPARE(g_MainForm->BrowserWindows(), QList<frmBrowser *>{storm});
    QVERIFY2(probe.longestGap() < kLongestGapMs, qPrintable(QString::number(probe.longestGap())));
    QCOMPARE(requestsUnder(m_server, "/pop"), 0);

    // The page still answers, and a click is the user's own request: exactly one window.
    const QPoint button = E2e::ElementCenter(storm->brwWebBrowser, "#open");
    QVERIFY(button.x() >= 0);
    E2e::Click(storm->brwWebBrowser, button);
    QTRY_COMPARE_WITH_TIMEOUT(g_MainForm->BrowserWindows().size(), 2, kTimeout);
    frmBrowser *opened = g_MainForm->BrowserWindows().last();
    QVERIFY(E2e::WaitForPage(opened->brwWebBrowser, m_server.url("/clicked")));
    QCOMPARE(requests.count(true), 1);
    // The size was 2 as soon as the first window opened. This pause gives a second one time to
    // appear before the count is taken again.
    QTest::qWait(200);
    QCOMPARE(g_MainForm->BrowserWindows().size(), 2);
    QCOMPARE(m_server.requestCount("/clicked"), 1);
}

void tst_HostilePages::killedRendererLeavesWindowToRefresh()
{
    frmBrowser *victim = openLoaded("/victim");
    // Another site, so that the engine gives it a renderer of its own.
    frmBrowser *bystander = OpenBrowserWindow(m_server.url("/bystander").replace("127.0.0.1", "localhost"));
    QVERIFY(E2e::WaitForPage(bystander->brwWebBrowser, bystander->StartingAddress));
    const qint64 victimPid = enginePage(victim)->renderProcessPid();
    const qint64 bystanderPid = enginePage(bystander)->renderProcessPid();
    // Must hold before kill(): a pid of 0 would send the signal to the test's own process group.
    QVERIFY(victimPid > 0);
    QVERIFY2(victimPid != bystanderPid, "both pages share one renderer");

    // SIGKILL cannot be caught, so the renderer ends with no chance to tell the program anything.
    QCOMPARE(kill(pid_t(victimPid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(victim->Panel(1)->text(), kPageStopped, kTimeout);
    QCOMPARE(g_MainForm->BrowserWindows(), (QList<frmBrowser *>{victim, bystander}));
    // An answer to a script proves that the other renderer still works, and the unchanged pid that
    // it was not quietly restarted.
    QCOMPARE(E2e::RunScript(bystander->brwWebBrowser, "document.title").toString(), QStringLiteral("bystander"));
    QCOMPARE(enginePage(bystander)->renderProcessPid(), bystanderPid);
    QVERIFY(bystander->Panel(1)->text() != kPageStopped);

    // Taken just before the refresh: one request more shows that the page was fetched again, not
    // merely redrawn.
    const int requests = m_server.requestCount("/victim");
    victim->tbToolBar_ButtonClick(QStringLiteral("Refresh"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/victim"), requests + 1, kTimeout);
    QVERIFY(E2e::WaitForPage(victim->brwWebBrowser, m_server.url("/victim")));
    QCOMPARE(E2e::RunScript(victim->brwWebBrowser, "document.body.textContent").toString(), QStringLiteral("victim"));
    QVERIFY(enginePage(victim)->renderProcessPid() > 0);
    QVERIFY(enginePage(victim)->renderProcessPid() != victimPid);
    QTRY_COMPARE_WITH_TIMEOUT(victim->Caption(), "victim" + frmBrowser::CaptionSuffix(), kTimeout);
}

void tst_HostilePages::killedRendererStaysOutOfTheAccessibilityTree_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("in its window") << false;
    QTest::newRow("full screen") << true;
}

void tst_HostilePages::killedRendererStaysOutOfTheAccessibilityTree()
{
    QFETCH(bool, fullScreen);
    frmBrowser *victim = openLoaded("/fullvictim");
    EngineWebView *engine = E2e::Engine(victim->brwWebBrowser);
    QVERIFY(engine);
    if (fullScreen) {
        const QPoint button = E2e::ElementCenter(victim->brwWebBrowser, "#full");
        QVERIFY(button.x() >= 0);
        // Early clicks may be lost, so they go on until the window appears. The page asks again on
        // each click, so whichever one lands is enough.
        QVERIFY(E2e::WaitFor([&] {
            E2e::Click(victim->brwWebBrowser, button);
            return engine->fullScreenWindow() != nullptr;
        }));
    }
    // Asked of the EngineWebView and not through engineView(), because a page shown full screen
    // sits in another view.
    const qint64 pid = engine->enginePage()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(E2e::WaitFor([&] { return engine->stoppedNotice()->isVisible(); }));
    // The dead page must have left full screen by the time the notice shows, or an empty window
    // could cover the screen.
    QVERIFY(!engine->fullScreenWindow());
    QCOMPARE(victim->Panel(1)->text(), kPageStopped);

    // What the screen reader's bridge reads, from the application down: the notice, never the
    // dead page's view.
    QList<QObject *> objects;
    QStringList names;
    walkAccessible(QAccessible::queryAccessibleInterface(qApp), 0, &objects, &names);
    // The button is matched by object, the texts by accessible name: the first shows that the
    // notice is in the tree, the others that it can be read aloud.
    QVERIFY(objects.contains(engine->stoppedNotice()->cmdReload));
    QVERIFY(names.contains(QStringLiteral("このページを表示していたプロセスが停止しました。")));
    QVERIFY(names.contains(QStringLiteral("再読み込み")));
    QVERIFY(!objects.contains(engine->engineView()));
    QVERIFY(!engine->engineView()->isVisible());

    engine->stoppedNotice()->cmdReload->click();
    QVERIFY(E2e::WaitForPage(victim->brwWebBrowser, m_server.url("/fullvictim")));
    QVERIFY(E2e::RunScript(victim->brwWebBrowser, "document.body.textContent").toString().contains("victim"));
    // A different pid shows that a new renderer serves the page after the reload.
    QVERIFY(engine->enginePage()->renderProcessPid() != pid);
    QVERIFY(!engine->stoppedNotice()->isVisible());
    QVERIFY(engine->engineView()->isVisible());
    // Checks the full screen row above all: the view has to be a child of the engine widget again.
    QCOMPARE(engine->engineView()->parentWidget(), engine);
    // Only the objects are collected afresh; names still holds the first walk's entries and is not
    // read again.
    objects.clear();
    walkAccessible(QAccessible::queryAccessibleInterface(qApp), 0, &objects, &names);
    QVERIFY(objects.contains(engine->engineView()));
}

void tst_HostilePages::floodingPageLeavesProgramResponsive_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("title a thousand times a second") << "/titles";
    QTest::newRow("moves and resizes its window in a loop") << "/placement";
}

void tst_HostilePages::floodingPageLeavesProgramResponsive()
{
    QFETCH(QString, path);
    const QRect frameBefore = g_MainForm->geometry();
    frmBrowser *calm = openLoaded("/ok");
    frmBrowser *flood = OpenBrowserWindow(m_server.url(path));
    int events = 0;
    // One counter serves both rows: title changes come from /titles, WindowSetLeft from the moves
    // of /placement.
    connect(flood->brwWebBrowser, &WebView::TitleChange, [&events] { ++events; });
    connect(flood->brwWebBrowser, &WebView::WindowSetLeft, [&events] { ++events; });
    QVERIFY(E2e::WaitForPage(flood->brwWebBrowser, m_server.url(path)));

    LoopProbe probe;
    QTest::qWait(3000);
    // Makes sure that the flood really reached the program; without it a page that did nothing
    // would pass the checks below.
    QVERIFY2(events > 100, qPrintable(QString::number(events)));
    QVERIFY2(probe.longestGap() < kLongestGapMs, qPrintable(QString::number(probe.longestGap())));
    // At 20 ms a tick, 3000 ms has room for about 150, so more than 10 asks only that the loop
    // kept turning.
    QVERIFY(probe.ticks() > 10);

    // The child stays inside the frame's workspace, and the frame itself never moves.
    const QRect room(QPoint(0, 0), g_MainForm->mdiArea()->viewport()->size());
    // A subwindow's geometry is in the coordinates of the area's viewport, which is why the room
    // starts at 0,0.
    QVERIFY(room.contains(flood->subWindow()->geometry()));
    QCOMPARE(g_MainForm->geometry(), frameBefore);
    // The flood keeps changing the title, so only the fixed end of the caption can be compared.
    QVERIFY(flood->Caption().endsWith(frmBrowser::CaptionSuffix()));

    // Both windows still do what they are told.
    flood->cboAddress->setEditText(m_server.url("/ok2"));
    // The address is entered while the page is still flooding, so leaving it also shows that the
    // flood cannot hold the window.
    QTest::keyClick(flood->cboAddress, Qt::Key_Return);
    QVERIFY(E2e::WaitForPage(flood->brwWebBrowser, m_server.url("/ok2")));
    QTRY_COMPARE_WITH_TIMEOUT(flood->Caption(), "ok2" + frmBrowser::CaptionSuffix(), kTimeout);
    QCOMPARE(E2e::RunScript(calm->brwWebBrowser, "document.title").toString(), QStringLiteral("ok"));
}

void tst_HostilePages::blockedPageClosesWhileFiringEvents()
{
    const QString blocked = m_server.url("/blocked");
    basQuorvel.g_BlockedUrls = {QString(), blocked};
    // The moment of closing falls differently among the page's events each time, so the round is
    // repeated.
    for (int round = 0; round < 20; ++round) {
        // The window closes by itself, so plain pointers would dangle. These turn null when their
        // objects are deleted, and that is how the loop below notices.
        QPointer<frmBrowser> browser = OpenBrowserWindow(blocked);
        QPointer<WebView> view = browser->brwWebBrowser;
        // Status text events too: the mouse goes back and forth over two links until the close.
        QElapsedTimer clock;
        clock.start();
        // Each link is 50 high from the top of the page, so y 75 is the middle of the second and y
        // 25 of the first. Even rounds take the second, odd ones the first.
        for (int i = 0; view && clock.elapsed() < kTimeout; ++i) {
            E2e::MoveMouse(view, QPoint(20, i % 2 ? 25 : 75));
            // Runs the event loop, in which the window may go away; the loop condition looks at
            // view again before the next mouse move.
            QTest::qWait(5);
        }
        QVERIFY2(!view, qPrintable(QStringLiteral("round %1: the blocked window stayed").arg(round)));
        QVERIFY(!browser);
    }
    QCOMPARE(g_MainForm->BrowserWindows(), QList<frmBrowser *>{});
    QVERIFY(g_MainForm->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(requestsUnder(m_server, "/pop"), 0);
    // One load for each of the 20 rounds: the blocked page was really fetched every time, and
    // never twice.
    QCOMPARE(m_server.requestCount("/blocked"), 20);
}

void tst_HostilePages::clickedPopupToRefusedAddressOpensNothing_data()
{
    QTest::addColumn<QString>("opener"); // the opening tag of the element clicked
    // Whether the engine hands the request on; it refuses some addresses itself.
    QTest::addColumn<bool>("reaches");
    QTest::newRow("window.open data:") << R"x(<button onclick="window.open('data:text/html,<h1>fake</h1>')">)x" << true;
    QTest::newRow("link to data: in a new window")
        << R"x(<a target="_blank" href="data:text/html,<h1>fake</h1>">)x" << true;
    QTest::newRow("window.open javascript:")
        << R"x(<button onclick="window.open('javascript:document.write(1)')">)x" << true;
    QTest::newRow("window.open file:") << R"x(<button onclick="window.open('file:///etc/hostname')">)x" << false;
    QTest::newRow("window.open view-source:")
        << R"x(<button onclick="window.open('view-source:http://127.0.0.1/')">)x" << false;
    QTest::newRow("window.open the start page") << R"x(<button onclick="window.open('quorvel:start')">)x" << false;
}

void tst_HostilePages::clickedPopupToRefusedAddressOpensNothing()
{
    QFETCH(QString, opener);
    QFETCH(bool, reaches);
    // The page says when the click has been handled (the request, if any, goes first).
    m_server.setHtml("/opener", QStringLiteral("<html><head><title>opener</title><style>#open > * {display:block;"
                                               "width:200px;height:40px}</style></head><body style=\"margin:0\">"
                                               "<div id=\"open\" onclick=\"setTimeout(() => document.title = "
                                               "'clicked', 0)\">%1open</div><script>addEventListener('mousedown', () =>"
                                               " window.seen = true)</script></body></html>").arg(opener));
    frmBrowser *window = openLoaded("/opener");
    QList<QString> requests;
    // A request that is not the user's own is stored as an empty string, so a single list tells
    // both its number and its kind.
    connect(window->brwWebBrowser, &WebView::NewWindow2,
            [&requests](bool *, const QString &url, bool userInitiated) { requests << (userInitiated ? url : QString()); });
    const QPoint target = E2e::ElementCenter(window->brwWebBrowser, "#open > *");
    QVERIFY(target.x() >= 0);
    // A page takes no input before its first paint: clicks on the empty page below until it
    // has seen one, so that the one click on the element is not lost.
    QVERIFY(E2e::WaitFor([&] {
        // The element is 40 high at the top, so its centre is at y 20 and these clicks land at y
        // 220, below the div. They set seen without opening anything or changing the title.
        E2e::Click(window->brwWebBrowser, QPoint(target.x(), target.y() + 200));
        return E2e::RunScript(window->brwWebBrowser, "window.seen === true").toBool();
    }));
    E2e::Click(window->brwWebBrowser, target);
    QTRY_COMPARE_WITH_TIMEOUT(window->brwWebBrowser->LocationName(), QStringLiteral("clicked"), kTimeout);
    // For the other rows the number of requests is not checked; what must hold for them is the
    // pair of checks at the end.
    if (reaches) {
        // Taken as the user's own request, and refused as a blocked pop-up.
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, kTimeout);
        QVERIFY(!requests.first().isEmpty());
        QCOMPARE(window->Panel(1)->text(), kPopupBlocked);
    }
    QCOMPARE(g_MainForm->BrowserWindows(), QList<frmBrowser *>{window});
    // The refused address must not end up in the opener's own window either.
    QCOMPARE(window->brwWebBrowser->LocationURL(), m_server.url("/opener"));
}

QUORVEL_TEST_MAIN(tst_HostilePages)
#include "tst_hostilepages.moc"
