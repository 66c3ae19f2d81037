// What the address box shows against pages that try to make it lie, with the real engine: a
// hidden frame navigating to a bank's address, look-alike hosts, hidden characters, a blocked
// page that never finishes loading and an address longer than the engine loads.

#include "app/basquorvel.h"
#include "app/inifile.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <memory>

using namespace E2e;

namespace {

// Host names of the tests, all answered by the test server on 127.0.0.1.
const QString kLookAlikeHost = QStringLiteral("xn--pple-43d.jp"); // "аpple.jp", with a Cyrillic а
const QString kJapaneseHost = QStringLiteral("xn--wgv71a119e.jp"); // "日本語.jp"
const QString kBankHost = QStringLiteral("www.mybank.co.jp");

// The program's own wording, compared letter for letter with the message box and the status panel,
// so a change of this text or the next in the program has to be made here too.
const QString kTooLong = QStringLiteral("アドレスが長すぎるため開けません（2 MB まで）。");
const QString kDebugAddress = QStringLiteral("このアドレスはブラウザーを停止させる診断用のアドレスのため開けません。");

// A page that navigates a hidden frame to the bank's log-in page once it has loaded, in the way
// its query names; the frame's load then sets the page's title.
const char kFramingPage[] = R"html(<html><head><title>fake</title></head><body>
<form id="form" target="hidden" method="post" action="%1"><input name="x" value="1"></form>
<script>
window.addEventListener('load', () => {
  const frame = document.createElement('iframe');
  frame.name = 'hidden';
  frame.style.display = 'none';
  document.body.appendChild(frame);
  frame.onload = () => { document.title = 'framed'; };
  const bank = '%1';
  switch (location.search) {
  case '?src': frame.src = bank; break;
  case '?location': frame.contentWindow.location.href = bank; break;
  case '?form': document.getElementById('form').submit(); break;
  }
});
</script></body></html>)html";

// Reads the drop-down's entries from the top, so that a test can compare the whole list and notice
// an address that should not have been added.
QStringList history(const frmBrowser *window)
{
    QStringList items;
    for (int i = 0; i < window->cboAddress->count(); ++i)
        items << window->cboAddress->itemText(i);
    return items;
}

// Replaces the whole block list. The address goes in at index 1, behind an empty entry at index 0,
// and has to be set before the page under test is opened.
void block(const QString &address)
{
    basQuorvel.g_BlockedUrls = {QString(), address};
}

} // namespace

// One server serves the whole run, while the prompts and the engine frame are made anew for each
// data row. A test opens a window, drives it, then checks what the window shows beside the
// server's request counts, which tell whether something was really fetched.
class tst_AddressBox_e2e : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hiddenFrameLeavesTheAddress_data();
    void hiddenFrameLeavesTheAddress();
    void addressIsShownSafely_data();
    void addressIsShownSafely();
    void hoveredLookAlikeLinkIsShownInPunycode();
    void blockedPageClosesWhileItLoads_data();
    void blockedPageClosesWhileItLoads();
    void overlongAddressIsReported_data();
    void overlongAddressIsReported();
    void addressAtTheLimitLoads();
    void debugAddressIsRefused_data();
    void debugAddressIsRefused();
    void noContentAnswerRestoresTheAddress_data();
    void noContentAnswerRestoresTheAddress();

private:
    QString urlOn(const QString &host, const QString &path) const;

    TestHttpServer m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Declared after the prompts, so it is destroyed before them even without cleanup().
    std::unique_ptr<EngineFrame> m_world;
};

// Puts a chosen host name in front of the server's port; the name must have a resolver rule at the
// end of the file. The path goes in last, so that a percent sign in it cannot be taken for a place
// marker.
QString tst_AddressBox_e2e::urlOn(const QString &host, const QString &path) const
{
    return QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.port()).arg(path);
}

