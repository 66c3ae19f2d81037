// The offer to keep a sign-in: its wording, its buttons and its keys (Esc and Enter take the
// default, nothing saved), the message form with 閉じる only, and its place over the page.

#include "browser/passwords/passwordbar.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// Tests the bar by itself on plain widgets, with no browser window or page. Each test makes a
// window, a view inside it and a bar for that view, shows the window, then calls Offer or Tell and
// checks the labels, the Answered signal or the place of the bar. The window has to be shown
// first, because a child of a hidden window never counts as visible. Declaring the metatype lets
// an Answer travel in a test column and in the arguments kept by QSignalSpy.
Q_DECLARE_METATYPE(PasswordBar::Answer)

class tst_PasswordBar : public QObject {
    Q_OBJECT
private slots:
    void offerWording_data();
    void offerWording();
    void answers_data();
    void answers();
    void messageHasOnlyClose();
    void coversTopOfView();
};

void tst_PasswordBar::offerWording_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("save");
    // The flag changes the verb in the question and on the save button; the other two buttons read
    // the same in both rows.
    QTest::newRow("new") << false << "127.0.0.1:8080 のパスワードを保存しますか？" << "保存";
    QTest::newRow("changed") << true << "127.0.0.1:8080 のパスワードを更新しますか？" << "更新";
}

void tst_PasswordBar::offerWording()
{
    QFETCH(bool, update);
    QFETCH(QString, question);
    QFETCH(QString, save);
    QWidget window;
    auto *view = new QWidget(&window);
    // Declared after the window and so destroyed before it. The other way round, the window would
    // try to delete a child that lives on the stack. The view is made with new and left for the
    // window to delete.
    PasswordBar bar(view);
    window.show();
    bar.Offer(QStringLiteral("127.0.0.1:8080"), update);
    QCOMPARE(bar.lblQuestion->text(), question);
    QCOMPARE(bar.cmdSave->text(), save);
    QCOMPARE(bar.cmdNotNow->text(), QStringLiteral("今回は保存しない"));
    QCOMPARE(bar.cmdNever->text(), QStringLiteral("このサイトでは保存しない"));
    QVERIFY(bar.cmdNotNow->isDefault());
}

void tst_PasswordBar::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<PasswordBar::Answer>("answer");
    QTest::newRow("Esc") << "Esc" << PasswordBar::Answer::NotNow;
    QTest::newRow("Enter") << "Enter" << PasswordBar::Answer::NotNow;
    QTest::newRow("保存") << "save" << PasswordBar::Answer::Save;
    QTest::newRow("今回は保存しない") << "notnow" << PasswordBar::Answer::NotNow;
    QTest::newRow("このサイトでは保存しない") << "never" << PasswordBar::Answer::Never;
}

void tst_PasswordBar::answers()
{
    QFETCH(QString, action);
    QFETCH(PasswordBar::Answer, answer);
    QWidget window;
    auto *view = new QWidget(&window);
    PasswordBar bar(view);
    window.show();
    bar.Offer(QStringLiteral("127.0.0.1:8080"), false);
    // Attached after the offer, so that it counts only what the key or click brings.
    QSignalSpy answered(&bar, &PasswordBar::Answered);
    // Both keys go to the bar itself and not to one of its buttons, so they must work wherever the
    // focus is in it.
    if (action == QLatin1String("Esc"))
        QTest::keyClick(&bar, Qt::Key_Escape);
    else if (action == QLatin1String("Enter"))
        QTest::keyClick(&bar, Qt::Key_Return);
    else
        (action == QLatin1String("save") ? bar.cmdSave : action == QLatin1String("never") ? bar.cmdNever : bar.cmdNotNow)->click();
    // Exactly one signal: an answer sent once by the button and again as the bar hides would fail
    // here.
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.first().first().value<PasswordBar::Answer>(), answer);
    QVERIFY(!bar.isVisible());
}

void tst_PasswordBar::messageHasOnlyClose()
{
    QWidget window;
    auto *view = new QWidget(&window);
    PasswordBar bar(view);
    window.show();
    bar.Tell(QStringLiteral("パスワードを保存するにはキーリング（Secret Service）が必要です"));
    QVERIFY(bar.isVisible());
    // The bar was just found visible, so these buttons are hidden themselves and not merely inside
    // something hidden.
    QVERIFY(!bar.cmdSave->isVisible());
    QVERIFY(!bar.cmdNever->isVisible());
    // The button that declines an offer serves as the close button of a message, under another
    // label.
    QCOMPARE(bar.cmdNotNow->text(), QStringLiteral("閉じる"));
}

void tst_PasswordBar::coversTopOfView()
{
    QWidget window;
    window.resize(600, 400);
    auto *view = new QWidget(&window);
    view->setGeometry(10, 40, 300, 200);
    PasswordBar bar(view);
    window.show();
    // Moved and resized while the bar is hidden: it shows over the view where it is now.
    view->setGeometry(20, 60, 500, 300);
    bar.Offer(QStringLiteral("127.0.0.1:8080"), false);
    // In the window's coordinates, as the view's own geometry is. A bar placed only when it was
    // made would still be at 10, 40 and 300 wide.
    QCOMPARE(bar.geometry().topLeft(), QPoint(20, 60));
    QCOMPARE(bar.width(), 500);
    // Shown, it follows the view.
    view->setGeometry(30, 70, 400, 300);
    // Qt sends the move and resize events of a visible widget within setGeometry, so the bar can
    // be checked without running the event loop.
    QCOMPARE(bar.geometry().topLeft(), QPoint(30, 70));
    QCOMPARE(bar.width(), 400);
}

QUORVEL_TEST_MAIN(tst_PasswordBar)
#include "tst_passwordbar.moc"
