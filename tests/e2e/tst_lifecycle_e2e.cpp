// Windows the user cannot see, with the real engine: a covered or minimized window's page is
// hidden to the engine and visible again when any part of it shows; a page hidden for a while
// is frozen, and showing it or a command on it takes it up again.

#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/windowarranger.h"
#include "platform/userstore.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QMdiArea>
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
    UserStore::Open()->remove(QStringLiteral("InternetOptions/FreezeHiddenAfter"));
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

QUORVEL_TEST_MAIN(tst_lifecycle_e2e)
#include "tst_lifecycle_e2e.moc"
