// The launcher: new browser windows at an address, and the registered page shortcuts.

#include "browserfixture.h"
#include "fakewebview.h"
#include "testmain.h"

#include "app/basquorvel.h"
#include "browser/internetsettings.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

// Checks both launcher calls, OpenBrowserWindow and OpenRegisteredPage, without a real page. Each
// test opens windows through them, then compares the fixture's window list, the captions, and the
// calls and addresses recorded by the window's FakeWebView. The expected values come from data
// rows, so a new case is usually a new row. The tests share only m_world, which is made before
// each row and dropped after it, so a window count starts from nothing.
class tst_Launcher : public QObject {
    Q_OBJECT

private slots:
    void init() { m_world = std::make_unique<BrowserFixture>(); }
    void cleanup() { m_world.reset(); }

    void opensAWindowAtTheAddress_data();
    void opensAWindowAtTheAddress();
    void opensANewWindowEveryTime();
    void newWindowsOpenMaximizedWhenChosen_data();
    void newWindowsOpenMaximizedWhenChosen();
    void registeredPage_data();
    void registeredPage();

private:
    std::unique_ptr<BrowserFixture> m_world;
};

void tst_Launcher::opensAWindowAtTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("caption");
    // The calls column is the whole record of the web view, so an extra Stop or a second Navigate
    // fails the row as well.
    QTest::newRow("address") << "http://127.0.0.1:8080/page" << QStringList{"Navigate"} << " Loading... ";
    // The spaces stay: the test compares both StartingAddress and the navigated address with the
    // text exactly as given.
    QTest::newRow("untrimmed, not an address") << "  no address  " << QStringList{"Navigate"} << " Loading... ";
    // Nothing loads, so nothing says it does: the caption of a window with no page.
    QTest::newRow("empty") << "" << QStringList{"Stop"} << " - Quorvel - ";
}

void tst_Launcher::opensAWindowAtTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QStringList, calls);
    QFETCH(QString, caption);
    frmBrowser *b = OpenBrowserWindow(address);

    // The list must hold this window alone, which relies on the fresh fixture from init.
    QCOMPARE(m_world->Windows(), QList<frmBrowser *>{b});
    QCOMPARE(b->StartingAddress, address);
    QCOMPARE(b->Caption(), caption);
    QVERIFY(b->subWindow()->isVisible());
    FakeWebView *web = FakeWebView::Of(b);
    QCOMPARE(web->calls, calls);
    if (!address.isEmpty())
        QCOMPARE(web->navigated, QStringList{address});
}

void tst_Launcher::opensANewWindowEveryTime()
{
    const QString address = QStringLiteral("http://127.0.0.1/same");
    frmBrowser *first = OpenBrowserWindow(address);
    frmBrowser *second = OpenBrowserWindow(address);
    // The same address twice must not bring back the first window. The list is compared in the
    // order of opening.
    QVERIFY(first != second);
    QCOMPARE(m_world->Windows(), (QList<frmBrowser *>{first, second}));
}

void tst_Launcher::newWindowsOpenMaximizedWhenChosen_data()
{
    QTest::addColumn<bool>("maximize");
    QTest::newRow("off, as by default") << false;
    QTest::newRow("新しいウィンドウを最大化して開く") << true;
}

void tst_Launcher::newWindowsOpenMaximizedWhenChosen()
{
    QFETCH(bool, maximize);
    // The choice must be off at the start, or the row for off would prove nothing.
    QVERIFY(!InternetSettings::MaximizeNewWindows());
    InternetSettings::SetMaximizeNewWindows(maximize);
    frmBrowser *first = OpenBrowserWindow(QStringLiteral("http://127.0.0.1/one"));
    QCOMPARE(first->subWindow()->isMaximized(), maximize);
    // The frame keeps one window maximized, the active one, as a tabbed browser shows one tab.
    frmBrowser *second = OpenBrowserWindow(QString());
    QCOMPARE(second->subWindow()->isMaximized(), maximize);
    // Going back to the first window must keep the choice: maximized when it is on, and not
    // maximized when it is off.
    m_world->frame->mdiArea()->setActiveSubWindow(first->subWindow());
    QCOMPARE(first->subWindow()->isMaximized(), maximize);
    // Switched off again, since the next run of this test begins by checking that it is off.
    InternetSettings::SetMaximizeNewWindows(false);
}

void tst_Launcher::registeredPage_data()
{
    // What the shortcut passes on. The entry column is the slot of g_Pages that the row fills: 0
    // leads to slot 10 and 10 to slot 20, while 1 to 9 and 11 to 19 lead to the slot of the same
    // number.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Ctrl+0 opens 10") << 0 << 10 << "http://p10/" << true;
    QTest::newRow("Ctrl+Shift+0 opens 20") << 10 << 20 << "http://p20/" << true;
    QTest::newRow("Ctrl+1 opens 1") << 1 << 1 << "http://p1/" << true;
    QTest::newRow("Ctrl+5 opens 5") << 5 << 5 << "http://p5/" << true;
    QTest::newRow("Ctrl+9 opens 9") << 9 << 9 << "http://p9/" << true;
    QTest::newRow("Ctrl+Shift+1 opens 11") << 11 << 11 << "http://p11/" << true;
    QTest::newRow("Ctrl+Shift+5 opens 15") << 15 << 15 << "http://p15/" << true;
    QTest::newRow("Ctrl+Shift+9 opens 19") << 19 << 19 << "http://p19/" << true;
    // The spaces around a stored address are passed on as they are, but an entry of spaces alone
    // counts as empty and opens nothing.
    QTest::newRow("stored untrimmed") << 3 << 3 << "  http://p3/ " << true;
    QTest::newRow("empty entry") << 4 << 4 << "" << false;
    QTest::newRow("blank entry") << 4 << 4 << "    " << false;
    // Slot 20 is filled here, yet the number 20 opens nothing: it is reached as 10, and the
    // numbers end at 19.
    QTest::newRow("number 20") << 20 << 20 << "http://p20/" << false;
    QTest::newRow("negative number") << -1 << 1 << "http://p1/" << false;
}

void tst_Launcher::registeredPage()
{
    QFETCH(int, number);
    QFETCH(int, entry);
    QFETCH(QString, url);
    QFETCH(bool, opens);
    // Only this slot is filled by the test, and before the call, so opening a window shows that
    // the number was led to the right slot.
    basQuorvel.g_Pages[entry].Url = url;

    OpenRegisteredPage(static_cast<qint16>(number));

    const QList<frmBrowser *> windows = m_world->Windows();
    // Compared before first() is called below, which needs a list that is not empty.
    QCOMPARE(windows.size(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(FakeWebView::Of(windows.first())->navigated, QStringList{url});
        QCOMPARE(windows.first()->Caption(), QStringLiteral(" Loading... "));
    }
}

QUORVEL_TEST_MAIN(tst_Launcher)
#include "tst_launcher.moc"
