// The real boxes behind a site's sign-in and a certificate warning: what they show, what
// they hand back, that Enter on the warning goes back, and the title bar of every box that is
// a window of its own.

#include "testmain.h"

#include "browser/authdialog.h"
#include "platform/prompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Registering the type lets QVariant hold it, which the "ask" column and QFETCH below depend on.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Runs the action on the modal box once it is up.
void whenModal(const std::function<void(QWidget *)> &act)
{
    // Call this before opening the box: the opening call blocks until the box is answered, and the
    // zero timer fires inside the event loop that runs meanwhile. The action is captured by copy
    // because the caller's temporary is gone by then.
    QTimer::singleShot(0, [act] {
        // Keeps processing events until a modal box appears or the wait times out. A failure
        // returns from this lambda alone, so the action is not run on a null box.
        QTRY_VERIFY(QApplication::activeModalWidget());
        act(QApplication::activeModalWidget());
    });
}

// The search goes through nested children too, and the texts come back raw, with mnemonic
// ampersands and any markup still in them.
QStringList labelTexts(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *label : w->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// Since Q_OBJECT is used in a .cpp, the moc output has to be included after the class, at the end.
// QTest runs the private slots as tests, pairing a _data slot with its test by name.
class tst_SecurityPrompts : public QObject {
    Q_OBJECT
private slots:
    void authDialogShowsSiteAndRealm();
    void authDialogOkHandsBackTheAnswers();
    void authDialogCancel();
    void cautionEnterGoesBack();
    void cautionGoOn();
    void boxesHaveNoMinimiseOrMaximise_data();
    void boxesHaveNoMinimiseOrMaximise();
};

void tst_SecurityPrompts::authDialogShowsSiteAndRealm()
{
    AuthDialog dialog(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("<b>会員</b>"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("認証が必要です"));
    const QStringList texts = labelTexts(&dialog);
    QVERIFY(texts.contains(QStringLiteral("http://127.0.0.1:8080 にユーザー名とパスワードを入力してください。")));
    QVERIFY(texts.contains(QStringLiteral("サイトからのメッセージ: <b>会員</b>")));
    // text() returns the same source string whether or not it is rendered, so the format needs its
    // own check. Under the default AutoText, a realm of <b>会員</b> could show as bold instead of as
    // typed.
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1String("<b>")))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QVERIFY(texts.contains(QStringLiteral("ユーザー名(&U):")));
    QVERIFY(texts.contains(QStringLiteral("パスワード(&P):")));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->echoMode(), QLineEdit::Password);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void tst_SecurityPrompts::authDialogOkHandsBackTheAnswers()
{
    // The fields are found by object name, so renaming txtUser or txtPassword in the dialog breaks
    // these lookups.
    whenModal([](QWidget *box) {
        box->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("太郎"));
        box->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(QStringLiteral("ひみつ"));
        box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QString user;
    QString password;
    QVERIFY(AuthDialog::Ask(nullptr, QStringLiteral("http://127.0.0.1"), QString(), &user, &password));
    QCOMPARE(user, QStringLiteral("太郎"));
    QCOMPARE(password, QStringLiteral("ひみつ"));
}

void tst_SecurityPrompts::authDialogCancel()
{
    whenModal([](QWidget *box) {
        // Typing a name first makes the test meaningful: if Cancel still copied the fields out,
        // "untouched" would become "taro".
        box->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("taro"));
        box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    QString user = QStringLiteral("untouched");
    QString password = QStringLiteral("untouched");
    QVERIFY(!AuthDialog::Ask(nullptr, QStringLiteral("http://127.0.0.1"), QString(), &user, &password));
    QCOMPARE(user, QStringLiteral("untouched"));
    QCOMPARE(password, QStringLiteral("untouched"));
}

void tst_SecurityPrompts::cautionEnterGoesBack()
{
    whenModal([](QWidget *box) {
        QVERIFY(labelTexts(box).contains(QStringLiteral("証明書が無効です。")));
        // The key goes to the box and not to a chosen button, so the box's own handling of Enter
        // picks the answer.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!prompts().Caution(QStringLiteral("証明書が無効です。"), QStringLiteral("セキュリティの警告"),
                               QStringLiteral("このまま続行(&C)"), QStringLiteral("戻る(&B)")));
}

void tst_SecurityPrompts::cautionGoOn()
{
    whenModal([](QWidget *box) {
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            // Must match the caption passed to Caution below, ampersand included; otherwise
            // nothing is clicked and the box stays open.
            if (button->text() == QStringLiteral("このまま続行(&C)"))
                button->click();
        }
    });
    QVERIFY(prompts().Caution(QStringLiteral("証明書が無効です。"), QStringLiteral("セキュリティの警告"),
                              QStringLiteral("このまま続行(&C)"), QStringLiteral("戻る(&B)")));
}

void tst_SecurityPrompts::boxesHaveNoMinimiseOrMaximise_data()
{
    // Each row holds a call that opens one kind of box. The answers are dropped, as only the
    // window flags matter here.
    QTest::addColumn<std::function<void()>>("ask");
    QTest::newRow("sign-in") << std::function<void()>([] {
        QString user;
        QString password;
        prompts().Credentials(QStringLiteral("http://127.0.0.1"), QString(), &user, &password);
    });
    QTest::newRow("certificate warning") << std::function<void()>([] {
        prompts().Caution(QStringLiteral("証明書が無効です。"), QStringLiteral("セキュリティの警告"),
                          QStringLiteral("このまま続行(&C)"), QStringLiteral("戻る(&B)"));
    });
    QTest::newRow("message") << std::function<void()>([] { prompts().MsgBox(QStringLiteral("お知らせ"), AppTitle()); });
    QTest::newRow("input") << std::function<void()>(
        [] { prompts().InputBox(QStringLiteral("アドレス:"), AppTitle(), QStringLiteral("http://")); });
}

void tst_SecurityPrompts::boxesHaveNoMinimiseOrMaximise()
{
    QFETCH(std::function<void()>, ask);
    // Filled in while ask() is still blocked, so the flags are read from a live box. If no box
    // came up they stay 0, and the type comparison below fails.
    Qt::WindowFlags flags;
    whenModal([&flags](QWidget *box) {
        flags = box->windowFlags();
        box->close();
    });
    ask();
    // The mask strips the hint bits and leaves the window type. Comparing the whole type is
    // stricter than testing a flag: Qt::Tool (0xb) contains the bits of Qt::Dialog (0x3) but is
    // not equal to it.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Only the hints given are drawn: the title and the close button.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

QUORVEL_TEST_MAIN(tst_SecurityPrompts)
#include "tst_securityprompts.moc"
