// The suggestion list under the address box against the fake web view: what it lists while
// typing, its keys (Enter without a chosen row is the box's own Enter), that it never takes the
// focus or changes the typed text, and which windows record visits.

#include "app/basquorvel.h"
#include "app/blocklists.h"
#include "browser/places/addresssuggestions.h"
#include "browser/places/bookmarkpopup.h"
#include "browser/places/bookmarkstar.h"
#include "browser/places/bookmarksmenu.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/historystore.h"
#include "browser/places/places.h"
#include "browser/places/suggestions.h"
#include "browser/window/frmbrowser.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <memory>

namespace {

const QString kTokyo = QStringLiteral("http://127.0.0.1/tokyo");

// Flushes first so that visits just recorded are counted. If the store is not available the result
// is -1, which matches none of the expected counts, so a missing store cannot pass for an empty
// history.
int visitCount()
{
    Places::Instance()->Flush();
    return Places::Instance()->Available() ? int(PlacesHistory::Visits({}, 1000).size()) : -1;
}

} // namespace

// The tests type into the address box of a window that has a fake web view, then look at the list
// widget, the addresses the view was sent to, and the stored places. Each row starts from one
// history entry, kTokyo with a single visit, and no bookmarks. Typing "tokyo" therefore gives two
// rows, the search row at index 0 and the history row at index 1, and the key and delete tests
// count on that order.
class tst_AddressSuggestions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsWhileTyping();
    void keys_data();
    void keys();
    void shiftDeleteRemovesHistoryRow();
    void visitsOfOrdinaryWindowsOnly_data();
    void visitsOfOrdinaryWindowsOnly();
    void starAndMenu();

private:
    frmBrowser *openTyping(const QString &typed);

    std::unique_ptr<BrowserFixture> m_world;
};

// Places is a shared instance that outlives a single test, so it is shut down before the new
// fixture is made and then emptied. The one visit recorded here is the base that the visit counts
// further down start from.
void tst_AddressSuggestions::init()
{
    Places::Shutdown();
    m_world = std::make_unique<BrowserFixture>();
    PlacesHistory::Clear();
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(PlacesBookmarks::kRoot))
        PlacesBookmarks::Remove(item.id);
    PlacesHistory::RecordVisit(kTokyo, VisitKind::Typed, QDateTime::currentMSecsSinceEpoch());
    PlacesHistory::SetTitle(kTokyo, QStringLiteral("東京の天気"));
    // Writes out the visit and the title before a test asks for suggestions.
    Places::Instance()->Flush();
}

// The windows go first and the store after them, so no window is left while Places shuts down.
void tst_AddressSuggestions::cleanup()
{
    m_world.reset();
    Places::Shutdown();
}

// Sends real key events rather than setting the text, because text set by code does not bring up
// the list. The box is cleared first so that it holds exactly what was typed.
frmBrowser *tst_AddressSuggestions::openTyping(const QString &typed)
{
    frmBrowser *b = OpenBrowserWindow(QString());
    b->cboAddress->setFocus();
    b->cboAddress->lineEdit()->clear();
    QTest::keyClicks(b->cboAddress, typed);
    return b;
}

void tst_AddressSuggestions::listsWhileTyping()
{
    frmBrowser *b = openTyping(QStringLiteral("tokyo"));
    auto *list = b->findChild<AddressSuggestions *>();
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("「tokyo」を検索"));
    QCOMPARE(list->item(1)->data(AddressSuggestions::UrlRole).toString(), kTokyo);
    // The matching part of the row is marked in bold in the HTML text that the row carries beside
    // its plain text.
    QVERIFY(list->item(1)->data(AddressSuggestions::HtmlRole).toString().contains(QStringLiteral("<b>tokyo</b>")));
    // No row is chosen to begin with; that is what leaves Enter to the box.
    QCOMPARE(list->currentRow(), -1);
    QCOMPARE(b->cboAddress->currentText(), QStringLiteral("tokyo"));
    QCOMPARE(list->focusPolicy(), Qt::NoFocus);
    // Under the box, inside the window.
    QVERIFY(list->geometry().top() >= b->cboAddress->mapTo(b, QPoint(0, b->cboAddress->height())).y());

    // Nothing typed, nothing listed; text set by the window lists nothing either.
    QTest::keyClick(b->cboAddress, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b->cboAddress, Qt::Key_Backspace);
    QVERIFY(!list->isVisible());
    b->cboAddress->setEditText(QStringLiteral("tokyo"));
    QVERIFY(!list->isVisible());
}

