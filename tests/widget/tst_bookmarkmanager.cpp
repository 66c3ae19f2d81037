// The bookmark manager: folders beside their contents, a new folder, renaming, deleting and
// Ctrl+Z bringing deleted rows back with all they held, searching, opening several rows, and
// what a drop on the tree or the list moves where.

#include "browser/places/bookmarkmanager.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/places.h"
#include "browser/window/frmbrowser.h"
#include "bookmarkoutline.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "frame/frmmain.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The row texts from top to bottom, so one compare checks order and labels together: a bookmark
// reads "title — address", a folder "▸ title".
QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Matches by the start of the text, so a caller can name a bookmark without its address. The loop
// runs on after a match, so the last matching row becomes current; with no match the current row
// stays as it was.
void select(QListWidget *list, const QString &startOfText)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(startOfText))
            list->setCurrentRow(i);
    }
}

// Marks rows one at a time on a cleared selection, so several stay chosen together. A start that
// matches no row is passed over silently; the tests notice it only through their results.
void selectAll(QListWidget *list, const QStringList &startsOfText)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
        for (const QString &start : startsOfText) {
            if (list->item(i)->text().startsWith(start))
                list->item(i)->setSelected(true);
        }
    }
}

// Walks the tree from the top, parents before children, and returns the first item with exactly
// this title, or null when there is none. Titles therefore have to differ for a test to reach the
// folder it means.
QTreeWidgetItem *folderItem(QTreeWidget *tree, const QString &title)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == title)
            return *it;
    }
    return nullptr;
}

// What the drop indicator shows: nothing (empty), "box <row>" round a row of the tree or the list,
// or "line above <row>" / "line below <last row>" of the list.
QString indicatorOf(BookmarkManager *manager)
{
    const QFrame *indicator = manager->fraDropIndicator;
    // isVisible also needs the parents to be showing, so the manager has to be open for any other
    // answer than the empty one.
    if (!indicator->isVisible())
        return QString();
    // A box frame marks a drop onto a row; any other shape is taken as the line between two rows.
    if (indicator->frameShape() == QFrame::Box) {
        // The indicator's geometry is relative to its parent viewport. A tree row and a list row
        // can have equal rectangles in their own viewports, so the parent is compared as well as
        // the rectangle.
        for (QTreeWidgetItemIterator it(manager->tvwFolders); *it; ++it) {
            if (indicator->parentWidget() == manager->tvwFolders->viewport()
                && manager->tvwFolders->visualItemRect(*it) == indicator->geometry())
                return QStringLiteral("box ") + (*it)->text(0);
        }
        for (int i = 0; i < manager->lstItems->count(); ++i) {
            if (indicator->parentWidget() == manager->lstItems->viewport()
                && manager->lstItems->visualItemRect(manager->lstItems->item(i)) == indicator->geometry())
                return QStringLiteral("box ") + manager->lstItems->item(i)->text();
        }
        // A box that fits no row gets a text of its own, so a failing compare tells it apart from
        // a hidden indicator.
        return QStringLiteral("box elsewhere");
    }
    // The line is compared by its vertical centre with one pixel of play, to allow for its
    // thickness. A line between two rows is reported as above the lower one, because the row tops
    // are tried first; "line below" is left for the end of the list.
    const int y = indicator->geometry().center().y();
    for (int i = 0; i < manager->lstItems->count(); ++i) {
        if (qAbs(manager->lstItems->visualItemRect(manager->lstItems->item(i)).top() - y) <= 1)
            return QStringLiteral("line above ") + manager->lstItems->item(i)->text();
    }
    // In an empty list this asks for item(-1), which is null, hence the check below.
    QListWidgetItem *last = manager->lstItems->item(manager->lstItems->count() - 1);
    // QRect::bottom() is the last pixel inside the row, so one is added to get the border beneath
    // it.
    if (last && qAbs(manager->lstItems->visualItemRect(last).bottom() + 1 - y) <= 1)
        return QStringLiteral("line below ") + last->text();
    return QStringLiteral("line elsewhere");
}

