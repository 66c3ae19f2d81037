// The browser window with the real engine: first window, captions, address box, toolbar and
// address history, against pages served by the test.

#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/startpage.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "frame/startup.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QWindow>

using namespace E2e;

namespace {

// The title fills both places marked %1, since arg() replaces every occurrence of the marker. It
// goes in unescaped, so it must hold no HTML markup.
QString titledPage(const QString &title)
{
    return QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title);
}

// Replaces the whole text of the address box, then presses Return. It does not wait for the load,
// so callers follow it with WaitForPage or a wait on the server's request count. A failed check
// returns from this helper only: Return is then not pressed and the calling test runs on.
void typeAddressAndEnter(frmBrowser *window, const QString &address)
{
    QLineEdit *edit = window->cboAddress->lineEdit();
    edit->selectAll();
    // One key event per character, also for those QTest has no key for (kana, kanji).
    for (const QChar c : address) {
        // Key code 0 with the character as the event's text; the line edit inserts that text and
        // needs no matching key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    // Checked before Return, so a box that dropped or completed characters fails here and not as a
    // puzzling wrong navigation later.
    QCOMPARE(edit->text(), address);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Finds the action by its object name below the toolbar and clicks the widget that shows it.
// Unlike triggering the action, a real click does nothing on a disabled or hidden button, so the
// button's state is tested as well.
void clickToolButton(frmBrowser *window, const char *key)
{
    QAction *action = window->tbToolBar->findChild<QAction *>(QLatin1String(key));
    QVERIFY2(action, key);
    QTest::mouseClick(window->tbToolBar->widgetForAction(action), Qt::LeftButton);
}

// The entries of the address list from the top down; the tests expect the latest address at index
// 0.
QStringList history(const frmBrowser *window)
{
    QStringList items;
    for (int i = 0; i < window->cboAddress->count(); ++i)
        items << window->cboAddress->itemText(i);
    return items;
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test, so the server's
// pages are shared by all tests while each one gets a new frame. Most waits go through WaitForPage
// or QTRY_COMPARE because the engine loads pages and reports titles asynchronously; a plain
// QCOMPARE marks something that must hold at once.
class tst_browserwindow_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstWindowShowsTheStartPage();
    void openedWindowTakesThePageCaption();
    void typedAddressLoadsOnEnter();
    void toolbarBackForwardRefresh();
    void toolbarStopEndsTheLoad();
    void historyAfterThreeNavigations();
    void wordsGoToTheSearchAddress();
    void altDThenTypingReplacesTheAddress();
    void newWindowTakesTheKeys();
    void newWindowsCascade();
    void titleWithModifiedMarkShowsAsWritten();
    void linkMenuOpensAWindow();

private:
    TestHttpServer m_server;
    // Owned by the test: created in init(), deleted in cleanup(), which also runs after a failed
    // test.
    EngineFrame *m_frame = nullptr;
};

void tst_browserwindow_e2e::initTestCase()
{
    for (const char *name : {"one", "two", "three"})
        m_server.setHtml(QByteArray("/") + name, titledPage(QString::fromLatin1(name)));
    // With no margin and a block 200 pixels high, the link is a large target, so the right click
    // at its centre in linkMenuOpensAWindow() cannot narrowly miss it.
    m_server.setHtml("/link", QStringLiteral("<html><body style=\"margin:0\"><a id=\"l\" href=\"/two\" "
                                             "style=\"display:block;height:200px\">two</a></body></html>"));
    m_server.setHtml("/search", titledPage(QStringLiteral("search")));
    m_server.setHtml("/marked", titledPage(QStringLiteral("draft [*] notes")));
    TestHttpServer::Response held;
    // toolbarStopEndsTheLoad() needs a load that is still under way when it clicks Stop.
    held.delayMs = -1;
    m_server.setRoute("/held", held);
}

void tst_browserwindow_e2e::init()
{
    m_frame = new EngineFrame;
    // The server outlives each test, so without this the exact counts expected below, such as one
    // request for /held, would include those of earlier tests.
    m_server.clearRequests();
}

void tst_browserwindow_e2e::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
}

void tst_browserwindow_e2e::firstWindowShowsTheStartPage()
{
    OpenFirstBrowserWindow();
    QCOMPARE(m_frame->Windows().size(), 1);
    frmBrowser *window = m_frame->Windows().first();
    // Read before events are processed again, so the engine has not yet delivered a title.
    QCOMPARE(window->Caption(), QString());
    QVERIFY(WaitForPage(window->brwWebBrowser, StartPageAddress()));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("Quorvel スタートページ - Quorvel - "), kTimeout);
    QCOMPARE(window->cboAddress->currentText(), StartPageAddress());
}

