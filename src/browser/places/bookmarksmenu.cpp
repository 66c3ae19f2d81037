// The ブックマーク menu and its HTML import and export.
#include "browser/places/bookmarksmenu.h"

#include "browser/places/bookmarkhtml.h"
#include "browser/places/bookmarkimport.h"
#include "browser/places/bookmarkstore.h"
#include "platform/prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>

namespace {
// Beyond this a folder's items go unlisted in the menu; the manager shows them all.
constexpr int kMenuItems = 200;
// A menu text: an ampersand in a title is a character, not an access key.
QString menuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
}

BookmarksMenu::BookmarksMenu(QMenu *menu) : QObject(menu), m_menu(menu)
{
    mnuBookmarksAdd = menu->addAction(QStringLiteral("このページをブックマークに追加(&A)"));
    mnuBookmarksAdd->setObjectName(QStringLiteral("mnuBookmarksAdd"));
    mnuBookmarksAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuBookmarksManager = menu->addAction(QStringLiteral("ブックマークの管理(&M)..."));
    mnuBookmarksManager->setObjectName(QStringLiteral("mnuBookmarksManager"));
    mnuBookmarksManager->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    mnuBookmarksImport = menu->addAction(QStringLiteral("HTML ファイルから読み込む(&I)..."));
    mnuBookmarksImport->setObjectName(QStringLiteral("mnuBookmarksImport"));
    mnuBookmarksExport = menu->addAction(QStringLiteral("HTML ファイルに書き出す(&E)..."));
    mnuBookmarksExport->setObjectName(QStringLiteral("mnuBookmarksExport"));
    mnuBookmarksFirefox = menu->addAction(QStringLiteral("Firefox から読み込む(&F)"));
    mnuBookmarksFirefox->setObjectName(QStringLiteral("mnuBookmarksFirefox"));
    mnuBookmarksChromium = menu->addAction(QStringLiteral("Chromium から読み込む(&C)"));
    mnuBookmarksChromium->setObjectName(QStringLiteral("mnuBookmarksChromium"));
    m_bar = menu->addSeparator();
    m_bar->setObjectName(QStringLiteral("mnuBookmarksBar"));
    connect(mnuBookmarksAdd, &QAction::triggered, this, &BookmarksMenu::AddRequested);
    connect(mnuBookmarksManager, &QAction::triggered, this, &BookmarksMenu::ManagerRequested);
    connect(mnuBookmarksImport, &QAction::triggered, this, &BookmarksMenu::Import);
    connect(mnuBookmarksExport, &QAction::triggered, this, &BookmarksMenu::Export);
    connect(mnuBookmarksFirefox, &QAction::triggered, this, [this] {
        ImportFrom(QStringLiteral("Firefox"), BookmarkImport::DefaultFirefoxPlaces(), BookmarkImport::FirefoxFolder(),
                   &BookmarkImport::FromFirefox);
    });
    connect(mnuBookmarksChromium, &QAction::triggered, this, [this] {
        ImportFrom(QStringLiteral("Chromium"), BookmarkImport::DefaultChromiumBookmarks(),
                   BookmarkImport::ChromiumFolder(), &BookmarkImport::FromChromium);
    });
    connect(menu, &QMenu::aboutToShow, this, &BookmarksMenu::Rebuild);
}

void BookmarksMenu::Rebuild()
{
    const QList<QAction *> actions = m_menu->actions();
    for (qsizetype i = actions.indexOf(m_bar) + 1; i < actions.size(); ++i) {
        m_menu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    Fill(m_menu, PlacesBookmarks::kRoot, 0);
}

void BookmarksMenu::Fill(QMenu *menu, qint64 folder, int depth)
{
    int listed = 0;
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(folder)) {
        if (++listed > kMenuItems)
            break;
        if (item.folder) {
            QMenu *sub = menu->addMenu(menuText(item.title));
            sub->menuAction()->setObjectName(QStringLiteral("mnuBookmarkFolder"));
            if (depth < BookmarkHtml::kMaxDepth)
                Fill(sub, item.id, depth + 1);
            continue;
        }
        QAction *action = menu->addAction(menuText(item.title.isEmpty() ? item.url : item.title.left(80)));
        action->setObjectName(QStringLiteral("mnuBookmark"));
        action->setData(item.url);
        action->setToolTip(item.url.left(300));
        const QString url = item.url;
        connect(action, &QAction::triggered, this, [this, url] { emit OpenRequested(url); });
    }
}

int BookmarksMenu::ImportHtml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return PlacesBookmarks::Import(BookmarkImport::HtmlFolder(), BookmarkHtml::Parse(file.readAll()));
}

bool BookmarksMenu::ExportHtml(const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(BookmarkHtml::Write(PlacesBookmarks::Tree(PlacesBookmarks::kRoot))) >= 0
        && file.commit();
}

void BookmarksMenu::Import()
{
    const QString path = QFileDialog::getOpenFileName(m_menu->window(), QStringLiteral("ブックマークの読み込み"),
                                                      QDir::homePath(), QStringLiteral("HTML (*.html *.htm)"));
    if (path.isEmpty())
        return;
    const int added = ImportHtml(path);
    prompts().MsgBox(added < 0 ? QStringLiteral("%1 を読めませんでした。").arg(QDir::toNativeSeparators(path))
                               : QStringLiteral("%1 件のブックマークを読み込みました。").arg(added),
                     AppTitle());
}

void BookmarksMenu::Export()
{
    const QString path = prompts().SaveFileName(QStringLiteral("ブックマークの書き出し"),
                                                QDir::homePath() + QStringLiteral("/bookmarks.html"),
                                                QStringLiteral("HTML ファイル (*.html *.htm)"));
    if (path.isEmpty())
        return;
    if (!ExportHtml(path))
        prompts().MsgBox(QStringLiteral("%1 に書き出せませんでした。").arg(QDir::toNativeSeparators(path)), AppTitle());
}

void BookmarksMenu::ImportFrom(const QString &browser, const QString &path, const QString &folder,
                               std::optional<PlacesBookmarks::Node> (*read)(const QString &))
{
    const std::optional<PlacesBookmarks::Node> tree = path.isEmpty() ? std::nullopt : read(path);
    if (!tree) {
        prompts().MsgBox(path.isEmpty() ? QStringLiteral("%1 のブックマークが見つかりませんでした。").arg(browser)
                                        : QStringLiteral("%1 を読めませんでした。").arg(QDir::toNativeSeparators(path)),
                         AppTitle());
        return;
    }
    const int added = PlacesBookmarks::Import(folder, *tree);
    prompts().MsgBox(QStringLiteral("%1 件のブックマークを「%2」に読み込みました。").arg(added).arg(folder), AppTitle());
}
