// The site information button and panel with the real engine: plain http, a self-signed
// certificate accepted after its warning, the site's remembered answers, pop-ups and cookies,
// and the private window's word.

#include "browser/address/siteaddress.h"
#include "browser/engine/sitedata.h"
#include "browser/permissions/permissionstore.h"
#include "browser/permissions/popupsites.h"
#include "browser/window/frmbrowser.h"
#include "browser/window/siteinfobutton.h"
#include "browser/window/siteinfopanel.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/launcher.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"
#include "tlstestserver.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QSslCertificate>

#include <memory>

using namespace E2e;

namespace {

const QByteArray kPage = "<html><head><title>site</title></head><body>ページ</body></html>";

// The button is a child of the line edit inside the address box, not of the window's own layout.
// The result is null if it was never made.
SiteInfoButton *buttonOf(frmBrowser *window)
{
    return window->cboAddress->lineEdit()->findChild<SiteInfoButton *>();
}

// A missing label reads as empty text, so a comparison fails with a message instead of crashing.
// To prove that a label is absent, use findChild itself.
QString labelText(QWidget *panel, const QString &name)
{
    auto *label = panel->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// The button is looked up anew at each call, so a wait can watch a row vanish without holding a
// pointer to a deleted widget.
QPushButton *deleteButton(QWidget *panel, const QString &name)
{
    return panel->findChild<QPushButton *>(name);
}

} // namespace

// Each test loads a page in a real window and reads the button's picture, the panel's labels or
// the private label. Engine and panel catch up in their own time, so a state that follows a load
// or a click is polled with WaitFor before anything that depends on it is checked.
class tst_siteinfo_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void plainHttpShowsInfoAndNotProtected();
    void certificateWarningShowsWarningSign();
    void noButtonForPagesOfNoSite();
    void rememberedAnswersListedAndDeleted();
    void cookiesCountedAndDeleted();
    void privateWindowSaysSoInWords();

private:
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TestHttpServer> m_server;
};

void tst_siteinfo_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_server = std::make_unique<TestHttpServer>();
    TestHttpServer::Response page;
    page.body = kPage;
    m_server->setRoute("/page", page);
    TestHttpServer::Response cookies = page;
    // The headers are a list of pairs, so Set-Cookie can stand twice. Path=/ makes both cookies
    // valid for the whole host, not just for this route.
    cookies.headers = {{"Set-Cookie", "first=1; Path=/"}, {"Set-Cookie", "second=2; Path=/"}};
    m_server->setRoute("/cookies", cookies);
}

void tst_siteinfo_e2e::cleanup()
{
    // The prompts go last, so a question raised while the frame shuts down still meets the
    // scripted answers.
    m_server.reset();
    m_frame.reset();
    m_prompts.reset();
}

void tst_siteinfo_e2e::plainHttpShowsInfoAndNotProtected()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server->url("/page"));
    SiteInfoButton *button = buttonOf(window);
    QVERIFY(button);
    // The panel is opened only once the picture has settled, so that it describes the loaded page.
    QVERIFY(WaitFor([&] { return button->Picture() == QLatin1String("info"); }));
    SiteInfoPanel *panel = button->Open();
    QVERIFY(panel);
    QVERIFY2(labelText(panel, "lblConnection").startsWith(QStringLiteral("接続は保護されていません")),
             qPrintable(labelText(panel, "lblConnection")));
    // The site is shown as the bare host, without scheme or path.
    QCOMPARE(labelText(panel, "lblSite"), QStringLiteral("127.0.0.1"));
    // No certificate on http.
    QVERIFY(!panel->findChild<QLabel *>("lblCertificate"));
    panel->close();
}

void tst_siteinfo_e2e::certificateWarningShowsWarningSign()
{
    TlsTestServer server(kPage);
    QVERIFY(server.isListening());
    // The warning comes up during the load, so its answer has to be queued before the window
    // opens.
    m_prompts->cautionAnswers = {true};
    frmBrowser *window = m_frame->OpenLoaded(server.url("/page"));
    SiteInfoButton *button = buttonOf(window);
    QVERIFY(WaitFor([&] { return button->Picture() == QLatin1String("warning"); }));
    SiteInfoPanel *panel = button->Open();
    QVERIFY(panel);
    // Accepting the certificate does not make the connection count as protected: the wording
    // starts as it does for plain http, and the picture is what differs, warning instead of info.
    QVERIFY(labelText(panel, "lblConnection").startsWith(QStringLiteral("接続は保護されていません")));
    // The chain the warning showed: the test certificate, made for 127.0.0.1.
    const QString certificate = labelText(panel, "lblCertificate");
    QVERIFY2(certificate.contains(QStringLiteral("発行先: ")) && certificate.contains(QStringLiteral("発行者: "))
                 && certificate.contains(QStringLiteral("有効期間: ")) && certificate.contains(QStringLiteral("SHA-256")),
             qPrintable(certificate));
    const QList<QSslCertificate> chain = SiteData::CertificateChain(window->brwWebBrowser);
    QVERIFY(!chain.isEmpty());
    // SHA-256 gives 32 bytes, shown as 64 hex digits with 31 colons, 95 characters in all. toHex()
    // writes small letters, hence toUpper(). The first certificate in the chain is the server's
    // own.
    QVERIFY(certificate.contains(
        QString::fromLatin1(chain.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper())));
    panel->close();
}