// Drops what the view's model makes of the rows onto the point of the target's viewport, as the
// end of a drag does; whether the drop was taken. Over is called while the drag is over the point.
bool drop(QAbstractItemView *source, const QModelIndexList &rows, QAbstractItemView *target, const QPoint &point,
          const std::function<void()> &over = {})
{
    // mimeData hands over a new object that the caller owns. The three events below only point to
    // it, so it has to outlive them all.
    std::unique_ptr<QMimeData> mime(source->model()->mimeData(rows));
    // Enter, move and drop are sent in the order a real drag gives them. sendEvent returns after
    // the view has handled the event, so each answer can be read from the event itself.
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &move);
    // The only moment to look at the indicator: the move has placed it, and the drop is expected
    // to hide it.
    if (over)
        over();
    // Sent even if the enter or the move was refused, which a real drag would not do. The refused
    // cases thus also check that the drop handler on its own leaves the bookmarks alone.
    QDropEvent event(point, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &event);
    // A refusal at any of the three steps counts as a drop not taken.
    return enter.isAccepted() && move.isAccepted() && event.isAccepted();
}

} // namespace

// Each test starts from the same small set of bookmarks built in init, opens the manager through
// the menu, works its widgets and then checks both what the widgets show and what PlacesBookmarks
// holds.
class tst_BookmarkManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void foldersAndContents();
    void deleteAndUndo();
    void searchAndOpen();
    void openSeveral_data();
    void openSeveral();
    void deleteSeveralAndUndo();
    void drops_data();
    void drops();

private:
    BookmarkManager *open();
    std::unique_ptr<BrowserFixture> m_world;
    // Id of the folder 旅行, set anew by init; tests use it to add more under that folder before the
    // manager opens.
    qint64 m_travel = 0;
};

void tst_BookmarkManager::init()
{
    // Places is shut down before the fixture is built and again after it is gone, so a test does
    // not carry on with the state of the one before.
    Places::Shutdown();
    m_world = std::make_unique<BrowserFixture>();
    // Clears what the root already holds, since the tests compare whole lists and outlines.
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(PlacesBookmarks::kRoot))
        PlacesBookmarks::Remove(item.id);
    // The order of these calls is the order the tests expect to see: 気象庁 before 旅行 in the root, 京都
    // before 奈良 in the folder.
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("気象庁"), QStringLiteral("https://www.jma.go.jp/"));
    m_travel = PlacesBookmarks::AddFolder(PlacesBookmarks::kRoot, QStringLiteral("旅行"));
    PlacesBookmarks::Add(m_travel, QStringLiteral("京都"), QStringLiteral("http://kyoto.jp/"));
    PlacesBookmarks::Add(m_travel, QStringLiteral("奈良"), QStringLiteral("http://nara.jp/"));
}

void tst_BookmarkManager::cleanup()
{
    // The reverse of init: the fixture goes while Places is still up, and Places is shut down
    // after it.
    m_world.reset();
    Places::Shutdown();
}

// Opens the manager by its menu action, as a user does, and finds it as a child of the frame. The
// pointer is borrowed; the caller must not delete it.
BookmarkManager *tst_BookmarkManager::open()
{
    m_world->frame->findChild<QAction *>(QStringLiteral("mnuBookmarksManager"))->trigger();
    return m_world->frame->findChild<BookmarkManager *>();
}

