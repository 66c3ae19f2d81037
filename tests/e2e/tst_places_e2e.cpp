// Places with the real engine: the visits that pages leave (the page's own commits, not its
// frames', nothing from private windows), suggestions for a visited page, Ctrl+D followed by
// the ブックマーク menu, the bookmark manager opening several bookmarks at once, and a data folder
// that cannot be written.

#include "browser/places/addresssuggestions.h"
#include "browser/places/bookmarkmanager.h"
#include "browser/places/bookmarkpopup.h"
#include "browser/places/bookmarkstar.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/historystore.h"
#include "browser/places/places.h"
#include "browser/webview.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"
#include "withoutpermissionoverride.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSqlQuery>
#include <QTreeWidget>

using namespace E2e;

namespace {

// Drives real browser windows against a local HTTP server and compares what the places store kept
// with what the windows offer back. init() closes the store and deletes its database before it
// builds a frame, so a test sees just its own visits and bookmarks. The tests load pages, wait
// until visits() shows the result, then go through the address box, the menu or the manager as a
// user would. pickFramedSuggestion() serves two tests and expects /framed to have been visited
// before it runs. Permissions and database files change only while the store is shut down.
const char kFramed[] = R"html(<html><head><title>枠のある頁 Framed</title></head><body style="margin:0">
<a id="next" href="/next" style="display:block;width:200px;height:40px">next</a>
<iframe src="/inner"></iframe></body></html>)html";

// The visits as "path kind", oldest first (kinds: 1 typed, 2 link, 3 registered page, 4 reload).
QStringList visits(const TestHttpServer &server)
{
    // Flushed before the read, so visits recorded just before the call are in the list. Tests poll
    // this function, and each poll flushes again.
    Places::Instance()->Flush();
    QStringList out;
    for (const PlacesHistory::Visit &visit : PlacesHistory::Visits({}, 1000))
        out.prepend(visit.url.mid(server.url(QString()).size()) + u' ' + QString::number(int(visit.kind)));
    return out;
}

} // namespace

class tst_places_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void visitsOfThePageItself();
    void privateWindowRecordsNothing();
    void suggestsVisitedPage();
    void ctrlDThenTheMenuOpensIt();
    void managerOpensSeveral();
    void readOnlyFolderStillSuggests();

private:
    // In a new window: types "framed", takes the visited page from the suggestions and waits for it.
    void pickFramedSuggestion();

    // One server for the whole run, with its routes set once; init() clears its request log
    // between tests.
    TestHttpServer m_server;
    // Owned by the fixture: created in init(), deleted and set to null in cleanup().
    EngineFrame *m_frame = nullptr;
};

void tst_places_e2e::initTestCase()
{
    m_server.setHtml("/framed", QString::fromUtf8(kFramed));
    m_server.setHtml("/inner", QStringLiteral("<html><head><title>inner</title></head></html>"));
    m_server.setHtml("/next", QStringLiteral("<html><head><title>次</title></head></html>"));
    m_server.setHtml("/star", QStringLiteral("<html><head><title>星の頁</title></head></html>"));
}

void tst_places_e2e::init()
{
    // The store is closed before its file goes, so nothing keeps the old database open, and the
    // new frame then starts on an empty one.
    Places::Shutdown();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/places.sqlite"));
    m_frame = new EngineFrame;
    // Tests wait for exactly one request for /inner; a count left by an earlier test would break
    // that.
    m_server.clearRequests();
}

