// Kept sign-ins with the real engine and the real Secret Service (GNOME Keyring on the test's
// own bus): offered after a sign-in, kept in the keyring only, filled on the user's focus.

#include "browser/passwords/loginlist.h"
#include "browser/passwords/passwordbar.h"
#include "browser/passwords/passwordmanager.h"
#include "browser/passwords/passwordvault.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/launcher.h"
#include "keyringsession.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"
#include "tlstestserver.h"

#include <QDirIterator>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QComboBox>

#include <memory>

using namespace E2e;

namespace {

// Drives sign-ins on locally served pages and follows the password from the page's fields to the
// window's password bar, on into the login list and the keyring, and back into the fields.
// SignIn() types and submits as a user would, offered() reads the bar, and Kept() asks the keyring
// directly, so that list and keyring are checked apart. Frame, server and login list are new for
// each test, while one keyring session lasts for all of them. Checks that nothing happens wait a
// fixed time first, as there is no event to wait for.
constexpr char kPassword[] = "Tsuki-no-Usagi-7261";

// A form that is posted, and a sign-in by script (fetch, then the page moves on) with fields
// outside any form.
const char kFormPage[] = R"HTML(<!doctype html><title>login</title>
<form method="post" action="/welcome">
<input id="user" name="user" style="width:200px;height:30px">
<input id="pass" name="pass" type="password" style="width:200px;height:30px">
<input id="hidden" type="password" style="display:none">
<button id="send">send</button></form>)HTML";
// The ids user, pass and send match those of the form page, so SignIn() can drive either one.
// Without a form there is no submit event; what marks the sign-in here is the move to /welcome
// once /api has answered.
const char kScriptPage[] = R"HTML(<!doctype html><title>script login</title>
<input id="user" style="width:200px;height:30px"><input id="pass" type="password" style="width:200px;height:30px">
<button id="send" style="width:100px;height:30px" onclick="fetch('/api').then(() => location.href = '/welcome')">send</button>)HTML";
const char kWelcome[] = "<title>welcome</title>";

// Reads the field's live value, not its HTML attribute, so typed and filled text both show. An
// empty string is what the tests take as "not filled".
QString value(frmBrowser *window, const char *id)
{
    return RunScript(window->brwWebBrowser, QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)))
        .toString();
}

// Typed by the user: the page sees trusted input. Where a kept sign-in fills the field on the
// click into it, the text typed replaces what was filled.
void type(frmBrowser *window, const char *id, const QString &text, bool filled = false)
{
    // A failed QVERIFY in a helper leaves only the helper: the test is marked as failed, but the
    // caller runs on.
    QVERIFY(FocusElement(window->brwWebBrowser, QStringLiteral("#") + QLatin1String(id)));
    if (filled) {
        // The fill arrives some time after the focus. Typing before it could mix the two or be
        // overwritten, so the text has to be there first; selecting it then makes the keys replace
        // it: "old-secret" becomes "new-secret", not both joined. With filled set and nothing kept
        // for the site, this wait fails.
        QVERIFY(WaitFor([&] { return !value(window, id).isEmpty(); }));
        RunScript(window->brwWebBrowser, QStringLiteral("document.getElementById('%1').select()").arg(QLatin1String(id)));
    }
    QTest::keyClicks(PageWidget(window->brwWebBrowser), text);
    // The keys are handled in the engine's own process, so the value follows later. Waiting for
    // the exact text keeps the next step from submitting half of it.
    QVERIFY(WaitFor([&] { return value(window, id) == text; }));
}

// True for a first save and for an update alike, as both use cmdSave; the button's text tells them
// apart. Tests that expect no bar whatever check picPassword itself instead.
bool offered(frmBrowser *window)
{
    return window->picPassword->isVisible() && window->picPassword->cmdSave->isVisible();
}

} // namespace

