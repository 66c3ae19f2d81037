// The site information button in the address box.
#include "browser/window/siteinfobutton.h"

#include "browser/engine/sitedata.h"
#include "browser/webview.h"
#include "browser/window/siteinfopanel.h"
#include "platform/resourceicon.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

SiteInfoButton::SiteInfoButton(QLineEdit *box, WebView *view, bool privateWindow)
    : QObject(box), m_box(box), m_view(view), m_private(privateWindow),
      m_action(new QAction(QStringLiteral("サイトの情報"), box))
{
    m_action->setObjectName(QStringLiteral("cmdSiteInfo"));
    m_action->setVisible(false);
    box->addAction(m_action, QLineEdit::LeadingPosition);
    // Reached by Tab like the bookmark star.
    for (QToolButton *button : box->findChildren<QToolButton *>()) {
        // The line edit makes its own tool button for an added action, so that button is
        // recognised by its default action; the box's other buttons keep their focus policy.
        if (button->defaultAction() == m_action)
            button->setFocusPolicy(Qt::TabFocus);
    }
    // Called at construction, so that it comes before any panel asks for the view's cookies.
    SiteData::WatchCookies(view);
    connect(m_action, &QAction::triggered, this, &SiteInfoButton::Open);
    connect(view, &WebView::NavigateComplete2, this, &SiteInfoButton::Update);
}

// Runs on each NavigateComplete2 of the view; until the first one the button stays hidden.
void SiteInfoButton::Update()
{
    struct Look {
        const char *picture;
        const char *toolTip;
    };
    Look look = {nullptr, nullptr};
    switch (SiteData::ConnectionOf(m_view)) {
    case SiteData::Connection::Secure:
        look = {"lock", "接続は保護されています"};
        break;
    case SiteData::Connection::AfterWarning:
        look = {"warning", "接続は保護されていません (証明書の警告のあと表示しています)"};
        break;
    case SiteData::Connection::Plain:
        look = {"info", "接続は保護されていません"};
        break;
    case SiteData::Connection::None:
        break;
    }
    m_picture = QLatin1String(look.picture);
    // For Connection::None the picture is null: m_picture has become empty, the action is hidden,
    // and its previous icon and tool tip stay on it unseen.
    m_action->setVisible(look.picture != nullptr);
    if (!look.picture)
        return;
    m_action->setIcon(ResourceIcon(QStringLiteral(":/browser/%1").arg(QLatin1String(look.picture))));
    const QString toolTip = QString::fromUtf8(look.toolTip);
    m_action->setToolTip(toolTip);
    for (QToolButton *button : m_box->findChildren<QToolButton *>()) {
        if (button->defaultAction() == m_action)
            button->setAccessibleName(QStringLiteral("サイトの情報: %1").arg(toolTip));
    }
}

SiteInfoPanel *SiteInfoButton::Open()
{
    // The state is asked afresh instead of being read from m_picture, which dates from the last
    // Update.
    if (SiteData::ConnectionOf(m_view) == SiteData::Connection::None)
        return nullptr;
    // The panel deletes itself when it closes, so the pointer handed back is valid only while the
    // panel is open.
    auto *panel = new SiteInfoPanel(m_view, m_private, m_box);
    // A popup is a top-level window and is placed in screen coordinates, here at the box's lower
    // left corner.
    panel->move(m_box->mapToGlobal(QPoint(0, m_box->height())));
    panel->show();
    return panel;
}
