#pragma once
// Which browser windows the user can see any part of. The others (minimized, wholly covered by
// windows above them, or inside a minimized frame) are hidden to the engine, which then stops
// painting their pages and throttles their timers.

#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>

class QMdiArea;
class QMdiSubWindow;

class WindowCoverage : public QObject {
    Q_OBJECT
public:
    // frame: the window the area is in (its minimizing hides every page).
    WindowCoverage(QMdiArea *area, QWidget *frame);

    void Watch(QMdiSubWindow *sub);

    // Windows from the bottom of the stack to the top (a null rectangle for one not on
    // screen): true for each with some part inside area that no window above it covers.
    static QList<bool> Shown(const QList<QRect> &bottomToTop, const QRect &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Update();
    // The window about to take the focus shows now; the update that follows settles the rest.
    void ShowNow(QMdiSubWindow *sub);

    QMdiArea *m_area;
    QWidget *m_frame;
    // Moves, resizes and restacking come in bursts (a cascade moves every window): one
    // update after the burst.
    QTimer m_update;
};