void tst_places_e2e::cleanup()
{
    // The windows go before the store they record into is shut down.
    delete m_frame;
    m_frame = nullptr;
    Places::Shutdown();
    // Writable again after a test that made it read-only.
    QFile::setPermissions(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_places_e2e::visitsOfThePageItself()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/framed"));
    QVERIFY(window);
    // The frame's page must really have been requested, or its absence from the visits would prove
    // nothing.
    QVERIFY(WaitFor([this] { return m_server.requestCount("/inner") == 1; }));
    QVERIFY(WaitUntilPainted(window->brwWebBrowser));
    Click(window->brwWebBrowser, ElementCenter(window->brwWebBrowser, QStringLiteral("#next")));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/next")));
    window->brwWebBrowser->Refresh2();
    // Typing the address gives kind 1, the click kind 2 and Refresh2() kind 4. A visit recorded
    // for /inner would show up as an extra entry and fail the comparison.
    QVERIFY2(WaitFor([this] { return visits(m_server).size() == 3; }), qPrintable(visits(m_server).join(u',')));
    QCOMPARE(visits(m_server), QStringList({"/framed 1", "/next 2", "/next 4"}));

    // The title that arrived with the page.
    QSqlQuery query(Places::Instance()->Reader());
    query.exec(QStringLiteral("SELECT title FROM places WHERE url LIKE '%/framed'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("枠のある頁 Framed"));
}

void tst_places_e2e::privateWindowRecordsNothing()
{
    frmBrowser *window = OpenBrowserWindow(m_server.url("/framed"), true);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/framed")));
    QVERIFY(WaitFor([this] { return m_server.requestCount("/inner") == 1; }));
    // Checked after both the page and its frame were fetched; earlier, an empty list could just
    // mean that nothing had loaded yet.
    QVERIFY(visits(m_server).isEmpty());
}

// A failed check here returns from this function alone, so callers must test currentTestFailed()
// before they go on.
void tst_places_e2e::pickFramedSuggestion()
{
    frmBrowser *window = OpenBrowserWindow(QString());
    window->cboAddress->setFocus();
    window->cboAddress->lineEdit()->clear();
    QTest::keyClicks(window->cboAddress, QStringLiteral("framed"));
    auto *list = window->findChild<AddressSuggestions *>();
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("枠のある頁 Framed"));
    // Two presses: the first selects row 0, the second row 1, the visited page checked above.
    QTest::keyClick(window->cboAddress, Qt::Key_Down);
    QTest::keyClick(window->cboAddress, Qt::Key_Down);
    QTest::keyClick(window->cboAddress, Qt::Key_Return);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/framed")));
}

void tst_places_e2e::suggestsVisitedPage()
{
    QVERIFY(m_frame->OpenLoaded(m_server.url("/framed")));
    // The suggestion comes from the stored visit, so typing has to wait until it is there.
    QVERIFY(WaitFor([this] { return !visits(m_server).isEmpty(); }));
    pickFramedSuggestion();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(visits(m_server).last(), QStringLiteral("/framed 1"));
}

void tst_places_e2e::ctrlDThenTheMenuOpensIt()
{
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/star"));
    // The popup proposes the page's title as the name, so the title must have arrived before
    // Ctrl+D.
    QVERIFY(WaitFor([window] { return window->brwWebBrowser->LocationName() == QStringLiteral("星の頁"); }));
    // Qt gives keyboard focus within an active window, so the frame is activated before the
    // address box is focused.
    m_frame->frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame->frame));
    window->cboAddress->setFocus();
    QTest::keyClick(window->cboAddress, Qt::Key_D, Qt::ControlModifier);
    BookmarkPopup *popup = nullptr;
    // The assignment inside the condition leaves popup set for the checks below.
    QVERIFY(WaitFor([&] { return (popup = window->findChild<BookmarkPopup *>()) != nullptr; }));
    QCOMPARE(popup->txtName->text(), QStringLiteral("星の頁"));
    QTest::keyClick(popup->txtName, Qt::Key_Return);
    QVERIFY(window->findChild<BookmarkStar *>()->Filled());

    auto *menu = m_frame->frame->findChild<QMenu *>(QStringLiteral("mnuBookmarks"));
    // Stands in for opening the menu: the entries are read right after the signal, without a menu
    // on the screen.
    emit menu->aboutToShow();
    QAction *entry = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String("mnuBookmark"))
            entry = a;
    }
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("星の頁"));
    const int before = m_frame->Windows().size();
    entry->trigger();
    QCOMPARE(m_frame->Windows().size(), before + 1);
    QVERIFY(WaitForPage(m_frame->Windows().last()->brwWebBrowser, m_server.url("/star")));
}

void tst_places_e2e::managerOpensSeveral()
{
    const qint64 folder = PlacesBookmarks::AddFolder(PlacesBookmarks::kRoot, QStringLiteral("旅行"));
    PlacesBookmarks::Add(folder, QStringLiteral("次"), m_server.url("/next"));
    PlacesBookmarks::Add(folder, QStringLiteral("星"), m_server.url("/star"));
    m_frame->frame->findChild<QAction *>(QStringLiteral("mnuBookmarksManager"))->trigger();
    auto *manager = m_frame->frame->findChild<BookmarkManager *>();
    QVERIFY(manager);
    // In a fresh store the new folder is the first child of the first top-level item.
    manager->tvwFolders->setCurrentItem(manager->tvwFolders->topLevelItem(0)->child(0));
    QCOMPARE(manager->lstItems->count(), 2);
    manager->lstItems->selectAll();
    const int before = m_frame->Windows().size();
    manager->actOpen->trigger();
    QCOMPARE(m_frame->Windows().size(), before + 2);
    // New windows are appended in bookmark order: with one window open before, /next is at index 1
    // and /star at index 2.
    QVERIFY(WaitForPage(m_frame->Windows()[before]->brwWebBrowser, m_server.url("/next")));
    QVERIFY(WaitForPage(m_frame->Windows()[before + 1]->brwWebBrowser, m_server.url("/star")));
    QVERIFY(manager->isVisible());
}

void tst_places_e2e::readOnlyFolderStillSuggests()
{
    QVERIFY(m_frame->OpenLoaded(m_server.url("/framed")));
    QVERIFY(WaitFor([this] { return !visits(m_server).isEmpty(); }));
    const QStringList before = visits(m_server);
    // Closed before the folder loses its write permission, so the next use has to open the store
    // under the new conditions.
    Places::Shutdown();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Read and execute still let the folder be entered and listed, but no file can be created in
    // it, including the journal SQLite puts beside a database.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        ScriptedPrompts prompts;
        // Root is not held back by permission bits, so a run as root needs this for the folder to
        // count as unwritable.
        const WithoutPermissionOverride asAnyUser;
        pickFramedSuggestion();
        if (QTest::currentTestFailed())
            return;
        Places::Instance()->Flush();
        // The page was opened again just now; on a writable folder that would have added a visit.
        QCOMPARE(visits(m_server), before);
        QVERIFY(WaitFor([&prompts] { return prompts.log.size() == 1; }));
        QVERIFY(prompts.log[0].prompt.contains(QStringLiteral("保存しません")));
        // Closed inside the block, while the scripted prompts and the changed rights are still in
        // place.
        Places::Shutdown();
    }
}

QUORVEL_TEST_MAIN(tst_places_e2e)
#include "tst_places_e2e.moc"
