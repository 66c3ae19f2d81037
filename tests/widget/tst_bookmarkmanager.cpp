// The bookmark manager: folders beside their contents, a new folder, renaming, deleting and
// Ctrl+Z bringing a deleted folder back with all it held, searching, opening.

#include "browser/places/bookmarkmanager.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/places.h"
#include "browser/window/frmbrowser.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "frame/frmmain.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void select(QListWidget *list, const QString &startOfText)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(startOfText))
            list->setCurrentRow(i);
    }
}

} // namespace

class tst_BookmarkManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void foldersAndContents();
    void deleteAndUndo();
    void searchAndOpen();

private:
    BookmarkManager *open();
    std::unique_ptr<BrowserFixture> m_world;
    qint64 m_travel = 0;
};

void tst_BookmarkManager::init()
{
    Places::Shutdown();
    m_world = std::make_unique<BrowserFixture>();
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(PlacesBookmarks::kRoot))
        PlacesBookmarks::Remove(item.id);
    PlacesBookmarks::Add(PlacesBookmarks::kRoot, QStringLiteral("気象庁"), QStringLiteral("https://www.jma.go.jp/"));
    m_travel = PlacesBookmarks::AddFolder(PlacesBookmarks::kRoot, QStringLiteral("旅行"));
    PlacesBookmarks::Add(m_travel, QStringLiteral("京都"), QStringLiteral("http://kyoto.jp/"));
    PlacesBookmarks::Add(m_travel, QStringLiteral("奈良"), QStringLiteral("http://nara.jp/"));
}

void tst_BookmarkManager::cleanup()
{
    m_world.reset();
    Places::Shutdown();
}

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
    QCOMPARE(manager->tvwFolders->topLevelItem(0)->child(0)->text(0), QStringLiteral("旅行"));
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/", "▸ 旅行"}));
    manager->tvwFolders->setCurrentItem(manager->tvwFolders->topLevelItem(0)->child(0));
    QCOMPARE(rows(manager->lstItems), QStringList({"京都 — http://kyoto.jp/", "奈良 — http://nara.jp/"}));

    ScriptedPrompts prompts;
    prompts.answers = {QStringLiteral("寺"), QStringLiteral("古都 京都")};
    manager->cmdNewFolder->click();
    QCOMPARE(manager->tvwFolders->currentItem()->text(0), QStringLiteral("旅行"));
    QCOMPARE(manager->tvwFolders->currentItem()->child(0)->text(0), QStringLiteral("寺"));
    select(manager->lstItems, QStringLiteral("京都"));
    manager->cmdRename->click();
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
    QVERIFY(!PlacesBookmarks::FindByUrl(QStringLiteral("http://nara.jp/")));
    select(manager->lstItems, QStringLiteral("気象庁"));
    manager->cmdDelete->click();
    QVERIFY(rows(manager->lstItems).isEmpty());

    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/"}));
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(manager->lstItems).size(), 2);
    const std::optional<PlacesBookmarks::Item> nara = PlacesBookmarks::FindByUrl(QStringLiteral("http://nara.jp/"));
    QVERIFY(nara);
    QCOMPARE(PlacesBookmarks::Find(nara->parent)->title, QStringLiteral("旅行"));
    QCOMPARE(PlacesBookmarks::Children(nara->parent).size(), 2);
    // Nothing more to bring back.
    QTest::keyClick(manager, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(manager->lstItems).size(), 2);
}

void tst_BookmarkManager::searchAndOpen()
{
    BookmarkManager *manager = open();
    manager->txtSearch->setText(QStringLiteral("nara"));
    QCOMPARE(rows(manager->lstItems), QStringList({"奈良 — http://nara.jp/"}));
    manager->txtSearch->setText(QStringLiteral("気象"));
    QCOMPARE(rows(manager->lstItems), QStringList({"気象庁 — https://www.jma.go.jp/"}));
    const int before = m_world->Windows().size();
    QTest::keyClick(manager->lstItems, Qt::Key_Return);
    QCOMPARE(m_world->Windows().size(), before + 1);
    QCOMPARE(FakeWebView::Of(m_world->Windows().last())->navigated, QStringList{"https://www.jma.go.jp/"});
    QVERIFY(manager->isVisible());
}

QUORVEL_TEST_MAIN(tst_BookmarkManager)
#include "tst_bookmarkmanager.moc"
