#pragma once
// The status bar panel of a browser window: how many requests of its page were blocked, and
// the menu that turns blocking off for the page's site (and back on).

#include <QToolButton>
#include <functional>

class QAction;

class BlockingPanel : public QToolButton {
    Q_OBJECT
public:
    // address gives the address of the page shown. From a private window the site's choice
    // lasts for this run only.
    BlockingPanel(std::function<QString()> address, bool privateWindow, QWidget *parent = nullptr);

    // The page starts another document: its count starts again.
    void DocumentStarted();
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

    const std::function<QString()> m_address;
    const bool m_private;
    int m_blocked = 0;
};
