// The bookmark manager: its views, the drops on them, and deletions kept for Ctrl+Z.
#include "browser/places/bookmarkmanager.h"

#include "browser/places/singlewindow.h"

#include "browser/places/placestext.h"
#include "platform/prompts.h"

#include <QAction>
#include <QDataStream>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// Adds the folders below the given one, asking the store once for each folder; bookmarks are left
// to the list. The depth check bounds the recursion: subfolders of a folder on level 64 get no
// node in the tree.
void addFolders(QTreeWidgetItem *parent, qint64 folder, int depth)
{
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(folder)) {
        if (!item.folder)
            continue;
        // The parent item owns the new node, so clearing the tree in Reload deletes them all.
        auto *node = new QTreeWidgetItem(parent, {item.title});
        node->setData(0, BookmarkManager::IdRole, item.id);
        if (depth < 64)
            addFolders(node, item.id, depth + 1);
    }
}

// The item as a tree to add again, with everything a folder held.
PlacesBookmarks::Node nodeOf(const PlacesBookmarks::Item &item)
{
    if (!item.folder)
        return {false, item.title, item.url, {}};
    // The whole branch is read into memory now, because after the removal the store can no longer
    // give it.
    PlacesBookmarks::Node node = PlacesBookmarks::Tree(item.id);
    node.title = item.title;
    return node;
}

// Adds the node and then, for a folder, its children in order beneath the new id. The old ids are
// not passed on, so nothing may count on them after an undo. Returns the id of the top item, which
// Undo needs to move it into place.
qint64 addBack(qint64 parent, const PlacesBookmarks::Node &node)
{
    if (!node.folder)
        return PlacesBookmarks::Add(parent, node.title, node.url);
    const qint64 id = PlacesBookmarks::AddFolder(parent, node.title);
    for (const PlacesBookmarks::Node &child : node.children)
        addBack(id, child);
    return id;
}

