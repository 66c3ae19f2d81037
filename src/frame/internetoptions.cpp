/*
 * Builds the options dialog and moves its values between the stored settings and its widgets.
 * Reload fills the widgets from the settings, the buttons for defaults and for removing sites
 * change only the widgets, and accept writes everything back in one pass, so Cancel stores
 * nothing. Clearing the browsing data and managing passwords stand outside that cycle and act as
 * soon as they are used. The popup site list is also remembered as it was loaded, so that accept
 * can tell what the user removed. ShowInternetOptions keeps one dialog and reloads it whenever it
 * was hidden; on Windows it starts the system's control panel instead.
 */
#include "frame/internetoptions.h"

#include "browser/blocking/blockingoptionspage.h"
#include "browser/engine/engineprofile.h"
#include "browser/internetsettings.h"
#include "browser/places/historystore.h"
#include "browser/permissions/popupsites.h"
#include "browser/passwords/passwordmanager.h"
#include "frame/sitepermissionsbox.h"
#include "platform/engineinit.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by the three address fields. The field is returned without a parent; the form layout that
// takes it in gives it one, and with it an owner.
QLineEdit *addressField()
{
    auto *edit = new QLineEdit;
    // Addresses are typed directly, like in the address box.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setMinimumWidth(360);
    return edit;
}

// A page of the dialog: its groups from the top.
QWidget *optionsPage(std::initializer_list<QWidget *> groups)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (QWidget *group : groups)
        layout->addWidget(group);
    // The stretch takes the spare height, so the groups of a short page stay at the top when
    // another tab makes the dialog taller.
    layout->addStretch();
    return page;
}

} // namespace