void tst_siteinfo_e2e::noButtonForPagesOfNoSite()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server->url("/page"));
    SiteInfoButton *button = buttonOf(window);
    // Waiting for the info picture first makes the empty one below a real change and not the state
    // before any load.
    QVERIFY(WaitFor([&] { return button->Picture() == QLatin1String("info"); }));
    window->brwWebBrowser->Navigate(QStringLiteral("about:blank"));
    QVERIFY(WaitFor([&] { return button->Picture().isEmpty(); }));
    // With no site to describe, Open() returns null instead of an empty panel.
    QVERIFY(!button->Open());
}

void tst_siteinfo_e2e::rememberedAnswersListedAndDeleted()
{
    const QUrl site(m_server->url("/"));
    // Dropping the path leaves scheme, host and port. The permission is stored under this origin,
    // while the pop-up entry goes under SiteOf(origin).
    const QUrl origin = site.adjusted(QUrl::RemovePath);
    // Both answers are stored before the window opens, so the panel finds them when it is built.
    PermissionStore::Remember(origin, PagePermission::Location, true);
    PopupSites::Allow(SiteOf(origin));
    frmBrowser *window = m_frame->OpenLoaded(m_server->url("/page"));
    SiteInfoPanel *panel = buttonOf(window)->Open();
    QVERIFY(panel);
    QVERIFY(deleteButton(panel, "cmdForgetPermission"));
    QVERIFY(labelText(panel, "lblForgetPermission").contains(PagePermissions::Subject(PagePermission::Location)));
    QVERIFY(deleteButton(panel, "cmdForgetPopups"));

    deleteButton(panel, "cmdForgetPermission")->click();
    QVERIFY(WaitFor([&] { return !deleteButton(panel, "cmdForgetPermission"); }));
    // None means that nothing is remembered, which is not the same as a remembered refusal.
    QCOMPARE(PermissionStore::Remembered(origin, PagePermission::Location), PermissionStore::Answer::None);
    // Deleting one answer must leave the other row in place, so the pop-up button is checked
    // before it is used.
    QVERIFY(deleteButton(panel, "cmdForgetPopups"));
    deleteButton(panel, "cmdForgetPopups")->click();
    QVERIFY(WaitFor([&] { return !deleteButton(panel, "cmdForgetPopups"); }));
    QVERIFY(!PopupSites::IsAllowed(SiteOf(origin)));
    panel->close();
}

void tst_siteinfo_e2e::cookiesCountedAndDeleted()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server->url("/cookies"));
    WebView *view = window->brwWebBrowser;
    // The cookie list fills some time after the page has loaded. Opening the panel earlier could
    // show 0 or 1.
    QVERIFY(WaitFor([&] { return SiteData::Cookies(view).size() == 2; }));
    SiteInfoPanel *panel = buttonOf(window)->Open();
    QCOMPARE(labelText(panel, "lblDeleteCookies"), QStringLiteral("Cookie: 2 個"));
    deleteButton(panel, "cmdDeleteCookies")->click();
    // Unlike the rows for remembered answers, this one stays after the deletion, with a count of 0
    // and its button disabled.
    QVERIFY(WaitFor([&] { return labelText(panel, "lblDeleteCookies") == QStringLiteral("Cookie: 0 個"); }));
    QVERIFY(!deleteButton(panel, "cmdDeleteCookies")->isEnabled());
    panel->close();
    // Gone from the page too, not only from the panel.
    QVERIFY(WaitFor([&] { return RunScript(view, "document.cookie").toString().isEmpty(); }));
    QVERIFY(SiteData::Cookies(view).isEmpty());
}

void tst_siteinfo_e2e::privateWindowSaysSoInWords()
{
    // The second argument asks for a private window. This call does not wait for the page as
    // OpenLoaded does, so WaitForPage follows.
    frmBrowser *window = OpenBrowserWindow(m_server->url("/page"), true);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/page")));
    QVERIFY(window->lblPrivate);
    QCOMPARE(window->lblPrivate->text(), QStringLiteral("プライベート"));
    QVERIFY(window->lblPrivate->isVisible());
    // Beside the address box, not over it.
    QVERIFY(window->lblPrivate->x() >= window->cboAddress->geometry().right());
    // A private window still gets the site button, with the same picture for plain http as an
    // ordinary one.
    QVERIFY(WaitFor([&] { return buttonOf(window)->Picture() == QLatin1String("info"); }));
}

QUORVEL_TEST_MAIN(tst_siteinfo_e2e)
#include "tst_siteinfo_e2e.moc"