void tst_AddressBox_e2e::initTestCase()
{
    // The bank's address fills both %1 places, the form's action and the script's constant,
    // because arg() replaces every occurrence of the lowest-numbered marker.
    m_server.setHtml("/fake", QString::fromUtf8(kFramingPage).arg(urlOn(kBankHost, "/login/")));
    m_server.setHtml("/login/", QStringLiteral("<html><body><form>password</form></body></html>"));
    m_server.setHtml("/page", QStringLiteral("<html><head><title>page</title></head><body>page</body></html>"));
    m_server.setHtml("/untitled", QStringLiteral("<html><body>no title</body></html>"));
    // The first link's host is written with the Cyrillic letter itself, so the punycode seen on
    // hovering has to come from the program or its engine. As a block 40 pixels high it gives the
    // mouse a wide target.
    m_server.setHtml("/links", QStringLiteral("<html><head><title>links</title></head><body style=\"margin:0\">"
                                              "<a id=\"spoof\" href=\"%1\" style=\"display:block;height:40px\">bank</a>"
                                              "<a id=\"blocked\" href=\"/trickle\">blocked</a></body></html>")
                                   .arg(urlOn(QStringLiteral("\u0430pple.jp"), "/")));
    // Headers and the start of a page, then nothing more: the load never ends.
    TestHttpServer::Response trickle;
    trickle.body = "<html><head><title>blocked</title></head><body>loading";
    // Announces 1,048,576 bytes where the body has 54, which keeps the engine waiting for the
    // rest.
    trickle.contentLength = 1 << 20;
    m_server.setRoute("/trickle", trickle);
    TestHttpServer::Response redirect;
    redirect.status = 302;
    // The relative target resolves to /trickle on the same host and port, the very address that
    // block() is given.
    redirect.headers = {{"Location", "/trickle"}};
    m_server.setRoute("/redirect", redirect);
    TestHttpServer::Response noContent;
    // On a 204 answer an engine stays on the page it has, so the navigation ends without a new
    // document.
    noContent.status = 204;
    noContent.body.clear();
    m_server.setRoute("/nocontent", noContent);
    m_server.setHtml("/nocontentlink", QStringLiteral("<html><head><title>link</title></head><body style=\"margin:0\">"
                                                      "<a id=\"go\" href=\"/nocontent\" style=\"display:block;"
                                                      "height:40px\">go</a></body></html>"));
}

// The server outlives the single test, so its request log is emptied here; otherwise an exact
// count such as one request for /untitled would include those of earlier rows.
void tst_AddressBox_e2e::init()
{
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_world = std::make_unique<EngineFrame>();
    m_server.clearRequests();
}

// Undoes init() in reverse: the windows go while the scripted prompts still exist to answer them.
void tst_AddressBox_e2e::cleanup()
{
    m_world.reset();
    m_prompts.reset();
}

// Each value is the query that picks a case of the switch in kFramingPage. A new row needs a case
// there too, or the frame is not navigated.
void tst_AddressBox_e2e::hiddenFrameLeavesTheAddress_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("frame's src set") << "?src";
    QTest::newRow("frame's location set") << "?location";
    QTest::newRow("form posted into the frame") << "?form";
}

void tst_AddressBox_e2e::hiddenFrameLeavesTheAddress()
{
    QFETCH(QString, how);
    const QString own = m_server.url("/fake" + how);
    frmBrowser *window = m_world->OpenLoaded(own);
    // Only the frame's load handler sets this title, so from here on the hidden navigation is
    // complete and has had its chance to disturb the address box.
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), "framed" + frmBrowser::CaptionSuffix(), kTimeout);
    // Shows that the frame really fetched the log-in page; without this the checks below could
    // pass because nothing had happened.
    QCOMPARE(m_server.requestCount("/login/"), 1);

    QCOMPARE(window->cboAddress->currentText(), own);
    QCOMPARE(history(window), QStringList{own});
    QVERIFY(window->Form_KeyDown('B', 2)); // Ctrl+B: the list editor takes the page over
    // The captured address must be the page's own as well, not the one its frame went to.
    QCOMPARE(basQuorvel.g_CapturedUrl, own);
}

