#include "frame/frameplacement.h"

#include "frame/placement.h"
#include "platform/twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QScreen>
#include <QWidget>

FramePlacement::FramePlacement(QWidget *frame, QMdiArea *area) : m_frame(frame), m_mdiArea(area) {}

void FramePlacement::RestorePlacement()
{
    // The place is applied as stored, also off the screen; a place that no window system can
    // represent (a damaged store) takes the default instead. The size is bounded by the desktop,
    // as the system itself bounds a window's size, so that a damaged store cannot ask for an
    // absurd window.
    const Placement::Values v = Placement::Read();
    const Placement::Values defaults;
    const QSize desktop = m_frame->screen()->virtualSize();
    const auto coordinate = [](float twips, float fallback) {
        const int px = Twips::toPixels(twips);
        return px >= -32768 && px <= 32767 ? px : Twips::toPixels(fallback);
    };
    const auto length = [](float twips, int most) { return qBound(0, Twips::toPixels(twips), most); };
    m_frame->move(coordinate(v.left, defaults.left), coordinate(v.top, defaults.top));
    m_pendingOuterSize = QSize(length(v.width, desktop.width()), length(v.height, desktop.height()));
    m_frame->resize(m_pendingOuterSize);
    ApplyOuterSize();
}

void FramePlacement::ApplyOuterSize()
{
    // The stored size is the outer size, frame included. The frame that a window manager puts
    // around the window is known only once the window is on the screen; until then the size
    // is applied to the inside, and corrected once, so that a close and a reopen keep the size.
    if (m_pendingOuterSize.isEmpty() || !m_frame->isVisible())
        return;
    if (m_frame->isMaximized() || m_frame->isFullScreen()) {
        m_pendingOuterSize = QSize();
        return;
    }
    const QSize frame = m_frame->frameGeometry().size() - m_frame->geometry().size();
    if (frame.isNull())
        return;
    const QSize outer = m_pendingOuterSize;
    m_pendingOuterSize = QSize();
    m_frame->resize(outer - frame);
    // Child windows were first sized for the larger inside; keep them within the workspace.
    const QSize room = m_mdiArea->viewport()->size();
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (!sub->isMaximized() && !sub->isMinimized())
            sub->resize(sub->size().boundedTo(room));
    }
}

void FramePlacement::SavePlacement(const QRect &outer)
{
    Placement::Values v;
    v.left = static_cast<float>(Twips::fromPixels(outer.x()));
    v.top = static_cast<float>(Twips::fromPixels(outer.y()));
    v.width = static_cast<float>(Twips::fromPixels(outer.width()));
    v.height = static_cast<float>(Twips::fromPixels(outer.height()));
    Placement::Write(v);
}
