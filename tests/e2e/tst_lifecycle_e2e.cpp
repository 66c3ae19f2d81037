// Windows the user cannot see, with the real engine: a covered or minimized window's page is
// hidden to the engine and visible again when any part of it shows; a page hidden for a while
// is frozen, and showing it or a command on it takes it up again; with the memory saver on, a
// frozen page is discarded unless closing it would lose something, and showing it loads it again.

#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/internetoptions.h"
#include "frame/launcher.h"
#include "frame/memorysaver.h"
#include "frame/windowarranger.h"
#include "frame/windowbar.h"
#include "platform/userstore.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace E2e;

namespace {

// The page asks the server for /tick every 50 ms: the server sees whether its timers run.
const char kTicking[] = R"HTML(<!doctype html><title>ticking</title>
<script>setInterval(() => fetch('/tick').catch(() => {}), 50);</script>)HTML";

// Asks the page by script, so the answer is what the engine tells the page itself and not what its
// widgets say.
QString visibility(frmBrowser *window)
{
    return RunScript(window->brwWebBrowser, "document.visibilityState").toString();
}

// Polls, because a change of the window reaches the page some time later. The state is asked anew
// on each try, and a state that never comes gives false for QVERIFY to report.
bool becomes(frmBrowser *window, const char *state)
{
    return WaitFor([&] { return visibility(window) == QLatin1String(state); });
}

// Read from the engine's page object and not by script, since a discarded page has no live
// document to run a script in.
QWebEnginePage::LifecycleState lifecycle(frmBrowser *window)
{
    return Engine(window->brwWebBrowser)->enginePage()->lifecycleState();
}

// Compared for equality in discardedWindowKeepsItsPlaceAndComesBack, which pins the wording; other
// tests only check that it is absent. The literal is UTF-8 and needs QString::fromUtf8 before any
// comparison.
const char kDiscardedText[] = "メモリ節約のため、このページは一時的に閉じられています";

// Pages frozen and discarded a second after they are hidden.
void discardSoon()
{
    // The delays go to the user store while the frame from init() already exists, so a test calls
    // this before it opens the windows it will hide. cleanup() takes both keys out again.
    const auto store = UserStore::Open();
    store->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    store->setValue(QStringLiteral("InternetOptions/DiscardHiddenAfter"), 1);
}

QString statusText(frmBrowser *window)
{
    return window->Panel(1)->text();
}

} // namespace

// Tests of the page states Active, Frozen and Discarded. Most open a window, hide it under a
// second one or minimize it, wait for the state and then check what brings the page back. Delays
// come from the user store, and the server's request counts show whether a page really ran or
// loaded.
class tst_lifecycle_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void coveredAndMinimizedPagesAreHidden();
    void activatedWindowTakesTheFocusBack_data();
    void activatedWindowTakesTheFocusBack();
    void hiddenPageFreezesAndShowingResumesIt();
    void commandsReachAFrozenPage();
    void discardedWindowKeepsItsPlaceAndComesBack();
    void reloadTakesUpADiscardedPage();
    void lowMemoryDiscardsTheLongestHiddenFirst();
    void discardedUnlessSomethingWouldBeLost_data();
    void discardedUnlessSomethingWouldBeLost();
    void optionKeepsTheDelay_data();
    void optionKeepsTheDelay();

private:
    // The pages in the frame's windows load from m_server, so the frame has to go first. Left to
    // the destructor the order would be the reverse, which is why cleanup() resets both by hand.
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<TestHttpServer> m_server;
};

void tst_lifecycle_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_frame->frame->resize(1000, 800);
    m_server = std::make_unique<TestHttpServer>();
    m_server->setHtml("/page", QStringLiteral("<title>page</title>"));
    m_server->setHtml("/ticking", QString::fromUtf8(kTicking));
    // The answer's text does not matter to the ticking page; only the number of requests for it is
    // used.
    m_server->setHtml("/tick", QStringLiteral("ok"));
}

void tst_lifecycle_e2e::cleanup()
{
    // The frame goes before the server, so no page is left asking a server that is gone.
    m_frame.reset();
    m_server.reset();
    // A delay left in the store would carry over into the next test, and the "off by default" row
    // of optionKeepsTheDelay needs a store without the discard key.
    UserStore::Open()->remove(QStringLiteral("InternetOptions/FreezeHiddenAfter"));
    UserStore::Open()->remove(QStringLiteral("InternetOptions/DiscardHiddenAfter"));
}