// The first column is what gets opened, the second what the box must show. The look-alike host
// ends in punycode whichever way it is written, the Japanese host is shown in its own script, and
// escapes in a query stay escaped.
void tst_AddressBox_e2e::addressIsShownSafely_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("shown");
    QTest::newRow("look-alike host typed in Unicode") << urlOn(QStringLiteral("\u0430pple.jp"), "/untitled")
                                                      << urlOn(kLookAlikeHost, "/untitled");
    QTest::newRow("look-alike host in punycode") << urlOn(kLookAlikeHost, "/untitled")
                                                 << urlOn(kLookAlikeHost, "/untitled");
    QTest::newRow("Japanese host in punycode") << urlOn(kJapaneseHost, "/untitled")
                                               << urlOn(QStringLiteral("日本語.jp"), "/untitled");
    // Decoded, the override would turn the text after it round, and "gpj.exe" would read as
    // "exe.jpg".
    QTest::newRow("right-to-left override in the query") << m_server.url("/untitled?a%E2%80%AEgpj.exe")
                                                         << m_server.url("/untitled?a%E2%80%AEgpj.exe");
    // These escapes are a carriage return, a line feed and a tab, which would break or stretch the
    // line if they were shown decoded.
    QTest::newRow("control characters in the query") << m_server.url("/untitled?%0D%0A%09x")
                                                     << m_server.url("/untitled?%0D%0A%09x");
}

void tst_AddressBox_e2e::addressIsShownSafely()
{
    QFETCH(QString, opened);
    QFETCH(QString, shown);
    frmBrowser *window = OpenBrowserWindow(opened);
    // Waits for the shown form, since that is the address the page settles on, not the spelling it
    // was opened with.
    QVERIFY(WaitForPage(window->brwWebBrowser, shown));
    // The count goes by path, so the rows with a query are found under /untitled as well.
    QCOMPARE(m_server.requestCount("/untitled"), 1);
    QCOMPARE(window->cboAddress->currentText(), shown);
    QCOMPARE(history(window).first(), shown);
    // Without a title of its own the page is named by its address.
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), shown + frmBrowser::CaptionSuffix(), kTimeout);
}

void tst_AddressBox_e2e::hoveredLookAlikeLinkIsShownInPunycode()
{
    frmBrowser *window = m_world->OpenLoaded(m_server.url("/links"));
    const QPoint link = ElementCenter(window->brwWebBrowser, "#spoof");
    QVERIFY(link.x() >= 0);
    // The mouse moves only after the page is painted, so that the link is really there under the
    // pointer.
    QVERIFY(WaitUntilPainted(window->brwWebBrowser));
    MoveMouse(window->brwWebBrowser, link);
    // The link's href holds the Cyrillic spelling; the panel must show the xn-- one.
    QTRY_COMPARE_WITH_TIMEOUT(window->Panel(1)->text(), urlOn(kLookAlikeHost, "/"), kTimeout);
}

void tst_AddressBox_e2e::blockedPageClosesWhileItLoads_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("opened in a window") << "window";
    QTest::newRow("link clicked in a page") << "link";
    QTest::newRow("redirected to") << "redirect";
}

void tst_AddressBox_e2e::blockedPageClosesWhileItLoads()
{
    QFETCH(QString, how);
    // Set before anything opens and the same in each row. In the redirect row the address asked
    // for is not on the list, only the one it leads to, so the check has to follow the redirect.
    block(m_server.url("/trickle"));
    // The window is expected to delete itself; the QPointer then turns null, which is what the
    // test waits for.
    QPointer<frmBrowser> window;
    if (how == QLatin1String("window")) {
        window = OpenBrowserWindow(m_server.url("/trickle"));
    } else if (how == QLatin1String("redirect")) {
        window = OpenBrowserWindow(m_server.url("/redirect"));
    } else {
        // This page has to load normally first. Its second link is relative and resolves to the
        // blocked address.
        window = m_world->OpenLoaded(m_server.url("/links"));
        const QPoint link = ElementCenter(window->brwWebBrowser, "#blocked");
        QVERIFY(link.x() >= 0);
        QVERIFY(WaitUntilPainted(window->brwWebBrowser));
        Click(window->brwWebBrowser, link);
    }
    // The server never sends the rest of the page, so only a check before the load's end helps.
    QVERIFY(WaitFor([&] { return !window; }));
    // The request does go out, once: the page is closed after it was asked for, and closing does
    // not bring a second try.
    QCOMPARE(m_server.requestCount("/trickle"), 1);
    QVERIFY(m_world->Windows().isEmpty());
}