void tst_BookmarkManager::foldersAndContents()
{
    BookmarkManager *manager = open();
    QVERIFY(manager && manager->isVisible());
    QCOMPARE(manager->tvwFolders->topLevelItem(0)->text(0), QStringLiteral("ブックマーク"));
    // The first child is 旅行 although 気象庁 comes before it in the root: the tree holds folders only,
    // bookmarks appear just in the list.
    QCOMPARE(manager->tvwFolders->topLevelItem(0)->child(0)->text(0), QStringLiteral("旅行"));
    // The root's contents are listed on opening, before any folder has been chosen.
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/", "▸ 旅行"}));
    manager->tvwFolders->setCurrentItem(manager->tvwFolders->topLevelItem(0)->child(0));
    QCOMPARE(rows(manager->lstItems), QStringList({"京都 — http://kyoto.jp/", "奈良 — http://nara.jp/"}));

    ScriptedPrompts prompts;
    // One answer is used up per prompt, in order: the new folder's name, then the new title. The
    // second rename further down finds none left, which stands for Cancel.
    prompts.answers = {QStringLiteral("寺"), QStringLiteral("古都 京都")};
    manager->cmdNewFolder->click();
    // Adding a folder keeps the current one current; the new folder appears beneath it instead of
    // being entered.
    QCOMPARE(manager->tvwFolders->currentItem()->text(0), QStringLiteral("旅行"));
    QCOMPARE(manager->tvwFolders->currentItem()->child(0)->text(0), QStringLiteral("寺"));
    select(manager->lstItems, QStringLiteral("京都"));
    manager->cmdRename->click();
    // Looked up by address, because the title is what changes. The parent is checked next, so a
    // rename that moved the bookmark would show.
    QCOMPARE(PlacesBookmarks::FindByUrl(QStringLiteral("http://kyoto.jp/"))->title, QStringLiteral("古都 京都"));
    QCOMPARE(PlacesBookmarks::FindByUrl(QStringLiteral("http://kyoto.jp/"))->parent, m_travel);
    // Cancel renames nothing.
    manager->cmdRename->click();
    QCOMPARE(PlacesBookmarks::FindByUrl(QStringLiteral("http://kyoto.jp/"))->title, QStringLiteral("古都 京都"));
}

void tst_BookmarkManager::deleteAndUndo()
{
    BookmarkManager *manager = open();
    select(manager->lstItems, QStringLiteral("▸ 旅行"));
    manager->cmdDelete->click();
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/"}));
    // 奈良 lay inside the deleted folder, so its address no longer being found shows that the
    // contents went too.
    QVERIFY(!PlacesBookmarks::FindByUrl(QStringLiteral("http://nara.jp/")));
    select(manager->lstItems, QStringLiteral("気象庁"));
    manager->cmdDelete->click();
    QVERIFY(rows(manager->lstItems).isEmpty());

    // The last deletion comes back first: 気象庁 was deleted after 旅行, so one Ctrl+Z returns just
    // that row and the second returns the folder.
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/"}));
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(manager->lstItems).size(), 2);
    // The folder is reached through the bookmark's parent and not through m_travel, so the test
    // does not rely on a restored folder keeping its id.
    const std::optional<PlacesBookmarks::Item> nara = PlacesBookmarks::FindByUrl(QStringLiteral("http://nara.jp/"));
    QVERIFY(nara);
    QCOMPARE(PlacesBookmarks::Find(nara->parent)->title, QStringLiteral("旅行"));
    // Two children, as before the deletion: neither lost nor brought back twice.
    QCOMPARE(PlacesBookmarks::Children(nara->parent).size(), 2);
    // Nothing more to bring back.
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    // The list of deletions is empty by now, so a further Ctrl+Z must change nothing.
    QCOMPARE(rows(manager->lstItems).size(), 2);
}

void tst_BookmarkManager::searchAndOpen()
{
    BookmarkManager *manager = open();
    // "nara" occurs only in the address and "気象", below, only in a title, so the two searches show
    // that both are looked at. 奈良 is also found from the root though it lies in a subfolder.
    manager->txtSearch->setText(QStringLiteral("nara"));
    QCOMPARE(rows(manager->lstItems), QStringList({"奈良 — http://nara.jp/"}));
    manager->txtSearch->setText(QStringLiteral("気象"));
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/"}));
    const int before = m_world->Windows().size();
    // The test chooses no row itself: after a search, Enter in the list opens the match.
    QTest::keyClick(manager->lstItems, Qt::Key_Return);
    QCOMPARE(m_world->Windows().size(), before + 1);
    // A new window is the last in Windows(), and it must have gone to this one address.
    QCOMPARE(FakeWebView::Of(m_world->Windows().last())->navigated, QStringList{"https://www.jma.go.jp/"});
    QVERIFY(manager->isVisible());
}

