// The bookmark manager.
#include "browser/places/bookmarkmanager.h"

#include "browser/places/singlewindow.h"

#include "browser/places/placestext.h"
#include "platform/prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void addFolders(QTreeWidgetItem *parent, qint64 folder, int depth)
{
    for (const PlacesBookmarks::Item &item : PlacesBookmarks::Children(folder)) {
        if (!item.folder)
            continue;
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
    PlacesBookmarks::Node node = PlacesBookmarks::Tree(item.id);
    node.title = item.title;
    return node;
}

void addBack(qint64 parent, const PlacesBookmarks::Node &node)
{
    if (!node.folder) {
        PlacesBookmarks::Add(parent, node.title, node.url);
        return;
    }
    const qint64 id = PlacesBookmarks::AddFolder(parent, node.title);
    for (const PlacesBookmarks::Node &child : node.children)
        addBack(id, child);
}

} // namespace

BookmarkManager::BookmarkManager(QWidget *parent)
    : QDialog(parent), tvwFolders(new QTreeWidget), lstItems(new QListWidget), txtSearch(new QLineEdit),
      cmdNewFolder(new QPushButton(QStringLiteral("新しいフォルダー(&N)"))),
      cmdRename(new QPushButton(QStringLiteral("名前の変更(&R)..."))),
      cmdDelete(new QPushButton(QStringLiteral("削除(&D)")))
{
    setObjectName(QStringLiteral("frmBookmarks"));
    setWindowTitle(QStringLiteral("ブックマークの管理"));
    tvwFolders->setObjectName(QStringLiteral("tvwFolders"));
    tvwFolders->setHeaderHidden(true);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("ブックマークを検索"));
    txtSearch->setClearButtonEnabled(true);
    cmdNewFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    cmdRename->setObjectName(QStringLiteral("cmdRename"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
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
    connect(txtSearch, &QLineEdit::textChanged, this, &BookmarkManager::ShowFolder);
    connect(lstItems, &QListWidget::itemActivated, this, &BookmarkManager::Open);
    connect(cmdNewFolder, &QPushButton::clicked, this, &BookmarkManager::NewFolder);
    connect(cmdRename, &QPushButton::clicked, this, &BookmarkManager::Rename);
    connect(cmdDelete, &QPushButton::clicked, this, &BookmarkManager::Delete);
    Reload();
}

BookmarkManager *BookmarkManager::Show(QWidget *parent)
{
    static QPointer<BookmarkManager> manager;
    return ShowSingleWindow(manager, parent);
}

void BookmarkManager::Reload()
{
    const qint64 current = CurrentFolder();
    const QSignalBlocker blocker(tvwFolders);
    tvwFolders->clear();
    auto *root = new QTreeWidgetItem(tvwFolders, {QStringLiteral("ブックマーク")});
    root->setData(0, IdRole, PlacesBookmarks::kRoot);
    addFolders(root, PlacesBookmarks::kRoot, 1);
    tvwFolders->expandAll();
    tvwFolders->setCurrentItem(root);
    for (QTreeWidgetItemIterator it(tvwFolders); *it; ++it) {
        if ((*it)->data(0, IdRole).toLongLong() == current)
            tvwFolders->setCurrentItem(*it);
    }
    ShowFolder();
}

qint64 BookmarkManager::CurrentFolder() const
{
    const QTreeWidgetItem *item = tvwFolders->currentItem();
    return item ? item->data(0, IdRole).toLongLong() : PlacesBookmarks::kRoot;
}

void BookmarkManager::ShowFolder()
{
    lstItems->clear();
    const QStringList words = PlacesText::SearchWords(txtSearch->text());
    const QList<PlacesBookmarks::Item> items =
        words.isEmpty() ? PlacesBookmarks::Children(CurrentFolder()) : PlacesBookmarks::Matches(words, 1000);
    for (const PlacesBookmarks::Item &item : items) {
        auto *row = new QListWidgetItem(item.folder ? QStringLiteral("▸ ") + item.title
                                                    : item.title + QStringLiteral(" — ") + item.url.left(300),
                                        lstItems);
        row->setData(IdRole, item.id);
        row->setData(UrlRole, item.url);
    }
    lstItems->setCurrentRow(0);
}

void BookmarkManager::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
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
    const QString name =
        prompts().InputBox(QStringLiteral("フォルダーの名前"), QStringLiteral("新しいフォルダー"), QStringLiteral("新しいフォルダー")).trimmed();
    if (name.isEmpty())
        return;
    PlacesBookmarks::AddFolder(CurrentFolder(), name);
    Reload();
}

void BookmarkManager::Rename()
{
    QListWidgetItem *row = lstItems->currentItem();
    const std::optional<PlacesBookmarks::Item> item =
        row ? PlacesBookmarks::Find(row->data(IdRole).toLongLong()) : std::nullopt;
    if (!item)
        return;
    const QString name = prompts().InputBox(QStringLiteral("新しい名前"), QStringLiteral("名前の変更"), item->title).trimmed();
    if (name.isEmpty())
        return;
    PlacesBookmarks::Update(item->id, name, item->parent);
    Reload();
}

void BookmarkManager::Delete()
{
    QListWidgetItem *row = lstItems->currentItem();
    const std::optional<PlacesBookmarks::Item> item =
        row ? PlacesBookmarks::Find(row->data(IdRole).toLongLong()) : std::nullopt;
    if (!item)
        return;
    m_deleted.append({item->parent, nodeOf(*item)});
    PlacesBookmarks::Remove(item->id);
    Reload();
}

void BookmarkManager::Undo()
{
    if (m_deleted.isEmpty())
        return;
    const auto [parent, node] = m_deleted.takeLast();
    // The folder it was in may have gone meanwhile: then it comes back at the top.
    addBack(PlacesBookmarks::Find(parent) ? parent : PlacesBookmarks::kRoot, node);
    Reload();
}

void BookmarkManager::Open(QListWidgetItem *item)
{
    const QString url = item ? item->data(UrlRole).toString() : QString();
    if (!url.isEmpty())
        emit OpenRequested(url);
}
