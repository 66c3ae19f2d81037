// How a browser window answers its web view's events, produced in exact order by the fake.

#include "browserfixture.h"
#include "fakewebview.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include "app/basquorvel.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace {

// The entries of the address box's drop-down list from the top, without the text in its edit
// field, which can differ from them.
QStringList history(const frmBrowser *b)
{
    QStringList items;
    for (int i = 0; i < b->cboAddress->count(); ++i)
        items << b->cboAddress->itemText(i);
    return items;
}

// Replaces the whole global list. Index 0 holds an empty string and the given addresses follow
// from index 1, so an empty argument still leaves a list of one element.
void setBlockedUrls(const QStringList &urls)
{
    basQuorvel.g_BlockedUrls = QVector<QString>{QString()} + QVector<QString>(urls.begin(), urls.end());
}

// Same layout as the address list: the titles start at index 1.
void setBlockedTitles(const QStringList &titles)
{
    basQuorvel.g_BlockedTitles = QVector<QString>{QString()} + QVector<QString>(titles.begin(), titles.end());
}

} // namespace

// Each test gets a fresh frame with one browser window, emits the fake web view's signals by hand
// and checks what the window did: its caption, status panels, address box, geometry and the calls
// it made back on the view.
class tst_BrowserEvents : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_world = std::make_unique<BrowserFixture>();
        m_window = OpenBrowserWindow(QString());
        m_web = FakeWebView::Of(m_window);
        // Opening the window has already made calls on the view. They are dropped here, so a test
        // sees only those that its own events cause.
        m_web->calls.clear();
    }
    // m_window and m_web are plain pointers that the test does not own; they must not be used
    // between this and the next init.
    void cleanup() { m_world.reset(); }

    void beforeNavigateFillsTheAddressBox();
    void statusText();
    void progress_data();
    void progress();
    void titleChange();
    void navigateCompleteRebuildsTheHistory_data();
    void navigateCompleteRebuildsTheHistory();
    void typedAndReportedFormsBothStay();
    void enterIsIgnoredWhileTheHistoryIsRebuilt();
    void downloadCompleteSetsTheCaption();
    void blockedPageClosesItsWindow_data();
    void blockedPageClosesItsWindow();
    void titleListBlocksNoPage();
    void newWindow_data();
    void newWindow();
    void rendererTerminated();
    void windowSet_data();
    void windowSet();
    void windowSetKeepsTheChildInsideTheFrame();
    void windowSetIgnoredWhileMinimizedOrMaximized_data();
    void windowSetIgnoredWhileMinimizedOrMaximized();

private:
    std::unique_ptr<BrowserFixture> m_world;
    // Borrowed, and not cleared when the window closes itself; a test that closes it has to watch
    // it through a QPointer.
    frmBrowser *m_window = nullptr;
    FakeWebView *m_web = nullptr;
};

void tst_BrowserEvents::beforeNavigateFillsTheAddressBox()
{
    emit m_web->BeforeNavigate2(QStringLiteral("http://127.0.0.1/frame.html"));
    QCOMPARE(m_window->cboAddress->currentText(), QStringLiteral("http://127.0.0.1/frame.html"));
    // The address shows in the edit field only. It enters the history when the navigation
    // completes, and the window must not answer the event with a call of its own.
    QCOMPARE(m_window->cboAddress->count(), 0);
    QVERIFY(m_web->calls.isEmpty());
}

void tst_BrowserEvents::statusText()
{
    emit m_web->StatusTextChange(QStringLiteral("http://127.0.0.1/link"));
    QCOMPARE(m_window->Panel(1)->text(), QStringLiteral("http://127.0.0.1/link"));
    // An empty text clears the panel; the link's address must not stay behind.
    emit m_web->StatusTextChange(QString());
    QVERIFY(m_window->Panel(1)->text().isEmpty());
}

