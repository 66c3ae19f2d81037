// The start as the program makes it: the engine and the first window's page come before the
// frame, and the first window still shows that page as if it had loaded it itself.

#include "app/basquorvel.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "frame/frmmain.h"
#include "frame/startup.h"
#include "platform/userstore.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QLabel>
#include <QComboBox>
#include <QTemporaryDir>

using namespace E2e;

class tst_startup_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstWindowShowsItsStartedPage_data();
    void firstWindowShowsItsStartedPage();

private:
    TestHttpServer m_server;
    QTemporaryDir m_appDir;
    frmMain *m_frame = nullptr;
};

void tst_startup_e2e::initTestCase()
{
    for (const char *name : {"home", "typed"}) {
        m_server.setHtml(QByteArray("/") + name,
                         QStringLiteral("<title>%1 page</title><p>%1</p>").arg(QLatin1String(name)));
    }
}

void tst_startup_e2e::init()
{
    ResetSharedState();
    basQuorvel.g_AppDir = AppDirFromPath(m_appDir.path());
    UserStore::Open()->clear();
    InternetSettings::SetHomePage(m_server.url("/home"));
    m_server.clearRequests();
}

void tst_startup_e2e::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
    g_MainForm = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_startup_e2e::firstWindowShowsItsStartedPage_data()
{
    QTest::addColumn<QString>("address"); // from the command line
    QTest::addColumn<bool>("loopFirst");  // the event loop runs before the frame is built
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");

    QTest::newRow("home page") << QString() << false << QStringLiteral("/home") << QStringLiteral("home page");
    QTest::newRow("command-line address") << m_server.url("/typed") << false << QStringLiteral("/typed")
                                          << QStringLiteral("typed page");
    // As under a dialog shown before the frame: the started page is dropped at the loop's first
    // turn, before its request, and the window loads a page of its own.
    QTest::newRow("event loop first") << QString() << true << QStringLiteral("/home") << QStringLiteral("home page");
}

void tst_startup_e2e::firstWindowShowsItsStartedPage()
{
    QFETCH(QString, address);
    QFETCH(bool, loopFirst);
    QFETCH(QString, shown);
    QFETCH(QString, caption);

    StartEngine(address.isEmpty() ? QStringList() : QStringList{address});
    // Long enough for a page that was not dropped to load with nobody watching it.
    if (loopFirst)
        QTest::qWait(500);
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->Load(address);
    m_frame->show();

    QCOMPARE(m_frame->BrowserWindows().size(), 1);
    frmBrowser *window = m_frame->BrowserWindows().first();
    const QString url = m_server.url(shown);
    QVERIFY(WaitForPage(window->brwWebBrowser, url));
    // What the window's own load would have shown: nothing of the page's reports was missed.
    QVERIFY(WaitFor([&] { return window->Caption() == caption + frmBrowser::CaptionSuffix(); }));
    QCOMPARE(window->cboAddress->currentText(), url);
    QCOMPARE(window->Panel(2)->text(), QStringLiteral("100%"));
    QCOMPARE(m_server.requestCount(shown.toLatin1()), 1);
    if (!address.isEmpty())
        QCOMPARE(m_server.requestCount("/home"), 0);
}

QUORVEL_TEST_MAIN(tst_startup_e2e)
#include "tst_startup_e2e.moc"
