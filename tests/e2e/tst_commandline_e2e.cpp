// The program started as a user starts it: addresses on its command line, a later start that
// hands its addresses to the running copy, --new-instance, a socket left by a killed copy, bad
// hand-over messages, and the options that need no display.

#include "e2ehelpers.h"
#include "handovertestmessage.h"
#include "platform/handoverchannel.h"
#include "platform/userstore.h"
#include "testhttpserver.h"
#include "testmain.h"

#include "platform/engineinit.h"

#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>

#include <memory>

#include <unistd.h>

using namespace E2e;

namespace {

const QString kProgram = QStringLiteral(QUORVEL_EXECUTABLE);

QString socketPath()
{
    return HandOverChannel::SocketPath(QFileInfo(kProgram).canonicalPath());
}

bool copyAnswers()
{
    QLocalSocket probe;
    probe.connectToServer(socketPath());
    return probe.waitForConnected(1000);
}

using HandOverTest::message;
using HandOverTest::size32;

} // namespace

class tst_commandline_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exitsAtOnceWithoutDisplay_data();
    void exitsAtOnceWithoutDisplay();
    void addressesOpenInTheirWindows();
    void laterStartHandsOver();
    void launcherLinkFindsTheSameCopy();
    void badMessagesOpenNothing_data();
    void badMessagesOpenNothing();
    void newInstanceStartsItsOwnFrame();
    void socketOfAKilledCopyIsReplaced();
    void rootIsToldTheSandboxIsOff();

private:
    // Starts the program; it runs until the test case ends.
    QProcess *start(const QStringList &arguments, const QString &program = kProgram);
    // Runs a start that ends by itself; true when it ended with code 0.
    bool runToEnd(const QStringList &arguments, const QString &program = kProgram);

    TestHttpServer m_server;
    std::vector<std::unique_ptr<QProcess>> m_copies;
    QProcess *m_running = nullptr; // the copy that later starts hand over to
};

void tst_commandline_e2e::initTestCase()
{
    for (const char *name : {"home", "one", "two", "three", "four", "five", "six", "seven", "bad", "alive", "root"}) {
        m_server.setHtml(QByteArray("/") + name,
                         QStringLiteral("<title>%1</title>%1").arg(QString::fromLatin1(name)));
    }
    // The copies share this test's private home, so they read this home page.
    const auto settings = UserStore::Open();
    settings->setValue(QStringLiteral("InternetOptions/HomePage"), m_server.url("/home"));
    settings->sync();
}

void tst_commandline_e2e::cleanupTestCase()
{
    for (auto &copy : m_copies) {
        copy->kill();
        copy->waitForFinished(kTimeout);
    }
}

QProcess *tst_commandline_e2e::start(const QStringList &arguments, const QString &program)
{
    m_copies.push_back(std::make_unique<QProcess>());
    QProcess *copy = m_copies.back().get();
    copy->setProcessChannelMode(QProcess::ForwardedChannels);
    copy->start(program, arguments);
    return copy;
}

bool tst_commandline_e2e::runToEnd(const QStringList &arguments, const QString &program)
{
    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    later.start(program, arguments);
    if (!WaitFor([&] { return later.state() == QProcess::NotRunning; }))
        return false;
    return later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0;
}

void tst_commandline_e2e::exitsAtOnceWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // DISPLAY, or nothing
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");  // a part of what it prints

    QTest::newRow("--help") << QStringList{"--help"} << QString() << 0 << "使い方: quorvel [オプション] [アドレス…]";
    QTest::newRow("--version") << QStringList{"--version"} << QString() << 0 << "Quorvel 1.1.0\nQt 6.";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << QString() << 2
                                       << "quorvel: 不明なオプションです: --bogus\n使い方:";
    QTest::newRow("no display") << QStringList{m_server.url("/bad")} << QString() << 1
                                << "ディスプレイが見つかりません";
    QTest::newRow("a display that does not answer") << QStringList() << ":93" << 1
                                                    << "ディスプレイが見つかりません";
}

void tst_commandline_e2e::exitsAtOnceWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, code);
    QFETCH(QString, output);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(kProgram, arguments);
    QVERIFY(program.waitForFinished(kTimeout));
    const QString printed = QString::fromLocal8Bit(program.readAll());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(printed)); // no abort
    QCOMPARE(program.exitCode(), code);
    QVERIFY2(printed.contains(output), qPrintable(printed));
    QCOMPARE(m_server.requestCount("/bad"), 0);
}

void tst_commandline_e2e::addressesOpenInTheirWindows()
{
    m_running = start({m_server.url("/one"), m_server.url("/two")});
    QVERIFY(WaitFor([&] { return m_server.requestCount("/one") == 1 && m_server.requestCount("/two") == 1; }));
    QVERIFY(WaitFor(copyAnswers));
    // The first window took the first address instead of the home page.
    QCOMPARE(m_server.requestCount("/home"), 0);
    QCOMPARE(m_running->state(), QProcess::Running);
}