void tst_AddressBox_e2e::overlongAddressIsReported_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("typed into the address box") << "typed";
    QTest::newRow("home page of the first window") << "home";
    QTest::newRow("opened in a new window") << "window";
}

void tst_AddressBox_e2e::overlongAddressIsReported()
{
    QFETCH(QString, how);
    const QString prefix = m_server.url("/long?");
    // One character over the limit: the filling makes up whatever the prefix leaves of
    // MaxAddressLength + 1. The test after this one takes one character less and expects the page
    // to load, so the two together pin the limit.
    const QString address = prefix + QString(WebView::MaxAddressLength + 1 - prefix.size(), u'a');
    frmBrowser *window = nullptr;
    // The caption of a window that has no page to show. In the typed row a page is already loaded,
    // and its title has to stay.
    QString caption = QStringLiteral("アドレスが長すぎます") + frmBrowser::CaptionSuffix();
    if (how == QLatin1String("typed")) {
        window = m_world->OpenLoaded(m_server.url("/page"));
        window->cboAddress->setEditText(address);
        QTest::keyClick(window->cboAddress, Qt::Key_Return);
        caption = "page" + frmBrowser::CaptionSuffix();
    } else if (how == QLatin1String("home")) {
        // The home page must be stored before the first window opens, because that window starts
        // from it.
        InternetSettings::SetHomePage(address);
        OpenFirstBrowserWindow();
        // value(0) gives a null pointer when no window was opened, so the check below fails
        // instead of reading past the list.
        window = m_world->Windows().value(0);
    } else {
        window = OpenBrowserWindow(address);
    }
    QVERIFY(window);
    QVERIFY(WaitFor([&] { return !m_prompts->log.isEmpty(); }));
    // Exactly one box: neither the engine nor a second check may report the same address again.
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log[0].kind, QStringLiteral("MsgBox"));
    QCOMPARE(m_prompts->log[0].prompt, kTooLong);
    QCOMPARE(window->Panel(1)->text(), kTooLong);
    QCOMPARE(window->Caption(), caption);
    // A typed or opened address stays whole in the box, to be corrected; nothing was asked of
    // the server.
    QCOMPARE(window->cboAddress->currentText(), how == QLatin1String("home") ? QStringLiteral("http://") : address);
    // A refused address must not leave the window waiting for a load that was not started.
    QVERIFY(!window->brwWebBrowser->Busy());
    QCOMPARE(m_server.requestCount("/long"), 0);
}

void tst_AddressBox_e2e::addressAtTheLimitLoads()
{
    const QString prefix = m_server.url("/long?");
    const QString address = prefix + QString(WebView::MaxAddressLength - prefix.size(), u'a');
    // Served only here, with a title; the route then stays for the rest of the run, as the server
    // is shared.
    m_server.setHtml("/long", QStringLiteral("<html><head><title>long</title></head></html>"));
    frmBrowser *window = OpenBrowserWindow(address);
    QVERIFY(WaitForPage(window->brwWebBrowser, address));
    QCOMPARE(m_server.requestCount("/long"), 1);
    QVERIFY(m_prompts->log.isEmpty());
}

void tst_AddressBox_e2e::debugAddressIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("address");
    // Each one ends or freezes the program once the engine is asked to load it.
    QTest::newRow("typed, GPU crash") << "typed" << "chrome://gpucrash";
    // Capitals and a closing slash must make no difference to the check.
    QTest::newRow("typed, browser crash, odd case") << "typed" << "Chrome://InduceBrowserCrashForRealz/";
    QTest::newRow("typed, about: form of the hang") << "typed" << "about:uithreadhang";
    QTest::newRow("typed, renderer kill in view-source") << "typed" << "view-source:chrome://kill";
    // A third slash and a path after the name must still be recognised, here in an address that
    // comes from the settings and not from the keyboard.
    QTest::newRow("registered page, Ctrl+1") << "registered" << "chrome:///gpucrash/x";
    QTest::newRow("home page") << "home" << "CHROME://UITHREADHANG";
}