void tst_BrowserEvents::progress_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("progressMax");
    // The percentage is progress / progressMax * 100 without its fraction, so 1 of 3 gives 33%.
    QTest::addColumn<QString>("shown"); // "before" when the event is ignored
    // A maximum of 0 would divide by zero, so the panel is left alone.
    QTest::newRow("0 of 0") << 0 << 0 << "before";
    // Only -1 is passed over as a progress value; -3 of 4, the last case, is shown as -75%.
    QTest::newRow("-1") << -1 << 100 << "before";
    QTest::newRow("150 of 100") << 150 << 100 << "before";
    QTest::newRow("1 of 3") << 1 << 3 << "33%";
    QTest::newRow("50 of 200") << 50 << 200 << "25%";
    QTest::newRow("200 of 200") << 200 << 200 << "100%";
    QTest::newRow("0 of 10") << 0 << 10 << "0%";
    // 30000000 * 100 is 3000000000, above the largest int of 2147483647. The percentage cannot be
    // worked out by multiplying in int first.
    QTest::newRow("above 21474836") << 30000000 << 40000000 << "75%";
    QTest::newRow("largest values") << 2147483647 << 2147483647 << "100%";
    // Ignored although the quotient would be 50%: -5 is greater than -10, as 150 is greater than
    // 100. In the next case -10 is below -5, so its 200% is shown.
    QTest::newRow("negative maximum") << -5 << -10 << "before";
    QTest::newRow("both negative") << -10 << -5 << "200%";
    QTest::newRow("negative quotient") << -3 << 4 << "-75%";
}

void tst_BrowserEvents::progress()
{
    QFETCH(int, progress);
    QFETCH(int, progressMax);
    QFETCH(QString, shown);
    // A known text in the panel tells an ignored event from one that wrote something.
    m_window->Panel(2)->setText(QStringLiteral("before"));
    emit m_web->ProgressChange(progress, progressMax);
    QCOMPARE(m_window->Panel(2)->text(), shown);
}

void tst_BrowserEvents::titleChange()
{
    // Stands in for the message boxes during the test; the empty log at the end shows that a title
    // change asks the user nothing.
    ScriptedPrompts prompts;
    emit m_web->TitleChange(QStringLiteral("日本語のページ"));
    QCOMPARE(m_window->Caption(), QStringLiteral("日本語のページ - Quorvel - "));
    QVERIFY(prompts.log.isEmpty());
}

void tst_BrowserEvents::navigateCompleteRebuildsTheHistory_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("first entry") << QStringList{} << "http://a/" << QStringList{"http://a/"};
    // The visited address moves up instead of being added a second time, and the others keep their
    // order.
    QTest::newRow("third moves to the top") << QStringList{"http://a/", "http://b/", "http://c/", "http://d/"}
                                            << "http://c/"
                                            << QStringList{"http://c/", "http://a/", "http://b/", "http://d/"};
    QTest::newRow("top stays on top") << QStringList{"http://a/", "http://b/"} << "http://a/"
                                      << QStringList{"http://a/", "http://b/"};
    QTest::newRow("new address grows the list") << QStringList{"http://a/", "http://b/"} << "http://n/"
                                                << QStringList{"http://n/", "http://a/", "http://b/"};
    // Addresses are compared exactly, so a difference in letter case alone is enough for a second
    // entry.
    QTest::newRow("letter case makes two entries") << QStringList{"http://x/Page"} << "http://x/page"
                                                   << QStringList{"http://x/page", "http://x/Page"};
}

void tst_BrowserEvents::navigateCompleteRebuildsTheHistory()
{
    QFETCH(QStringList, before);
    QFETCH(QString, location);
    QFETCH(QStringList, after);
    m_window->cboAddress->addItems(before);
    // Puts another text in the edit field, so the final compare passes only if the completed
    // address replaces it.
    emit m_web->BeforeNavigate2(QStringLiteral("http://typed-over/"));
    m_web->locationUrl = location;
    m_web->locationName = QStringLiteral("Name");

    emit m_web->NavigateComplete2();

    QCOMPARE(history(m_window), after);
    // The top entry has to be the current one as well, or the box would show one address and
    // select another.
    QCOMPARE(m_window->cboAddress->currentIndex(), 0);
    QCOMPARE(m_window->cboAddress->currentText(), location);
    // The caption is set from the view's location name on this event, with no TitleChange emitted.
    QCOMPARE(m_window->Caption(), QStringLiteral("Name - Quorvel - "));
}