// The rows a drag from the tree or the list carries, in the item views' own format.
QList<qint64> draggedIds(const QMimeData *mime)
{
    static const QString format = QStringLiteral("application/x-qabstractitemmodeldatalist");
    QList<qint64> ids;
    if (!mime || !mime->hasFormat(format))
        return ids;
    // The data holds one record for each dragged cell: row, column and a map of its roles. Only
    // the id role matters here, which is why the tree and the list can share this reader.
    QDataStream stream(mime->data(format));
    while (!stream.atEnd()) {
        int row = 0, column = 0;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        // A record that cannot be read makes the whole drag empty, and CanMove refuses an empty
        // drag, so a part of it is never moved.
        if (stream.status() != QDataStream::Ok)
            return {};
        const qint64 id = roles.value(BookmarkManager::IdRole).toLongLong();
        // Cells without an id read as 0 and are left out, and an id that comes twice is kept once.
        if (id > 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void allowDrags(QAbstractItemView *view)
{
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    // Drops go to the viewport, where the manager watches for them.
    view->viewport()->setAcceptDrops(true);
}

} // namespace

// The views, the search box and the buttons start without a parent; the splitter and the layouts
// below hand them to the dialog, which then deletes them with itself.
BookmarkManager::BookmarkManager(QWidget *parent)
    : QDialog(parent), tvwFolders(new QTreeWidget), lstItems(new QListWidget), txtSearch(new QLineEdit),
      cmdNewFolder(new QPushButton(QStringLiteral("新しいフォルダー(&N)"))),
      cmdRename(new QPushButton(QStringLiteral("名前の変更(&R)..."))),
      cmdDelete(new QPushButton(QStringLiteral("削除(&D)"))), fraDropIndicator(new QFrame(this)),
      actOpen(new QAction(QStringLiteral("新しいウィンドウで開く(&O)"), this)),
      actRename(new QAction(QStringLiteral("名前の変更(&R)..."), this)),
      actDelete(new QAction(QStringLiteral("削除(&D)"), this))
{
    setObjectName(QStringLiteral("frmBookmarks"));
    setWindowTitle(QStringLiteral("ブックマークの管理"));
    tvwFolders->setObjectName(QStringLiteral("tvwFolders"));
    tvwFolders->setHeaderHidden(true);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    actOpen->setObjectName(QStringLiteral("actOpen"));
    actRename->setObjectName(QStringLiteral("actRename"));
    actDelete->setObjectName(QStringLiteral("actDelete"));
    lstItems->addActions({actOpen, actRename, actDelete});
    lstItems->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{tvwFolders, lstItems}) {
        allowDrags(view);
        // Drag events arrive at the viewports, and eventFilter tells the two views apart by which
        // viewport it was called for.
        view->viewport()->installEventFilter(this);
    }
    fraDropIndicator->setObjectName(QStringLiteral("fraDropIndicator"));
    // Never in the way of the drag: its events go on to the view beneath.
    fraDropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    // In the text's colour, seen on plain rows and on chosen ones alike (both roles set: inside a
    // view's viewport they would be the viewport's).
    fraDropIndicator->setForegroundRole(QPalette::Text);
    fraDropIndicator->setBackgroundRole(QPalette::Text);
    fraDropIndicator->setLineWidth(2);
    fraDropIndicator->hide();
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("ブックマークを検索"));
    txtSearch->setClearButtonEnabled(true);
    cmdNewFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    cmdRename->setObjectName(QStringLiteral("cmdRename"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // the one with the focus.
    for (QPushButton *button : {cmdNewFolder, cmdRename, cmdDelete})
        button->setAutoDefault(false);
    auto *splitter = new QSplitter;
    splitter->addWidget(tvwFolders);
    splitter->addWidget(lstItems);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtSearch);
    layout->addWidget(splitter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdNewFolder);
    buttons->addWidget(cmdRename);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(720, 480);
    connect(tvwFolders, &QTreeWidget::currentItemChanged, this, &BookmarkManager::ShowFolder);
    // Each change of the search text refills the list, and ShowFolder decides itself between the
    // search and the folder.
    connect(txtSearch, &QLineEdit::textChanged, this, &BookmarkManager::ShowFolder);
    connect(lstItems, &QListWidget::itemActivated, this, &BookmarkManager::Activate);
    connect(cmdNewFolder, &QPushButton::clicked, this, &BookmarkManager::NewFolder);
    connect(cmdRename, &QPushButton::clicked, this, &BookmarkManager::Rename);
    connect(cmdDelete, &QPushButton::clicked, this, &BookmarkManager::Delete);
    connect(actOpen, &QAction::triggered, this, &BookmarkManager::OpenSelected);
    connect(actRename, &QAction::triggered, this, &BookmarkManager::Rename);
    connect(actDelete, &QAction::triggered, this, &BookmarkManager::Delete);
    // Comes last, as it needs the views set up. It fills the tree and the list for the first time.
    Reload();
}

BookmarkManager *BookmarkManager::Show(QWidget *parent)
{
    // The pointer turns null by itself when the window is destroyed, so a later call does not meet
    // a deleted one.
    static QPointer<BookmarkManager> manager;
    return ShowSingleWindow(manager, parent);
}

void BookmarkManager::Reload()
{
    // Read before the tree is cleared, since the items that know the folder are deleted with it.
    const qint64 current = CurrentFolder();
    // Clearing the tree and setting its current item would otherwise run ShowFolder several times
    // on a half-built tree. As the signal is held back, the list is filled by the call at the end.
    const QSignalBlocker blocker(tvwFolders);
    tvwFolders->clear();
    auto *root = new QTreeWidgetItem(tvwFolders, {QStringLiteral("ブックマーク")});
    root->setData(0, IdRole, PlacesBookmarks::kRoot);
    addFolders(root, PlacesBookmarks::kRoot, 1);
    tvwFolders->expandAll();
    // The root is the fallback when the folder shown before no longer exists; the loop then looks
    // for that folder by id, as all the items are new.
    tvwFolders->setCurrentItem(root);
    for (QTreeWidgetItemIterator it(tvwFolders); *it; ++it) {
        if ((*it)->data(0, IdRole).toLongLong() == current)
            tvwFolders->setCurrentItem(*it);
    }
    ShowFolder();
}

// With no current item, as in the first Reload before the tree is filled, the root stands in.
qint64 BookmarkManager::CurrentFolder() const
{
    const QTreeWidgetItem *item = tvwFolders->currentItem();
    return item ? item->data(0, IdRole).toLongLong() : PlacesBookmarks::kRoot;
}

// Fills the list from the current folder or, when the search box has words in it, from up to 1000
// matches whatever the folder. The old rows are deleted, so no pointer to a row may be used after
// this has run.
void BookmarkManager::ShowFolder()
{
    lstItems->clear();
    const QStringList words = PlacesText::SearchWords(txtSearch->text());
    const QList<PlacesBookmarks::Item> items =
        words.isEmpty() ? PlacesBookmarks::Children(CurrentFolder()) : PlacesBookmarks::Matches(words, 1000);
    for (const PlacesBookmarks::Item &item : items) {
        // The address is cut to 300 characters for display only; UrlRole below holds all of it.
        auto *row = new QListWidgetItem(item.folder ? QStringLiteral("▸ ") + item.title
                                                    : item.title + QStringLiteral(" — ") + item.url.left(300),
                                        lstItems);
        row->setData(IdRole, item.id);
        row->setData(UrlRole, item.url);
        row->setData(FolderRole, item.folder);
    }
    // The first row is chosen after each refill, so Rename, Delete and Open have something to act
    // on, and an earlier selection is not kept.
    lstItems->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void BookmarkManager::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    // Only with the focus in the list: Delete pressed in the tree must not remove rows that happen
    // to be selected beside it.
    if (event->key() == Qt::Key_Delete && lstItems->hasFocus()) {
        Delete();
        return;
    }
    // Enter opens (the list reports it), never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void BookmarkManager::NewFolder()
{
    // A name of nothing but spaces is trimmed to an empty one and makes no folder. During a search
    // the new folder still goes into the tree's current folder.
    const QString name =
        prompts().InputBox(QStringLiteral("フォルダーの名前"), QStringLiteral("新しいフォルダー"), QStringLiteral("新しいフォルダー")).trimmed();
    if (name.isEmpty())
        return;
    PlacesBookmarks::AddFolder(CurrentFolder(), name);
    Reload();
}

// Acts on the current row alone, even when several are selected.
void BookmarkManager::Rename()
{
    QListWidgetItem *row = lstItems->currentItem();
    // Read again from the store, as the item may have gone since the list was filled; its title
    // and parent are then the present ones.
    const std::optional<PlacesBookmarks::Item> item =
        row ? PlacesBookmarks::Find(row->data(IdRole).toLongLong()) : std::nullopt;
    if (!item)
        return;
    const QString name = prompts().InputBox(QStringLiteral("新しい名前"), QStringLiteral("名前の変更"), item->title).trimmed();
    if (name.isEmpty())
        return;
    // The parent is passed on unchanged, so the item stays in its folder.
    PlacesBookmarks::Update(item->id, name, item->parent);
    Reload();
}

// The ids come in the order of the rows from top to bottom, not in the order they were clicked;
// eventFilter sorts a drag by this.
QList<qint64> BookmarkManager::SelectedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < lstItems->count(); ++i) {
        if (lstItems->item(i)->isSelected())
            ids.append(lstItems->item(i)->data(IdRole).toLongLong());
    }
    return ids;
}

