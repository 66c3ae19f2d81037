#pragma once
// The kept sign-ins (site and user name, the password only after a question) with 表示,
// コピー, 削除 and 全て削除, a search by site, and the sites where nothing is saved.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class PasswordManager : public QDialog {
    Q_OBJECT
public:
    explicit PasswordManager(QWidget *parent = nullptr);

    QLineEdit *txtSearch;
    QTreeWidget *lstLogins;
    QPushButton *cmdShow;
    QPushButton *cmdCopy;
    QPushButton *cmdRemove;
    QPushButton *cmdRemoveAll;
    QListWidget *lstNeverSites;
    QPushButton *cmdRemoveNever;

    void Reload();

private:
    void cmdShow_Click();
    void cmdCopy_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdRemoveNever_Click();
    void Filter();
    void UpdateButtons();
};