void tst_BookmarkManager::openSeveral_data()
{
    // Starts of row texts, as selectAll takes them; a folder therefore carries its "▸ " mark.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("two, from the menu") << QStringList{"京都", "奈良"} << false
                                        << QStringList{"http://kyoto.jp/", "http://nara.jp/"};
    QTest::newRow("two, by Enter") << QStringList{"京都", "奈良"} << true
                                   << QStringList{"http://kyoto.jp/", "http://nara.jp/"};
    // Two rows are chosen but one window is expected: the folder is skipped, and neither it nor
    // its contents are opened.
    QTest::newRow("a folder among them opens nothing of its own") << QStringList{"▸ 寺", "奈良"} << false
                                                                  << QStringList{"http://nara.jp/"};
    QTest::newRow("one") << QStringList{"奈良"} << false << QStringList{"http://nara.jp/"};
}

void tst_BookmarkManager::openSeveral()
{
    QFETCH(QStringList, chosen);
    QFETCH(bool, byEnter);
    QFETCH(QStringList, opened);
    // Added before the manager opens, so its list shows the folder row that one of the cases
    // chooses.
    PlacesBookmarks::AddFolder(m_travel, QStringLiteral("寺"));
    BookmarkManager *manager = open();
    manager->tvwFolders->setCurrentItem(folderItem(manager->tvwFolders, QStringLiteral("旅行")));
    selectAll(manager->lstItems, chosen);
    const int before = m_world->Windows().size();
    // Two ways to the same result: the key in the list and the menu's action.
    if (byEnter)
        QTest::keyClick(manager->lstItems, Qt::Key_Return);
    else
        manager->actOpen->trigger();
    QCOMPARE(m_world->Windows().size(), before + opened.size());
    // The windows from index "before" onwards are the new ones. Their addresses are joined into
    // one list, so a wrong order or a window that navigated twice fails the compare.
    QStringList navigated;
    for (int i = before; i < m_world->Windows().size(); ++i)
        navigated << FakeWebView::Of(m_world->Windows()[i])->navigated;
    QCOMPARE(navigated, opened);
    QVERIFY(manager->isVisible());
}

void tst_BookmarkManager::deleteSeveralAndUndo()
{
    // A third root row behind 旅行, so that the two rows deleted first are not neighbours and each
    // has a place of its own to return to.
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("最後"), QStringLiteral("http://last.jp/"));
    BookmarkManager *manager = open();
    selectAll(manager->lstItems, {QStringLiteral("気象庁"), QStringLiteral("最後")});
    manager->actDelete->trigger();
    // The outline names the items in order, separated by spaces, with a folder's contents in
    // brackets after its title.
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), QStringLiteral("旅行(京都 奈良)"));
    selectAll(manager->lstItems, {QStringLiteral("▸ 旅行")});
    manager->cmdDelete->click();
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), QString());

    // Each Ctrl+Z one deletion, every row of it back in its place.
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), QStringLiteral("旅行(京都 奈良)"));
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    // One key press brings back both rows, 気象庁 in front of the folder and 最後 behind it, not side
    // by side at the end.
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), QStringLiteral("気象庁 旅行(京都 奈良) 最後"));
    QCOMPARE(rows(manager->lstItems),
             QStringList({"気象庁 — https://www.jma.go.jp/", "▸ 旅行", "最後 — http://last.jp/"}));
}