// One pair of windows goes through each way of hiding and showing in turn. Every step waits for
// the state it causes, so the next one starts from a known state.
void tst_lifecycle_e2e::coveredAndMinimizedPagesAreHidden()
{
    frmBrowser *below = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    QVERIFY(becomes(below, "visible"));

    // Another window maximized over it, then restored.
    cover->subWindow()->showMaximized();
    QVERIFY(becomes(below, "hidden"));
    // The wait for the lower page has already let the change settle, so the cover can be checked
    // at once.
    QCOMPARE(visibility(cover), QStringLiteral("visible"));
    cover->subWindow()->showNormal();
    // Restoring the cover need not uncover the other window, so both are arranged before the lower
    // one is expected to show.
    WindowArranger::Arrange(m_frame->frame->mdiArea(), WindowArranger::TileVertical);
    QVERIFY(becomes(below, "visible"));

    // Moved wholly over it, then cascaded: part of each shows.
    cover->subWindow()->setGeometry(below->subWindow()->geometry().adjusted(-5, -5, 5, 5));
    // The cover now reaches 5 pixels past each edge: a window at (100, 100) of 300 by 200 lies
    // under one at (95, 95) of 310 by 210. Not maximized, it hides the page by its geometry alone.
    QVERIFY(becomes(below, "hidden"));
    WindowArranger::Arrange(m_frame->frame->mdiArea(), WindowArranger::Cascade);
    QVERIFY(becomes(below, "visible"));

    // Minimized, and the cover closed while it is.
    below->subWindow()->showMinimized();
    QVERIFY(becomes(below, "hidden"));
    below->subWindow()->showNormal();
    QVERIFY(becomes(below, "visible"));
    cover->subWindow()->showMaximized();
    QVERIFY(becomes(below, "hidden"));
    // Nothing is done to the lower window here, so the closing of the cover has to be enough to
    // make its page visible again.
    cover->subWindow()->close();
    QVERIFY(becomes(below, "visible"));
}

void tst_lifecycle_e2e::activatedWindowTakesTheFocusBack_data()
{
    // Matched as text in the test. "title bar after cascade" has no comparison of its own and is
    // what the final else handles, so a new way needs its own branch before that one.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typing"); // in the address box rather than the page
    QTest::addColumn<bool>("maximized"); // the cover; otherwise moved over the window
    for (const char *how : {"window bar", "Ctrl+Tab", "window list", "cover closed", "title bar after cascade"}) {
        const QString name = QString::fromLatin1(how);
        QTest::newRow(qPrintable(name + QStringLiteral(", page"))) << name << false << false;
        QTest::newRow(qPrintable(name + QStringLiteral(", address box"))) << name << true << false;
        QTest::newRow(qPrintable(name + QStringLiteral(", page, maximized cover"))) << name << false << true;
    }
}