void tst_browserwindow_e2e::openedWindowTakesThePageCaption()
{
    const QString address = m_server.url("/one");
    frmBrowser *window = OpenBrowserWindow(address);
    // Also read straight after the call. Here the placeholder stands alone; the program's name is
    // added only in later captions.
    QCOMPARE(window->Caption(), QStringLiteral(" Loading... "));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("one - Quorvel - "), kTimeout);
    QVERIFY(WaitForPage(window->brwWebBrowser, address));
    QCOMPARE(window->cboAddress->currentText(), address);
    QCOMPARE(window->Panel(2)->text(), QStringLiteral("100%"));
}

void tst_browserwindow_e2e::typedAddressLoadsOnEnter()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    // Typed without a scheme, as a user does.
    typeAddressAndEnter(window, m_server.url("/two").mid(int(strlen("http://"))));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/two")));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("two - Quorvel - "), kTimeout);
}

void tst_browserwindow_e2e::toolbarBackForwardRefresh()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    typeAddressAndEnter(window, m_server.url("/two"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/two")));

    clickToolButton(window, "Back");
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/one")));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("one - Quorvel - "), kTimeout);
    clickToolButton(window, "Forward");
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/two")));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("two - Quorvel - "), kTimeout);

    // Taken just before the click, because Back and Forward may or may not have asked the server
    // for /two again.
    const int requests = m_server.requestCount("/two");
    clickToolButton(window, "Refresh");
    // A refresh keeps the same address and caption, so only a further request proves that the page
    // was fetched again. This wait must come before the two checks below, which the old page could
    // already meet.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/two"), requests + 1, kTimeout);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/two")));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("two - Quorvel - "), kTimeout);
}

void tst_browserwindow_e2e::toolbarStopEndsTheLoad()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    typeAddressAndEnter(window, m_server.url("/held"));
    // Stop is clicked only once the server has the request and the caption shows the load; clicked
    // earlier, it might find nothing to stop.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/held"), 1, kTimeout);
    // The placeholder " Loading... " followed by " - Quorvel - " gives the two spaces in the
    // middle.
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral(" Loading...  - Quorvel - "), kTimeout);

    clickToolButton(window, "Stop");
    // No waiting here: Stop must end the busy state and bring back the old page's caption before
    // the click returns. The held page never replaced /one, so that is still the page shown.
    QVERIFY(!window->brwWebBrowser->Busy());
    QCOMPARE(window->Caption(), QStringLiteral("one - Quorvel - "));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/one")));
}

void tst_browserwindow_e2e::historyAfterThreeNavigations()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    for (const char *path : {"/two", "/three"}) {
        typeAddressAndEnter(window, m_server.url(QLatin1String(path)));
        // Each load finishes before the next address is typed, which keeps the expected order of
        // the list certain.
        QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url(QLatin1String(path))));
    }
    QTRY_COMPARE_WITH_TIMEOUT(history(window),
                              (QStringList{m_server.url("/three"), m_server.url("/two"), m_server.url("/one")}), kTimeout);

    // Going to an address already listed moves it to the top.
    typeAddressAndEnter(window, m_server.url("/one"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/one")));
    // From three, two, one the list becomes one, three, two: the old entry is moved, not added a
    // second time, so the count stays at 3.
    QTRY_COMPARE_WITH_TIMEOUT(history(window),
                              (QStringList{m_server.url("/one"), m_server.url("/three"), m_server.url("/two")}), kTimeout);
    window->cboAddress->showPopup();
    QCOMPARE(window->cboAddress->view()->model()->rowCount(), 3);
    window->cboAddress->hidePopup();
}

void tst_browserwindow_e2e::wordsGoToTheSearchAddress()
{
    // The typed words take the place of %s; the rest of the address, including what follows it,
    // must stay as it is.
    InternetSettings::SetSearchAddress(m_server.url("/search?q=%s&from=quorvel"));
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    typeAddressAndEnter(window, QStringLiteral("東京 天気"));
    // Waiting first makes sure that the request read below is the search and not the earlier one
    // for /one.
    QVERIFY(WaitFor([&] { return m_server.requestCount("/search") == 1; }));
    // The words are sent as percent-encoded UTF-8: 東 becomes %E6%9D%B1, and the space becomes %20
    // rather than a plus sign.
    QCOMPARE(m_server.requests().last().target,
             QByteArray("/search?q=%E6%9D%B1%E4%BA%AC%20%E5%A4%A9%E6%B0%97&from=quorvel"));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("search - Quorvel - "), kTimeout);
}

