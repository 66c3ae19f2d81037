/*
 * Links the desktop notifier to boxes laid over the window area. A request to show creates a box
 * tagged with the notification's id; a click or dismissal goes back to the notifier under that id,
 * and the notifier's Gone signal is what removes the box. No list of boxes is kept: they are
 * looked up as children of the area, which owns them.
 */
#include "frame/notificationboxes.h"

#include "browser/engine/desktopnotifier.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "frame/notificationbox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>

NotificationBoxes::NotificationBoxes(QMdiArea *area) : QObject(area), m_mdiArea(area)
{
    ConnectNotifications();
}

void NotificationBoxes::ConnectNotifications()
{
    DesktopNotifier *notifier = DesktopNotifier::instance();
    connect(notifier, &DesktopNotifier::ShowInFrame, this, &NotificationBoxes::ShowNotificationBox);
    connect(notifier, &DesktopNotifier::ActivateRequested, this, &NotificationBoxes::ActivatePageWindow);
    connect(notifier, &DesktopNotifier::Gone, this, [this](int id) {
        for (NotificationBox *box : m_mdiArea->findChildren<NotificationBox *>()) {
            // Gone may come from the box's own click, still inside its event handler: the box
            // goes once that has returned.
            if (box->property("notificationId").toInt() == id) {
                box->hide();
                box->deleteLater();
            }
        }
        PlaceNotificationBoxes();
    });
}

void NotificationBoxes::ShowNotificationBox(int id, const QString &site, const QString &title, const QString &message)
{
    auto *box = new NotificationBox(site, title, message, m_mdiArea);
    box->setProperty("notificationId", id);
    // The handlers hold the id and not the box, so the box's fate is left to Gone.
    connect(box, &NotificationBox::Clicked, this, [id] { DesktopNotifier::instance()->Click(id); });
    connect(box, &NotificationBox::Dismissed, this, [id] { DesktopNotifier::instance()->Dismiss(id); });
    box->show();
    // Raising also puts the box last among the area's children, the order that the placing reads
    // as age.
    box->raise();
    PlaceNotificationBoxes();
}

void NotificationBoxes::PlaceNotificationBoxes()
{
    // Newest at the bottom right, the older ones above it.
    const int margin = 8;
    // In an area 600 high with boxes 80 high, the newest box spans 512 to 592 and the next one up
    // ends at 504.
    int bottom = m_mdiArea->height() - margin;
    const QList<NotificationBox *> boxes = m_mdiArea->findChildren<NotificationBox *>(Qt::FindDirectChildrenOnly);
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
        NotificationBox *box = *it;
        // A box hidden by Gone stays a child until its deferred deletion runs; skipping it closes
        // the gap at once.
        if (box->isHidden())
            continue;
        box->move(m_mdiArea->width() - box->width() - margin, bottom - box->height());
        bottom -= box->height() + margin;
    }
}

void NotificationBoxes::ActivatePageWindow(const QUrl &origin)
{
    // The first match in creation order wins, so of two windows on the same origin the older one
    // comes forward. With no match nothing happens.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        const frmBrowser *browser = AsBrowser(sub->widget());
        if (!browser)
            continue;
        const QUrl page(browser->brwWebBrowser->LocationURL());
        if (page.scheme() == origin.scheme() && page.host() == origin.host() && page.port() == origin.port()) {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdiArea->setActiveSubWindow(sub);
            // The frame itself may be minimized or behind other programs, so it is brought up too.
            QWidget *frame = m_mdiArea->window();
            if (frame->isMinimized())
                frame->showNormal();
            frame->raise();
            frame->activateWindow();
            return;
        }
    }
}
