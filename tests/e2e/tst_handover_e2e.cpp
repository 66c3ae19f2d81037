// Addresses from the command line in the program's own frame, with the real engine: the
// startup opens each in its window, and a later start of the real program hands its addresses
// to this frame, which opens them and comes to the front.

#include "app/basquorvel.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/startup.h"
#include "platform/handoverserver.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QProcess>

using namespace E2e;

namespace {

QStringList captions(const frmMain *frame)
{
    QStringList list;
    for (const frmBrowser *window : frame->BrowserWindows())
        list << window->Caption();
    return list;
}

} // namespace

class tst_handover_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startupOpensEachAddressInItsWindow();
    void laterStartHandsItsAddressesToThisFrame();

private:
    TestHttpServer m_server;
};

void tst_handover_e2e::initTestCase()
{
    for (const char *name : {"home", "one", "two", "three", "four"}) {
        m_server.setHtml(QByteArray("/") + name,
                         QStringLiteral("<title>%1</title>%1").arg(QString::fromLatin1(name)));
    }
}

void tst_handover_e2e::startupOpensEachAddressInItsWindow()
{
    EngineFrame fixture;
    InternetSettings::SetHomePage(m_server.url("/home"));
    frmMain *const fixtureFrame = g_MainForm;
    const QString fixtureFolder = basQuorvel.g_AppDir;

    Main({m_server.url("/one"), m_server.url("/two")});
    frmMain *started = g_MainForm;
    QVERIFY(started != fixtureFrame);
    QCOMPARE(started->BrowserWindows().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(captions(started), QStringList({"one - Quorvel - ", "two - Quorvel - "}), kTimeout);
    const QList<frmBrowser *> windows = started->BrowserWindows();
    QVERIFY(WaitForPage(windows[0]->brwWebBrowser, m_server.url("/one")));
    QVERIFY(WaitForPage(windows[1]->brwWebBrowser, m_server.url("/two")));
    // The first window took the first address instead of the home page.
    QCOMPARE(m_server.requestCount("/home"), 0);

    delete started;
    g_MainForm = fixtureFrame;
    basQuorvel.g_AppDir = fixtureFolder;
}

void tst_handover_e2e::laterStartHandsItsAddressesToThisFrame()
{
    EngineFrame fixture;
    // This frame stands for the running copy of the program's folder.
    HandOverServer server;
    connect(&server, &HandOverServer::AddressesReceived, fixture.frame, &frmMain::OpenHandedOver);
    QVERIFY(server.Listen(QFileInfo(QStringLiteral(QUORVEL_EXECUTABLE)).canonicalPath()));
    fixture.frame->showMinimized();
    QTRY_VERIFY(fixture.frame->isMinimized());

    QProcess later;
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.start(QStringLiteral(QUORVEL_EXECUTABLE), {m_server.url("/three"), m_server.url("/four")});
    QVERIFY(WaitFor([&] { return later.state() == QProcess::NotRunning; }));
    QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0, later.readAll().constData());

    QCOMPARE(fixture.Windows().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(captions(fixture.frame), QStringList({"three - Quorvel - ", "four - Quorvel - "}),
                              kTimeout);
    QVERIFY(!fixture.frame->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), fixture.frame);
}

QUORVEL_TEST_MAIN(tst_handover_e2e)
#include "tst_handover_e2e.moc"
