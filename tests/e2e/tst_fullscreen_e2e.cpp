// A page shown full screen with the real engine: requestFullscreen() on a click fills the
// screen with the page alone; Esc, F11 or the page's own exit give back the frame and the
// window exactly as they were; a request without a click is refused.

#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "browser/engine/fullscreenwindow.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <QWebEngineView>

#include <memory>

using namespace E2e;

namespace {

// Only the first click asks for full screen; later ones just raise clicks, so the test may click
// until one lands. outcome stays empty until the promise settles, then holds 'full' or the error's
// name.
const char kVideoPage[] = R"HTML(<!doctype html><html><head><title>video</title></head><body>
<button id="full" style="position:absolute;left:10px;top:10px;width:200px;height:80px">full</button>
<script>
window.clicks = 0;
window.outcome = '';
document.getElementById('full').onclick = () => {
  if (clicks++ == 0)
    document.documentElement.requestFullscreen().then(() => outcome = 'full', e => outcome = e.name);
};
</script></body></html>)HTML";

// Asks the document itself. Together with fullScreenWindow() it covers both sides of the change,
// which need not switch at the same moment.
bool pageIsFullScreen(WebView *view)
{
    return RunScript(view, "document.fullscreenElement !== null").toBool();
}

} // namespace

class tst_fullscreen_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clickFillsTheScreenAndLeavingRestores_data();
    void clickFillsTheScreenAndLeavingRestores();
    void requestWithoutClickIsRefused();

private:
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<TestHttpServer> m_server;
};

// Runs before every data row too, so each way out starts from a new frame with its own geometry.
void tst_fullscreen_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_server = std::make_unique<TestHttpServer>();
    m_server->setHtml("/video", QString::fromUtf8(kVideoPage));
}

void tst_fullscreen_e2e::cleanup()
{
    // The frame and its pages go before the server they load from. Left to the destructors the
    // order would be the reverse, since m_server is declared last.
    m_frame.reset();
    m_server.reset();
}

void tst_fullscreen_e2e::clickFillsTheScreenAndLeavingRestores_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("F11") << "F11";
    QTest::newRow("page's own exit") << "page";
}

void tst_fullscreen_e2e::clickFillsTheScreenAndLeavingRestores()
{
    QFETCH(QString, how);
    // This window is never clicked. It is there to show that a neighbour's place also survives the
    // round trip.
    frmBrowser *other = m_frame->OpenLoaded(m_server->url("/video"));
    frmBrowser *window = m_frame->OpenLoaded(m_server->url("/video"));
    EngineWebView *engine = Engine(window->brwWebBrowser);
    QVERIFY(engine);
    const QRect frameBefore = m_frame->frame->geometry();
    const QRect childBefore = window->subWindow()->geometry();
    const QRect otherBefore = other->subWindow()->geometry();
    // Kept to show by pointer that the same page object moves into the full screen view and later
    // back, with no second page made for either.
    QWebEnginePage *page = engine->enginePage();

    const QPoint full = ElementCenter(window->brwWebBrowser, QStringLiteral("#full"));
    // A click that comes before the page takes input is lost, so it is repeated until the page has
    // counted one.
    QVERIFY(WaitFor([&] {
        Click(window->brwWebBrowser, full);
        return RunScript(window->brwWebBrowser, "clicks").toInt() > 0;
    }));
    QVERIFY(WaitFor([&] { return engine->fullScreenWindow() && pageIsFullScreen(window->brwWebBrowser); }));
    FullScreenWindow *shown = engine->fullScreenWindow();
    QVERIFY(shown->isFullScreen());
    // isFullScreen() only reports the requested state; the size follows when the window system has
    // applied it, so the geometry is waited for.
    QVERIFY(WaitFor([&] { return shown->geometry() == shown->screen()->geometry(); }));
    QCOMPARE(shown->view()->page(), page);
    QVERIFY(shown->view()->geometry() == shown->rect());
    // The page alone: none of the frame's or the window's bars are in it.
    QVERIFY(shown->findChildren<QToolBar *>().isEmpty());
    QVERIFY(shown->hint()->isVisible());
    QCOMPARE(shown->hint()->text(), QStringLiteral("Esc キーで全画面表示を終了"));

    // The page's own way runs a script, whose trailing true gives it a plain result instead of a
    // promise. Otherwise a real key goes to the widget that shows the page.
    if (how == QLatin1String("page"))
        RunScript(window->brwWebBrowser, "document.exitFullscreen(); true");
    else
        QTest::keyClick(PageWidget(window->brwWebBrowser), how == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_F11);
    QVERIFY(WaitFor([&] { return !engine->fullScreenWindow() && !pageIsFullScreen(window->brwWebBrowser); }));
    QCOMPARE(engine->engineView()->page(), page);
    QCOMPARE(m_frame->frame->geometry(), frameBefore);
    QCOMPARE(window->subWindow()->geometry(), childBefore);
    QCOMPARE(other->subWindow()->geometry(), otherBefore);
    QVERIFY(m_frame->frame->isVisible() && !m_frame->frame->isFullScreen());
    QVERIFY(m_frame->frame->tbToolBar->isVisible());
    // With two windows open, the one that was full screen has to be the current one again, not its
    // neighbour.
    QCOMPARE(m_frame->frame->mdiArea()->currentSubWindow(), window->subWindow());
    // The keys reach that window's page again at once, without a click: Alt+D goes to its box.
    QVERIFY(WaitFor([&] {
        // focusWidget() can be null while activation passes between windows. The focus usually
        // sits on a widget inside the view, so ancestry is tested instead of equality.
        QWidget *focus = QApplication::focusWidget();
        return focus && engine->engineView()->isAncestorOf(focus);
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QVERIFY(WaitFor([&] { return window->cboAddress->hasFocus(); }));
}

void tst_fullscreen_e2e::requestWithoutClickIsRefused()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server->url("/video"));
    // Run from outside the page, this has no user gesture behind it. Any text in outcome means the
    // promise has settled, so the checks below do not come too early.
    RunScript(window->brwWebBrowser,
              "document.documentElement.requestFullscreen().then(() => outcome = 'full', e => outcome = e.name); true");
    QVERIFY(WaitFor([&] { return !RunScript(window->brwWebBrowser, "outcome").toString().isEmpty(); }));
    QCOMPARE(RunScript(window->brwWebBrowser, "outcome").toString(), QStringLiteral("TypeError"));
    QVERIFY(!Engine(window->brwWebBrowser)->fullScreenWindow());
}

QUORVEL_TEST_MAIN(tst_fullscreen_e2e)
#include "tst_fullscreen_e2e.moc"
