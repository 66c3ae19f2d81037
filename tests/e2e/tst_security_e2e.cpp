// Signing in to a site and certificate errors with the real engine: Basic sign-in against the
// test server, and a self-signed certificate on 127.0.0.1 refused by default.

#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"
#include "tlstestserver.h"

#include <memory>

using namespace E2e;

namespace {

// Serves one page that may appear only after a correct sign-in or an accepted certificate, with
// scripted prompts playing the user. A test queues its answers first, loads the page, then checks
// the page text with bodyText() and the number of questions with countOf(). With nothing queued,
// the prompts act as a user who declines, which the cancel and refusal tests rely on. init() makes
// new prompts for each test, so answers and log never carry over.
const QString kSecret = QStringLiteral("<html><head><title>secret</title></head><body>会員のページ</body></html>");

// A server of its own per test: the engine keeps accepted sign-ins per site for the session.
std::unique_ptr<TestHttpServer> signInServer()
{
    auto server = std::make_unique<TestHttpServer>();
    TestHttpServer::Response page;
    page.body = kSecret.toUtf8();
    // Basic sign-in joins name and password with a colon. The non-ASCII password also makes the
    // test depend on both sides using UTF-8.
    page.basicCredentials = "taro:" + QStringLiteral("ひみつ").toUtf8();
    server->setRoute("/secret", page);
    return server;
}

QString bodyText(WebView *view)
{
    // The guard yields an empty string for a document without a body, where reading innerText
    // would throw.
    return RunScript(view, "document.body ? document.body.innerText : ''").toString();
}

int countOf(const ScriptedPrompts &prompts, const QString &kind)
{
    int n = 0;
    // Counts one kind of prompt and ignores the others; the comparison adds 1 or 0.
    for (const ScriptedPrompts::Call &call : prompts.log)
        n += call.kind == kind;
    return n;
}

} // namespace

class tst_security_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signInLoadsThePage();
    void wrongPasswordAsksAgain();
    void cancelledSignInFailsCleanly();
    // In this order: once accepted, the engine lets the test certificate pass on 127.0.0.1
    // for the rest of the process.
    void certificateErrorRefusedByDefault();
    void certificateErrorAcceptedForThisLoad();

private:
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void tst_security_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void tst_security_e2e::cleanup()
{
    m_frame.reset();
    m_prompts.reset();
}

void tst_security_e2e::signInLoadsThePage()
{
    auto server = signInServer();
    m_prompts->credentials = {{QStringLiteral("taro"), QStringLiteral("ひみつ")}};
    frmBrowser *window = m_frame->OpenLoaded(server->url("/secret"));
    QCOMPARE(window->brwWebBrowser->LocationName(), QStringLiteral("secret"));
    QCOMPARE(bodyText(window->brwWebBrowser), QStringLiteral("会員のページ"));
    QCOMPARE(m_prompts->log.size(), 1);
    const ScriptedPrompts::Call ask = m_prompts->log.first();
    QCOMPARE(ask.kind, QStringLiteral("Credentials"));
    // The question names scheme, host and port, without the path /secret.
    QCOMPARE(ask.prompt, QStringLiteral("http://127.0.0.1:%1").arg(server->port()));
    QCOMPARE(ask.title, QStringLiteral("Quorvel test"));
}

void tst_security_e2e::wrongPasswordAsksAgain()
{
    auto server = signInServer();
    // Answers are used in order: the server refuses the first pair, the engine asks again, and the
    // second pair gets the page. Hence two questions in the log.
    m_prompts->credentials = {{QStringLiteral("taro"), QStringLiteral("ちがう")},
                              {QStringLiteral("taro"), QStringLiteral("ひみつ")}};
    frmBrowser *window = m_frame->OpenLoaded(server->url("/secret"));
    QCOMPARE(window->brwWebBrowser->LocationName(), QStringLiteral("secret"));
    QCOMPARE(countOf(*m_prompts, QStringLiteral("Credentials")), 2);
}

void tst_security_e2e::cancelledSignInFailsCleanly()
{
    auto server = signInServer();
    frmBrowser *window = m_frame->OpenLoaded(server->url("/secret"));
    // Asked once; the load ends with the server's refusal, not with the page, and nothing
    // is asked again.
    QCOMPARE(countOf(*m_prompts, QStringLiteral("Credentials")), 1);
    QVERIFY(!window->brwWebBrowser->Busy());
    QVERIFY(!bodyText(window->brwWebBrowser).contains(QStringLiteral("会員のページ")));
    // A single request: without credentials there is nothing to send a second time.
    QCOMPARE(server->requestCount("/secret"), 1);
    // Counted again after the script in bodyText() has run, to catch a question that came late.
    QCOMPARE(countOf(*m_prompts, QStringLiteral("Credentials")), 1);
}

void tst_security_e2e::certificateErrorRefusedByDefault()
{
    TlsTestServer server(kSecret.toUtf8());
    QVERIFY(server.isListening());
    // Opened without OpenLoaded(), since this load stops at the warning and the test has to look
    // at the prompt first.
    frmBrowser *window = OpenBrowserWindow(server.url("/secret"));
    QVERIFY(WaitFor([&] { return countOf(*m_prompts, QStringLiteral("Caution")) == 1; }));
    const ScriptedPrompts::Call caution = m_prompts->log.first();
    QCOMPARE(caution.title, QStringLiteral("セキュリティの警告"));
    QVERIFY2(caution.prompt.contains(server.url("/secret")), qPrintable(caution.prompt));
    QVERIFY2(caution.prompt.contains(QStringLiteral("証明書は信頼された証明機関から発行されたものではありません。")),
             qPrintable(caution.prompt));
    // The button offered by default is the one that goes back, not the one that continues.
    QCOMPARE(caution.defaultText, QStringLiteral("戻る(&B)"));
    // Refused: the page never reaches the window.
    QVERIFY(WaitFor([&] { return !window->brwWebBrowser->Busy(); }));
    QVERIFY(!bodyText(window->brwWebBrowser).contains(QStringLiteral("会員のページ")));
    // Beyond the page not being shown, the server must not have answered any request over the
    // refused connection.
    QCOMPARE(server.answered(), 0);
}

void tst_security_e2e::certificateErrorAcceptedForThisLoad()
{
    TlsTestServer server(kSecret.toUtf8());
    QVERIFY(server.isListening());
    // One acceptance is queued, and the count below shows that the load needed no second one.
    m_prompts->cautionAnswers = {true};
    frmBrowser *window = m_frame->OpenLoaded(server.url("/secret"));
    QCOMPARE(window->brwWebBrowser->LocationName(), QStringLiteral("secret"));
    QCOMPARE(countOf(*m_prompts, QStringLiteral("Caution")), 1);
}

QUORVEL_TEST_MAIN(tst_security_e2e)
#include "tst_security_e2e.moc"