void tst_commandline_e2e::laterStartHandsOver()
{
    QVERIFY(m_running);
    QVERIFY(runToEnd({m_server.url("/three")}));
    QVERIFY(WaitFor([&] { return m_server.requestCount("/three") == 1; }));
    QCOMPARE(m_running->state(), QProcess::Running);
}

void tst_commandline_e2e::launcherLinkFindsTheSameCopy()
{
    // As <prefix>/bin/quorvel: a link to the program; its folder is that of the program.
    QTemporaryDir bin;
    const QString link = bin.filePath(QStringLiteral("quorvel"));
    QVERIFY(QFile::link(kProgram, link));
    QVERIFY(runToEnd({m_server.url("/four")}, link));
    QVERIFY(WaitFor([&] { return m_server.requestCount("/four") == 1; }));
}

void tst_commandline_e2e::badMessagesOpenNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut"); // the sender goes away before the end

    const QByteArray bad = m_server.url("/bad").toUtf8();
    QByteArray noise(4096, '\0');
    QRandomGenerator generator(15);
    for (char &c : noise)
        c = char(generator.bounded(256));
    QTest::newRow("random bytes") << noise << false;
    QTest::newRow("10 MB") << message({bad + "?" + QByteArray(10 * 1024 * 1024, 'x')}) << false;
    const QByteArray whole = message({bad, bad});
    QTest::newRow("truncated") << whole.left(whole.size() - 3) << true;
    QTest::newRow("1000 addresses") << message(QList<QByteArray>(1000, bad)) << false;
    QTest::newRow("an address not in UTF-8") << message({bad, bad + "?\xff\xfe"}) << false;
    QTest::newRow("a debug address among them") << message({bad, "Chrome://GPUCrash/"}) << false;
}

void tst_commandline_e2e::badMessagesOpenNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QVERIFY(m_running);

    QLocalSocket sender;
    sender.connectToServer(socketPath());
    QVERIFY(sender.waitForConnected(kTimeout));
    sender.write(bytes);
    if (cut) {
        QVERIFY(WaitFor([&] { return sender.bytesToWrite() == 0; }));
        sender.disconnectFromServer();
    }
    // The copy closes the connection: a refusal, or nothing at all, never an acceptance.
    QVERIFY(WaitFor([&] { return sender.state() == QLocalSocket::UnconnectedState; }));
    QVERIFY(!sender.readAll().contains('Y'));

    // Still answering, and a good start after the bad message is taken.
    m_server.clearRequests();
    QVERIFY(runToEnd({m_server.url("/alive")}));
    QVERIFY(WaitFor([&] { return m_server.requestCount("/alive") == 1; }));
    QCOMPARE(m_server.requestCount("/bad"), 0);
    QCOMPARE(m_running->state(), QProcess::Running);
}

void tst_commandline_e2e::newInstanceStartsItsOwnFrame()
{
    QProcess *second = start({QStringLiteral("--new-instance"), m_server.url("/five")});
    QVERIFY(WaitFor([&] { return m_server.requestCount("/five") == 1; }));
    // It did not hand over (that would have ended it): it runs a frame of its own.
    QCOMPARE(second->state(), QProcess::Running);
    second->kill();
    QVERIFY(second->waitForFinished(kTimeout));
    // The first copy still holds the socket.
    QVERIFY(runToEnd({m_server.url("/alive")}));
}

void tst_commandline_e2e::socketOfAKilledCopyIsReplaced()
{
    QVERIFY(m_running);
    m_running->kill();
    QVERIFY(m_running->waitForFinished(kTimeout));
    QVERIFY(QFileInfo::exists(socketPath())); // left behind
    QVERIFY(!copyAnswers());

    m_running = start({m_server.url("/six")});
    QVERIFY(WaitFor([&] { return m_server.requestCount("/six") == 1; }));
    QVERIFY(WaitFor(copyAnswers));
    QVERIFY(runToEnd({m_server.url("/seven")}));
    QVERIFY(WaitFor([&] { return m_server.requestCount("/seven") == 1; }));
    QCOMPARE(m_running->state(), QProcess::Running);
}

void tst_commandline_e2e::rootIsToldTheSandboxIsOff()
{
    if (geteuid() != 0)
        QSKIP("The sandbox is switched off only for root.");
    QProcess program;
    program.start(kProgram, {QStringLiteral("--new-instance"), m_server.url("/root")});
    QVERIFY(WaitFor([&] { return m_server.requestCount("/root") == 1; }));
    program.kill();
    QVERIFY(program.waitForFinished(kTimeout));
    // One line, once, of the copy that started its engine.
    const QString printed = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(printed.count(RootSandboxMessage()), 1);
    QVERIFY(RootSandboxMessage().endsWith(u'\n'));
    QCOMPARE(RootSandboxMessage().count(u'\n'), 1);
}

QUORVEL_TEST_MAIN(tst_commandline_e2e)
#include "tst_commandline_e2e.moc"