void tst_BookmarkManager::drops_data()
{
    QTest::addColumn<bool>("fromTree");
    // The folder whose contents the list shows during the drag; when empty, drops() searches
    // instead.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<bool>("ontoTree");
    QTest::addColumn<QString>("onto"); // empty: the list's free space below its rows
    QTest::addColumn<int>("where");    // -1 the top edge of the row, 0 its middle, 1 its bottom edge
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("indicator"); // as indicatorOf tells it while the drag is over the point

    const QString root = QStringLiteral("ブックマーク");
    // What drops() starts from: the bookmarks of init and the folder 寺 with 金閣 in it, added last
    // to 旅行.
    const QString unchanged = QStringLiteral("気象庁 旅行(京都 奈良 寺(金閣))");
    // The middle of a folder's row means into the folder, at its end; its bottom edge, in the next
    // case, means beside the folder, right after it.
    QTest::newRow("a bookmark onto a folder's row") << false << root << QStringList{"気象庁"} << false << "▸ 旅行" << 0
                                                  << true << "旅行(京都 奈良 寺(金閣) 気象庁)" << "box ▸ 旅行";
    QTest::newRow("a bookmark below a folder's row") << false << root << QStringList{"気象庁"} << false << "▸ 旅行" << 1
                                                   << true << "旅行(京都 奈良 寺(金閣)) 気象庁" << "line below ▸ 旅行";
    QTest::newRow("a bookmark into the free space") << false << root << QStringList{"気象庁"} << false << "" << 0
                                                  << true << "旅行(京都 奈良 寺(金閣)) 気象庁" << "line below ▸ 旅行";
    // Taken, yet nothing moves. The line lies on the row's lower border, which indicatorOf names
    // after the row beneath.
    QTest::newRow("a bookmark onto itself") << false << root << QStringList{"気象庁"} << false << "気象庁" << 0
                                          << true << unchanged << "line above ▸ 旅行";
    // The dragged rows keep their order among themselves: 奈良, then 寺, both in front of 京都.
    QTest::newRow("two rows above the first") << false << "旅行" << QStringList{"奈良", "▸ 寺"} << false << "京都" << -1
                                            << true << "気象庁 旅行(奈良 寺(金閣) 京都)" << "line above 京都 — http://kyoto.jp/";
    QTest::newRow("two rows onto a folder of the tree") << false << "旅行" << QStringList{"京都", "奈良"} << true << root
                                                      << 0 << true << "気象庁 旅行(寺(金閣)) 京都 奈良" << "box ブックマーク";
    // The folder moves with its contents and goes to the end of its new parent.
    QTest::newRow("a folder of the tree onto another") << true << root << QStringList{"寺"} << true << root << 0 << true
                                                     << "気象庁 旅行(京都 奈良) 寺(金閣)" << "box ブックマーク";
    QTest::newRow("a folder onto itself") << true << root << QStringList{"旅行"} << true << "旅行" << 0 << false
                                        << unchanged << QString();
    // A folder put beneath itself would be cut off from the root, so the drop is refused and no
    // indicator is shown while over it.
    QTest::newRow("a folder into its own folder") << true << root << QStringList{"旅行"} << true << "寺" << 0 << false
                                                << unchanged << QString();
    // The same refusals hold when the folder is dragged from the list, where it is a row and not a
    // tree item.
    QTest::newRow("a folder's row onto itself in the tree") << false << "旅行" << QStringList{"▸ 寺"} << true << "寺"
                                                          << 0 << false << unchanged << QString();
    QTest::newRow("a folder's row onto a folder under it") << false << root << QStringList{"▸ 旅行"} << true << "寺" << 0
                                                         << false << unchanged << QString();
    QTest::newRow("the root") << true << root << QStringList{root} << true << "旅行" << 0 << false << unchanged << QString();
    // Search results come from different folders, so a place between two of them is no position in
    // any one folder.
    QTest::newRow("between rows of search results") << false << "" << QStringList{"京都"} << false << "奈良" << 1
                                                    << false << unchanged << QString();
}

