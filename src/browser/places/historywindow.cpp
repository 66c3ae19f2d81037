// The history window.
#include "browser/places/historywindow.h"

#include "browser/places/singlewindow.h"

#include "browser/places/historystore.h"
#include "browser/places/places.h"
#include "browser/places/placestext.h"
#include "platform/prompts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// Lists recorded visits under day groups, and opens or removes them. A change of the search text
// and every removal end in Reload, which waits for the writer and then reads the whole list
// afresh, so the tree is never patched by hand. Each visit row carries its full address, time and
// page key in item roles; opening and removing work from these alone, and group rows, having none,
// are ignored. Opening is only announced through OpenRequested, for a receiver to act on.
HistoryWindow::HistoryWindow(QWidget *parent)
    : QDialog(parent), txtSearch(new QLineEdit), tvwHistory(new QTreeWidget),
      cmdRemove(new QPushButton(QStringLiteral("削除(&D)"))),
      cmdRemoveSite(new QPushButton(QStringLiteral("このサイトの履歴を削除(&S)"))),
      cmdClear(new QPushButton(QStringLiteral("全て削除(&A)...")))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("履歴"));
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("履歴を検索"));
    txtSearch->setClearButtonEnabled(true);
    tvwHistory->setObjectName(QStringLiteral("tvwHistory"));
    tvwHistory->setHeaderLabels({QStringLiteral("タイトル"), QStringLiteral("アドレス"), QStringLiteral("時刻")});
    tvwHistory->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvwHistory->setUniformRowHeights(true);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdRemoveSite->setObjectName(QStringLiteral("cmdRemoveSite"));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would click a focused
    // one; each of these deletes something.
    for (QPushButton *button : {cmdRemove, cmdRemoveSite, cmdClear})
        button->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtSearch);
    layout->addWidget(tvwHistory);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdRemoveSite);
    buttons->addStretch();
    buttons->addWidget(cmdClear);
    layout->addLayout(buttons);
    resize(720, 480);
    connect(txtSearch, &QLineEdit::textChanged, this, &HistoryWindow::Reload);
    connect(tvwHistory, &QTreeWidget::itemActivated, this, &HistoryWindow::Open);
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { Open(tvwHistory->currentItem()); });
    connect(cmdRemove, &QPushButton::clicked, this, &HistoryWindow::RemoveVisit);
    connect(cmdRemoveSite, &QPushButton::clicked, this, &HistoryWindow::RemoveSite);
    connect(cmdClear, &QPushButton::clicked, this, &HistoryWindow::ClearAll);
    Reload();
}

HistoryWindow *HistoryWindow::Show(QWidget *parent)
{
    // The pointer turns null when the window is destroyed, so a later call does not meet a
    // dangling one.
    static QPointer<HistoryWindow> window;
    return ShowSingleWindow(window, parent);
}

QString HistoryWindow::DayCaption(const QDateTime &time, const QDateTime &now)
{
    // Counts calendar days, not 24-hour spans: a visit at 23:50 is 昨日 twenty minutes later. A date
    // ahead of now falls under 今日.
    const qint64 days = time.date().daysTo(now.date());
    if (days <= 0)
        return QStringLiteral("今日");
    if (days == 1)
        return QStringLiteral("昨日");
    // Two to six days back, whatever the weekday.
    if (days < 7)
        return QStringLiteral("今週");
    return time.date().toString(QStringLiteral("yyyy年M月d日"));
}

void HistoryWindow::Reload()
{
    // Removals are only queued, so without this wait a visit just removed could still be read and
    // listed.
    Places::Instance()->Flush();
    tvwHistory->clear();
    const QDateTime now = QDateTime::currentDateTime();
    QTreeWidgetItem *group = nullptr;
    for (const PlacesHistory::Visit &visit :
         PlacesHistory::Visits(PlacesText::SearchWords(txtSearch->text()), kListed)) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(visit.time);
        const QString caption = DayCaption(time, now);
        // The visits come newest first, so those of one caption are adjacent and comparing with
        // the last group is enough.
        if (!group || group->text(0) != caption) {
            group = new QTreeWidgetItem(tvwHistory, {caption});
            group->setExpanded(true);
            group->setFirstColumnSpanned(true);
        }
        // The shown address is cut to 300 characters; UrlRole keeps it whole for opening and for
        // finding the host.
        auto *item = new QTreeWidgetItem(group, {visit.title.isEmpty() ? visit.url : visit.title, visit.url.left(300),
                                                 time.toString(QStringLiteral("M/d H:mm"))});
        item->setData(0, UrlRole, visit.url);
        item->setData(0, VisitRole, visit.time);
        item->setData(0, PageRole, visit.page);
    }
    // Selects the newest visit, not its group, so Enter and the buttons have a row to work on. An
    // empty list has no group; a group always has a child.
    if (QTreeWidgetItem *first = tvwHistory->topLevelItem(0))
        tvwHistory->setCurrentItem(first->child(0));
}

void HistoryWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the current visit (the list and the search box report it), never closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Only with the focus in the list, so that Delete while editing the search never removes a
    // visit.
    if (event->key() == Qt::Key_Delete && tvwHistory->hasFocus()) {
        RemoveVisit();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HistoryWindow::Open(QTreeWidgetItem *item)
{
    // A group row or a missing item gives an empty address, and nothing is opened.
    const QString url = item ? item->data(0, UrlRole).toString() : QString();
    if (!url.isEmpty())
        emit OpenRequested(url);
}

void HistoryWindow::RemoveVisit()
{
    QTreeWidgetItem *item = tvwHistory->currentItem();
    // A group row has no VisitRole, so its data is invalid.
    if (!item || !item->data(0, VisitRole).isValid())
        return;
    PlacesHistory::RemoveVisit(item->data(0, PageRole).toLongLong(), item->data(0, VisitRole).toLongLong());
    Reload();
}

void HistoryWindow::RemoveSite()
{
    QTreeWidgetItem *item = tvwHistory->currentItem();
    if (!item || !item->data(0, VisitRole).isValid())
        return;
    PlacesHistory::RemoveSite(QUrl(item->data(0, UrlRole).toString()).host());
    Reload();
}

void HistoryWindow::ClearAll()
{
    if (!prompts().Caution(QStringLiteral("履歴を全て削除しますか？ブックマークは残ります。"), QStringLiteral("履歴"),
                           QStringLiteral("全て削除"), QStringLiteral("キャンセル")))
        return;
    PlacesHistory::Clear();
    Reload();
}
