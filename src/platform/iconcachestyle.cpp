#include "platform/iconcachestyle.h"

#include <QGuiApplication>

namespace {

// Pictures that do not depend on the widget (without a style option the style draws them
// for the program's text direction, which is part of the key).
bool isCached(QStyle::StandardPixmap picture)
{
    switch (picture) {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton:
        return true;
    default:
        return false;
    }
}

} // namespace

IconCacheStyle::IconCacheStyle() = default;

QIcon IconCacheStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                   const QWidget *widget) const
{
    if (option || !isCached(standardIcon))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const int key = standardIcon * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
    auto it = m_icons.constFind(key);
    if (it == m_icons.constEnd())
        it = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, nullptr, widget));
    return *it;
}

void IconCacheStyle::polish(QApplication *application)
{
    m_icons.clear();
    QProxyStyle::polish(application);
}