// Qt Test runs the slots in the order declared here, and passwordIsNowhereButInTheKeyring()
// depends on that: it has to stay behind the test that types kPassword.
class tst_passwords_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signInIsOfferedKeptAndFilledOnFocus_data();
    void signInIsOfferedKeptAndFilledOnFocus();
    void changedPasswordOffersUpdate();
    void neverForThisSiteIsRemembered();
    void privateWindowIsOfferedNothing();
    void noFillIntoAFrameOfAnotherOrigin();
    void keyButtonListsTheSitesAccounts();
    void managerListsShowsAfterAQuestionAndDeletes();
    void pageShownPastACertificateWarningIsOfferedNothing();
    void passwordIsNowhereButInTheKeyring();

private:
    // Pass kept as true exactly when the list already holds a sign-in for this server: the fields
    // are then filled on focus, and type() has to wait for that and replace it.
    frmBrowser *SignIn(const QByteArray &page, const QString &user, const QString &password, bool kept = false);
    QString Kept(const Login &login);

    // Started once and never emptied between tests, so passwords of earlier tests may still be in
    // it.
    KeyringSession m_keyring;
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<TestHttpServer> m_server;
};

void tst_passwords_e2e::initTestCase()
{
    // A failure here makes Qt Test skip all the tests, so none of them runs without a working
    // keyring.
    QVERIFY(m_keyring.Start());
    QVERIFY(PasswordVault::Available());
}

void tst_passwords_e2e::init()
{
    // Each test starts with no kept sign-in (what the keyring still holds is never listed).
    QFile::remove(LoginList::Path());
    m_frame = std::make_unique<EngineFrame>();
    // The port is known only at run time and is part of the origin, so the tests build their
    // expected sites and logins from port().
    m_server = std::make_unique<TestHttpServer>();
    m_server->setHtml("/login", QString::fromUtf8(kFormPage));
    m_server->setHtml("/script", QString::fromUtf8(kScriptPage));
    m_server->setHtml("/welcome", QString::fromUtf8(kWelcome));
    m_server->setHtml("/api", QStringLiteral("ok"));
}

void tst_passwords_e2e::cleanup()
{
    // The windows go before the server they load from.
    m_frame.reset();
    m_server.reset();
}

frmBrowser *tst_passwords_e2e::SignIn(const QByteArray &page, const QString &user, const QString &password, bool kept)
{
    frmBrowser *window = m_frame->OpenLoaded(m_server->url(QString::fromLatin1(page)));
    type(window, "user", user, kept);
    type(window, "pass", password, kept);
    Click(window->brwWebBrowser, ElementCenter(window->brwWebBrowser, QStringLiteral("#send")));
    WaitForPage(window->brwWebBrowser, m_server->url(QStringLiteral("/welcome")));
    return window;
}

// Turns the vault's callback into a return value by running the event loop until the answer is in.
// A failed read gives an empty string too, which is how a deleted password shows.
QString tst_passwords_e2e::Kept(const Login &login)
{
    QString kept;
    bool done = false;
    PasswordVault::Read(login, this, [&](bool ok, const QString &password) {
        kept = ok ? password : QString();
        done = true;
    });
    WaitFor([&] { return done; });
    return kept;
}

void tst_passwords_e2e::signInIsOfferedKeptAndFilledOnFocus_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("user");
    // The keyring outlives a row, so each row has its own user: what was kept for alice cannot
    // pass for bob's entry.
    QTest::newRow("form post") << QByteArray("/login") << QStringLiteral("alice");
    QTest::newRow("script then navigation") << QByteArray("/script") << QStringLiteral("bob");
}

void tst_passwords_e2e::signInIsOfferedKeptAndFilledOnFocus()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, user);
    frmBrowser *window = SignIn(page, user, QString::fromLatin1(kPassword));
    QVERIFY(WaitFor([&] { return offered(window); }));
    const QString site = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    QCOMPARE(window->picPassword->lblQuestion->text(), site + QStringLiteral(" のパスワードを保存しますか？"));
    window->picPassword->cmdSave->click();
    const Login login{QUrl(QStringLiteral("http://") + site), user};
    QVERIFY(WaitFor([&] { return LoginList::Contains(login); }));
    // Read once, without waiting: as soon as the list names the login, its password must already
    // be in the keyring.
    QCOMPARE(Kept(login), QString::fromLatin1(kPassword));

    // The next visit fills nothing by itself; the user's click into a field fills both.
    frmBrowser *next = m_frame->OpenLoaded(m_server->url(QString::fromLatin1(page)));
    // Gives an unwanted fill time to show up; checked at once, the empty field would prove
    // nothing.
    QTest::qWait(300);
    QCOMPARE(value(next, "pass"), QString());
    QVERIFY(FocusElement(next->brwWebBrowser, QStringLiteral("#pass")));
    QVERIFY(WaitFor([&] { return value(next, "pass") == QLatin1String(kPassword); }));
    // Compared without a further wait, as one click has to fill both fields together.
    QCOMPARE(value(next, "user"), user);
    // Only the form page has the undisplayed password field, which must stay empty when the
    // visible one is filled.
    if (page == "/login")
        QCOMPARE(value(next, "hidden"), QString());
    QVERIFY(!offered(next));
}