// The list has rows 0 (search) and 1 (history) and starts at -1, no row. Down moves 0, 1 and back
// to -1; Up from -1 goes to 1. So three Downs and Enter act like Enter alone and send the typed
// text, while Up and Enter open the history address.
void tst_AddressSuggestions::keys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("navigated");
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter without a chosen row: as without the list")
        << QList<int>{Qt::Key_Return} << QStringList{"tokyo"} << false << "tokyo";
    QTest::newRow("keypad Enter without a chosen row") << QList<int>{Qt::Key_Enter} << QStringList{"tokyo"} << false
                                                       << "tokyo";
    QTest::newRow("Down, Down, Enter opens the history row")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QStringList{kTokyo} << false << kTokyo;
    // The search row passes on the typed words themselves, so what the view receives is the same
    // as for Enter without a chosen row.
    QTest::newRow("Down, Enter opens the search row") << QList<int>{Qt::Key_Down, Qt::Key_Return}
                                                      << QStringList{"tokyo"} << false << "tokyo";
    QTest::newRow("Up goes to the last row") << QList<int>{Qt::Key_Up, Qt::Key_Return} << QStringList{kTokyo} << false
                                             << kTokyo;
    QTest::newRow("Down past the last row chooses none")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QStringList{"tokyo"} << false
        << "tokyo";
    // While rows are being chosen the box keeps the typed text; the rows that open the history
    // entry show that its address goes into the box on Enter.
    QTest::newRow("moving changes no text") << QList<int>{Qt::Key_Down, Qt::Key_Down} << QStringList{} << true
                                            << "tokyo";
    QTest::newRow("Esc closes") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << QStringList{} << false << "tokyo";
    QTest::newRow("Enter after Esc is the box's") << QList<int>{Qt::Key_Down, Qt::Key_Escape, Qt::Key_Return}
                                                  << QStringList{"tokyo"} << false << "tokyo";
}

void tst_AddressSuggestions::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, navigated);
    QFETCH(bool, listShown);
    QFETCH(QString, text);
    frmBrowser *b = openTyping(QStringLiteral("tokyo"));
    auto *list = b->findChild<AddressSuggestions *>();
    FakeWebView *web = FakeWebView::Of(b);
    // Drops what opening the window may have recorded, so that the list holds just the navigations
    // caused by the keys.
    web->navigated.clear();
    for (int key : keys)
        QTest::keyClick(b->cboAddress, Qt::Key(key));
    QCOMPARE(web->navigated, navigated);
    QCOMPARE(list->isVisible(), listShown);
    QCOMPARE(b->cboAddress->currentText(), text);
    // The caption timer runs as after any Enter in the box.
    QCOMPARE(b->timTimer->isActive(), !navigated.isEmpty());
}

