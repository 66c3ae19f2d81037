#pragma once
// The frame's placement on the screen: restored from the per-user store when the frame loads,
// saved when it closes.

#include <QSize>

class QMdiArea;
class QRect;
class QWidget;

class FramePlacement {
public:
    // The frame's window and the area of its child windows.
    FramePlacement(QWidget *frame, QMdiArea *area);

    void RestorePlacement();
    // Corrects the size once the window manager's frame around the window is known; called on
    // each show, move, resize and activation until then.
    void ApplyOuterSize();
    // The outer rectangle, frame included.
    static void SavePlacement(const QRect &outer);

private:
    QWidget *m_frame;
    QMdiArea *m_mdiArea;
    // The stored outer size, until the window manager's frame around the window is known.
    QSize m_pendingOuterSize;
};