void tst_AddressBox_e2e::debugAddressIsRefused()
{
    QFETCH(QString, how);
    QFETCH(QString, address);
    frmBrowser *window = nullptr;
    QString caption = QStringLiteral("開けないアドレスです") + frmBrowser::CaptionSuffix();
    if (how == QLatin1String("typed")) {
        window = m_world->OpenLoaded(m_server.url("/page"));
        window->cboAddress->setEditText(address);
        QTest::keyClick(window->cboAddress, Qt::Key_Return);
        caption = "page" + frmBrowser::CaptionSuffix();
    } else if (how == QLatin1String("registered")) {
        QString value = address;
        QVERIFY(WriteIniValue(QStringLiteral("URL"), QStringLiteral("URL1"), value, IniFilePath()));
        // Brings the written INI value into g_Pages, where URL1 lands at index 1; without it
        // Ctrl+1 would work on the state read earlier.
        ReadSharedState();
        QCOMPARE(basQuorvel.g_Pages[1].Url, address);
        frmBrowser *opener = m_world->OpenLoaded(m_server.url("/page"));
        QVERIFY(opener->Form_KeyDown('1', 2));
        QCOMPARE(m_world->Windows().size(), 2);
        // The registered page opens in a window of its own, so the message is expected in the
        // newer of the two.
        window = m_world->Windows().last();
    } else {
        InternetSettings::SetHomePage(address);
        OpenFirstBrowserWindow();
        window = m_world->Windows().value(0);
    }
    QVERIFY(window);
    QVERIFY(WaitFor([&] { return !m_prompts->log.isEmpty(); }));
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log[0].kind, QStringLiteral("MsgBox"));
    QCOMPARE(m_prompts->log[0].prompt, kDebugAddress);
    QCOMPARE(window->Panel(1)->text(), kDebugAddress);
    QCOMPARE(window->Caption(), caption);
    QVERIFY(!window->brwWebBrowser->Busy());
    // The program goes on: a page still loads in the same window.
    window->brwWebBrowser->Navigate(m_server.url("/untitled"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/untitled")));
}

void tst_AddressBox_e2e::noContentAnswerRestoresTheAddress_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("typed") << "typed";
    QTest::newRow("link clicked in the page") << "link";
}

void tst_AddressBox_e2e::noContentAnswerRestoresTheAddress()
{
    QFETCH(QString, how);
    const QString own = m_server.url("/nocontentlink");
    frmBrowser *window = m_world->OpenLoaded(own);
    if (how == QLatin1String("typed")) {
        window->cboAddress->setEditText(m_server.url("/nocontent"));
        QTest::keyClick(window->cboAddress, Qt::Key_Return);
    } else {
        const QPoint link = ElementCenter(window->brwWebBrowser, "#go");
        QVERIFY(link.x() >= 0);
        QVERIFY(WaitUntilPainted(window->brwWebBrowser));
        Click(window->brwWebBrowser, link);
    }
    // The request is awaited before Busy(), which could still be false just before the navigation
    // starts and would end the wait too early.
    QVERIFY(WaitFor([&] { return m_server.requestCount("/nocontent") == 1; }));
    QVERIFY(WaitFor([&] { return !window->brwWebBrowser->Busy(); }));
    // Putting the address back may come slightly after the load's end, hence a wait and not a
    // plain comparison.
    QTRY_COMPARE_WITH_TIMEOUT(window->cboAddress->currentText(), own, kTimeout);
    QCOMPARE(window->brwWebBrowser->LocationURL(), own);
    // The address that gave no page must not be left among the entries either.
    QCOMPARE(history(window), QStringList{own});
}

// The resolver rules send the three invented hosts to this machine, so that requests for them
// arrive at the test server. A host added to these tests needs a rule of its own here.
QUORVEL_TEST_MAIN_WITH_ENGINE_FLAGS(tst_AddressBox_e2e,
                                    "\"--host-resolver-rules=MAP xn--pple-43d.jp 127.0.0.1, "
                                    "MAP xn--wgv71a119e.jp 127.0.0.1, MAP www.mybank.co.jp 127.0.0.1\"")
#include "tst_addressbox_e2e.moc"
