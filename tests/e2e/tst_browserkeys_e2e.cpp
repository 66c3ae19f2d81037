// The browser window's keyboard commands with the keyboard focus inside the real engine's
// page, and the keys that are no command reaching the page.

#include "app/basquorvel.h"
#include "browser/frmbrowser.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QPointer>

using namespace E2e;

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

private:
    TestHttpServer m_server;
    EngineFrame *m_frame = nullptr;
};

void tst_browserkeys_e2e::initTestCase()
{
    for (const char *path : {"/page", "/previous"})
        m_server.setHtml(path, QStringLiteral("<html><head><title>%1</title></head>"
                                              "<body style=\"margin:0\"><input id=\"box\"></body></html>")
                                   .arg(path + 1));
    for (const char *path : {"/three", "/twenty"})
        m_server.setHtml(path, QStringLiteral("<html><head><title>%1</title></head></html>").arg(path + 1));
}

void tst_browserkeys_e2e::init()
{
    m_frame = new EngineFrame;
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
    QTest::newRow("Ctrl+Shift+0") << int(Qt::Key_0) << (Qt::ControlModifier | Qt::ShiftModifier) << "/twenty";
}

void tst_browserkeys_e2e::ctrlDigitOpensRegisteredPage()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, opened);
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key(key), modifiers);
    QCOMPARE(m_frame->Windows().size(), 2);
    QVERIFY(WaitForPage(m_frame->Windows().last()->brwWebBrowser, m_server.url(opened)));
    // Consumed: the page's box got nothing.
    QCOMPARE(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(), QString());
}

void tst_browserkeys_e2e::altLeftGoesBack()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/previous"));
    window->brwWebBrowser->Navigate(m_server.url("/page"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/page")));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/previous")));
}

void tst_browserkeys_e2e::ctrlWClosesTheWindow()
{
    QPointer<frmBrowser> window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QTest::keyClick(PageWidget(window->brwWebBrowser), Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!window, kTimeout);
}

void tst_browserkeys_e2e::otherKeysReachThePage()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QWidget *page = PageWidget(window->brwWebBrowser);
    QTest::keyClicks(page, QStringLiteral("ab"));
    QTest::keyClick(page, Qt::Key_Exclam, Qt::ShiftModifier, 0); // Shift+1 is no command
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(),
                              QStringLiteral("ab!"), kTimeout);
    QCOMPARE(m_frame->Windows().size(), 1);
}

QUORVEL_TEST_MAIN(tst_browserkeys_e2e)
#include "tst_browserkeys_e2e.moc"