void tst_BrowserEvents::typedAndReportedFormsBothStay()
{
    frmBrowser *b = OpenBrowserWindow(QStringLiteral("127.0.0.1/typed"));
    FakeWebView *web = FakeWebView::Of(b);
    web->locationUrl = QStringLiteral("http://127.0.0.1/typed");
    emit web->NavigateComplete2();
    // The two forms differ as strings, so neither replaces the other; the one reported by the view
    // goes on top.
    QCOMPARE(history(b), (QStringList{"http://127.0.0.1/typed", "127.0.0.1/typed"}));
}

void tst_BrowserEvents::enterIsIgnoredWhileTheHistoryIsRebuilt()
{
    // Enter pressed by whatever runs while the list changes: no navigation.
    connect(m_window->cboAddress, &QComboBox::currentIndexChanged, this,
            [this] { QTest::keyClick(m_window->cboAddress, Qt::Key_Return); });
    // The lambda above runs inside the rebuild, each time the current index changes, and its key
    // press is handled before the rebuild goes on.
    m_web->locationUrl = QStringLiteral("http://127.0.0.1/");
    emit m_web->NavigateComplete2();
    QVERIFY(!m_web->calls.contains(QStringLiteral("Navigate")));

    // Removes only the connections to this test object; those of the browser window stay. Without
    // it the Enter below could set off further key presses.
    disconnect(m_window->cboAddress, nullptr, this, nullptr);
    QTest::keyClick(m_window->cboAddress, Qt::Key_Return);
    // Exactly one call: Enter works again once the rebuild is over, and the rebuild itself made no
    // call on the view.
    QCOMPARE(m_web->calls, QStringList{"Navigate"});
}

void tst_BrowserEvents::downloadCompleteSetsTheCaption()
{
    setBlockedUrls({"http://127.0.0.1/ads"});
    // Differs from the blocked address by its final slash only. The whole address has to match, so
    // the page is allowed and its window stays.
    m_web->locationUrl = QStringLiteral("http://127.0.0.1/ads/");
    m_web->locationName = QStringLiteral("Allowed");
    emit m_web->DownloadComplete();
    QCOMPARE(m_window->Caption(), QStringLiteral("Allowed - Quorvel - "));
    QCOMPARE(m_world->Windows().size(), 1);
}

void tst_BrowserEvents::blockedPageClosesItsWindow_data()
{
    QTest::addColumn<bool>("committed"); // the address committed, or the download complete
    QTest::newRow("download complete") << false;
    QTest::newRow("navigation committed") << true;
}

void tst_BrowserEvents::blockedPageClosesItsWindow()
{
    QFETCH(bool, committed);
    setBlockedUrls({"http://127.0.0.1/ads"});
    m_web->locationUrl = QStringLiteral("http://127.0.0.1/ads");
    m_web->locationName = QStringLiteral("Blocked");
    // The window deletes itself during this test, which would leave m_window dangling; the
    // QPointer turns null instead.
    QPointer<frmBrowser> window = m_window;
    m_window->SetCaption(QStringLiteral("before"));

    // The second round reaches a window that is already due to close. It must neither close twice
    // nor fail, and m_web is still valid because the deletion waits for the event loop.
    for (int i = 0; i < 2; ++i) { // a second report before the close went through
        if (committed)
            emit m_web->NavigateComplete2();
        else
            emit m_web->DownloadComplete();
    }

    // Still there while the event is being delivered; gone once it has returned. The blocked
    // address never reaches the caption or the history.
    QVERIFY(window);
    // The text set before the events is still there, so the block check comes before the caption
    // and history are updated.
    QCOMPARE(window->Caption(), QStringLiteral("before"));
    QCOMPARE(history(window), QStringList{});
    // Runs the event loop until the postponed close has deleted the window.
    QTRY_VERIFY(!window);
    QVERIFY(m_world->Windows().isEmpty());
}

void tst_BrowserEvents::titleListBlocksNoPage()
{
    // One entry equals the page's title and the other the address of the pop-up, so a check
    // against this list at either point would show.
    setBlockedTitles({"Ads", "http://127.0.0.1/pop"});
    m_web->locationUrl = QStringLiteral("http://127.0.0.1/page");
    m_web->locationName = QStringLiteral("Ads");
    emit m_web->DownloadComplete();
    bool cancel = false;
    emit m_web->NewWindow2(&cancel, QStringLiteral("http://127.0.0.1/pop"), true);
    // One round of the event loop, so that a postponed close, as a blocked page gets, would have
    // happened before the windows are counted.
    QTest::qWait(0);
    // The page's own window and the pop-up.
    QCOMPARE(m_world->Windows().size(), 2);
    QCOMPARE(m_window->Caption(), QStringLiteral("Ads - Quorvel - "));
}

