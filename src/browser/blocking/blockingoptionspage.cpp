/*
 * Builds the ad-blocking group of the options and keeps it in step with ContentBlocker and
 * BlockingSettings. Changes take two routes: adding, removing or updating lists goes to the
 * blocker at once, while the check box, the site list and the user's own filters stay in the
 * widgets until Apply. Reload fills everything from the stored state, and FillLists redraws only
 * the table of lists, also whenever the blocker reports FiltersChanged.
 */
#include "browser/blocking/blockingoptionspage.h"

#include "browser/blocking/blockingsettings.h"
#include "browser/blocking/contentblocker.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The button has no parent yet; it gets one when its layout is installed on the page.
QPushButton *button(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter in a surrounding dialog from pressing one of these buttons instead of the
    // dialog's default button.
    b->setAutoDefault(false);
    return b;
}
} // namespace

BlockingOptionsPage::BlockingOptionsPage(QWidget *parent)
    : QGroupBox(QStringLiteral("広告ブロック"), parent),
      chkBlocking(new QCheckBox(QStringLiteral("広告とトラッカーをブロックする(&B)"))), lstFilterLists(new QTreeWidget),
      cmdAddList(button(QStringLiteral("リストを追加(&L)..."), "cmdAddList")),
      cmdRemoveList(button(QStringLiteral("リストを削除"), "cmdRemoveList")),
      cmdUpdateLists(button(QStringLiteral("今すぐ更新(&U)"), "cmdUpdateLists")), lstBlockingOffSites(new QListWidget),
      cmdRemoveOffSite(button(QStringLiteral("削除"), "cmdRemoveOffSite")), txtOwnFilters(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("BlockingOptionsPage"));
    chkBlocking->setObjectName(QStringLiteral("chkBlocking"));
    lstFilterLists->setObjectName(QStringLiteral("lstFilterLists"));
    lstFilterLists->setHeaderLabels(
        {QStringLiteral("リスト"), QStringLiteral("ルール数"), QStringLiteral("最終更新"), QStringLiteral("アドレス")});
    lstFilterLists->setRootIsDecorated(false);
    lstFilterLists->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Room for about six lines of text, measured in the widget's own font so that it follows the
    // font size.
    lstFilterLists->setMaximumHeight(lstFilterLists->fontMetrics().height() * 6);
    lstBlockingOffSites->setObjectName(QStringLiteral("lstBlockingOffSites"));
    // Lets several sites be marked and removed in one go.
    lstBlockingOffSites->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstBlockingOffSites->setMaximumHeight(lstBlockingOffSites->fontMetrics().height() * 5);
    lstFilterLists->setAccessibleName(QStringLiteral("フィルタ リスト"));
    lstBlockingOffSites->setAccessibleName(QStringLiteral("ブロックしないサイト"));
    txtOwnFilters->setAccessibleName(QStringLiteral("自分のフィルタ"));
    txtOwnFilters->setObjectName(QStringLiteral("txtOwnFilters"));
    txtOwnFilters->setMaximumHeight(txtOwnFilters->fontMetrics().height() * 5);
    txtOwnFilters->setPlaceholderText(QStringLiteral("||ads.example.jp^"));

    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdAddList);
    listButtons->addWidget(cmdRemoveList);
    listButtons->addWidget(cmdUpdateLists);
    listButtons->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(lstFilterLists, 1);
    lists->addLayout(listButtons);
    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("ブロックしないサイト:")), 0, 0);
    bottom->addWidget(new QLabel(QStringLiteral("自分のフィルタ (1 行に 1 つ):")), 0, 2);
    bottom->addWidget(lstBlockingOffSites, 1, 0);
    bottom->addWidget(cmdRemoveOffSite, 1, 1, Qt::AlignTop);
    bottom->addWidget(txtOwnFilters, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkBlocking);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    connect(cmdAddList, &QPushButton::clicked, this, &BlockingOptionsPage::cmdAddList_Click);
    connect(cmdRemoveList, &QPushButton::clicked, this, &BlockingOptionsPage::cmdRemoveList_Click);
    connect(cmdUpdateLists, &QPushButton::clicked, this, [] { ContentBlocker::instance()->UpdateNow(); });
    // Deleting a list item also takes it out of its widget. selectedItems returns a separate list,
    // so the deletions do not disturb the loop. The blocker hears of the change only in Apply.
    connect(cmdRemoveOffSite, &QPushButton::clicked, this, [this] { qDeleteAll(lstBlockingOffSites->selectedItems()); });
    // Refreshes only the table, so a background update does not wipe out unsaved edits in the
    // other fields. The connection ends with the page.
    connect(ContentBlocker::instance(), &ContentBlocker::FiltersChanged, this, &BlockingOptionsPage::FillLists);
    Reload();
}

