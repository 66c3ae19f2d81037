#include "platform/toolbarextension.h"

#include <QToolBar>
#include <QToolButton>

void NameToolBarExtension(QToolBar *bar)
{
    // Qt creates the arrow with the toolbar and gives it neither a text nor a tool tip.
    auto *arrow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (!arrow)
        return;
    const QString name = QStringLiteral("その他のボタン");
    arrow->setAccessibleName(name);
    arrow->setToolTip(name);
}
