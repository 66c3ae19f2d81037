// The built-in start page, served by the program itself, with the real engine.

#include "app/basquorvel.h"
#include "browser/engine/enginewebview.h"
#include "browser/internetsettings.h"
#include "browser/startpage.h"
#include "platform/userstore.h"
#include "e2ehelpers.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace E2e;

// The tests write registered pages straight into basQuorvel.g_Pages and then load the start page,
// reading the result back from its table with scripts. Each test has its own view and starts from
// reset shared state.
class tst_startpage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void isTheDefaultHomePage();
    void listsTheRegisteredPages_data();
    void listsTheRegisteredPages();
    void columnHeadersStandApart();
    void textsAreEscaped();
    void linkOpensTheRegisteredPage();
    void unknownPageOfTheSchemeFails();
    void servedPagesCannotShowIt();

private:
    // The text of the start page's row for a registered page, its link target and link text.
    QVariantList row(qint16 number);

    // Holds the user store for the whole run; the folder is removed when the test object goes.
    QTemporaryDir m_settingsDir;
    TestHttpServer m_server;
    EngineWebView *m_view = nullptr;
};

void tst_startpage::initTestCase()
{
    // The per-user store of this test alone, whatever runs beside it.
    QVERIFY(m_settingsDir.isValid());
    UserStore::SetFolder(m_settingsDir.path());
    m_server.setHtml("/one", QStringLiteral("<html><head><title>One</title></head></html>"));
    // An ordinary web page that tries to show the start page in a frame, for
    // servedPagesCannotShowIt.
    m_server.setHtml("/framing", QStringLiteral("<html><body><iframe src=\"quorvel:start\"></iframe></body></html>"));
}