void tst_BrowserEvents::newWindow_data()
{
    // Shown in the status panel before the request; it serves as the address when the request
    // brings none.
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("requestedUrl");
    QTest::addColumn<bool>("userInitiated");
    QTest::addColumn<QStringList>("blocked");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("address"); // of the new window
    const QStringList none;
    const QStringList ads{"http://127.0.0.1/ads"};
    QTest::newRow("link from the status text") << "http://127.0.0.1/link" << "" << true << none << true
                                               << "http://127.0.0.1/link";
    // Both are given and differ: the requested address wins.
    QTest::newRow("engine's address over the status text") << "http://127.0.0.1/other" << "http://127.0.0.1/req"
                                                           << true << none << true << "http://127.0.0.1/req";
    // With no address from either side a window still opens, an empty one.
    QTest::newRow("empty status text") << "" << "" << true << none << true << "";
    QTest::newRow("blocked engine address") << "" << "http://127.0.0.1/ads" << true << ads << false << "";
    QTest::newRow("blocked status text") << "http://127.0.0.1/ads" << "" << true << ads << false << "";
    // The status text is on the block list but is not the address that would be opened, so it does
    // not matter.
    QTest::newRow("engine's address checked, not the status") << "http://127.0.0.1/ads" << "http://127.0.0.1/ok"
                                                              << true << ads << true << "http://127.0.0.1/ok";
    // A pop-up that the user did not ask for is refused with no block list at all.
    QTest::newRow("not user-initiated") << "http://127.0.0.1/link" << "http://127.0.0.1/pop" << false << none
                                        << false << "";
    // Addresses the engine refuses a page are refused as a blocked pop-up, also when clicked.
    const char *const refused[] = {
        "data:text/html,<h1>x</h1>", "javascript:alert(1)", "JavaScript:alert(1)", "file:///etc/passwd",
        "chrome://gpu", "view-source:http://127.0.0.1/", "about:version", "quorvel:start", "qrc:/quorvel.svg",
        "devtools://devtools/bundled/inspector.html",
    };
    // Each address is also the name of its case. "JavaScript:" beside "javascript:" shows that
    // letter case in the scheme makes no difference.
    for (const char *address : refused)
        QTest::newRow(address) << "" << address << true << none << false << "";
    // The address taken from the status text goes through the same check as a requested one.
    QTest::newRow("refused status text") << "data:text/html,x" << "" << true << none << false << "";
    // Only this about: page opens; about:version is among the refused, so the scheme alone does
    // not decide.
    QTest::newRow("about:blank opens") << "" << "about:blank" << true << none << true << "about:blank";
}

void tst_BrowserEvents::newWindow()
{
    QFETCH(QString, statusText);
    QFETCH(QString, requestedUrl);
    QFETCH(bool, userInitiated);
    QFETCH(QStringList, blocked);
    QFETCH(bool, opens);
    QFETCH(QString, address);
    setBlockedUrls(blocked);
    // Has to come before the request, which may fall back on this text.
    emit m_web->StatusTextChange(statusText);

    bool cancel = false;
    emit m_web->NewWindow2(&cancel, requestedUrl, userInitiated);

    // True whether a window opens or not: the view is told not to go on by itself, and an allowed
    // pop-up is a window opened by the program.
    QVERIFY(cancel);
    const QList<frmBrowser *> windows = m_world->Windows();
    QCOMPARE(windows.size(), opens ? 2 : 1);
    if (opens) {
        frmBrowser *popup = windows.last();
        QCOMPARE(popup->StartingAddress, address);
        QCOMPARE(popup->cboAddress->currentText(), address.isEmpty() ? QStringLiteral("http://") : address);
        QCOMPARE(FakeWebView::Of(popup)->calls, QStringList{address.isEmpty() ? "Stop" : "Navigate"});
    }
    // A window that the block list keeps shut closes silently; every other refusal is reported.
    const bool reported = !opens && blocked.isEmpty();
    // When nothing is reported the panel still shows the status text, so a blocked or an opened
    // pop-up leaves it as it was.
    QCOMPARE(m_window->Panel(1)->text(), reported ? QStringLiteral("ポップアップをブロックしました") : statusText);
}

