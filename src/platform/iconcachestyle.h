#pragma once
// The desktop's widget style, with the pictures it draws itself for title-bar buttons and toolbar
// extension arrows made once for the whole program. Every multiple-document child window and
// every toolbar asks for them as it is created; the style builds each icon anew from several
// image files per call, which a burst of new windows would pay again and again.

#include <QHash>
#include <QProxyStyle>

class IconCacheStyle : public QProxyStyle {
public:
    IconCacheStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    // A new style set-up (palette, theme) may draw the pictures differently.
    void polish(QApplication *application) override;
    using QProxyStyle::polish;

private:
    mutable QHash<int, QIcon> m_icons;
};
