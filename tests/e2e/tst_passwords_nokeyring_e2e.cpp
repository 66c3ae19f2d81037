// Without a Secret Service on the session bus nothing is saved, and the user is told why once.

#include "browser/passwords/loginlist.h"
#include "browser/passwords/passwordbar.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>

using namespace E2e;

namespace {
// A bus of no one's: the test never reaches the user's own keyring.
const bool kNoBus = [] {
    // Runs during static initialisation, so the address is in place before main() and before the
    // test body can cause a session bus connection.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvel-test-bus");
    return true;
}();
} // namespace

class tst_passwords_nokeyring_e2e : public QObject {
    Q_OBJECT
private slots:
    void signInTellsOnceThatAKeyringIsNeeded();
};

void tst_passwords_nokeyring_e2e::signInTellsOnceThatAKeyringIsNeeded()
{
    EngineFrame frame;
    TestHttpServer server;
    // The inputs have ids but no names, so the POST body carries neither value: the login can only
    // be learnt from the page itself.
    server.setHtml("/login", QStringLiteral("<form method=post action=/welcome><input id=user>"
                                            "<input id=pass type=password></form>"));
    server.setHtml("/welcome", QStringLiteral("<title>welcome</title>"));
    // requestSubmit() fires the form's submit event as a click on a button would; submit() would
    // skip it.
    const QString script = QStringLiteral("user.value = 'heidi'; pass.value = 'h-secret';"
                                          "document.forms[0].requestSubmit()");
    // Round 0 must show the notice. Round 1 signs in the same way in a newly opened window of the
    // same process and must stay silent.
    for (int round = 0; round < 2; ++round) {
        frmBrowser *window = frame.OpenLoaded(server.url(QStringLiteral("/login")));
        RunScript(window->brwWebBrowser, script);
        QVERIFY(WaitForPage(window->brwWebBrowser, server.url(QStringLiteral("/welcome"))));
        if (round == 0) {
            QVERIFY(WaitFor([&] { return window->picPassword->isVisible(); }));
            QCOMPARE(window->picPassword->lblQuestion->text(),
                     QStringLiteral("パスワードを保存するにはキーリング（Secret Service）が必要です"));
            QVERIFY(!window->picPassword->cmdSave->isVisible());
            // The notice reuses the question's bar: the save button is hidden and cmdNotNow
            // becomes the close button.
            QCOMPARE(window->picPassword->cmdNotNow->text(), QStringLiteral("閉じる"));
        } else {
            // Absence can't be waited for, so a late bar gets half a second to appear; checking at
            // once could pass too early.
            QTest::qWait(500);
            QVERIFY(!window->picPassword->isVisible());
        }
    }
    QVERIFY(LoginList::All().isEmpty());
}

QUORVEL_TEST_MAIN(tst_passwords_nokeyring_e2e)
#include "tst_passwords_nokeyring_e2e.moc"