void tst_BookmarkManager::drops()
{
    QFETCH(bool, fromTree);
    QFETCH(QString, shown);
    QFETCH(QStringList, dragged);
    QFETCH(bool, ontoTree);
    QFETCH(QString, onto);
    QFETCH(int, where);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    QFETCH(QString, indicator);
    const qint64 temples = PlacesBookmarks::AddFolder(m_travel, QStringLiteral("寺"));
    PlacesBookmarks::Add(temples, QStringLiteral("金閣"), QStringLiteral("http://kinkaku.jp/"));
    BookmarkManager *manager = open();
    // Each address in the set contains ".jp", so this search lists the bookmarks of all folders at
    // once.
    if (shown.isEmpty())
        manager->txtSearch->setText(QStringLiteral(".jp"));
    else
        manager->tvwFolders->setCurrentItem(folderItem(manager->tvwFolders, shown));

    QModelIndexList rowsDragged;
    // The two views have different types; casting one gives the conditional their common base
    // class.
    QAbstractItemView *source = fromTree ? static_cast<QAbstractItemView *>(manager->tvwFolders) : manager->lstItems;
    for (const QString &name : dragged) {
        if (fromTree) {
            rowsDragged << manager->tvwFolders->indexFromItem(folderItem(manager->tvwFolders, name));
            continue;
        }
        for (int i = 0; i < manager->lstItems->count(); ++i) {
            if (manager->lstItems->item(i)->text().startsWith(name))
                rowsDragged << manager->lstItems->model()->index(i, 0);
        }
    }
    // Stops the test when a name given for the list matched no row or more than one, since the
    // drag would then not be the one described.
    QCOMPARE(rowsDragged.size(), dragged.size());
    QAbstractItemView *target = ontoTree ? static_cast<QAbstractItemView *>(manager->tvwFolders) : manager->lstItems;
    QRect rect;
    if (ontoTree) {
        rect = manager->tvwFolders->visualItemRect(folderItem(manager->tvwFolders, onto));
    } else if (onto.isEmpty()) {
        const QRect last = manager->lstItems->visualItemRect(manager->lstItems->item(manager->lstItems->count() - 1));
        // Three row heights further down. With rows of 20 pixels and the last one starting at 20,
        // the rectangle starts at 80, clear of the rows.
        rect = last.translated(0, 3 * last.height());
    } else {
        for (int i = 0; i < manager->lstItems->count(); ++i) {
            if (manager->lstItems->item(i)->text().startsWith(onto))
                rect = manager->lstItems->visualItemRect(manager->lstItems->item(i));
        }
    }
    // A default QRect is invalid, so this stops the test if no row matched, and also if the tree's
    // row lies in a collapsed folder and has no place on screen.
    QVERIFY(rect.isValid());
    // One pixel inside the edge, so the point still belongs to the row. For a row from 20 to 39
    // the points are 21 for the top edge, 29 for the middle and 38 for the bottom edge.
    const QPoint point(rect.center().x(), where < 0 ? rect.top() + 1 : where > 0 ? rect.bottom() - 1 : rect.center().y());
    QString shownWhileOver;
    // The indicator is read in the middle of the drag and checked only after the drop's result.
    QCOMPARE(drop(source, rowsDragged, target, point, [&] { shownWhileOver = indicatorOf(manager); }), taken);
    QCOMPARE(shownWhileOver, indicator);
    // Holds for refused drops as well: nothing may stay on screen once the drag is over.
    QVERIFY(!manager->fraDropIndicator->isVisible());
    QCOMPARE(BookmarkOutline::Of(PlacesBookmarks::kRoot), after);
    // The tree shows the folders as they are now: the root and one per bracket.
    int folders = 0;
    // The iterator also visits items in collapsed folders. For "気象庁 旅行(京都 奈良) 寺(金閣)" there are two
    // brackets, so three items are expected with the root.
    for (QTreeWidgetItemIterator it(manager->tvwFolders); *it; ++it)
        ++folders;
    QCOMPARE(folders, 1 + int(after.count(u'(')));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QUORVEL_TEST_MAIN(tst_BookmarkManager)
#include "tst_bookmarkmanager.moc"