void BookmarkManager::Delete()
{
    // Works in two passes: first every item's place and contents are recorded, then the items are
    // removed. Removing while recording would shift the indexes of the siblings still to come.
    const QList<qint64> selected = SelectedIds();
    QList<Deleted> group;
    for (const qint64 id : selected) {
        const std::optional<PlacesBookmarks::Item> item = PlacesBookmarks::Find(id);
        if (!item)
            continue;
        // The number of siblings before the item. With A, B, C, D in a folder and B and D
        // selected, the indexes are 1 and 3.
        int index = 0;
        for (const PlacesBookmarks::Item &sibling : PlacesBookmarks::Children(item->parent)) {
            if (sibling.id == id)
                break;
            ++index;
        }
        group.append({item->parent, index, nodeOf(*item)});
    }
    // Nothing is kept when no item was found, so Undo never spends a step on an empty group.
    if (group.isEmpty())
        return;
    // Brought back from the first place up, each index then holds again.
    std::sort(group.begin(), group.end(), [](const Deleted &a, const Deleted &b) {
        return std::tie(a.parent, a.index) < std::tie(b.parent, b.index);
    });
    // One deletion is one group, so a single Undo brings back all its items together.
    m_deleted.append(group);
    for (const qint64 id : selected)
        PlacesBookmarks::Remove(id);
    Reload();
}

