#pragma once
// The window bar: one tab per browser window under the frame's toolbar, the active one current.

#include <QList>
#include <QPointer>
#include <QTabBar>

class QMdiArea;
class QMdiSubWindow;
class QTimer;

class WindowBar : public QTabBar {
    Q_OBJECT
public:
    explicit WindowBar(QMdiArea *area, QWidget *parent = nullptr);

    // Whether the user wants the bar; off until turned on.
    static bool Stored();
    static void Store(bool shown);

    // Follows a new child window: its caption, its icon and its end.
    void Watch(QMdiSubWindow *sub);
    // The child window behind a tab, nullptr when there is none.
    QMdiSubWindow *WindowAt(int index) const;
    // A hidden bar keeps no tabs: QTabBar lays every tab out again for each one added, shown
    // or not, which many windows opened at once would pay for each other. They are made when
    // the bar is shown.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Tabs of a readable width, long titles elided: many tabs scroll rather than shrink.
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    // The tabs again from the area's list, in the order Ctrl+Tab walks it.
    void Rebuild();
    void ShowActive();
    void ShowCaption(int index);
    void Activate(int index);
    static void Close(QMdiSubWindow *sub);
    void CloseOthers(QMdiSubWindow *kept);
    static void Reload(QMdiSubWindow *sub);

    QMdiArea *m_area;
    QList<QPointer<QMdiSubWindow>> m_windows; // one per tab, in tab order
    QTimer *m_rebuild; // coalesces the changes of one turn of the event loop
    bool m_following = false; // true while the bar follows the area, not the user
    bool m_kept = false; // true while the tabs follow the area: the bar is not hidden
};
