#include "platform/dialogframe.h"

#include <QWidget>

void UseDialogFrame(QWidget *dialog)
{
    // Without CustomizeWindowHint the window manager is told to draw every button it has.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
}
