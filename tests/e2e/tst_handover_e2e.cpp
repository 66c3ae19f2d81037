// Addresses from the command line in the program's own frame, with the real engine: the
// startup opens each in its window, and a later start of the real program hands its addresses
// to this frame, which opens them and comes to the front; many are asked about first.

#include "app/basquorvel.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/startup.h"
#include "platform/handoverserver.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QProcess>

using namespace E2e;

namespace {

// More than one message holds.
constexpr int kMany = 150;

// Keeps the order of BrowserWindows(), so comparing with a list checks the order of the windows as
// well as their titles.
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
    void startupWithManyAddressesAsksFirst();
    void laterStartHandsItsAddressesToThisFrame();
    void manyAddressesAreAskedAboutFirst_data();
    void manyAddressesAreAskedAboutFirst();

private:
    // Shared by all tests, so request counts add up from one to the next; a test that counts pages
    // used elsewhere calls clearRequests() first.
    TestHttpServer m_server;
};

void tst_handover_e2e::initTestCase()
{
    for (const char *name : {"home", "one", "two", "three", "four"}) {
        m_server.setHtml(QByteArray("/") + name,
                         QStringLiteral("<title>%1</title>%1").arg(QString::fromLatin1(name)));
    }
    // Serves /many1 to /many150, each titled with its number.
    for (int n = 1; n <= kMany; ++n)
        m_server.setHtml("/many" + QByteArray::number(n), QStringLiteral("<title>%1</title>").arg(n));
}

void tst_handover_e2e::startupOpensEachAddressInItsWindow()
{
    EngineFrame fixture;
    InternetSettings::SetHomePage(m_server.url("/home"));
    // Main() puts a frame of its own into g_MainForm. The fixture's frame and folder are kept here
    // and put back at the end, before the fixture is torn down.
    frmMain *const fixtureFrame = g_MainForm;
    const QString fixtureFolder = basQuorvel.g_AppDir;

    Main({m_server.url("/one"), m_server.url("/two")});
    frmMain *started = g_MainForm;
    QVERIFY(started != fixtureFrame);
    // Both windows exist as soon as Main() returns. Their captions follow the page titles, which
    // arrive later, so only those are waited for.
    QCOMPARE(started->BrowserWindows().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(captions(started), QStringList({"one - Quorvel - ", "two - Quorvel - "}), kTimeout);
    const QList<frmBrowser *> windows = started->BrowserWindows();
    QVERIFY(WaitForPage(windows[0]->brwWebBrowser, m_server.url("/one")));
    QVERIFY(WaitForPage(windows[1]->brwWebBrowser, m_server.url("/two")));
    // The first window took the first address instead of the home page.
    QCOMPARE(m_server.requestCount("/home"), 0);

    // The started frame is deleted while it is still g_MainForm; the lines after it make the
    // globals point at the fixture's again.
    delete started;
    g_MainForm = fixtureFrame;
    basQuorvel.g_AppDir = fixtureFolder;
}

void tst_handover_e2e::startupWithManyAddressesAsksFirst()
{
    m_server.clearRequests();
    EngineFrame fixture;
    InternetSettings::SetHomePage(m_server.url("/home"));
    frmMain *const fixtureFrame = g_MainForm;
    const QString fixtureFolder = basQuorvel.g_AppDir;
    ScriptedPrompts prompts;
    // One scripted answer, a refusal, for the one question expected.
    prompts.cautionAnswers = {false};
    QStringList addresses;
    for (int n = 1; n <= 21; ++n)
        addresses << m_server.url("/many" + QByteArray::number(n));

    Main(addresses);
    frmMain *started = g_MainForm;
    // Compared without waiting, so the question has to be asked before Main() returns.
    QCOMPARE(prompts.log.size(), 1);
    QVERIFY(prompts.log[0].prompt.startsWith(QStringLiteral("21 個のアドレスを開きますか？")));
    // Declined: the frame opens as without addresses, at the home page.
    QCOMPARE(started->BrowserWindows().size(), 1);
    // Waiting for the home page first gives a wrongly opened address time to show up in the
    // request count below.
    QVERIFY(WaitForPage(started->BrowserWindows()[0]->brwWebBrowser, m_server.url("/home")));
    QCOMPARE(m_server.requestCount("/many1"), 0);

    delete started;
    g_MainForm = fixtureFrame;
    basQuorvel.g_AppDir = fixtureFolder;
}

void tst_handover_e2e::laterStartHandsItsAddressesToThisFrame()
{
    EngineFrame fixture;
    // This frame stands for the running copy of the program's folder.
    HandOverServer server;
    // Connected before Listen(), so no message can arrive without a receiver.
    connect(&server, &HandOverServer::AddressesReceived, fixture.frame, &frmMain::OpenHandedOver);
    // canonicalPath() gives the executable's folder with symbolic links resolved. The later start
    // must arrive at the same folder to find this server.
    QVERIFY(server.Listen(QFileInfo(QStringLiteral(QUORVEL_EXECUTABLE)).canonicalPath()));
    // Minimized first, so that coming to the front is a visible change.
    fixture.frame->showMinimized();
    QTRY_VERIFY(fixture.frame->isMinimized());

    QProcess later;
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.start(QStringLiteral(QUORVEL_EXECUTABLE), {m_server.url("/three"), m_server.url("/four")});
    // QProcess::waitForFinished() would block this thread's event loop, while the frame and the
    // server here have to go on working for the hand-over.
    QVERIFY(WaitFor([&] { return later.state() == QProcess::NotRunning; }));
    // exitCode() means something only after a normal exit, so both are checked. The merged
    // channels put the program's error output into the failure message.
    QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0, later.readAll().constData());

    QCOMPARE(fixture.Windows().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(captions(fixture.frame), QStringList({"three - Quorvel - ", "four - Quorvel - "}),
                              kTimeout);
    QVERIFY(!fixture.frame->isMinimized());
    // The window system grants activation in its own time, so this is retried.
    QTRY_COMPARE(QApplication::activeWindow(), fixture.frame);
}

void tst_handover_e2e::manyAddressesAreAskedAboutFirst_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("answer");
    QTest::newRow("25, opened") << 25 << true;
    QTest::newRow("150 in several messages, not opened") << kMany << false;
}

