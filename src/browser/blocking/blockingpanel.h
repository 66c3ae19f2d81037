#pragma once
// The status bar panel of a browser window: how many requests of its page were blocked, and
// the menu that turns blocking off for the page's site (and back on).

#include <QToolButton>

class QAction;
class WebView;

class BlockingPanel : public QToolButton {
    Q_OBJECT
public:
    // From a private window the site's choice lasts for this run only.
    BlockingPanel(WebView *view, bool privateWindow, QWidget *parent = nullptr);

    int BlockedCount() const { return m_blocked; }
    QAction *mnuSiteOff = nullptr; // "このサイトでは広告をブロックしない", checked while off

signals:
    // The page is to load again, now that its site's choice changed.
    void ReloadRequested();

private:
    void Show();
    void Counted(const QUrl &page);
    void SiteOff(bool off);
    QString Host() const;

    WebView *m_view;
    const bool m_private;
    int m_blocked = 0;
};
