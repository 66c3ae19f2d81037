// Windows the user cannot see, with the real engine: a covered or minimized window's page is
// hidden to the engine and visible again when any part of it shows; a page hidden for a while
// is frozen, and showing it or a command on it takes it up again.

#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/windowarranger.h"
#include "platform/userstore.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QMdiArea>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QWebEnginePage>

#include <memory>

using namespace E2e;

namespace {

// The page asks the server for /tick every 50 ms: the server sees whether its timers run.
const char kTicking[] = R"HTML(<!doctype html><title>ticking</title>
<script>setInterval(() => fetch('/tick').catch(() => {}), 50);</script>)HTML";

QString visibility(frmBrowser *window)
{
    return RunScript(window->brwWebBrowser, "document.visibilityState").toString();
}

bool becomes(frmBrowser *window, const char *state)
{
    return WaitFor([&] { return visibility(window) == QLatin1String(state); });
}

QWebEnginePage::LifecycleState lifecycle(frmBrowser *window)
{
    return Engine(window->brwWebBrowser)->enginePage()->lifecycleState();
}

} // namespace

class tst_lifecycle_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void coveredAndMinimizedPagesAreHidden();
    void hiddenPageFreezesAndShowingResumesIt();
    void commandsReachAFrozenPage();
    void discardedWindowKeepsItsPlaceAndComesBack();
    void pageIsNotDiscarded_data();
    void pageIsNotDiscarded();

private:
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
    m_server->setHtml("/tick", QStringLiteral("ok"));
}

void tst_lifecycle_e2e::cleanup()
{
    m_frame.reset();
    m_server.reset();
    const auto store = UserStore::Open();
    for (const char *key : {"FreezeHiddenAfter", "MemorySaver", "DiscardHiddenAfter"})
        store->remove(QStringLiteral("InternetOptions/") + QLatin1String(key));
}

// The memory saver on, with pages frozen and discarded a second after they are hidden.
void discardSoon()
{
    const auto store = UserStore::Open();
    store->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    store->setValue(QStringLiteral("InternetOptions/MemorySaver"), true);
    store->setValue(QStringLiteral("InternetOptions/DiscardHiddenAfter"), 1);
}

QString statusText(frmBrowser *window)
{
    return window->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
}

void tst_lifecycle_e2e::coveredAndMinimizedPagesAreHidden()
{
    frmBrowser *below = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    QVERIFY(becomes(below, "visible"));

    // Another window maximized over it, then restored.
    cover->subWindow()->showMaximized();
    QVERIFY(becomes(below, "hidden"));
    QCOMPARE(visibility(cover), QStringLiteral("visible"));
    cover->subWindow()->showNormal();
    WindowArranger::Arrange(m_frame->frame->mdiArea(), WindowArranger::TileVertical);
    QVERIFY(becomes(below, "visible"));

    // Moved wholly over it, then cascaded: part of each shows.
    cover->subWindow()->setGeometry(below->subWindow()->geometry().adjusted(-5, -5, 5, 5));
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
    cover->subWindow()->close();
    QVERIFY(becomes(below, "visible"));
}

void tst_lifecycle_e2e::hiddenPageFreezesAndShowingResumesIt()
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    frmBrowser *ticking = m_frame->OpenLoaded(m_server->url(QStringLiteral("/ticking")));
    QVERIFY(WaitFor([&] { return m_server->requestCount("/tick") > 2; }));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(ticking) == QWebEnginePage::LifecycleState::Frozen; }));
    // Frozen: its timers no longer run.
    QTest::qWait(300);
    const int frozenAt = m_server->requestCount("/tick");
    QTest::qWait(500);
    QCOMPARE(m_server->requestCount("/tick"), frozenAt);
    cover->subWindow()->showNormal();
    cover->subWindow()->showMinimized();
    QVERIFY(WaitFor([&] { return lifecycle(ticking) == QWebEnginePage::LifecycleState::Active; }));
    QVERIFY(WaitFor([&] { return m_server->requestCount("/tick") > frozenAt + 2; }));
}

void tst_lifecycle_e2e::commandsReachAFrozenPage()
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 1);
    frmBrowser *frozen = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(frozen) == QWebEnginePage::LifecycleState::Frozen; }));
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
    const QString caption = window->windowTitle();
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Discarded; }));
    QCOMPARE(statusText(window), QStringLiteral("メモリ節約のため、このページは一時的に閉じられています"));
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->cboAddress->currentText(), second);

    // Shown again: loaded anew at the same address, its history kept.
    const int before = m_server->requestCount("/second");
    cover->subWindow()->showNormal();
    cover->subWindow()->showMinimized();
    QVERIFY(WaitFor([&] { return m_server->requestCount("/second") > before; }));
    QVERIFY(WaitFor([&] { return RunScript(window->brwWebBrowser, "document.title").toString() == QLatin1String("second"); }));
    QCOMPARE(lifecycle(window), QWebEnginePage::LifecycleState::Active);
    QVERIFY(statusText(window) != QStringLiteral("メモリ節約のため、このページは一時的に閉じられています"));
    window->brwWebBrowser->GoBack();
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url(QStringLiteral("/page"))));
}

void tst_lifecycle_e2e::pageIsNotDiscarded_data()
{
    QTest::addColumn<bool>("privateWindow");
    QTest::addColumn<bool>("typeText");
    QTest::newRow("typed form text") << false << true;
    QTest::newRow("private window") << true << false;
}

void tst_lifecycle_e2e::pageIsNotDiscarded()
{
    QFETCH(bool, privateWindow);
    QFETCH(bool, typeText);
    discardSoon();
    m_server->setHtml("/form", QStringLiteral("<title>form</title><body style=\"margin:0\"><input id=\"f\"></body>"));
    const QString address = m_server->url(QStringLiteral("/form"));
    frmBrowser *window = OpenBrowserWindow(address, privateWindow);
    QVERIFY(WaitForPage(window->brwWebBrowser, address));
    if (typeText) {
        QVERIFY(FocusElement(window->brwWebBrowser, "#f"));
        QTest::keyClicks(PageWidget(window->brwWebBrowser), QStringLiteral("abc"));
        QVERIFY(WaitFor([&] { return RunScript(window->brwWebBrowser, "document.getElementById('f').value").toString() == QLatin1String("abc"); }));
    }
    frmBrowser *cover = m_frame->OpenLoaded(m_server->url(QStringLiteral("/page")));
    cover->subWindow()->showMaximized();
    QVERIFY(becomes(window, "hidden"));
    // Typed text: the engine never recommends discarding it (it may still freeze it).
    if (typeText)
        QVERIFY(Engine(window->brwWebBrowser)->enginePage()->recommendedState() != QWebEnginePage::LifecycleState::Discarded);
    else
        QVERIFY(WaitFor([&] { return lifecycle(window) == QWebEnginePage::LifecycleState::Frozen; }));
    QVERIFY(!window->Discard());
    QVERIFY(lifecycle(window) != QWebEnginePage::LifecycleState::Discarded);
}

QUORVEL_TEST_MAIN(tst_lifecycle_e2e)
#include "tst_lifecycle_e2e.moc"
