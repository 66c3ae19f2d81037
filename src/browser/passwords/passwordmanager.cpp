/*
 * Lets the user look through, reveal, copy and delete kept sign-ins, and take sites off the
 * never-save list. The rows come from LoginList, while passwords are fetched from the keyring only
 * on request and shown as dots until then. After a removal Reload builds both lists anew, then
 * runs Filter, which in turn runs UpdateButtons, so search and button states match the new rows.
 * Keyring work ends in callbacks, which must not hold on to a row, since Reload deletes them.
 */
#include "browser/passwords/passwordmanager.h"

#include "browser/pagepermission.h"
#include "browser/passwords/loginlist.h"
#include "browser/passwords/passwordvault.h"
#include "platform/prompts.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds the full origin in both lists. The visible site name lacks the scheme, so the URL could
// not be rebuilt from it.
constexpr int kOriginRole = Qt::UserRole;

Login loginOf(const QTreeWidgetItem *item)
{
    // Rebuilds the login from the row, with column 1 as the user name. It must equal the listed
    // entry exactly, as removal and lookup compare both parts.
    return {item->data(0, kOriginRole).toUrl(), item->text(1)};
}
} // namespace

PasswordManager::PasswordManager(QWidget *parent)
    : QDialog(parent), txtSearch(new QLineEdit(this)), lstLogins(new QTreeWidget(this)),
      cmdShow(new QPushButton(QStringLiteral("表示(&S)"), this)), cmdCopy(new QPushButton(QStringLiteral("コピー(&C)"), this)),
      cmdRemove(new QPushButton(QStringLiteral("削除(&D)"), this)),
      cmdRemoveAll(new QPushButton(QStringLiteral("全て削除(&A)"), this)), lstNeverSites(new QListWidget(this)),
      cmdRemoveNever(new QPushButton(QStringLiteral("削除(&R)"), this))
{
    setObjectName(QStringLiteral("frmPasswords"));
    setWindowTitle(QStringLiteral("パスワード"));
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("サイトで検索"));
    txtSearch->setAccessibleName(QStringLiteral("サイトで検索"));
    lstLogins->setObjectName(QStringLiteral("lstLogins"));
    lstLogins->setHeaderLabels({QStringLiteral("サイト"), QStringLiteral("ユーザー名"), QStringLiteral("パスワード")});
    lstLogins->setRootIsDecorated(false);
    lstLogins->setAccessibleName(QStringLiteral("保存したパスワード"));
    lstLogins->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lstNeverSites->setObjectName(QStringLiteral("lstNeverSites"));
    lstNeverSites->setAccessibleName(QStringLiteral("パスワードを保存しないサイト"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the search box
    // would then click one of them.
    for (QPushButton *button : {cmdShow, cmdCopy, cmdRemove, cmdRemoveAll, cmdRemoveNever})
        button->setAutoDefault(false);
    auto *loginButtons = new QHBoxLayout;
    for (QPushButton *button : {cmdShow, cmdCopy, cmdRemove, cmdRemoveAll})
        loginButtons->addWidget(button);
    loginButtons->addStretch();
    auto *never = new QGroupBox(QStringLiteral("パスワードを保存しないサイト"), this);
    auto *neverLayout = new QHBoxLayout(never);
    neverLayout->addWidget(lstNeverSites, 1);
    neverLayout->addWidget(cmdRemoveNever, 0, Qt::AlignTop);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtSearch);
    layout->addWidget(lstLogins, 1);
    layout->addLayout(loginButtons);
    layout->addWidget(never);
    layout->addWidget(close);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(txtSearch, &QLineEdit::textChanged, this, &PasswordManager::Filter);
    connect(cmdShow, &QPushButton::clicked, this, &PasswordManager::cmdShow_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &PasswordManager::cmdCopy_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &PasswordManager::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &PasswordManager::cmdRemoveAll_Click);
    connect(cmdRemoveNever, &QPushButton::clicked, this, &PasswordManager::cmdRemoveNever_Click);
    connect(lstLogins, &QTreeWidget::currentItemChanged, this, &PasswordManager::UpdateButtons);
    connect(lstNeverSites, &QListWidget::currentItemChanged, this, &PasswordManager::UpdateButtons);
    resize(560, 420);
    // Last, as it fills the lists and sets the buttons made above.
    Reload();
}