// Takes back the latest deletion. The group leaves the list as it is read, so each further call
// goes one deletion further back.
void BookmarkManager::Undo()
{
    if (m_deleted.isEmpty())
        return;
    for (const Deleted &deleted : m_deleted.takeLast()) {
        // The folder it was in may have gone meanwhile: then it comes back at the top.
        const qint64 parent = PlacesBookmarks::Find(deleted.parent) ? deleted.parent : PlacesBookmarks::kRoot;
        // Read before the item is added, so the index names the sibling now standing in the old
        // place. For B and D deleted from A, B, C, D: B has index 1 and goes before C; D has index
        // 3, there are then three siblings, and it stays where it was added.
        const QList<PlacesBookmarks::Item> siblings = PlacesBookmarks::Children(parent);
        const qint64 id = addBack(parent, deleted.node);
        if (id && parent == deleted.parent && deleted.index < siblings.size())
            PlacesBookmarks::Move(id, parent, siblings[deleted.index].id);
    }
    Reload();
}

// A bookmark opens together with all other selected bookmarks. A folder is looked up in the tree
// by its id and made the current one; if the tree has no node for it, nothing happens.
void BookmarkManager::Activate(QListWidgetItem *row)
{
    if (!row || !row->data(FolderRole).toBool()) {
        OpenSelected();
        return;
    }
    for (QTreeWidgetItemIterator it(tvwFolders); *it; ++it) {
        if ((*it)->data(0, IdRole) == row->data(IdRole)) {
            // Clearing a search refills the list and deletes the row this was called with, so the
            // row must not be used from here on. It also shows the folder when it is already the
            // tree's current one and the next line changes nothing.
            txtSearch->clear();
            tvwFolders->setCurrentItem(*it);
            return;
        }
    }
}

// Sends one signal for each selected bookmark, from top to bottom; selected folders are skipped.
void BookmarkManager::OpenSelected()
{
    for (int i = 0; i < lstItems->count(); ++i) {
        const QListWidgetItem *row = lstItems->item(i);
        const QString url = row->data(UrlRole).toString();
        if (row->isSelected() && !row->data(FolderRole).toBool() && !url.isEmpty())
            emit OpenRequested(url);
    }
}

bool BookmarkManager::CanMove(const QList<qint64> &ids, qint64 folder)
{
    // A target of 0 or less is no folder, so a drop there is refused.
    if (ids.isEmpty() || folder <= 0)
        return false;
    // A folder moved into its own branch would be cut off from the root, and the root itself has
    // nowhere to go. One such item refuses the whole drag.
    return std::none_of(ids.begin(), ids.end(), [folder](qint64 id) {
        return id == PlacesBookmarks::kRoot || PlacesBookmarks::Contains(id, folder);
    });
}

// Turns a position into a folder and the item to insert before, where 0 means after the last one.
// The tree only takes drops onto a folder; the list also takes them between rows.
BookmarkManager::Target BookmarkManager::DropTarget(QObject *viewport, const QPoint &position,
                                                    const QList<qint64> &ids) const
{
    if (viewport == tvwFolders->viewport()) {
        const QTreeWidgetItem *item = tvwFolders->itemAt(position);
        return item ? Target{item->data(0, IdRole).toLongLong(), 0} : Target{};
    }
    QListWidgetItem *row = lstItems->itemAt(position);
    // For a folder's row at top 40 with height 20 the bottom is 59, so positions 45 to 53 mean
    // into the folder, 40 to 44 before it and 54 to 59 after it.
    const QRect rect = row ? lstItems->visualItemRect(row) : QRect();
    // The middle of a folder's row is the folder; above or below it, the place beside it.
    if (row && row->data(FolderRole).toBool() && position.y() >= rect.top() + rect.height() / 4
        && position.y() < rect.bottom() - rect.height() / 4)
        return {row->data(IdRole).toLongLong(), 0};
    // Search results come from many folders: there is no place between them.
    if (!txtSearch->text().isEmpty())
        return {};
    // The upper half of a row means before it, the lower half before the next one, and the empty
    // space under the rows means the end.
    int next = row ? lstItems->row(row) + (position.y() >= rect.center().y() ? 1 : 0) : lstItems->count();
    // A dragged row cannot mark the place, as it moves away itself. With A, B, C and B dropped on
    // the lower half of A, the search passes over B and the place is before C.
    while (next < lstItems->count() && ids.contains(lstItems->item(next)->data(IdRole).toLongLong()))
        ++next;
    return {CurrentFolder(), next < lstItems->count() ? lstItems->item(next)->data(IdRole).toLongLong() : 0};
}

