#pragma once
// Gives the keyboard focus back to a page's view after full screen. The frame becomes active
// again a moment later, and its child window then hands the focus to the control it remembered
// from before (a toolbar button): such hand-overs go back to the page until the user acts (a
// key, a click) or moves the focus, or a few seconds have passed.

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
    void finish();

    QPointer<QWidget> m_view;
};