void tst_passwords_e2e::changedPasswordOffersUpdate()
{
    const QString site = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    const Login login{QUrl(QStringLiteral("http://") + site), QStringLiteral("carol")};
    frmBrowser *first = SignIn("/login", login.user, QStringLiteral("old-secret"));
    QVERIFY(WaitFor([&] { return offered(first); }));
    first->picPassword->cmdSave->click();
    QVERIFY(WaitFor([&] { return LoginList::Contains(login); }));

    // The same user and password again: there is nothing new to keep, so no bar may come.
    frmBrowser *same = SignIn("/login", login.user, QStringLiteral("old-secret"), true);
    QTest::qWait(500);
    QVERIFY(!offered(same));

    frmBrowser *changed = SignIn("/login", login.user, QStringLiteral("new-secret"), true);
    QVERIFY(WaitFor([&] { return offered(changed); }));
    QCOMPARE(changed->picPassword->cmdSave->text(), QStringLiteral("更新"));
    changed->picPassword->cmdSave->click();
    // The list has held this login since the first save and cannot tell when the update is done,
    // so the keyring is asked again until it gives the new password.
    QVERIFY(WaitFor([&] { return Kept(login) == QLatin1String("new-secret"); }));
    // An update replaces the entry; a second one for the same user would make this 2.
    QCOMPARE(LoginList::Of(login.origin).count(login), 1);
}

void tst_passwords_e2e::neverForThisSiteIsRemembered()
{
    frmBrowser *window = SignIn("/login", QStringLiteral("dave"), QStringLiteral("x-secret"));
    QVERIFY(WaitFor([&] { return offered(window); }));
    window->picPassword->cmdNever->click();
    const QUrl origin(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    QVERIFY(LoginList::IsNeverSave(origin));
    // Nothing was kept the first time, so the fields stay empty on focus and SignIn() is called
    // without kept.
    frmBrowser *again = SignIn("/login", QStringLiteral("dave"), QStringLiteral("x-secret"));
    QTest::qWait(500);
    QVERIFY(!again->picPassword->isVisible());
    QVERIFY(LoginList::Of(origin).isEmpty());
    // Takes the mark back so that it does not outlast this test.
    LoginList::SetNeverSave(origin, false);
}

void tst_passwords_e2e::privateWindowIsOfferedNothing()
{
    // SignIn() opens an ordinary window, so its steps are repeated here on a private one.
    frmBrowser *window = OpenBrowserWindow(m_server->url(QStringLiteral("/login")), true);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url(QStringLiteral("/login"))));
    type(window, "user", QStringLiteral("erin"));
    type(window, "pass", QStringLiteral("p-secret"));
    Click(window->brwWebBrowser, ElementCenter(window->brwWebBrowser, QStringLiteral("#send")));
    // Makes sure that the sign-in went through; otherwise the missing bar below could just mean
    // that nothing was sent.
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url(QStringLiteral("/welcome"))));
    QTest::qWait(500);
    QVERIFY(!window->picPassword->isVisible());
}

