// The developer tools with the real engine: a window of their own that speaks Japanese, closed
// by Ctrl+W, and the browser window's other keys reaching the window they belong to.

#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace E2e;

namespace {

QVariant runInTools(QWebEngineView *tools, const QString &script)
{
    QVariant result;
    bool done = false;
    tools->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    WaitFor([&] { return done; });
    return result;
}

QWidget *toolsKeyTarget(QWidget *tools)
{
    return tools->focusProxy() ? tools->focusProxy() : tools;
}

} // namespace

class tst_devtools_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void toolsOpenInJapanese();
    void windowKeysReachTheirWindow();

private:
    // A window on the page with its developer tools open and loaded.
    QWebEngineView *openTools(frmBrowser **window);

    std::unique_ptr<EngineFrame> m_frame;
    TestHttpServer m_server;
};

void tst_devtools_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_server.setHtml("/page", QStringLiteral("<title>page</title><p>調べるページ</p>"));
}

void tst_devtools_e2e::cleanup()
{
    m_frame.reset();
}

QWebEngineView *tst_devtools_e2e::openTools(frmBrowser **window)
{
    *window = m_frame->OpenLoaded(m_server.url("/page"));
    QTest::keyClick(PageWidget((*window)->brwWebBrowser), Qt::Key_F12);
    auto *tools = qobject_cast<QWebEngineView *>((*window)->brwWebBrowser->DevToolsWindow());
    if (tools)
        WaitFor([&] { return runInTools(tools, QStringLiteral("document.readyState")).toString() == QLatin1String("complete"); });
    return tools;
}

void tst_devtools_e2e::toolsOpenInJapanese()
{
    frmBrowser *window = nullptr;
    QWebEngineView *tools = openTools(&window);
    QVERIFY(tools);
    QVERIFY(tools->isWindow() && tools->isVisible());
    QCOMPARE(tools->windowTitle(), QStringLiteral("開発者ツール - %1").arg(m_server.url("/page")));
    // The tools follow the browser's language, so they offer no switch to Japanese either.
    QVERIFY(WaitFor([&] {
        return runInTools(tools, QStringLiteral(
                   "window.InspectorFrontendHost && InspectorFrontendHost.getPreferences(p => window.quorvelLanguage = p.language);"
                   " window.quorvelLanguage")).toString() == QLatin1String("\"browserLanguage\"");
    }));
    QCOMPARE(runInTools(tools, QStringLiteral("navigator.language")).toString().left(2), QStringLiteral("ja"));
}

void tst_devtools_e2e::windowKeysReachTheirWindow()
{
    frmBrowser *window = nullptr;
    QPointer<QWebEngineView> tools = openTools(&window);
    QVERIFY(tools);
    tools->activateWindow();
    // Ctrl+U is no key of the tools: the page's source opens beside the page.
    QTest::keyClick(toolsKeyTarget(tools), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(m_frame->frame->BrowserWindows().size(), 2);
    QVERIFY(WaitForPage(m_frame->frame->BrowserWindows().last()->brwWebBrowser,
                        QStringLiteral("view-source:") + m_server.url("/page")));
    QVERIFY(tools);
    // Ctrl+W closes the tools, not the browser window.
    QTest::keyClick(toolsKeyTarget(tools), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(WaitFor([&] { return !tools || !tools->isVisible(); }));
    // Closed for good: gone once deferred deletes run (this test runs outside an event loop).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!tools);
    QVERIFY(!window->brwWebBrowser->DevToolsWindow());
    QCOMPARE(m_frame->frame->BrowserWindows().size(), 2);
    QCOMPARE(m_frame->frame->BrowserWindows().first(), window);
}

QUORVEL_TEST_MAIN(tst_devtools_e2e)
#include "tst_devtools_e2e.moc"
