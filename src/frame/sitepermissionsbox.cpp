/*
 * Lists the remembered site permissions and lets the user delete the current one. Each row carries
 * the origin, kind and embedded origin of its store entry as item data, so a deletion goes by the
 * stored values and not by the text on screen. The rows are never edited in place: after a
 * deletion the list is rebuilt from PermissionStore.
 */
#include "frame/sitepermissionsbox.h"

#include "browser/permissions/permissionstore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Data roles on column 0; together they hold the arguments that PermissionStore::Forget needs.
constexpr int kOriginRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kEmbeddedRole = Qt::UserRole + 2;
}

SitePermissionsBox::SitePermissionsBox(QWidget *parent)
    : QGroupBox(QStringLiteral("サイトの許可"), parent), lstPermissions(new QTreeWidget(this)),
      cmdRemovePermission(new QPushButton(QStringLiteral("削除(&R)"), this))
{
    lstPermissions->setObjectName(QStringLiteral("lstPermissions"));
    lstPermissions->setHeaderLabels({QStringLiteral("サイト"), QStringLiteral("要求"), QStringLiteral("答え")});
    lstPermissions->setRootIsDecorated(false);
    // The rows read by themselves (site, request, answer); the column names stay for screen
    // readers, and no header takes a Tab stop of its own.
    lstPermissions->setHeaderHidden(true);
    lstPermissions->setAccessibleName(QStringLiteral("記憶したサイトの許可"));
    lstPermissions->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lstPermissions->setMinimumHeight(120);
    cmdRemovePermission->setObjectName(QStringLiteral("cmdRemovePermission"));
    // Push buttons in a dialog are auto-default, so without this Enter in one of the dialog's
    // fields could press this button.
    cmdRemovePermission->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRemovePermission);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstPermissions);
    layout->addLayout(buttons);
    connect(cmdRemovePermission, &QPushButton::clicked, this, &SitePermissionsBox::cmdRemovePermission_Click);
    // The signal passes null when no row is current, which disables the button.
    connect(lstPermissions, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { cmdRemovePermission->setEnabled(item); });
    Reload();
}

void SitePermissionsBox::Reload()
{
    lstPermissions->clear();
    for (const PermissionStore::Entry &entry : PermissionStore::All()) {
        auto *item = new QTreeWidgetItem(lstPermissions, {PagePermissions::SiteName(entry.origin, entry.embedded),
                                                          PagePermissions::Subject(entry.kind),
                                                          entry.allowed ? QStringLiteral("許可") : QStringLiteral("拒否")});
        item->setData(0, kOriginRole, entry.origin);
        // The enum is stored as a plain int and cast back when the row is removed.
        item->setData(0, kKindRole, static_cast<int>(entry.kind));
        item->setData(0, kEmbeddedRole, entry.embedded);
        item->setToolTip(0, entry.origin.toDisplayString());
    }
    // Set from the list itself after a rebuild, so an empty list leaves the button disabled.
    cmdRemovePermission->setEnabled(lstPermissions->currentItem());
}

void SitePermissionsBox::cmdRemovePermission_Click()
{
    const QTreeWidgetItem *item = lstPermissions->currentItem();
    if (!item)
        return;
    PermissionStore::Forget(item->data(0, kOriginRole).toUrl(), static_cast<PagePermission>(item->data(0, kKindRole).toInt()),
                            item->data(0, kEmbeddedRole).toUrl());
    // This deletes every row, the one behind item included, so item must not be used after it.
    Reload();
}