// Overwrites whatever was edited but not applied.
void BlockingOptionsPage::Reload()
{
    chkBlocking->setChecked(ContentBlocker::instance()->Enabled());
    // addItems appends, so without this a second Reload would show each site twice.
    lstBlockingOffSites->clear();
    lstBlockingOffSites->addItems(BlockingSettings::DisabledSites());
    txtOwnFilters->setPlainText(BlockingSettings::OwnFilters());
    FillLists();
}

// Rebuilds the table from nothing, which drops the selection and deletes the old items; no item
// pointer may be kept across a call.
void BlockingOptionsPage::FillLists()
{
    lstFilterLists->clear();
    const QVector<ContentBlocker::ListInfo> inUse = ContentBlocker::instance()->Lists();
    // The addresses show before any fetch: the user sees where the program will reach out.
    for (const QString &address : BlockingSettings::ListAddresses()) {
        // Stays at its defaults when the blocker has no entry for this address; the empty title
        // and path then choose the fallbacks below.
        ContentBlocker::ListInfo info;
        for (const ContentBlocker::ListInfo &used : inUse) {
            if (used.address == address)
                info = used;
        }
        const QDateTime updated = BlockingSettings::LastUpdate(address);
        const QString title = info.title.isEmpty() ? QUrl(address).fileName() : info.title;
        auto *item = new QTreeWidgetItem(lstFilterLists);
        item->setText(0, title);
        // A dash tells a list with no path apart from one that has loaded with 0 rules.
        item->setText(1, info.path.isEmpty() ? QStringLiteral("-") : QString::number(info.rules));
        item->setToolTip(1, QStringLiteral("使えない行 %1 (適用しない拡張構文を含む)").arg(info.skipped));
        // Without a valid update time the column names the supplied version instead of a date.
        item->setText(2, updated.isValid() ? QLocale().toString(updated.toLocalTime(), QLocale::ShortFormat)
                                           : QStringLiteral("配布版"));
        item->setText(3, address);
        // cmdRemoveList_Click reads the address from here, so removal does not depend on the text
        // shown in a column.
        item->setData(0, Qt::UserRole, address);
    }
}

// Passes on the check box, sites and own filters only; the lists were already changed by their
// buttons.
void BlockingOptionsPage::Apply()
{
    ContentBlocker *blocker = ContentBlocker::instance();
    blocker->SetEnabled(chkBlocking->isChecked());
    QStringList sites;
    for (int i = 0; i < lstBlockingOffSites->count(); ++i)
        sites << lstBlockingOffSites->item(i)->text();
    blocker->SetDisabledSites(sites);
    blocker->SetOwnFilters(txtOwnFilters->toPlainText());
}

void BlockingOptionsPage::cmdAddList_Click()
{
    const QString address = prompts().InputBox(QStringLiteral("リストのアドレス:"), title(), QString()).trimmed();
    const QUrl url(address);
    // An empty answer gives an invalid QUrl and ends here without a message, like any scheme other
    // than http and https.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    ContentBlocker::instance()->AddList(address);
    // Shows the new address right away rather than waiting for FiltersChanged.
    FillLists();
}

void BlockingOptionsPage::cmdRemoveList_Click()
{
    // Null when the table has no current row; the click then only redraws the table.
    const QTreeWidgetItem *item = lstFilterLists->currentItem();
    if (item)
        ContentBlocker::instance()->RemoveList(item->data(0, Qt::UserRole).toString());
    FillLists();
}
