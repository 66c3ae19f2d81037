#pragma once
// The ブックマーク menu: add the page, import and export the bookmark HTML file, then the
// bookmarks, folders as submenus, rebuilt each time the menu opens.

#include <QObject>

class QAction;
class QMenu;

class BookmarksMenu : public QObject {
    Q_OBJECT
public:
    explicit BookmarksMenu(QMenu *menu);

    QAction *mnuBookmarksAdd;
    QAction *mnuBookmarksImport;
    QAction *mnuBookmarksExport;

    // The bookmarks below the fixed entries, as they are stored now.
    void Rebuild();
    // Reads a bookmark HTML file into its own folder; the number of bookmarks added, or -1.
    static int ImportHtml(const QString &path);
    static bool ExportHtml(const QString &path);

signals:
    void AddRequested();
    void OpenRequested(const QString &address);

private:
    void Fill(QMenu *menu, qint64 folder, int depth);
    void Import();
    void Export();

    QMenu *m_menu;
    QAction *m_bar;
};
