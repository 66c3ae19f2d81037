// The focus given back to a page after full screen: a hand-over by the window system goes back
// to the page until the user acts; a move of the user's own stays.

#include "browser/engine/focusreturn.h"
#include "e2ehelpers.h"
#include "testmain.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

class tst_FocusReturn : public QObject {
    Q_OBJECT
private slots:
    void handOverGoesBackUserMoveStays_data();
    void handOverGoesBackUserMoveStays();
};

void tst_FocusReturn::handOverGoesBackUserMoveStays_data()
{
    QTest::addColumn<bool>("userTyped"); // a key pressed in the page first
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("backToPage");
    QTest::newRow("the child window's restore") << false << int(Qt::OtherFocusReason) << true;
    QTest::newRow("the frame becoming active") << false << int(Qt::ActiveWindowFocusReason) << true;
    QTest::newRow("a click") << false << int(Qt::MouseFocusReason) << false;
    QTest::newRow("Qt moving on from a widget that went") << false << int(Qt::TabFocusReason) << true;
    QTest::newRow("a key such as Alt+D") << false << int(Qt::ShortcutFocusReason) << false;
    QTest::newRow("a hand-over after the user typed") << true << int(Qt::OtherFocusReason) << false;
}

void tst_FocusReturn::handOverGoesBackUserMoveStays()
{
    QFETCH(bool, userTyped);
    QFETCH(int, reason);
    QFETCH(bool, backToPage);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QToolButton;
    auto *page = new QLineEdit; // stands for the page's view
    layout->addWidget(button);
    layout->addWidget(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    FocusReturn::Start(page);
    QVERIFY(page->hasFocus());
    if (userTyped)
        QTest::keyClick(page, Qt::Key_A);
    button->setFocus(static_cast<Qt::FocusReason>(reason));
    QVERIFY(button->hasFocus());
    if (backToPage)
        QVERIFY(E2e::WaitFor([&] { return page->hasFocus(); }));
    else
        QCOMPARE(QApplication::focusWidget(), button);
}

QUORVEL_TEST_MAIN(tst_FocusReturn)
#include "tst_focusreturn.moc"
