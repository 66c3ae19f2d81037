#pragma once
// The remembered answers to what sites asked (camera, location, notifications, ...), listed
// in インターネットオプション; 削除 forgets the chosen one at once.

#include <QGroupBox>

class QPushButton;
class QTreeWidget;

class SitePermissionsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit SitePermissionsBox(QWidget *parent = nullptr);

    QTreeWidget *lstPermissions;
    QPushButton *cmdRemovePermission;

    // Fills the list from the store.
    void Reload();

private:
    void cmdRemovePermission_Click();
};