// Puts the focus in the lower window, moves it to the cover, waits until the lower view is hidden,
// then activates the lower window in the way the row names. At the end typed text and Ctrl+W show
// that the keyboard really acts there.
void tst_lifecycle_e2e::activatedWindowTakesTheFocusBack()
{
    // A covered window's view is out of the way until the window shows again; activated, the
    // window hands the focus back to where it was, the page's box or the address box.
    QFETCH(QString, how);
    QFETCH(bool, typing);
    QFETCH(bool, maximized);
    frmMain *frame = m_frame->frame;
    if (how == QLatin1String("window bar"))
        frame->mnuViewWindowBar->trigger();
    frame->activateWindow();
    // Qt gives keyboard focus to a widget only in the active window, so the focus checks below
    // would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(frame));
    m_server->setHtml("/below", QStringLiteral("<title>below</title><input id=box>"));
    m_server->setHtml("/cover", QStringLiteral("<title>cover</title><input id=box>"));
    frmBrowser *below = m_frame->OpenLoaded(m_server->url(QStringLiteral("/below")));
    if (typing) {
        below->cboAddress->setFocus();
        // Emptied first, so that the box holds exactly "zzq" when it is compared at the end. The
        // text is not entered, so losing it on the way would show.
        below->cboAddress->lineEdit()->clear();
        QTest::keyClicks(below->cboAddress->lineEdit(), QStringLiteral("zzq"));
    } else {
        QVERIFY(FocusElement(below->brwWebBrowser, "#box"));
    }
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/cover")));
    if (maximized)
        cover->subWindow()->showMaximized();
    else
        cover->subWindow()->setGeometry(below->subWindow()->geometry().adjusted(-5, -5, 5, 5));
    // The focus has to leave the lower window for good, or finding it there later would prove
    // nothing.
    QVERIFY(FocusElement(cover->brwWebBrowser, "#box"));
    QVERIFY(becomes(below, "hidden"));
    // The page being hidden and its view being hidden are two separate things, so both are waited
    // for before the window is activated.
    QVERIFY(WaitFor([&] { return Engine(below->brwWebBrowser)->engineView()->isHidden(); }));

    if (how == QLatin1String("window bar")) {
        WindowBar *bar = frame->picWindowBar;
        // Only two windows are open, so if the first tab is not the lower window's, the second one
        // is.
        const int index = bar->WindowAt(0) == below->subWindow() ? 0 : 1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    } else if (how == QLatin1String("Ctrl+Tab")) {
        // Tab goes down with Ctrl held and Ctrl is let go as a separate event. The focus widget is
        // asked for again, since the first key may already have moved the focus.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    } else if (how == QLatin1String("window list")) {
        auto *menu = frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
        QVERIFY(menu);
        // Announces the menu without opening it, so that whatever fills the list on this signal
        // runs before the entries are searched for the page's title.
        emit menu->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("mnuWindowList") && action->text().contains(QLatin1String("below")))
                entry = action;
        }
        QVERIFY(entry);
        entry->trigger();
    } else if (how == QLatin1String("cover closed")) {
        cover->subWindow()->close();
    } else {
        cover->subWindow()->showNormal();
        WindowArranger::Arrange(frame->mdiArea(), WindowArranger::Cascade);
        QVERIFY(becomes(below, "visible"));
        // A click in the middle of the window's width, 6 pixels from its top, lands on the title
        // bar: at a width of 400 that is (200, 6). The cascade before it is what leaves that strip
        // uncovered.
        QTest::mouseClick(below->subWindow(), Qt::LeftButton, {}, QPoint(below->subWindow()->width() / 2, 6));
    }
    QVERIFY(WaitFor([&] { return frame->ActiveBrowser() == below; }));
    QVERIFY(becomes(below, "visible"));
    if (typing) {
        QVERIFY(WaitFor([&] { return below->cboAddress->hasFocus(); }));
        QCOMPARE(below->cboAddress->currentText(), QStringLiteral("zzq"));
    } else {
        QVERIFY(WaitFor([&] { return QApplication::focusWidget() == PageWidget(below->brwWebBrowser); }));
        // Both pages have an input with the id "box", so the value is read back from the lower
        // page to show that the keys went to the right one.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QVERIFY(WaitFor([&] { return RunScript(below->brwWebBrowser, "document.getElementById('box').value").toString() == QLatin1String("ab"); }));
    }
    // The window's own keys act in it.
    QPointer<frmBrowser> shown(below);
    // The key goes to whatever has the focus, not to a chosen window. The QPointer turns null when
    // the window is deleted, so the wait ends only if this very window was closed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(WaitFor([&] { return !shown; }));
}

void tst_lifecycle_e2e::hiddenPageFreezesAndShowingResumesIt()
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    frmBrowser *ticking = m_frame->OpenLoaded(m_server->url(QStringLiteral("/ticking")));
    // More than two requests show that the timer runs on its own before the page is hidden;
    // otherwise the silence checked later would mean nothing.
    QVERIFY(WaitFor([&] { return m_server->requestCount("/tick") > 2; }));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(ticking) == QWebEnginePage::LifecycleState::Frozen; }));
    // Frozen: its timers no longer run.
    QTest::qWait(300);
    // Counted after a pause of 300 ms, so that requests already under way when the page froze have
    // arrived. In the 500 ms that follow, a running timer would add about ten.
    const int frozenAt = m_server->requestCount("/tick");
    QTest::qWait(500);
    QCOMPARE(m_server->requestCount("/tick"), frozenAt);
    cover->subWindow()->showNormal();
    cover->subWindow()->showMinimized();
    QVERIFY(WaitFor([&] { return lifecycle(ticking) == QWebEnginePage::LifecycleState::Active; }));
    // More than two new requests mean a timer that runs again, not one late request.
    QVERIFY(WaitFor([&] { return m_server->requestCount("/tick") > frozenAt + 2; }));
}