void tst_handover_e2e::manyAddressesAreAskedAboutFirst()
{
    QFETCH(int, count);
    QFETCH(bool, answer);
    // Both rows use the same addresses, so the first row's requests would spoil the counts of the
    // second.
    m_server.clearRequests();
    EngineFrame fixture;
    ScriptedPrompts prompts;
    prompts.cautionAnswers = {answer};
    HandOverServer server;
    connect(&server, &HandOverServer::AddressesReceived, fixture.frame, &frmMain::OpenHandedOver);
    QVERIFY(server.Listen(QFileInfo(QStringLiteral(QUORVEL_EXECUTABLE)).canonicalPath()));
    QStringList addresses;
    for (int n = 1; n <= count; ++n)
        addresses << m_server.url("/many" + QByteArray::number(n));

    QProcess later;
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.start(QStringLiteral(QUORVEL_EXECUTABLE), addresses);
    QVERIFY(WaitFor([&] { return later.state() == QProcess::NotRunning; }));
    QVERIFY2(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0, later.readAll().constData());

    // One question for the whole hand-over.
    QVERIFY(WaitFor([&] { return !prompts.log.isEmpty(); }));
    QCOMPARE(prompts.log.size(), 1);
    // The first arg() fills %1 and the second the remaining %2. For 25 addresses the prompt must
    // begin with the count 25, then a blank line and the first address on a line of its own.
    QVERIFY(prompts.log[0].prompt.startsWith(QStringLiteral("%1 個のアドレスを開きますか？\n\n%2\n")
                                                 .arg(count)
                                                 .arg(addresses[0])));
    if (!answer) {
        // Lets events already queued run, so that a window opened late would be seen by the checks
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(fixture.Windows().size(), 0);
        QCOMPARE(m_server.requestCount("/many1"), 0);
        return;
    }
    QVERIFY(WaitFor([&] { return fixture.Windows().size() == count; }));
    // Exactly one request for each address: one that is never opened leaves the count at 0 until
    // the wait runs out.
    for (int n = 1; n <= count; ++n)
        QVERIFY(WaitFor([&] { return m_server.requestCount("/many" + QByteArray::number(n)) == 1; }));
}

QUORVEL_TEST_MAIN(tst_handover_e2e)
#include "tst_handover_e2e.moc"
