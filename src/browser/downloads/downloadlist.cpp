/*
 * Shows the entries of DownloadHistory in a table, one row each, with buttons that open the file
 * or its folder. The constructor fills the table once and then again on each Changed signal; Fill
 * sets every row from the history, so the dialog keeps no download state of its own. Opening a
 * file goes through a check that may ask the user first, while opening a folder does not. The
 * dialog is created on first use and hidden rather than destroyed when closed, so it keeps
 * following the history until its owner goes.
 */
#include "browser/downloads/downloadlist.h"

#include "browser/downloads/datasize.h"
#include "browser/downloads/downloadhistory.h"
#include "browser/downloads/runnablefile.h"
#include "platform/prompts.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace {

QString stateText(const DownloadHistory::Entry &entry)
{
    switch (entry.state) {
    case DownloadHistory::State::Completed: return QStringLiteral("完了");
    case DownloadHistory::State::Cancelled: return QStringLiteral("中止");
    case DownloadHistory::State::Failed: return QStringLiteral("失敗");
    case DownloadHistory::State::Running: break;
    }
    // Whole percent, rounded down: 512 of 2048 bytes gives 25%, 1999 of 2000 gives 99%. A total of
    // -1 or 0 shows no figure, which also keeps the division from a zero divisor.
    return entry.total > 0 ? QStringLiteral("ダウンロード中 %1%").arg(entry.received * 100 / entry.total)
                           : QStringLiteral("ダウンロード中");
}

QString sizeText(const DownloadHistory::Entry &entry)
{
    // The full size once it is known, even while the download still runs; until then the bytes
    // received so far.
    return DataSizeText(entry.total > 0 ? entry.total : entry.received);
}

// The desktop runs a program it is asked to open: a site's download must not start one
// behind a click on 開く without a word.
void openFile(const QString &path)
{
    if (MayRunAsProgram(path)
        && !prompts().Caution(QStringLiteral("このファイルはプログラムとして実行される可能性があります。開きますか？"),
                              AppTitle(), QStringLiteral("はい"), QStringLiteral("いいえ")))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QPushButton *rowButton(const QString &text, const QString &accessibleName, const std::function<void()> &action,
                       bool enabled)
{
    auto *button = new QPushButton(text);
    button->setAccessibleName(accessibleName);
    button->setEnabled(enabled);
    // A push button in a dialog is auto-default otherwise, and Enter could then press one of the
    // row buttons.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, action);
    return button;
}

} // namespace

DownloadList::DownloadList(QWidget *parent) : QDialog(parent), lstDownloads(new QTableWidget(0, 5, this))
{
    setObjectName(QStringLiteral("DownloadList"));
    setWindowTitle(QStringLiteral("ダウンロード一覧"));
    setAccessibleName(windowTitle());
    lstDownloads->setObjectName(QStringLiteral("lstDownloads"));
    lstDownloads->setAccessibleName(QStringLiteral("ダウンロード"));
    lstDownloads->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("サイズ"), QStringLiteral("状態"),
                                            QString(), QString()});
    lstDownloads->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDownloads->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDownloads->verticalHeader()->hide();
    lstDownloads->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column)
        lstDownloads->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstDownloads);
    layout->addWidget(buttons);
    resize(640, 300);

    connect(DownloadHistory::instance(), &DownloadHistory::Changed, this, &DownloadList::Fill);
    Fill();
}

void DownloadList::Fill()
{
    const QList<DownloadHistory::Entry> &entries = DownloadHistory::instance()->Entries();
    // Rows must exist before items are set in them; setting an item or cell widget replaces and
    // deletes the one from the previous fill.
    lstDownloads->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const DownloadHistory::Entry &entry = entries[row];
        const QFileInfo file(entry.path);
        auto *name = new QTableWidgetItem(file.fileName());
        name->setToolTip(entry.path);
        lstDownloads->setItem(row, 0, name);
        auto *size = new QTableWidgetItem(sizeText(entry));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lstDownloads->setItem(row, 1, size);
        lstDownloads->setItem(row, 2, new QTableWidgetItem(stateText(entry)));
        const bool done = entry.state == DownloadHistory::State::Completed;
        // Copied for the buttons' lambdas: entry refers into the history's list, which may have
        // changed by the time of a click.
        const QString path = entry.path;
        const QString folder = file.absolutePath();
        lstDownloads->setCellWidget(row, 3, rowButton(QStringLiteral("開く"), QStringLiteral("%1 を開く").arg(file.fileName()),
                                                      [path] { openFile(path); }, done));
        // Enabled in any state as long as there is a path, unlike 開く, which needs a completed
        // download.
        lstDownloads->setCellWidget(row, 4, rowButton(QStringLiteral("フォルダを開く"),
                                                      QStringLiteral("%1 のフォルダを開く").arg(file.fileName()),
                                                      [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); },
                                                      !entry.path.isEmpty()));
    }
}

void ShowDownloadList(QWidget *owner)
{
    // Becomes null when the owner deletes the dialog, so the next call makes a new one; while it
    // exists, the owner passed in is ignored.
    static QPointer<DownloadList> list;
    if (!list)
        list = new DownloadList(owner);
    list->show();
    list->raise();
    list->activateWindow();
}