void tst_lifecycle_e2e::commandsReachAFrozenPage()
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    frmBrowser *frozen = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(frozen) == QWebEnginePage::LifecycleState::Frozen; }));
    // Both windows load the same address, so the count is taken after both have loaded. Any
    // request beyond it comes from the Refresh.
    const int before = m_server->requestCount("/page");
    frozen->brwWebBrowser->Refresh();
    QVERIFY(WaitFor([&] { return m_server->requestCount("/page") > before; }));
    QVERIFY(lifecycle(frozen) != QWebEnginePage::LifecycleState::Frozen);
}

void tst_lifecycle_e2e::discardedWindowKeepsItsPlaceAndComesBack()
{
    discardSoon();
    m_server->setHtml("/second", QStringLiteral("<title>second</title>"));
    frmBrowser *window = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    const QString second = m_server->url(QStringLiteral("/second"));
    window->brwWebBrowser->Navigate(second);
    QVERIFY(WaitForPage(window->brwWebBrowser, second));
    // Taken before the page is discarded, to show afterwards that the window kept its title while
    // the page was gone.
    const QString caption = window->windowTitle();
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Discarded; }));
    QCOMPARE(statusText(window), QString::fromUtf8(kDiscardedText));
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->cboAddress->currentText(), second);

    // Shown again: loaded anew at the same address, its history kept.
    const int before = m_server->requestCount("/second");
    cover->subWindow()->showNormal();
    cover->subWindow()->showMinimized();
    // The rising count proves that the page was fetched from the server again and not merely shown
    // from what was kept.
    QVERIFY(WaitFor([&] { return m_server->requestCount("/second") > before; }));
    QVERIFY(WaitFor([&] { return RunScript(window->brwWebBrowser, "document.title").toString() == QLatin1String("second"); }));
    QCOMPARE(lifecycle(window), QWebEnginePage::LifecycleState::Active);
    QVERIFY(statusText(window) != QString::fromUtf8(kDiscardedText));
    QCOMPARE(window->cboAddress->currentText(), second);
    // The first address was loaded before the second, so going back works only if the history
    // outlived the discard.
    window->brwWebBrowser->GoBack();
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url(QStringLiteral("/page"))));
}

void tst_lifecycle_e2e::reloadTakesUpADiscardedPage()
{
    discardSoon();
    frmBrowser *window = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Discarded; }));
    const int before = m_server->requestCount("/page");
    // The cover stays maximized, so the command alone has to bring the page back, without the
    // window being shown.
    window->brwWebBrowser->Refresh();
    QVERIFY(WaitFor([&] { return m_server->requestCount("/page") > before; }));
    QVERIFY(WaitFor([&] { return statusText(window) != QString::fromUtf8(kDiscardedText); }));
    QVERIFY(lifecycle(window) != QWebEnginePage::LifecycleState::Discarded);
}

void tst_lifecycle_e2e::lowMemoryDiscardsTheLongestHiddenFirst()
{
    // Frozen at once, discarded by time only after an hour.
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/DiscardHiddenAfter"), 3600);
    // The saver below asks through a lambda that captures this by reference, so changing it
    // changes what the next Check() is told.
    bool low = false;
    MemorySaver saver(m_frame->frame->mdiArea(), nullptr, [&] { return low; });
    frmBrowser *first = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *second = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *active = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    // A minimized window stays the active one until another is.
    for (frmBrowser *window : {first, second}) {
        // Each window is frozen before the next one is minimized, which makes the first the
        // longest hidden. The discard order checked below rests on this.
        window->subWindow()->showMinimized();
        m_frame->frame->mdiArea()->setActiveSubWindow(active->subWindow());
        QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Frozen; }));
    }

    saver.Check();
    QCOMPARE(lifecycle(first), QWebEnginePage::LifecycleState::Frozen);
    low = true;
    // One call discards one page: the first goes and the second stays Frozen until the next call.
    saver.Check();
    QCOMPARE(lifecycle(first), QWebEnginePage::LifecycleState::Discarded);
    QCOMPARE(lifecycle(second), QWebEnginePage::LifecycleState::Frozen);
    saver.Check();
    QCOMPARE(lifecycle(second), QWebEnginePage::LifecycleState::Discarded);

    // Off, nothing goes however low the machine is.
    first->subWindow()->showNormal();
    QVERIFY(WaitFor([&] { return lifecycle(first) == QWebEnginePage::LifecycleState::Active; }));
    first->subWindow()->showMinimized();
    m_frame->frame->mdiArea()->setActiveSubWindow(active->subWindow());
    QVERIFY(WaitFor([&] { return lifecycle(first) == QWebEnginePage::LifecycleState::Frozen; }));
    // Zero turns discarding off. The memory is still reported as low, so only this setting can be
    // what keeps the page.
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/DiscardHiddenAfter"), 0);
    saver.Check();
    QCOMPARE(lifecycle(first), QWebEnginePage::LifecycleState::Frozen);
}