void PasswordManager::Reload()
{
    // Clearing also drops the current row and any password shown in it, so a reload brings the
    // dots back.
    lstLogins->clear();
    for (const Login &login : LoginList::All()) {
        auto *item = new QTreeWidgetItem(lstLogins, {PagePermissions::SiteName(login.origin), login.user,
                                                     QStringLiteral("••••••••")});
        item->setData(0, kOriginRole, login.origin);
        // More than a hint: Filter searches this text.
        item->setToolTip(0, login.origin.toDisplayString());
    }
    lstNeverSites->clear();
    for (const QUrl &origin : LoginList::NeverSaveSites()) {
        auto *item = new QListWidgetItem(PagePermissions::SiteName(origin), lstNeverSites);
        item->setData(kOriginRole, origin);
    }
    Filter();
}

void PasswordManager::Filter()
{
    const QString words = txtSearch->text().trimmed();
    for (int i = 0; i < lstLogins->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstLogins->topLevelItem(i);
        // The search runs over the full origin, ignoring case, so part of a scheme or port matches
        // too, but a user name does not. An empty search shows every row.
        item->setHidden(!words.isEmpty() && !item->toolTip(0).contains(words, Qt::CaseInsensitive));
    }
    UpdateButtons();
}

void PasswordManager::UpdateButtons()
{
    const QTreeWidgetItem *item = lstLogins->currentItem();
    // Hiding a row does not stop it being the current one. Without this test the buttons would act
    // on a login the user cannot see.
    const bool chosen = item && !item->isHidden();
    cmdShow->setEnabled(chosen);
    cmdCopy->setEnabled(chosen);
    cmdRemove->setEnabled(chosen);
    // Counts hidden rows as well, because removing all ignores the search.
    cmdRemoveAll->setEnabled(lstLogins->topLevelItemCount() > 0);
    cmdRemoveNever->setEnabled(lstNeverSites->currentItem());
}

void PasswordManager::cmdShow_Click()
{
    QTreeWidgetItem *item = lstLogins->currentItem();
    // The row is tested first, so without one no question appears.
    if (!item || !prompts().Caution(QStringLiteral("%1 のパスワードを表示しますか？").arg(item->text(0)), windowTitle(),
                                    QStringLiteral("表示"), QStringLiteral("キャンセル")))
        return;
    // The dialog is the job's context: the answer never reaches a closed one.
    PasswordVault::Read(loginOf(item), this, [this, login = loginOf(item)](bool ok, const QString &password) {
        // The row is looked up again by its login, not kept as a pointer: a reload before the
        // answer would have deleted it. If the login is gone by then, nothing is shown.
        for (int i = 0; i < lstLogins->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = lstLogins->topLevelItem(i);
            if (loginOf(row) == login)
                row->setText(2, ok ? password : QStringLiteral("（キーリングから読めません）"));
        }
    });
}

void PasswordManager::cmdCopy_Click()
{
    const QTreeWidgetItem *item = lstLogins->currentItem();
    if (!item)
        return;
    PasswordVault::Read(loginOf(item), this, [](bool ok, const QString &password) {
        // On failure the clipboard keeps what it had.
        if (ok)
            QGuiApplication::clipboard()->setText(password);
    });
}

void PasswordManager::cmdRemove_Click()
{
    const QTreeWidgetItem *item = lstLogins->currentItem();
    if (!item)
        return;
    // Copied out of the row, which may be gone when the answer comes.
    const Login login = loginOf(item);
    // The keyring goes first and the list follows only on success. The other order could leave a
    // secret in the keyring with no row to delete it from.
    PasswordVault::Remove(login, this, [this, login](bool ok) {
        // The list keeps what the keyring still holds.
        if (ok)
            LoginList::Remove(login);
        // Runs after a failure too; the row then simply comes back.
        Reload();
    });
}

void PasswordManager::cmdRemoveAll_Click()
{
    if (!prompts().Caution(QStringLiteral("保存したパスワードを全て削除しますか？"), windowTitle(), QStringLiteral("全て削除"),
                           QStringLiteral("キャンセル")))
        return;
    // All() returns its own copy, so callbacks that shorten the stored list do not disturb the
    // loop. It covers rows hidden by the search as well.
    for (const Login &login : LoginList::All()) {
        PasswordVault::Remove(login, this, [this, login](bool ok) {
            // Each login is settled by itself: if two of three removals succeed, the third stays
            // listed and can be tried again.
            if (ok)
                LoginList::Remove(login);
            Reload();
        });
    }
}

void PasswordManager::cmdRemoveNever_Click()
{
    const QListWidgetItem *item = lstNeverSites->currentItem();
    if (!item)
        return;
    // Once off the list, the site's next sign-in can be offered for saving again. The row is not
    // used after this, as Reload deletes it.
    LoginList::SetNeverSave(item->data(kOriginRole).toUrl(), false);
    Reload();
}