void tst_browserwindow_e2e::altDThenTypingReplacesTheAddress()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/one"));
    // The box already has the focus, with the caret at the end of the old address.
    QLineEdit *edit = window->cboAddress->lineEdit();
    edit->setFocus();
    // Clears any selection. If Alt+D then failed to select the text, the typed address would be
    // appended to the old one and the comparison below would fail.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
    QTest::keyClicks(edit, m_server.url("/two"));
    QCOMPARE(edit->text(), m_server.url("/two"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/two")));
}

void tst_browserwindow_e2e::newWindowTakesTheKeys()
{
    // A window with a page gives the focus to its page, a blank one to its address box, its text
    // selected so that typing replaces it; a window activated again gets its page's focus back.
    frmBrowser *page = m_frame->OpenLoaded(m_server.url("/one"));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), PageWidget(page->brwWebBrowser), kTimeout);

    frmBrowser *blank = OpenBrowserWindow(QString());
    QLineEdit *edit = blank->cboAddress->lineEdit();
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), edit->text());
    // Sent to whichever widget has the focus, not to the box directly, so the test follows the
    // path of a user's keys.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("x"));

    // With two windows open, one step of Ctrl+Tab from the blank window leads back to the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(g_MainForm->mdiArea()->activeSubWindow(), page->subWindow(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), PageWidget(page->brwWebBrowser), kTimeout);
}

void tst_browserwindow_e2e::newWindowsCascade()
{
    OpenFirstBrowserWindow();
    for (const char *path : {"/one", "/two", "/three"})
        m_frame->OpenLoaded(m_server.url(QLatin1String(path)));
    const QList<frmBrowser *> windows = m_frame->Windows();
    // The first window with the start page and the three opened after it.
    QCOMPARE(windows.size(), 4);
    // Each one step below and right of the one before: no window hides another's title bar.
    for (int i = 1; i < windows.size(); ++i) {
        const QPoint before = windows[i - 1]->subWindow()->pos();
        const QPoint now = windows[i]->subWindow()->pos();
        // Both coordinates must grow; a window moved only sideways or only down fails.
        QVERIFY2(now.x() > before.x() && now.y() > before.y(), qPrintable(QStringLiteral("window %1").arg(i)));
    }
}

void tst_browserwindow_e2e::titleWithModifiedMarkShowsAsWritten()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/marked"));
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), QStringLiteral("draft [*] notes - Quorvel - "), kTimeout);
    // The accessible name carries the plain caption, with no escaping of the mark.
    QCOMPARE(window->accessibleName(), window->Caption());
    // Qt shows a window title with its "[*]" mark handled; a top-level window tells what it shows.
    QWidget shown;
    // In a Qt title a single "[*]" is a placeholder, removed while the window is unmodified; a
    // doubled one stands for the literal text. The subwindow's title must therefore arrive here
    // already escaped, or the mark would be missing from what is shown.
    shown.setWindowTitle(window->subWindow()->windowTitle());
    // Needed before windowHandle(), which is null until the widget has a native window.
    shown.show();
    QCOMPARE(shown.windowHandle()->title(), QStringLiteral("draft [*] notes - Quorvel - "));
}

void tst_browserwindow_e2e::linkMenuOpensAWindow()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/link"));
    const QPoint link = ElementCenter(window->brwWebBrowser, "#l");
    QVERIFY(link.x() >= 0);
    QMenu *menu = nullptr;
    // Clicked again every half second until the menu shows: a page takes no input before it has
    // been painted once.
    QElapsedTimer sinceClick;
    // Each round looks for a visible menu before it clicks, so no further click is sent once the
    // menu is open. The loop ends with true only while menu points to that visible menu, which the
    // code below relies on.
    QVERIFY(WaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if ((menu = qobject_cast<QMenu *>(w)) && menu->isVisible())
                return true;
        }
        // The timer is invalid until its first start, so the first round clicks at once.
        if (!sinceClick.isValid() || sinceClick.elapsed() > 500) {
            QTest::mouseClick(PageWidget(window->brwWebBrowser), Qt::RightButton, Qt::NoModifier, link);
            sinceClick.start();
        }
        return false;
    }));
    QAction *open = nullptr;
    QStringList texts;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        if (action->text() == QStringLiteral("新しいウィンドウで開く"))
            open = action;
    }
    // Windows, not tabs: the program has none.
    QVERIFY2(open, qPrintable(texts.join(u'|')));
    // The joined item texts are also the failure message, so a failed run lists what the menu
    // offered.
    QVERIFY2(!texts.join(u'|').contains(QStringLiteral("タブ")), qPrintable(texts.join(u'|')));
    open->trigger();
    menu->close();
    QVERIFY(WaitFor([&] { return m_frame->Windows().size() == 2; }));
    QVERIFY(WaitForPage(m_frame->Windows().last()->brwWebBrowser, m_server.url("/two")));
    // The link opened in the new window only; the first window stays on its own page.
    QCOMPARE(window->brwWebBrowser->LocationURL(), m_server.url("/link"));
}

QUORVEL_TEST_MAIN(tst_browserwindow_e2e)
#include "tst_browserwindow_e2e.moc"