void tst_lifecycle_e2e::discardedUnlessSomethingWouldBeLost_data()
{
    // "", "main" or "frame"; "post": a form sent, "redirected post": its answer sent on elsewhere
    QTest::addColumn<QString>("typeInto");
    QTest::addColumn<bool>("privateWindow");
    QTest::addColumn<bool>("frameMinimized"); // hides the active window too
    QTest::addColumn<bool>("discarded");
    QTest::newRow("nothing typed") << "" << false << false << true;
    QTest::newRow("typed form text") << "main" << false << false << false;
    QTest::newRow("typed text in another site's frame") << "frame" << false << false << false;
    QTest::newRow("a form's answer") << "post" << false << false << false;
    // A 303 makes the browser fetch the new address with GET, so the page left in the window can
    // be loaded again without sending the form, and it may be discarded.
    QTest::newRow("a form's answer sent on elsewhere") << "redirected post" << false << false << true;
    QTest::newRow("private window") << "" << true << false << false;
    QTest::newRow("active window") << "" << false << true << false;
}

void tst_lifecycle_e2e::discardedUnlessSomethingWouldBeLost()
{
    QFETCH(QString, typeInto);
    QFETCH(bool, privateWindow);
    QFETCH(bool, frameMinimized);
    QFETCH(bool, discarded);
    discardSoon();
    // The frame is of another site (localhost) and tells the page what it holds.
    m_server->setHtml("/field", QStringLiteral("<body style=\"margin:0\"><input id=\"f\" style=\"width:100%;height:100%\" "
                                               "oninput=\"parent.postMessage(this.value, '*')\"></body>"));
    // Same server and port under another host name, which makes the frame a different site. The
    // page cannot read the field in it, so the frame posts its text to the page, where
    // window.framed keeps it.
    const QString frame = m_server->url(QStringLiteral("/field")).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    m_server->setHtml("/form", QStringLiteral("<title>form</title><body style=\"margin:0\"><input id=\"f\">"
                                              "<iframe src=\"%1\" style=\"width:300px;height:40px\"></iframe>"
                                              "<script>addEventListener('message', e => window.framed = e.data)</script></body>").arg(frame));
    const QString address = m_server->url(QStringLiteral("/form"));
    frmBrowser *window = OpenBrowserWindow(address, privateWindow);
    WebView *view = window->brwWebBrowser;
    QVERIFY(WaitForPage(view, address));
    if (typeInto == QLatin1String("main")) {
        QVERIFY(FocusElement(view, "#f"));
        QTest::keyClicks(PageWidget(view), QStringLiteral("abc"));
        QVERIFY(WaitFor([&] { return RunScript(view, "document.getElementById('f').value").toString() == QLatin1String("abc"); }));
    } else if (typeInto == QLatin1String("frame")) {
        // Clicks before the first painting are lost, and even then the click is repeated until the
        // page names the frame as its active element.
        QVERIFY(WaitUntilPainted(view));
        QVERIFY(WaitFor([&] {
            Click(view, ElementCenter(view, "iframe"));
            return RunScript(view, "document.activeElement.tagName").toString() == QLatin1String("IFRAME");
        }));
        QTest::keyClicks(PageWidget(view), QStringLiteral("abc"));
        QVERIFY(WaitFor([&] { return RunScript(view, "window.framed").toString() == QLatin1String("abc"); }));
    } else if (typeInto.endsWith(QLatin1String("post"))) {
        // Brought back, a form's answer could only be had by sending the form again.
        TestHttpServer::Response answer;
        answer.body = "<title>sent</title>";
        if (typeInto.startsWith(QLatin1String("redirected"))) {
            answer.status = 303;
            answer.headers = {{"Location", "/page"}};
        }
        m_server->setRoute("/send", answer);
        RunScript(view, "var f = document.createElement('form'); f.method = 'post'; f.action = '/send';"
                        "document.body.appendChild(f); f.submit()");
        const QString title = answer.status == 303 ? QStringLiteral("page") : QStringLiteral("sent");
        QVERIFY(WaitFor([&] { return RunScript(view, "document.title").toString() == title; }));
        // Sent exactly once, so the page now shown is the answer to that one sending.
        QCOMPARE(m_server->requestCount("/send"), 1);
    }
    // Opening a cover would make it the active window, so the row about the active window hides
    // the whole frame instead.
    if (frameMinimized) {
        m_frame->frame->showMinimized();
    } else {
        frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
        cover->subWindow()->showMaximized();
    }
    QVERIFY(becomes(window, "hidden"));
    if (discarded) {
        QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Discarded; }));
        return;
    }
    QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Frozen; }));
    // Frozen alone could just mean that the discard is still to come. The direct call shows that
    // the window itself refuses, and the state must be unchanged afterwards.
    QVERIFY(!window->Discard());
    QCOMPARE(lifecycle(window), QWebEnginePage::LifecycleState::Frozen);
    QVERIFY(statusText(window) != QString::fromUtf8(kDiscardedText));
}

