#pragma once
// The frame: a multiple-document window whose children are the browser windows, with the
// menu bar and the toolbar of the frame's commands.

#include <QMainWindow>
#include <QPoint>
#include <memory>
#include <optional>

class FrameCommands;
class FramePlacement;
class QKeyEvent;
class QMdiArea;
class WindowCoverage;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class SessionKeeper;
class frmBrowser;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Load steps: placement from the per-user store, then the first browser window, at the
    // home page or, when one is given, at the first address of the command line.
    void Load(const QString &firstAddress = QString());
    // Addresses handed over by a later start: the frame comes to the front, then each opens in a
    // new browser window (many are asked about first).
    void OpenHandedOver(const QStringList &addresses);

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Adds a widget as a new child window with a first place and size inside the frame.
    QMdiSubWindow *AddChild(QWidget *child);
    // The active child window when it is a browser window, otherwise nullptr.
    frmBrowser *ActiveBrowser() const;
    // Open browser windows in the order they were opened.
    QList<frmBrowser *> BrowserWindows() const;
    FrameCommands &Commands() const { return *m_commands; }
    SessionKeeper &Sessions() const { return *m_sessions; }

    QToolBar *tbToolBar = nullptr;
    QAction *mnuViewToolbar = nullptr;
    QAction *mnuViewStatusBar = nullptr;
    QAction *mnuViewFullScreen = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    // No context menu over the toolbar: the toolbar is shown and hidden by its menu item only.
    QMenu *createPopupMenu() override { return nullptr; }

private:
    void CreateMenus();
    void CreateToolbar();
    void mnuWindow_AboutToShow();
    // Whether a key is the shortcut of 切り取り, ｺﾋﾟｰ or 貼り付け.
    bool IsEditKey(const QKeyEvent &key) const;
    void PlaceNewChild(QMdiSubWindow *sub);

    QMdiArea *m_mdiArea;
    WindowCoverage *m_coverage;
    SessionKeeper *m_sessions;
    std::unique_ptr<FrameCommands> m_commands;
    std::unique_ptr<FramePlacement> m_placement;
    QMenu *m_mnuWindow = nullptr;
    QAction *m_mnuWindowBar = nullptr; // separator between the window list and the items after it
    QList<QAction *> m_windowList;
    QList<QAction *> m_editItems; // 切り取り, ｺﾋﾟｰ, 貼り付け
    // Where the last new child window was placed; the next goes one cascade step further.
    std::optional<QPoint> m_lastPlaced;
    // Runs once the pages have settled: restarted by every finished load of any window.
    QTimer *m_fontPagesTimer;
};
