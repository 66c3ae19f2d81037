#pragma once
// The places' windows (history, bookmark manager) exist once: opening one again brings the
// open one to the front with its contents read again.

#include <QPointer>
#include <QWidget>

template <typename Window>
Window *ShowSingleWindow(QPointer<Window> &instance, QWidget *parent)
{
    if (!instance) {
        instance = new Window(parent);
        instance->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        instance->Reload();
    }
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}