void tst_startpage::init()
{
    // Reset before each test, because the checks for unregistered entries count on no page being
    // left from the test before.
    ResetSharedState();
    m_view = new EngineWebView;
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void tst_startpage::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

// Table row 0 is the header, so a page's number is also its row index. An entry without a link
// gives an empty target and the text of its title cell: entry 20 with a blank address gives "Ctrl
// + Shift + 0", "" and "（未登録）".
QVariantList tst_startpage::row(qint16 number)
{
    const QString script = QStringLiteral(
        "(function () { const r = document.querySelectorAll('tr')[%1]; const a = r.querySelector('a');"
        " return [r.cells[0].innerText, a ? a.getAttribute('href') : '', a ? a.innerText : r.cells[1].innerText]; })()");
    return RunScript(m_view, script.arg(number)).toList();
}

void tst_startpage::isTheDefaultHomePage()
{
    QCOMPARE(InternetSettings::HomePage(), StartPageAddress());
    m_view->GoHome();
    QVERIFY(WaitForPage(m_view, StartPageAddress()));
    QCOMPARE(m_view->LocationName(), QStringLiteral("Quorvel スタートページ"));
    QCOMPARE(RunScript(m_view, "document.querySelector('h1').innerText").toString(), QStringLiteral("Quorvel"));
}

void tst_startpage::listsTheRegisteredPages_data()
{
    QTest::addColumn<qint16>("number");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 with title") << qint16(1) << "http://127.0.0.1:9/a" << "Alpha" << "Ctrl + 1" << "http://127.0.0.1:9/a" << "Alpha";
    QTest::newRow("10 without title") << qint16(10) << "http://127.0.0.1:9/b" << "" << "Ctrl + 0" << "http://127.0.0.1:9/b" << "http://127.0.0.1:9/b";
    QTest::newRow("11 typed form") << qint16(11) << "127.0.0.1:9/c" << "Gamma" << "Ctrl + Shift + 1" << "http://127.0.0.1:9/c" << "Gamma";
    QTest::newRow("20 blank address") << qint16(20) << "   " << "Unused" << "Ctrl + Shift + 0" << "" << "（未登録）";
}

void tst_startpage::listsTheRegisteredPages()
{
    QFETCH(qint16, number);
    QFETCH(QString, url);
    QFETCH(QString, title);
    // Set before the page is loaded, as the table is read from the document that this navigation
    // brings.
    basQuorvel.g_Pages[number] = PageEntry{url, title};
    m_view->Navigate(StartPageAddress());
    QVERIFY(WaitForPage(m_view, StartPageAddress()));
    const QVariantList cells = row(number);
    QCOMPARE(cells.size(), 3);
    QTEST(cells[0].toString(), "shortcut");
    QTEST(cells[1].toString(), "href");
    QTEST(cells[2].toString(), "text");
    // Every other entry is listed, unregistered.
    QCOMPARE(row(number == 1 ? 2 : 1).value(2).toString(), QStringLiteral("（未登録）"));
}

void tst_startpage::columnHeadersStandApart()
{
    // Nothing registered: the title column is no wider than its header.
    m_view->Navigate(StartPageAddress());
    QVERIFY(WaitForPage(m_view, StartPageAddress()));
    // A range around each header's contents measures the text itself; the cells' own boxes could
    // touch or include padding and would not show the gap the reader sees.
    const QVariantList edges = RunScript(m_view, QStringLiteral(
        "(function () { const th = document.querySelectorAll('th');"
        " const box = e => { const r = document.createRange(); r.selectNodeContents(e); return r.getBoundingClientRect(); };"
        " return [box(th[0]).right, box(th[1]).left, box(th[1]).right, box(th[2]).left,"
        " parseFloat(getComputedStyle(th[1]).fontSize)]; })()")).toList();
    QCOMPARE(edges.size(), 5);
    // The font size in pixels: at 16, the gaps must be at least 8 pixels wide.
    const double em = edges[4].toDouble();
    // キー, タイトル and アドレス at least half a character apart.
    QVERIFY2(edges[1].toDouble() - edges[0].toDouble() >= em / 2, qPrintable(edges[1].toString()));
    QVERIFY2(edges[3].toDouble() - edges[2].toDouble() >= em / 2, qPrintable(edges[3].toString()));
}

void tst_startpage::textsAreEscaped()
{
    // Put in unescaped, the title would add script and b elements, and the address would close its
    // attribute at the quote and do the same. The checks below want both texts shown letter for
    // letter and no such element in the page.
    const QString title = QStringLiteral("<script>document.title = 'hacked'</script><b>bold</b> & \"quoted\"");
    const QString url = QStringLiteral("http://127.0.0.1:9/x?a=1&b=\"2\"><script>document.title='hacked'</script>");
    basQuorvel.g_Pages[3] = PageEntry{url, title};
    basQuorvel.g_Pages[4] = PageEntry{QStringLiteral("javascript:document.title='hacked'"), QStringLiteral("script link")};
    m_view->Navigate(StartPageAddress());
    QVERIFY(WaitForPage(m_view, StartPageAddress()));

    QCOMPARE(row(3).value(2).toString(), title);
    QCOMPARE(RunScript(m_view, "document.querySelectorAll('script, b').length").toInt(), 0);
    QCOMPARE(RunScript(m_view, "document.querySelectorAll('tr')[3].cells[2].innerText").toString(), url);
    // Nothing that a registered page holds runs here, not even a script address clicked.
    const QPoint link = ElementCenter(m_view, "tr:nth-child(5) a");
    QVERIFY(link.x() >= 0);
    // The listener has to be in place before the click, as the violation is reported only once. It
    // keeps the directive's name in window.refused for the test to poll.
    RunScript(m_view, "document.addEventListener('securitypolicyviolation', e => window.refused = e.effectiveDirective)");
    Click(m_view, link);
    // Compared by its beginning, so that the more specific names such as "script-src-elem" pass
    // too.
    QTRY_VERIFY_WITH_TIMEOUT(RunScript(m_view, "window.refused").toString().startsWith("script-src"), kTimeout);
    QCOMPARE(m_view->LocationName(), QStringLiteral("Quorvel スタートページ"));
}

void tst_startpage::linkOpensTheRegisteredPage()
{
    // Served by the test's own server, since this link is really followed.
    basQuorvel.g_Pages[1] = PageEntry{m_server.url("/one"), QStringLiteral("One")};
    m_view->GoHome();
    QVERIFY(WaitForPage(m_view, StartPageAddress()));
    // Entry 1 is the only one registered, so the selector needs no row.
    const QPoint link = ElementCenter(m_view, "a");
    QVERIFY(link.x() >= 0);
    Click(m_view, link);
    QVERIFY(WaitForPage(m_view, m_server.url("/one")));
    QCOMPARE(m_view->LocationName(), QStringLiteral("One"));
}

// The address must still be reported as the page's, but the text must not hold "Quorvel", the
// start page's heading, which would mean that any address of the scheme brings that page.
void tst_startpage::unknownPageOfTheSchemeFails()
{
    m_view->Navigate(QStringLiteral("quorvel:nothing"));
    QVERIFY(WaitForPage(m_view, QStringLiteral("quorvel:nothing")));
    QVERIFY(!RunScript(m_view, "document.body.innerText").toString().contains(QStringLiteral("Quorvel")));
}

namespace {

// The engine's console messages reach the log, which is all a page's refused load leaves.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Passes each message on to the handler that was there before, so the test's normal output stays
// complete.
void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    g_previousHandler(type, context, message);
}

} // namespace

void tst_startpage::servedPagesCannotShowIt()
{
    g_log.clear();
    g_previousHandler = qInstallMessageHandler(keepMessage);
    m_view->Navigate(m_server.url("/framing"));
    QVERIFY(WaitForPage(m_view, m_server.url("/framing")));
    // The refusal may be logged after the outer page has loaded, so it is waited for. The result
    // is kept in a variable so that the previous handler is back before a failed check of it can
    // leave the function.
    const bool refused = WaitFor([] { return g_log.contains("Not allowed to load local resource: quorvel:start"); });
    qInstallMessageHandler(g_previousHandler);
    QVERIFY(refused);
}

QUORVEL_TEST_MAIN(tst_startpage)
#include "tst_startpage.moc"
