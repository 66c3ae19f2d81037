#pragma once
// A page shown full screen: the page alone in a window of its own over the whole screen, with
// a short hint on how to leave. The browser window and the frame stay as they were beneath.

#include <QPointer>
#include <QWidget>

class QLabel;
class QWebEngineView;

class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    // Takes the page of the view until it is destroyed, then gives it back.
    FullScreenWindow(QWebEngineView *pageView, QWidget *parent);
    ~FullScreenWindow() override;

    QWebEngineView *view() const { return m_view; }
    QLabel *hint() const { return m_hint; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWebEngineView *m_view;
    QLabel *m_hint;
    QPointer<QWebEngineView> m_pageView;
};
