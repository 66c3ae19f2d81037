/*
 * A one-minute timer looks for memory pressure and, when discarding is switched on, offers the
 * hidden browser windows to Discard, longest hidden first, until one accepts.
 */
#include "frame/memorysaver.h"

#include "browser/internetsettings.h"
#include "browser/window/frmbrowser.h"
#include "platform/memorystatus.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

MemorySaver::MemorySaver(QMdiArea *area, QObject *parent) : QObject(parent), m_area(area)
{
    connect(&m_check, &QTimer::timeout, this, &MemorySaver::Check);
    m_check.start(60 * 1000);
}

void MemorySaver::Check()
{
    if (InternetSettings::DiscardHiddenAfter() == 0 || !MemoryStatus::MachineIsLow())
        return;
    QList<frmBrowser *> hidden;
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        auto *browser = qobject_cast<frmBrowser *>(sub->widget());
        // A negative time keeps a window out of the list.
        if (browser && browser->HiddenForMs() >= 0)
            hidden.append(browser);
    }
    std::sort(hidden.begin(), hidden.end(),
              [](frmBrowser *a, frmBrowser *b) { return a->HiddenForMs() > b->HiddenForMs(); });
    // One a minute: the memory freed shows in the next check.
    for (frmBrowser *browser : hidden) {
        // A refusal moves on to the next longest hidden window, so one refusing page does not
        // block the rest.
        if (browser->Discard())
            return;
    }
}
