// Windows of one site sharing a process: the stored choice reaches the engine's flags at the
// next start, never without strict site isolation, and the engine starts and loads with them.

#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "platform/userstore.h"
#include "testhttpserver.h"
#include "testmain.h"

using namespace E2e;

class tst_siteprocess_e2e : public QObject {
    Q_OBJECT
private slots:
    void flagsFollowTheChoice_data();
    void flagsFollowTheChoice();
    void choiceIsStoredAndOffByDefault();
    void engineStartedWithBothFlags();
    void windowsOfOneSiteLoad();
};

void tst_siteprocess_e2e::flagsFollowTheChoice_data()
{
    QTest::addColumn<bool>("share");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("off") << false << QList<QByteArray>{"--site-per-process"};
    QTest::newRow("on") << true << QList<QByteArray>{"--site-per-process", "--process-per-site"};
}

void tst_siteprocess_e2e::flagsFollowTheChoice()
{
    QFETCH(bool, share);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(SiteProcessFlags(share), expected);
}

void tst_siteprocess_e2e::choiceIsStoredAndOffByDefault()
{
    // main() turned it on before the engine started; a cleared store reads as off.
    QVERIFY(SharesSiteProcess());
    UserStore::Open()->remove(QStringLiteral("InternetOptions/ShareSiteProcess"));
    QVERIFY(!SharesSiteProcess());
    SetSharesSiteProcess(true);
    QVERIFY(SharesSiteProcess());
}

void tst_siteprocess_e2e::engineStartedWithBothFlags()
{
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    QVERIFY(flags.contains("--site-per-process"));
    QVERIFY(flags.contains("--process-per-site"));
}

void tst_siteprocess_e2e::windowsOfOneSiteLoad()
{
    EngineFrame frame;
    TestHttpServer server;
    server.setHtml("/a", QStringLiteral("<title>a</title>"));
    server.setHtml("/b", QStringLiteral("<title>b</title>"));
    frmBrowser *first = frame.OpenLoaded(server.url(QStringLiteral("/a")));
    frmBrowser *second = frame.OpenLoaded(server.url(QStringLiteral("/b")));
    QVERIFY(WaitFor([&] { return RunScript(first->brwWebBrowser, "document.title").toString() == QLatin1String("a"); }));
    QVERIFY(WaitFor([&] { return RunScript(second->brwWebBrowser, "document.title").toString() == QLatin1String("b"); }));
}

// As the program's main, with the choice stored before the engine's start-up reads it.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TestMain::usePrivateHome(home);
    SetSharesSiteProcess(true);
    PrepareWebEngine();
    QApplication app(argc, argv);
    SetUpApplication(app);
    tst_siteprocess_e2e tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_siteprocess_e2e.moc"