// The member widgets start without a parent and are adopted as the layouts and tabs take them in.
// Whatever Reload touches has to exist before the call at the end.
InternetOptions::InternetOptions(QWidget *parent)
    : QDialog(parent), txtHomePage(addressField()), txtSearchPage(addressField()),
      chkRestoreWindows(new QCheckBox(QStringLiteral("起動時に前回のウィンドウを開く"))),
      chkMaximizeNewWindows(new QCheckBox(QStringLiteral("新しいウィンドウを最大化して開く"))),
      chkSpellCheck(new QCheckBox(QStringLiteral("スペルチェックを行う"))),
      chkShareSiteProcess(new QCheckBox(QStringLiteral("同じサイトのウィンドウでプロセスを共有する"))),
      chkDiscardHidden(new QCheckBox(QStringLiteral("使っていないウィンドウのメモリを解放する"))),
      cboDiscardHours(new QComboBox),
      lstPopupSites(new QListWidget), cmdRemoveSite(new QPushButton(QStringLiteral("削除(&E)"))),
      picPermissions(new SitePermissionsBox),
      txtSearchAddress(addressField()), picBlocking(new BlockingOptionsPage)
{
    setObjectName(QStringLiteral("InternetOptions"));
    setWindowTitle(QStringLiteral("インターネットオプション"));
    txtHomePage->setObjectName(QStringLiteral("txtHomePage"));
    txtSearchPage->setObjectName(QStringLiteral("txtSearchPage"));
    txtSearchAddress->setObjectName(QStringLiteral("txtSearchAddress"));
    txtSearchAddress->setToolTip(QStringLiteral("アドレス ボックスに入力した語句が %s の位置に入ります"));

    auto *pages = new QGroupBox(QStringLiteral("ページ"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ホーム ページ(&H):"), txtHomePage);
    form->addRow(QStringLiteral("検索ページ(&S):"), txtSearchPage);
    form->addRow(QStringLiteral("検索アドレス(&A):"), txtSearchAddress);
    auto *searchHint = new QLabel(QStringLiteral("アドレスでない語句は検索アドレスで検索します (%s が語句になります)。"));
    searchHint->setWordWrap(true);
    form->addRow(searchHint);
    auto *cmdDefault = new QPushButton(QStringLiteral("既定値に戻す(&D)"));
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    // Push buttons in a dialog are auto-default unless told otherwise, and such a button can
    // become the one that Enter presses. Turned off here and on the other buttons inside the
    // pages, so that Enter in a field means OK.
    cmdDefault->setAutoDefault(false);
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addStretch();
    defaultRow->addWidget(cmdDefault);
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->addLayout(form);
    pagesLayout->addLayout(defaultRow);
    chkRestoreWindows->setObjectName(QStringLiteral("chkRestoreWindows"));
    pagesLayout->addWidget(chkRestoreWindows);
    chkMaximizeNewWindows->setObjectName(QStringLiteral("chkMaximizeNewWindows"));
    pagesLayout->addWidget(chkMaximizeNewWindows);
    chkSpellCheck->setObjectName(QStringLiteral("chkSpellCheck"));
    pagesLayout->addWidget(chkSpellCheck);
    chkDiscardHidden->setObjectName(QStringLiteral("chkDiscardHidden"));
    cboDiscardHours->setObjectName(QStringLiteral("cboDiscardHours"));
    // The hours go in as item data too: Reload finds the entry by that number and accept reads it
    // back, so the visible text can change freely.
    for (int hours : {1, 4, 12})
        cboDiscardHours->addItem(QStringLiteral("%1 時間").arg(hours), hours);
    connect(chkDiscardHidden, &QCheckBox::toggled, cboDiscardHours, &QWidget::setEnabled);
    auto *discardRow = new QHBoxLayout;
    discardRow->addWidget(chkDiscardHidden);
    discardRow->addWidget(cboDiscardHours);
    discardRow->addStretch();
    pagesLayout->addLayout(discardRow);
    chkShareSiteProcess->setObjectName(QStringLiteral("chkShareSiteProcess"));
    pagesLayout->addWidget(chkShareSiteProcess);
    auto *shareHint = new QLabel(QStringLiteral("メモリは減りますが、そのプロセスが落ちたり応答しなくなったりすると、"
                                                "そのサイトのウィンドウがすべて巻き込まれます。次回の起動から有効になります。"));
    shareHint->setWordWrap(true);
    pagesLayout->addWidget(shareHint);

    auto *history = new QGroupBox(QStringLiteral("閲覧の履歴"));
    auto *cmdClear = new QPushButton(QStringLiteral("削除(&C)"));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setAutoDefault(false);
    auto *historyLayout = new QHBoxLayout(history);
    historyLayout->addWidget(
        new QLabel(QStringLiteral("Cookie、キャッシュ、表示したページの履歴を削除します。")), 1);
    historyLayout->addWidget(cmdClear);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    // One page per concern: all of them at once are taller than a screen.
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabOptions"));
    tabs->addTab(optionsPage({pages, history}), QStringLiteral("全般"));
    // CreatePopupGroup only arranges and connects the list and its button, which the initializers
    // have already made; the sites themselves come with Reload.
    tabs->addTab(optionsPage({picPermissions, CreatePopupGroup()}), QStringLiteral("サイト"));
    tabs->addTab(optionsPage({picBlocking}), QStringLiteral("広告ブロック"));
    tabs->addTab(optionsPage({CreatePasswordGroup()}), QStringLiteral("パスワード"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    connect(cmdDefault, &QPushButton::clicked, this, &InternetOptions::cmdDefault_Click);
    connect(cmdClear, &QPushButton::clicked, this, &InternetOptions::cmdClear_Click);
    connect(buttons, &QDialogButtonBox::accepted, this, &InternetOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &InternetOptions::reject);
    Reload();
}

QGroupBox *InternetOptions::CreatePasswordGroup()
{
    auto *group = new QGroupBox(QStringLiteral("パスワード"));
    auto *cmdPasswords = new QPushButton(QStringLiteral("パスワードの管理(&W)..."));
    cmdPasswords->setObjectName(QStringLiteral("cmdPasswords"));
    cmdPasswords->setAutoDefault(false);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("保存したサイトのパスワード (キーリングに保管) を表示、削除します。")), 1);
    row->addWidget(cmdPasswords);
    // The manager is modal and lives on the stack until it is closed. Nothing from it passes
    // through accept.
    connect(cmdPasswords, &QPushButton::clicked, this, [this] { PasswordManager(this).exec(); });
    return group;
}

QGroupBox *InternetOptions::CreatePopupGroup()
{
    auto *group = new QGroupBox(QStringLiteral("ポップアップを許可するサイト"));
    lstPopupSites->setObjectName(QStringLiteral("lstPopupSites"));
    lstPopupSites->setAccessibleName(group->title());
    lstPopupSites->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // About six lines of text high; longer lists scroll.
    lstPopupSites->setMaximumHeight(lstPopupSites->fontMetrics().height() * 6);
    cmdRemoveSite->setObjectName(QStringLiteral("cmdRemoveSite"));
    cmdRemoveSite->setAutoDefault(false);
    auto *column = new QVBoxLayout;
    column->addWidget(cmdRemoveSite);
    column->addStretch();
    auto *row = new QHBoxLayout(group);
    row->addWidget(lstPopupSites, 1);
    row->addLayout(column);
    connect(cmdRemoveSite, &QPushButton::clicked, this, &InternetOptions::cmdRemoveSite_Click);
    // The button follows the selection, including when removing the selected entries leaves none.
    connect(lstPopupSites, &QListWidget::itemSelectionChanged, this,
            [this] { cmdRemoveSite->setEnabled(!lstPopupSites->selectedItems().isEmpty()); });
    return group;
}

// Overwrites whatever was typed or ticked and not stored, so it must not run while the user is
// editing; ShowInternetOptions calls it only for a hidden dialog.
void InternetOptions::Reload()
{
    txtHomePage->setText(InternetSettings::HomePage());
    txtSearchPage->setText(InternetSettings::SearchPage());
    picPermissions->Reload();
    picBlocking->Reload();
    chkRestoreWindows->setChecked(InternetSettings::RestoreWindows());
    chkMaximizeNewWindows->setChecked(InternetSettings::MaximizeNewWindows());
    chkSpellCheck->setChecked(InternetSettings::SpellCheck());
    chkShareSiteProcess->setChecked(SharesSiteProcess());
    const int discardAfter = InternetSettings::DiscardHiddenAfter();
    chkDiscardHidden->setChecked(discardAfter > 0);
    // Set directly as well, because toggled is not emitted when the check mark stays the same: a
    // new check box is already clear, and with 0 stored the hours would otherwise stay enabled.
    cboDiscardHours->setEnabled(discardAfter > 0);
    // Seconds to whole hours: 14400 gives 4, the entry at index 1. A value without an entry, such
    // as 0 when discarding is off or 7200 (2 hours), gives -1 and falls back to index 1, 4 hours.
    const int hoursIndex = cboDiscardHours->findData(discardAfter / 3600);
    cboDiscardHours->setCurrentIndex(hoursIndex < 0 ? 1 : hoursIndex);
    lstPopupSites->clear();
    // The list as the user first sees it; accept compares against this copy to find the removed
    // sites.
    m_listedSites = PopupSites::Allowed();
    lstPopupSites->addItems(m_listedSites);
    // A refilled list has no selection. A new button starts enabled, and no selection change has
    // come yet to disable it.
    cmdRemoveSite->setEnabled(false);
    txtSearchAddress->setText(InternetSettings::SearchAddress());
}

// Deleting a list item also takes it out of its list widget. selectedItems returns a separate
// list, so the loop is not disturbed as items vanish.
void InternetOptions::cmdRemoveSite_Click()
{
    // Only the list: nothing is stored before OK.
    qDeleteAll(lstPopupSites->selectedItems());
}

void InternetOptions::accept()
{
    // A blank field brings its default back (the settings treat blank as unset).
    InternetSettings::SetHomePage(txtHomePage->text().trimmed());
    InternetSettings::SetSearchPage(txtSearchPage->text().trimmed());
    InternetSettings::SetRestoreWindows(chkRestoreWindows->isChecked());
    InternetSettings::SetMaximizeNewWindows(chkMaximizeNewWindows->isChecked());
    InternetSettings::SetSpellCheck(chkSpellCheck->isChecked());
    ApplySpellCheck();
    SetSharesSiteProcess(chkShareSiteProcess->isChecked());
    // Stored in seconds, with 0 for off: 12 hours become 43200. Reload reads it the same way.
    InternetSettings::SetDiscardHiddenAfter(
        chkDiscardHidden->isChecked() ? cboDiscardHours->currentData().toInt() * 3600 : 0);
    // Only the removed sites go: one allowed from a window meanwhile stays.
    QStringList kept;
    for (int i = 0; i < lstPopupSites->count(); ++i)
        kept << lstPopupSites->item(i)->text();
    // Read again rather than taken from m_listedSites. If a and b were listed, b was removed here
    // and c was allowed meanwhile, the store holds a, b and c: b was listed but not kept and goes,
    // while c was never listed and stays.
    QStringList sites = PopupSites::Allowed();
    sites.removeIf([&](const QString &site) { return m_listedSites.contains(site) && !kept.contains(site); });
    PopupSites::SetAllowed(sites);
    InternetSettings::SetSearchAddress(txtSearchAddress->text().trimmed());
    picBlocking->Apply();
    // Last, since it hides the dialog and reports acceptance once everything is stored.
    QDialog::accept();
}

// Resets the three address fields alone; the check boxes and lists keep their state.
void InternetOptions::cmdDefault_Click()
{
    // Only the fields: nothing is stored before OK.
    txtHomePage->setText(InternetSettings::DefaultHomePage());
    txtSearchPage->setText(InternetSettings::DefaultSearchPage());
    txtSearchAddress->setText(InternetSettings::DefaultSearchAddress());
}

// Takes effect at once: Cancel does not undo it, and the unsaved fields of the dialog are left as
// they are.
void InternetOptions::cmdClear_Click()
{
    ClearBrowsingData();
    PlacesHistory::Clear();
    prompts().MsgBox(QStringLiteral("Cookie、キャッシュ、表示したページの履歴を削除しました。"),
                     windowTitle());
}

// The owner counts only when the dialog is created; later calls get the same dialog whatever owner
// they pass.
void ShowInternetOptions(QWidget *owner)
{
#ifdef Q_OS_WIN
    Q_UNUSED(owner);
    // Started detached, so the call returns without waiting for the panel to close.
    QProcess::startDetached(QStringLiteral("control.exe"), {QStringLiteral("Inetcpl.cpl")});
#else
    // One dialog for the owner's lifetime; a hidden one starts again from the stored pages.
    static QPointer<InternetOptions> dialog;
    // The owner deletes the dialog as its child, which clears the QPointer, and the next call then
    // creates a new one.
    if (!dialog)
        dialog = new InternetOptions(owner);
    // A dialog still on the screen is not reloaded, so edits in progress survive a second call.
    if (!dialog->isVisible())
        dialog->Reload();
    // Shown without blocking the caller. For a dialog that is already open, raising and activating
    // bring it back to the front.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
#endif
}
