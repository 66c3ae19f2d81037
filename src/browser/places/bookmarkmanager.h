#pragma once
// ブックマークの管理: the folder tree beside the list of the chosen folder; new folder, rename,
// delete (Ctrl+Z brings the last deletion back), search over all bookmarks, open.

#include "browser/places/bookmarkstore.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;

class BookmarkManager : public QDialog {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole, UrlRole };

    explicit BookmarkManager(QWidget *parent = nullptr);
    // One at a time, brought up again when asked a second time.
    static BookmarkManager *Show(QWidget *parent);

    QTreeWidget *tvwFolders;
    QListWidget *lstItems;
    QLineEdit *txtSearch;
    QPushButton *cmdNewFolder;
    QPushButton *cmdRename;
    QPushButton *cmdDelete;

    void Reload();
    // Ctrl+Z: the last deleted item (a folder with all it held) back where it was.
    void Undo();

signals:
    void OpenRequested(const QString &address);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 CurrentFolder() const;
    void ShowFolder();
    void NewFolder();
    void Rename();
    void Delete();
    void Open(QListWidgetItem *item);

    // Each deletion: the folder it was in and what it was.
    QList<QPair<qint64, PlacesBookmarks::Node>> m_deleted;
};
