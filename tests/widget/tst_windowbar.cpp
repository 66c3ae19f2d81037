// The window bar: off until turned on, one tab per browser window in the order Ctrl+Tab walks,
// the active one current, and its mouse commands.

#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/windowbar.h"
#include "platform/userstore.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "testmain.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

// Works the frame's window bar through its menu item, mouse clicks and context menu, and compares
// the tabs with the browser windows behind them. The settings are sent to a temporary folder once,
// before any frame exists, and init empties them before it builds the fixture, because a new frame
// takes the bar's state from there. The helpers reach the bar through that fixture, so they work
// only while m_world is set. Tabs are turned into plain lists of texts or window indexes, so that
// one comparison covers number, order and content.
class tst_WindowBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offByDefault();
    void turnedOnIsRemembered();
    void oneTabPerWindowInWalkingOrder();
    void clickActivates();
    void middleClickCloses();
    void contextMenuEntries();
    void contextMenuCommands_data();
    void contextMenuCommands();
    void captionChangeUpdatesTab();
    void turnedOnLaterShowsEveryWindow();

private:
    WindowBar *bar() const { return m_world->frame->picWindowBar; }
    QList<frmBrowser *> openWindows(const QStringList &captions);
    QStringList tabTexts() const;
    // The windows behind the tabs, as indexes into the given list (-1 for another).
    QList<int> tabWindows(const QList<frmBrowser *> &windows) const;
    QMenu *openContextMenu(int index);

    // One folder serves all tests. Declared before m_world and so destroyed after it: a fixture
    // still alive at the end does not outlast its settings folder.
    QTemporaryDir m_settings;
    std::unique_ptr<BrowserFixture> m_world;
};

void tst_WindowBar::initTestCase()
{
    // A failure here stops the whole run, so no test goes on without a valid folder.
    QVERIFY(m_settings.isValid());
    UserStore::SetFolder(m_settings.path());
}

void tst_WindowBar::init()
{
    // Several tests end with the bar turned on. Without this, or with it after the fixture is
    // built, the next frame would start with the bar shown and the first trigger would hide it.
    UserStore::Open()->clear();
    m_world = std::make_unique<BrowserFixture>();
}

void tst_WindowBar::cleanup()
{
    m_world.reset();
}

// Sets each caption directly instead of waiting for a page title. The last window opened is left
// as the active one, which the tests count on for the current tab.
QList<frmBrowser *> tst_WindowBar::openWindows(const QStringList &captions)
{
    QList<frmBrowser *> windows;
    for (const QString &caption : captions) {
        frmBrowser *b = OpenBrowserWindow(QStringLiteral("http://127.0.0.1/") + caption);
        b->SetCaption(caption);
        windows.append(b);
    }
    return windows;
}

QStringList tst_WindowBar::tabTexts() const
{
    QStringList texts;
    for (int i = 0; i < bar()->count(); ++i)
        texts.append(bar()->tabText(i));
    return texts;
}

// The given pointers are only compared, not followed, so the list may still hold windows that have
// since closed. After the middle one of three closes, the result is {0, 2}. A tab without a window
// also gives -1, since the list holds no null.
QList<int> tst_WindowBar::tabWindows(const QList<frmBrowser *> &windows) const
{
    QList<int> indexes;
    for (int i = 0; i < bar()->count(); ++i) {
        QMdiSubWindow *sub = bar()->WindowAt(i);
        indexes.append(windows.indexOf(sub ? AsBrowser(sub->widget()) : nullptr));
    }
    return indexes;
}

// The event is delivered directly, so the bar has handled it by the time sendEvent returns. That
// works only if the menu is opened without waiting for a choice. The result is null when the bar
// has no child menu of that name.
QMenu *tst_WindowBar::openContextMenu(int index)
{
    const QPoint at = bar()->tabRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar()->mapToGlobal(at));
    QCoreApplication::sendEvent(bar(), &event);
    return bar()->findChild<QMenu *>(QStringLiteral("mnuWindowBar"));
}

void tst_WindowBar::offByDefault()
{
    QVERIFY(!bar()->isVisible());
    QVERIFY(!m_world->frame->mnuViewWindowBar->isChecked());
    QVERIFY(!WindowBar::Stored());
}

void tst_WindowBar::turnedOnIsRemembered()
{
    m_world->frame->mnuViewWindowBar->trigger();
    QVERIFY(bar()->isVisible());
    QVERIFY(UserStore::Open()->value(QStringLiteral("Settings/WindowBar")).toBool());
    // A new frame starts with the bar shown.
    m_world.reset();
    // The old fixture is reset first; assigning alone would build the second frame while the first
    // still existed.
    m_world = std::make_unique<BrowserFixture>();
    QVERIFY(bar()->isVisible());
    QVERIFY(m_world->frame->mnuViewWindowBar->isChecked());
    m_world->frame->mnuViewWindowBar->trigger();
    QVERIFY(!bar()->isVisible());
    QVERIFY(!WindowBar::Stored());
}

void tst_WindowBar::oneTabPerWindowInWalkingOrder()
{
    m_world->frame->mnuViewWindowBar->trigger();
    const QList<frmBrowser *> windows = openWindows({"A", "B & C", "D"});
    // A tab bar takes a single & as a shortcut mark, so the text must carry it doubled. The
    // tooltip keeps the caption as it is.
    QCOMPARE(tabTexts(), QStringList({"A", "B && C", "D"}));
    QCOMPARE(bar()->tabToolTip(1), QStringLiteral("B & C"));
    QCOMPARE(bar()->currentIndex(), 2);
    // Ctrl+Tab's walk goes through the tabs from left to right.
    QMdiArea *area = m_world->frame->mdiArea();
    // The last window, index 2, is active at the start, so the first step wraps round to 0 and the
    // walk then reaches 1 and 2.
    for (int expected : {0, 1, 2}) {
        area->activateNextSubWindow();
        QCOMPARE(bar()->WindowAt(expected), windows[expected]->subWindow());
        QCOMPARE(bar()->currentIndex(), expected);
    }
}