void tst_AddressSuggestions::shiftDeleteRemovesHistoryRow()
{
    frmBrowser *b = openTyping(QStringLiteral("tokyo"));
    auto *list = b->findChild<AddressSuggestions *>();
    // On the search row Shift+Delete is the box's own.
    QTest::keyClick(b->cboAddress, Qt::Key_Down);
    // Row 0 is chosen here, and it stands for no stored entry, so the list keeps both rows.
    QTest::keyClick(b->cboAddress, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(list->count(), 2);
    QTest::keyClick(b->cboAddress, Qt::Key_Down);
    // Now row 1 is chosen. Its removal leaves the search row alone in the list and must not touch
    // the typed text.
    QTest::keyClick(b->cboAddress, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(list->count(), 1);
    QCOMPARE(b->cboAddress->currentText(), QStringLiteral("tokyo"));
    Places::Instance()->Flush();
    // Asks the store again, past the widget, to show that the entry is gone from the history and
    // not merely from the visible list. The one suggestion left is the search.
    QCOMPARE(Suggestions::For(QStringLiteral("tokyo")).size(), 1);
}

// The start state already holds one visit, so 2 means that the page was recorded and 1 that it was
// not.
void tst_AddressSuggestions::visitsOfOrdinaryWindowsOnly_data()
{
    QTest::addColumn<bool>("privateWindow");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("visits");
    QTest::newRow("ordinary window") << false << "http://127.0.0.1/page" << 2;
    QTest::newRow("private window") << true << "http://127.0.0.1/page" << 1;
    QTest::newRow("blocked page") << false << "http://127.0.0.1/blocked" << 1;
    QTest::newRow("internal page") << false << "about:blank" << 1;
}

void tst_AddressSuggestions::visitsOfOrdinaryWindowsOnly()
{
    QFETCH(bool, privateWindow);
    QFETCH(QString, address);
    QFETCH(int, visits);
    // Element 0 is a filler; block list entries count from 1.
    basQuorvel.g_BlockedUrls = {QString(), QStringLiteral("http://127.0.0.1/blocked")};
    frmBrowser *b = OpenBrowserWindow(QString(), privateWindow);
    FakeWebView *web = FakeWebView::Of(b);
    // Address and title are set before the signals go out, so that the window finds this row's
    // page when it reads them back.
    web->locationUrl = address;
    web->locationName = QStringLiteral("title");
    emit web->NavigateComplete2();
    emit web->TitleChange(QStringLiteral("title"));
    QCOMPARE(visitCount(), visits);
    // Reading for suggestions is what a private window still does.
    QVERIFY(!Suggestions::For(QStringLiteral("tokyo")).isEmpty());
}

void tst_AddressSuggestions::starAndMenu()
{
    frmBrowser *b = OpenBrowserWindow(QString());
    FakeWebView *web = FakeWebView::Of(b);
    web->locationUrl = QStringLiteral("http://127.0.0.1/star");
    // In a menu text an ampersand marks the shortcut letter, whereas the name field has to show it
    // unchanged.
    web->locationName = QStringLiteral("星 & 月");
    emit web->NavigateComplete2();
    auto *star = b->findChild<BookmarkStar *>();
    QVERIFY(star && !star->Filled());

    // Ctrl+D through the frame's menu entry.
    auto *add = m_world->frame->findChild<QAction *>(QStringLiteral("mnuBookmarksAdd"));
    QVERIFY(add);
    add->trigger();
    auto *popup = b->findChild<BookmarkPopup *>();
    QVERIFY(popup);
    QCOMPARE(popup->txtName->text(), QStringLiteral("星 & 月"));
    // The star is filled while the popup is still open: Ctrl+D has already made the bookmark, and
    // the popup edits or removes it.
    QVERIFY(star->Filled());
    popup->txtName->setText(QStringLiteral("星"));
    QTest::keyClick(popup->txtName, Qt::Key_Return);
    // Waits with the event loop running, since the popup need not be gone as soon as Return has
    // been handled.
    QTRY_VERIFY(!b->findChild<BookmarkPopup *>());
    QCOMPARE(PlacesBookmarks::FindByUrl(QStringLiteral("http://127.0.0.1/star"))->title, QStringLiteral("星"));

    // A second Ctrl+D edits the same bookmark: no second one.
    add->trigger();
    QVERIFY(b->findChild<BookmarkPopup *>());
    b->findChild<BookmarkPopup *>()->close();
    QCOMPARE(PlacesBookmarks::Children(PlacesBookmarks::kRoot).size(), 1);

    auto *menu = m_world->frame->findChild<QMenu *>(QStringLiteral("mnuBookmarks"));
    QVERIFY(menu);
    // The signal is sent by hand so that the entries are there to be read without the menu being
    // shown.
    emit menu->aboutToShow();
    QList<QAction *> entries;
    for (QAction *a : menu->actions()) {
        // Actions under other names in this menu are left out of the count.
        if (a->objectName() == QLatin1String("mnuBookmark"))
            entries << a;
    }
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0]->text(), QStringLiteral("星"));
    const int before = m_world->Windows().size();
    entries[0]->trigger();
    // Choosing a bookmark opens one more window, the last in the list, and leaves the existing
    // windows in place.
    QCOMPARE(m_world->Windows().size(), before + 1);
    QCOMPARE(FakeWebView::Of(m_world->Windows().last())->navigated, QStringList{"http://127.0.0.1/star"});

    // Removing from the popup empties the star.
    add->trigger();
    b->findChild<BookmarkPopup *>()->cmdRemove->click();
    QVERIFY(!star->Filled());
    QVERIFY(!PlacesBookmarks::FindByUrl(QStringLiteral("http://127.0.0.1/star")));
}

QUORVEL_TEST_MAIN(tst_AddressSuggestions)
#include "tst_addresssuggestions.moc"
