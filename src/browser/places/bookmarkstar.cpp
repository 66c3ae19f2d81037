// The bookmark star in the address box.
#include "browser/places/bookmarkstar.h"

#include "app/storedtext.h"
#include "browser/places/bookmarkpopup.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/places.h"
#include "browser/webview.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QtMath>

namespace {

// A five-pointed star, outlined or filled, drawn rather than shipped as a picture.
QIcon drawStar(bool filled)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? 6.5 : 14.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(16 + radius * std::cos(angle), 17 + radius * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    painter.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 2));
    painter.setBrush(filled ? QBrush(QColor(0xf2, 0xb8, 0x00)) : QBrush(Qt::NoBrush));
    painter.drawPath(path);
    return QIcon(pixmap);
}

// Drawn once for the program: every window's star shows one of the two.
QIcon starIcon(bool filled)
{
    static const QIcon outlined = drawStar(false);
    static const QIcon full = drawStar(true);
    return filled ? full : outlined;
}

} // namespace

BookmarkStar::BookmarkStar(QLineEdit *box, WebView *view)
    : QObject(box), m_box(box), m_view(view), m_action(new QAction(starIcon(false), QStringLiteral("ブックマーク"), box))
{
    m_action->setObjectName(QStringLiteral("cmdBookmark"));
    m_action->setToolTip(QStringLiteral("このページをブックマークに追加 (Ctrl+D)"));
    box->addAction(m_action, QLineEdit::TrailingPosition);
    // Reached by Tab like the toolbar's buttons; the line edit makes its icons mouse-only.
    for (QToolButton *button : box->findChildren<QToolButton *>()) {
        if (button->defaultAction() == m_action) {
            button->setFocusPolicy(Qt::TabFocus);
            button->setAccessibleName(m_action->text());
        }
    }
    connect(m_action, &QAction::triggered, this, &BookmarkStar::Edit);
    connect(view, &WebView::NavigateComplete2, this, &BookmarkStar::Update);
    connect(Places::Instance(), &Places::Written, this, &BookmarkStar::Update);
    connect(Places::Instance(), &Places::Opened, this, &BookmarkStar::Update);
}

void BookmarkStar::Update()
{
    // The first page of a start does not wait for the database's check.
    if (!Places::Instance()->Checked())
        return;
    const QString address = m_view->LocationURL();
    const bool filled = !address.isEmpty() && PlacesBookmarks::FindByUrl(StoredAddress(address)).has_value();
    if (filled == m_filled)
        return;
    m_filled = filled;
    m_action->setIcon(starIcon(filled));
    m_action->setToolTip(filled ? QStringLiteral("このページのブックマークを編集 (Ctrl+D)")
                                : QStringLiteral("このページをブックマークに追加 (Ctrl+D)"));
}

BookmarkPopup *BookmarkStar::Edit()
{
    const QString address = m_view->LocationURL();
    if (address.isEmpty() || !Places::Instance()->Available())
        return nullptr;
    const QString url = StoredAddress(address);
    const std::optional<PlacesBookmarks::Item> existing = PlacesBookmarks::FindByUrl(url);
    const qint64 id = existing ? existing->id
                               : PlacesBookmarks::Add(PlacesBookmarks::kRoot,
                                                      m_view->LocationName().isEmpty() ? address : m_view->LocationName(),
                                                      url);
    Update();
    // Not written (the message about it has gone out): no bookmark to edit.
    if (!id)
        return nullptr;
    auto *popup = new BookmarkPopup(id, m_box);
    connect(popup, &BookmarkPopup::Done, this, &BookmarkStar::Update);
    popup->adjustSize();
    const QPoint corner = m_box->mapToGlobal(QPoint(m_box->width(), m_box->height()));
    popup->move(corner.x() - popup->width(), corner.y());
    popup->show();
    return popup;
}