void tst_WindowBar::clickActivates()
{
    m_world->frame->mnuViewWindowBar->trigger();
    const QList<frmBrowser *> windows = openWindows({"A", "B", "C"});
    QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->tabRect(0).center());
    QCOMPARE(m_world->frame->ActiveBrowser(), windows[0]);
    QCOMPARE(bar()->currentIndex(), 0);
}

void tst_WindowBar::middleClickCloses()
{
    m_world->frame->mnuViewWindowBar->trigger();
    const QList<frmBrowser *> windows = openWindows({"A", "B", "C"});
    QTest::mouseClick(bar(), Qt::MiddleButton, {}, bar()->tabRect(1).center());
    // Retried, since the window may go only after events have been handled.
    QTRY_COMPARE(tabWindows(windows), QList<int>({0, 2}));
    QCOMPARE(m_world->Windows(), QList<frmBrowser *>({windows[0], windows[2]}));
}

void tst_WindowBar::contextMenuEntries()
{
    m_world->frame->mnuViewWindowBar->trigger();
    openWindows({"A", "B"});
    QMenu *menu = openContextMenu(0);
    QVERIFY(menu);
    QStringList texts;
    // Marking disabled entries in the text lets one comparison check wording, order and state
    // together. The order matters to contextMenuCommands too, which picks entries by index.
    for (const QAction *a : menu->actions())
        texts.append(a->text() + (a->isEnabled() ? "" : " (disabled)"));
    QCOMPARE(texts, QStringList({"閉じる(&C)", "他を全て閉じる(&O)", "再読み込み(&R)"}));
    menu->close();
}

void tst_WindowBar::contextMenuCommands_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<int>>("remaining");
    QTest::addColumn<QStringList>("calls"); // of the window under the pointer
    QTest::newRow("閉じる") << 0 << QList<int>{0, 2} << QStringList{};
    QTest::newRow("他を全て閉じる") << 1 << QList<int>{1} << QStringList{};
    QTest::newRow("再読み込み") << 2 << QList<int>{0, 1, 2} << QStringList{"Refresh2"};
}

void tst_WindowBar::contextMenuCommands()
{
    QFETCH(int, entry);
    QFETCH(QList<int>, remaining);
    QFETCH(QStringList, calls);
    m_world->frame->mnuViewWindowBar->trigger();
    const QList<frmBrowser *> windows = openWindows({"A", "B", "C"});
    FakeWebView *view = FakeWebView::Of(windows[1]);
    // Drops the calls recorded while the window was opening, so that only those of the menu
    // command remain.
    view->calls.clear();
    QMenu *menu = openContextMenu(1);
    QVERIFY(menu);
    menu->actions().at(entry)->trigger();
    menu->close();
    QTRY_COMPARE(tabWindows(windows), remaining);
    // Checked only for the row that expects a call. Closing takes windows[1] away, and the view
    // must not be touched after that.
    if (!calls.isEmpty())
        QCOMPARE(view->calls, calls);
}

void tst_WindowBar::captionChangeUpdatesTab()
{
    m_world->frame->mnuViewWindowBar->trigger();
    const QList<frmBrowser *> windows = openWindows({"A", "B"});
    windows[0]->SetCaption(QStringLiteral("新しい題名"));
    QCOMPARE(tabTexts(), QStringList({"新しい題名", "B"}));
    QCOMPARE(bar()->tabToolTip(0), QStringLiteral("新しい題名"));
}

void tst_WindowBar::turnedOnLaterShowsEveryWindow()
{
    // Windows opened, closed and renamed while the bar is off are all there when it comes on.
    QList<frmBrowser *> windows = openWindows({"A", "B", "C", "D"});
    windows[2]->CloseWindow();
    QTRY_COMPARE(m_world->Windows().size(), 3);
    // The closed window's pointer leaves the list before the loop below uses every entry, and the
    // indexes match the new captions again.
    windows.removeAt(2);
    const QStringList captions{"新しい題名", "B", "D"};
    for (int i = 0; i < windows.size(); ++i)
        windows[i]->SetCaption(captions[i]);
    // A window in the middle is made active, so the current tab, 1, cannot be right merely by
    // being the first or the last.
    m_world->frame->mdiArea()->setActiveSubWindow(windows[1]->subWindow());
    m_world->frame->mnuViewWindowBar->trigger();
    QCOMPARE(tabTexts(), captions);
    QCOMPARE(tabWindows(windows), QList<int>({0, 1, 2}));
    QCOMPARE(bar()->currentIndex(), 1);
    // Off and on again, after one more window.
    m_world->frame->mnuViewWindowBar->trigger();
    // Opened while the bar is off. It becomes the active window, so its tab, index 3, has to be
    // current when the bar returns.
    windows += openWindows({"E"});
    m_world->frame->mnuViewWindowBar->trigger();
    QCOMPARE(tabTexts(), captions + QStringList{"E"});
    QCOMPARE(bar()->currentIndex(), 3);
}

QUORVEL_TEST_MAIN(tst_WindowBar)
#include "tst_windowbar.moc"