// Outlines the folder that would take the items, or draws a line where they would go in. Call it
// only for a target CanMove has accepted: in the tree that means there is an item at the position.
void BookmarkManager::ShowDropIndicator(QObject *viewport, const QPoint &position, const Target &target)
{
    auto *on = static_cast<QWidget *>(viewport);
    QRect box;
    if (viewport == tvwFolders->viewport()) {
        box = tvwFolders->visualItemRect(tvwFolders->itemAt(position));
    } else if (QListWidgetItem *row = lstItems->itemAt(position);
               row && row->data(IdRole).toLongLong() == target.folder) {
        box = lstItems->visualItemRect(row);
    }
    int lineAt = 0; // above the row the items go before, or under the last row
    // Runs only when no folder is outlined. If no row matches, as with 0 for the end, the line
    // stays below the last row; in an empty list it stays at the top.
    for (int i = 0; box.isNull() && i < lstItems->count(); ++i) {
        const QRect rect = lstItems->visualItemRect(lstItems->item(i));
        lineAt = rect.bottom() + 1;
        if (lstItems->item(i)->data(IdRole).toLongLong() == target.before) {
            lineAt = rect.top();
            break;
        }
    }
    // One frame serves both views. Changing its parent hides it, which is why it is shown again
    // further down each time.
    if (fraDropIndicator->parentWidget() != on)
        fraDropIndicator->setParent(on);
    fraDropIndicator->setFrameShape(box.isNull() ? QFrame::NoFrame : QFrame::Box);
    fraDropIndicator->setAutoFillBackground(box.isNull());
    // The line is two pixels high and straddles the edge between rows: for an edge at 40 it covers
    // 39 and 40. At the top of the list it is held at 0 to stay visible.
    fraDropIndicator->setGeometry(box.isNull() ? QRect(0, qMax(0, lineAt - 1), on->width(), 2) : box);
    fraDropIndicator->show();
    fraDropIndicator->raise();
}

bool BookmarkManager::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragLeave:
        fraDropIndicator->hide();
        return QDialog::eventFilter(watched, event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // The enter and move events derive from QDropEvent, so the cast holds for all three types.
        auto *drop = static_cast<QDropEvent *>(event);
        QList<qint64> ids = draggedIds(drop->mimeData());
        // Moved in the order they stand in the list, whatever order they were chosen in.
        const QList<qint64> shown = SelectedIds();
        // An id not among the selected rows has index -1, which as an unsigned number is the
        // largest, so items dragged from the tree go last and keep their order. With 5 and 8
        // selected, a drag of 8, 5, 12 becomes 5, 8, 12.
        std::stable_sort(ids.begin(), ids.end(), [&shown](qint64 a, qint64 b) {
            return quint64(shown.indexOf(a)) < quint64(shown.indexOf(b));
        });
        const Target target = DropTarget(watched, drop->position().toPoint(), ids);
        if (!CanMove(ids, target.folder)) {
            fraDropIndicator->hide();
            drop->ignore();
            // Handled even when refused, so the view does not go on to judge the drop by its own
            // rules.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            fraDropIndicator->hide();
            // Each item goes before the same target, so they end up in the order of the loop: 5
            // and then 8 before C gives 5, 8, C. This holds because DropTarget never names a
            // dragged item as the one to insert before.
            for (const qint64 id : ids)
                PlacesBookmarks::Move(id, target.folder, target.before);
            Reload();
            // Told as a copy: on a move the view would take the dragged rows out itself.
            drop->setDropAction(Qt::CopyAction);
        } else {
            ShowDropIndicator(watched, drop->position().toPoint(), target);
            drop->setDropAction(Qt::MoveAction);
        }
        drop->accept();
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
