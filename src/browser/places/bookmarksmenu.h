#pragma once
// The ブックマーク menu: add the page, the manager, import and export the bookmark HTML file, import from
// Firefox and Chromium, then the
// bookmarks, folders as submenus, rebuilt each time the menu opens.

#include "browser/places/bookmarkstore.h"

#include <QObject>

#include <optional>

class QAction;
class QMenu;

class BookmarksMenu : public QObject {
    Q_OBJECT
public:
    explicit BookmarksMenu(QMenu *menu);

    QAction *mnuBookmarksAdd;
    QAction *mnuBookmarksManager;
    QAction *mnuBookmarksImport;
    QAction *mnuBookmarksExport;
    QAction *mnuBookmarksFirefox;
    QAction *mnuBookmarksChromium;

    // The bookmarks below the fixed entries, as they are stored now.
    void Rebuild();
    // Reads a bookmark HTML file into its own folder; the number of bookmarks added, or -1.
    static int ImportHtml(const QString &path);
    static bool ExportHtml(const QString &path);

signals:
    void AddRequested();
    void ManagerRequested();
    void OpenRequested(const QString &address);

private:
    void Fill(QMenu *menu, qint64 folder, int depth);
    void Import();
    void Export();
    // Reads the other browser's bookmarks from where it keeps them and says how it went.
    void ImportFrom(const QString &browser, const QString &path, const QString &folder,
                    std::optional<PlacesBookmarks::Node> (*read)(const QString &));

    QMenu *m_menu;
    QAction *m_bar;
};
