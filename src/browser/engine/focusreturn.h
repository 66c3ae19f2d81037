#pragma once
// Gives the keyboard focus back to a page's view after full screen. The frame becomes active
// again a moment later, and its child window then hands the focus to the control it remembered
// from before (a toolbar button); for that moment such a hand-over, never the user's own move
// (a click, Tab, a key), goes back to the page.

#include <QObject>
#include <QPointer>

class QWidget;

class FocusReturn : public QObject {
    Q_OBJECT
public:
    // Focuses view now and keeps it focused against the window system for a short while.
    static void Start(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusReturn(QWidget *view);

    QPointer<QWidget> m_view;
};