void tst_passwords_e2e::noFillIntoAFrameOfAnotherOrigin()
{
    // A second port is another origin: the kept sign-in of the first never reaches its frame,
    // whose password field fills the frame and tells the page what it holds.
    TestHttpServer other;
    // The page cannot read into a frame of another origin, so the frame reports by message every
    // 50 ms, as focused id, colon, password: ":" before any focus, "pass:" with the empty field
    // focused, "pass:f-secret" if the fill got through.
    other.setHtml("/login", QStringLiteral(
        "<input id=user><input id=pass type=password style='position:fixed;left:0;top:0;width:100%;height:100%'>"
        "<script>setInterval(() => parent.postMessage(document.activeElement.id + ':' +"
        " document.getElementById('pass').value, '*'), 50)</script>"));
    const Login login{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())), QStringLiteral("frank")};
    frmBrowser *first = SignIn("/login", login.user, QStringLiteral("f-secret"));
    QVERIFY(WaitFor([&] { return offered(first); }));
    first->picPassword->cmdSave->click();
    QVERIFY(WaitFor([&] { return LoginList::Contains(login); }));
    m_server->setHtml("/framed", QStringLiteral("<title>framed</title><iframe id=f src='%1' style='width:400px;height:300px'>"
                                                "</iframe><script>addEventListener('message', e => window.seen = e.data)</script>")
                                     .arg(other.url(QStringLiteral("/login"))));
    frmBrowser *framed = m_frame->OpenLoaded(m_server->url(QStringLiteral("/framed")));
    QVERIFY(WaitUntilPainted(framed->brwWebBrowser));
    const QPoint frame = ElementCenter(framed->brwWebBrowser, QStringLiteral("#f"));
    // Clicks again until the frame reports the focus, since an early click may come before its
    // content is ready. The prefix matches with or without a fill; the exact comparison after the
    // wait decides.
    QVERIFY(WaitFor([&] {
        Click(framed->brwWebBrowser, frame);
        return RunScript(framed->brwWebBrowser, "window.seen").toString().startsWith(QLatin1String("pass:"));
    }));
    QTest::qWait(500);
    QCOMPARE(RunScript(framed->brwWebBrowser, "window.seen").toString(), QStringLiteral("pass:"));
}

void tst_passwords_e2e::keyButtonListsTheSitesAccounts()
{
    const QUrl origin(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    // Without a kept sign-in the address box shows no key.
    frmBrowser *none = m_frame->OpenLoaded(m_server->url(QStringLiteral("/login")));
    for (const QToolButton *button : none->cboAddress->lineEdit()->findChildren<QToolButton *>()) {
        if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("actFillLogin"))
            QVERIFY(!button->isVisible());
    }
    for (const char *user : {"judy", "ken"}) {
        // Worked out anew for each user: false for judy, true for ken, whose form comes up with
        // judy's sign-in and has to be typed over.
        const bool kept = !LoginList::Of(origin).isEmpty();
        frmBrowser *window = SignIn("/login", QLatin1String(user), QLatin1String(user) + QStringLiteral("-secret"), kept);
        QVERIFY(WaitFor([&] { return offered(window); }));
        window->picPassword->cmdSave->click();
        QVERIFY(WaitFor([&] { return LoginList::Contains({origin, QLatin1String(user)}); }));
    }
    frmBrowser *window = m_frame->OpenLoaded(m_server->url(QStringLiteral("/login")));
    auto *key = window->findChild<QAction *>(QStringLiteral("actFillLogin"));
    QVERIFY(key);
    QVERIFY(WaitFor([&] { return key->isVisible(); }));
    // The menu names both accounts; the second one chosen fills its own password.
    QTimer::singleShot(0, this, [] {
        QVERIFY(WaitFor([] { return QApplication::activePopupWidget(); }));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("ken"));
        menu->actions().at(1)->trigger();
        // Triggering an action from code does not close its menu, so it is closed here.
        menu->close();
    });
    // The timer above is set before this call, so it can still answer the menu if the menu's own
    // event loop holds the call.
    key->trigger();
    QVERIFY(WaitFor([&] { return value(window, "pass") == QLatin1String("ken-secret"); }));
    QCOMPARE(value(window, "user"), QStringLiteral("ken"));
}

