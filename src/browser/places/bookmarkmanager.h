#pragma once
// ブックマークの管理: the folder tree beside the list of the chosen folder; drag and drop, new
// folder, rename, delete (Ctrl+Z brings the last deletion back), search over all bookmarks, open.

#include "browser/places/bookmarkstore.h"

#include <QDialog>

class QAction;
class QDropEvent;
class QFrame;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;

class BookmarkManager : public QDialog {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole, UrlRole, FolderRole };

    explicit BookmarkManager(QWidget *parent = nullptr);
    // One at a time, brought up again when asked a second time.
    static BookmarkManager *Show(QWidget *parent);

    QTreeWidget *tvwFolders;
    QListWidget *lstItems;
    QLineEdit *txtSearch;
    QPushButton *cmdNewFolder;
    QPushButton *cmdRename;
    QPushButton *cmdDelete;
    // While a drag is over a view: a line where the items would go, or a box round the folder
    // they would go into.
    QFrame *fraDropIndicator;
    // The list's menu.
    QAction *actOpen;
    QAction *actRename;
    QAction *actDelete;

    void Reload();
    // Ctrl+Z: the last deleted rows (a folder with all it held) back where they were.
    void Undo();
    // The selected bookmarks, each in a new browser window.
    void OpenSelected();
    // Whether the items may go into the folder: never the root, never a folder into itself or
    // anything under it.
    static bool CanMove(const QList<qint64> &ids, qint64 folder);

signals:
    void OpenRequested(const QString &address);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Drops on the tree and on the list: the moves are made in the store, never by the views.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Deleted {
        qint64 parent;
        int index;
        PlacesBookmarks::Node node;
    };
    struct Target {
        qint64 folder = 0;
        qint64 before = 0;
    };

    qint64 CurrentFolder() const;
    void ShowFolder();
    void NewFolder();
    void Rename();
    void Delete();
    void Activate(QListWidgetItem *row);
    QList<qint64> SelectedIds() const;
    // Where a drop at this point of the view's viewport goes; no folder when nowhere.
    Target DropTarget(QObject *viewport, const QPoint &position, const QList<qint64> &ids) const;
    void ShowDropIndicator(QObject *viewport, const QPoint &position, const Target &target);

    // Each deletion, oldest first: every row it took, in the order they stood.
    QList<QList<Deleted>> m_deleted;
};