void tst_BrowserEvents::rendererTerminated()
{
    emit m_web->RendererTerminated();
    // The message takes the place of the status text; the window stays open so that the page can
    // be loaded again.
    QCOMPARE(m_window->Panel(1)->text(), QStringLiteral("ページの表示が停止しました。再表示してください。"));
    QCOMPARE(m_world->Windows(), QList<frmBrowser *>{m_window});
}

void tst_BrowserEvents::windowSet_data()
{
    QTest::addColumn<QString>("event");
    // The events carry twips, 1440 to the inch. At 96 dots per inch that is 15 to a pixel, so 1500
    // is 100 pixels and 750 is 50.
    QTest::addColumn<int>("twips");
    QTest::newRow("left") << "left" << 1500;
    QTest::newRow("top") << "top" << 750;
    QTest::newRow("width 400 twips") << "width" << 4000;
    QTest::newRow("height") << "height" << 4500;
}

void tst_BrowserEvents::windowSet()
{
    QFETCH(QString, event);
    QFETCH(int, twips);
    QMdiSubWindow *sub = m_window->subWindow();
    sub->setGeometry(30, 20, 500, 400);
    // Read back from the window, then changed in one value only. Comparing whole rectangles also
    // shows that the event left the other three values alone.
    QRect expected = sub->geometry();
    const int px = Twips::toPixels(twips);
    if (event == QLatin1String("left")) {
        emit m_web->WindowSetLeft(twips);
        // moveLeft and moveTop keep the size, setWidth and setHeight keep the top left corner. At
        // 15 twips to a pixel, "left" turns (30, 20, 500, 400) into (100, 20, 500, 400).
        expected.moveLeft(px);
    } else if (event == QLatin1String("top")) {
        emit m_web->WindowSetTop(twips);
        expected.moveTop(px);
    } else if (event == QLatin1String("width")) {
        emit m_web->WindowSetWidth(twips);
        expected.setWidth(px);
    } else {
        emit m_web->WindowSetHeight(twips);
        expected.setHeight(px);
    }
    QCOMPARE(sub->geometry(), expected);
}

void tst_BrowserEvents::windowSetKeepsTheChildInsideTheFrame()
{
    QMdiSubWindow *sub = m_window->subWindow();
    const QSize room = m_world->frame->mdiArea()->viewport()->size();
    // The width goes first: once the window fills the frame's width, x = 0 is the only place that
    // keeps it inside, whatever left edge is asked for.
    emit m_web->WindowSetWidth(1000000);
    emit m_web->WindowSetLeft(1000000);
    emit m_web->WindowSetTop(-1000000);
    QCOMPARE(sub->width(), room.width());
    QCOMPARE(sub->x(), 0);
    QCOMPARE(sub->y(), 0);
    // A negative width must not be passed on as it is; the window keeps some width.
    emit m_web->WindowSetWidth(-50);
    QVERIFY(sub->width() > 0);
}

void tst_BrowserEvents::windowSetIgnoredWhileMinimizedOrMaximized_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("minimized") << false;
    QTest::newRow("maximized") << true;
}

void tst_BrowserEvents::windowSetIgnoredWhileMinimizedOrMaximized()
{
    QFETCH(bool, maximized);
    QMdiSubWindow *sub = m_window->subWindow();
    if (maximized)
        sub->showMaximized();
    else
        sub->showMinimized();
    // Taken after the change of state, since minimizing or maximizing itself alters the geometry.
    const QRect before = sub->geometry();
    emit m_web->WindowSetLeft(1500);
    emit m_web->WindowSetTop(1500);
    emit m_web->WindowSetWidth(3000);
    emit m_web->WindowSetHeight(3000);
    QCOMPARE(sub->geometry(), before);
    // The state is checked too: an event must not bring the window back to its normal size.
    QCOMPARE(sub->isMaximized(), maximized);
    QCOMPARE(sub->isMinimized(), !maximized);
}

QUORVEL_TEST_MAIN(tst_BrowserEvents)
#include "tst_browserevents.moc"