void tst_passwords_e2e::managerListsShowsAfterAQuestionAndDeletes()
{
    const Login login{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())), QStringLiteral("grace")};
    frmBrowser *window = SignIn("/login", login.user, QStringLiteral("g-secret"));
    QVERIFY(WaitFor([&] { return offered(window); }));
    window->picPassword->cmdSave->click();
    QVERIFY(WaitFor([&] { return LoginList::Contains(login); }));

    ScriptedPrompts scripted;
    setPrompts(&scripted);
    // Built after the save, as its rows are looked up right after construction. The columns are
    // site, user and password.
    PasswordManager manager;
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < manager.lstLogins->topLevelItemCount(); ++i) {
        if (manager.lstLogins->topLevelItem(i)->text(1) == login.user)
            row = manager.lstLogins->topLevelItem(i);
    }
    QVERIFY(row);
    QCOMPARE(row->text(0), QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
    manager.lstLogins->setCurrentItem(row);
    // Refused, the password stays hidden; allowed, it shows.
    manager.cmdShow->click();
    // No answer has been scripted yet, which stands for the refusal. The wait gives a password
    // shown in spite of it time to appear.
    QTest::qWait(300);
    QVERIFY(row->text(2) != QLatin1String("g-secret"));
    scripted.cautionAnswers = {true};
    manager.cmdShow->click();
    QVERIFY(WaitFor([&] { return row->text(2) == QLatin1String("g-secret"); }));
    // The search only hides rows and does not delete them, so the row pointer stays good and
    // clearing the text brings the row back.
    manager.txtSearch->setText(QStringLiteral("no-such-site"));
    QVERIFY(row->isHidden());
    manager.txtSearch->clear();
    // Acts on the row made current above. The pointer is not used from here on, as the removal may
    // delete the item.
    manager.cmdRemove->click();
    QVERIFY(WaitFor([&] { return !LoginList::Contains(login); }));
    // Leaving the list is not enough: the keyring must have let go of the password as well.
    QCOMPARE(Kept(login), QString());
    // The prompts object is a local of this test, so the program must stop pointing to it before
    // it goes.
    setPrompts(nullptr);
}

void tst_passwords_e2e::pageShownPastACertificateWarningIsOfferedNothing()
{
    // Every path answers the same page: the sign-in sent to /welcome shows it again.
    TlsTestServer server(QByteArray(kFormPage) + "<p>secure</p>");
    QVERIFY(server.isListening());
    ScriptedPrompts scripted;
    // Has to be set before the page is opened, since the certificate question comes up during the
    // load.
    scripted.cautionAnswers = {true};
    setPrompts(&scripted);
    frmBrowser *window = m_frame->OpenLoaded(server.url(QStringLiteral("/login")));
    // requestSubmit() fires the submit event as a click on the button would; submit() would skip
    // it, and the missing bar would then prove less.
    RunScript(window->brwWebBrowser, "user.value = 'ivan'; pass.value = 'i-secret'; document.forms[0].requestSubmit()");
    QVERIFY(WaitForPage(window->brwWebBrowser, server.url(QStringLiteral("/welcome"))));
    QTest::qWait(500);
    QVERIFY(!window->picPassword->isVisible());
    setPrompts(nullptr);
}

// Looks for kPassword, which signInIsOfferedKeptAndFilledOnFocus() typed and saved earlier in the
// run. The frames of that test are gone by now, but what they wrote under the home folder is still
// there to be searched.
void tst_passwords_e2e::passwordIsNowhereButInTheKeyring()
{
    // Every file of the test's home (the engine's profile, the program's data and settings)
    // and of the settings folder, but the keyring's own, which holds it encrypted.
    const QByteArray secret(kPassword);
    for (const QString &root : {QDir::homePath(), m_frame->dir.path()}) {
        // Hidden is needed to get into folders such as .config and .local, where programs keep
        // their data.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Each file is read into memory whole, so those above 64 MiB (67108864 bytes) are
            // passed over.
            if (path.contains(QLatin1String("/keyrings/")) || QFileInfo(path).size() > 64 * 1024 * 1024)
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                QVERIFY2(!file.readAll().contains(secret), qPrintable(path));
        }
    }
}

QUORVEL_TEST_MAIN(tst_passwords_e2e)
#include "tst_passwords_e2e.moc"
