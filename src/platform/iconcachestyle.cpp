#include "platform/iconcachestyle.h"

#include <QGuiApplication>
#include <QStyleOption>

namespace {

// Pictures that depend on nothing of the widget or its style option but the text direction
// (the option's, or without one the program's), which is part of the key. A toolbar passes an
// option for its extension arrow, a title bar none.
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
    if (!isCached(standardIcon))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    const int key = standardIcon * 2 + (rightToLeft ? 1 : 0);
    auto it = m_icons.constFind(key);
    if (it == m_icons.constEnd())
        it = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *it;
}

void IconCacheStyle::polish(QApplication *application)
{
    m_icons.clear();
    QProxyStyle::polish(application);
}