void tst_lifecycle_e2e::optionKeepsTheDelay_data()
{
    QTest::addColumn<QVariant>("stored"); // seconds; none when invalid
    QTest::addColumn<bool>("shownOn");
    QTest::addColumn<int>("shownHours");
    QTest::addColumn<bool>("turnOn");
    QTest::addColumn<int>("pickHours");
    QTest::addColumn<int>("saved");
    QTest::newRow("off by default") << QVariant() << false << 4 << false << 4 << 0;
    QTest::newRow("turned on for an hour") << QVariant() << false << 4 << true << 1 << 3600;
    QTest::newRow("12 hours turned off") << QVariant(43200) << true << 12 << false << 12 << 0;
    // One second matches none of the hours offered: the box is checked and the list shows 4.
    // Picking 12 then stores 12 * 3600 = 43200.
    QTest::newRow("a test's seconds read as on") << QVariant(1) << true << 4 << true << 12 << 43200;
    QTest::newRow("garbage reads as off") << QVariant(QStringLiteral("x")) << false << 4 << false << 4 << 0;
}

void tst_lifecycle_e2e::optionKeepsTheDelay()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shownOn);
    QFETCH(int, shownHours);
    QFETCH(bool, turnOn);
    QFETCH(int, pickHours);
    QFETCH(int, saved);
    const QString key = QStringLiteral("InternetOptions/DiscardHiddenAfter");
    // Stored before the dialog is made, because the checks on its first state follow straight
    // after construction. An invalid value stores nothing and stands for a user who never chose.
    if (stored.isValid())
        UserStore::Open()->setValue(key, stored);
    InternetOptions dialog;
    QCOMPARE(dialog.chkDiscardHidden->isChecked(), shownOn);
    QCOMPARE(dialog.cboDiscardHours->isEnabled(), shownOn);
    // The list's data are hours while the store holds seconds, so a stored 43200 has to show as
    // 12.
    QCOMPARE(dialog.cboDiscardHours->currentData().toInt(), shownHours);
    dialog.chkDiscardHidden->setChecked(turnOn);
    QCOMPARE(dialog.cboDiscardHours->isEnabled(), turnOn);
    // Looked up by the hours in the data, so the order and the wording of the entries do not
    // matter. With the box unchecked the hours still show but 0 is saved, as in the row "12 hours
    // turned off".
    dialog.cboDiscardHours->setCurrentIndex(dialog.cboDiscardHours->findData(pickHours));
    dialog.accept();
    QCOMPARE(UserStore::Open()->value(key).toInt(), saved);
}

QUORVEL_TEST_MAIN(tst_lifecycle_e2e)
#include "tst_lifecycle_e2e.moc"
