#pragma once
// A browser window: one web page with its toolbar, address box, status bar and caption timer.

#include "browser/webview.h"

#include <QElapsedTimer>
#include <QWidget>

class BlockingPanel;
class CaptureIndicator;
class FindBar;
class QAction;
class PasswordBar;
class PermissionBar;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QRect;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // A private window browses on the off-the-record profile and is marked as such.
    explicit frmBrowser(QWidget *parent = nullptr, bool privateWindow = false);

    // Follows every caption the window composes.
    static QString CaptionSuffix();

    // Written by the creator before Load(); the address the window opens.
    QString StartingAddress;
    WebView *brwWebBrowser = nullptr;
    QComboBox *cboAddress = nullptr;

    QToolBar *tbToolBar = nullptr;
    QWidget *picAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *lblPrivate = nullptr; // after the address box in a private window
    QStatusBar *stsBrwBar = nullptr;
    QTimer *timTimer = nullptr; // the caption timer
    FindBar *picFind = nullptr;  // above the status bar while shown; made when first opened
    // In the status bar after a pop-up was blocked; its menu entry allows the page's site to
    // open pop-ups.
    QToolButton *cmdAllowPopups = nullptr;
    QAction *mnuAllowPopups = nullptr;

    bool IsPrivate() const { return m_private; }
    // The address box's drop-down, most recent first.
    QStringList History() const;
    void SetHistory(const QStringList &history);
    PermissionBar *picPermission = nullptr; // over the top of the page while a page asks
    PasswordBar *picPassword = nullptr; // over the top of the page after a sign-in
    CaptureIndicator *picCapture = nullptr; // last status bar panel, while the page captures
    BlockingPanel *picBlocking = nullptr;   // how many requests of the page were blocked
    QLabel *lblZoom = nullptr;   // in the status bar while the zoom is not 100 %

    // The load steps: layout, show, address and history, caption timer, first navigation.
    void Load();
    // The window's caption (shown in its child-window title bar).
    QString Caption() const;
    // False when the caption did not take the text.
    bool SetCaption(const QString &caption);
    // Closes the child window; safe to call from inside a web view event.
    void CloseWindow();
    QMdiSubWindow *subWindow() const;
    // Whether the user sees any part of the window (the frame tells). A page hidden for a
    // while is frozen, unless the window asks the user something or finds in it.
    void SetShown(bool shown);
    // Frees the hidden frozen page's memory (see WebView::Discard), never the active window's,
    // and says so in the status text; true when it did.
    bool Discard();
    // How long the page has been hidden; -1 while shown.
    qint64 HiddenForMs() const { return m_hidden.isValid() ? m_hidden.elapsed() : -1; }
    // Status bar panel 1 (status text), 2 (progress) or 3 (clock).
    QLabel *Panel(int index) const;

    // A toolbar button was clicked; key is the button's key ("Back", "Stop", ...).
    void tbToolBar_ButtonClick(const QString &key);
    // A key press seen by the window before its controls (shift: 1 Shift, 2 Ctrl, 4 Alt).
    // True when it is one of the window's commands and so is consumed.
    bool Form_KeyDown(int keyCode, int shift);
    // Whether a key is one of the window's commands now, without running it.
    bool IsKeyCommand(int keyCode, int shift) const;

    // Commands of the key table (keycommands.cpp) that are more than one call on the web view.
    // Alt+D, Ctrl+L: the focus in the address box with its whole text selected, so that
    // typing replaces it.
    void FocusAddress();
    // Shows the find bar (Ctrl+F) and makes room for it.
    void OpenFindBar();
    // Finds the next or previous match (F3); opens the find bar while it has no text.
    void FindInPage(bool backward);
    void Zoom(double (*step)(double));
    // Ctrl+B: the page as the list editor's proposal, then the editor.
    void CaptureAndShowPageList();
    // Esc stops a loading page unless something in the window needs Esc itself.
    bool EscStopsPage() const;

    // The address box shows the address of the page shown (when there is one) instead of
    // that of a navigation that did not replace it.
    void ShowPageAddress();
    // The page's source in a new browser window.
    void ShowPageSource();

    QSize sizeHint() const override;

signals:
    // The page's address or the address history changed.
    void HistoryChanged();
    // A pop-up the block lists allow, Ctrl+T or the page source: open this address in a new
    // browser window (a private one from a private window).
    void NewWindowRequested(const QString &address);
    // A page shortcut: open registered page number (0 to 19, as the shortcut gives it).
    void RegisteredPageRequested(qint16 number);
    // Ctrl+B, after the capture: show the page list editor.
    void PageListRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One toolbar button: its key, tool tip, picture and click handler.
    struct ToolButton;
    static const ToolButton kToolButtons[];

    void CreateToolBar();
    void CreateAddressBar();
    void CreateStatusBar();
    void MakeSuggestions(const QString &typed);
    void CreateFindBar();
    void MarkPrivate();
    void cmdAllowPopups_Click();
    void ShowZoom(double factor);
    void ConnectWebView();
    void DockControls();
    void Form_Resize();
    void ShowWindow();
    void cboAddress_KeyPress(int keyAscii);
    void timTimer_Timer();
    void CaptionFromPage();
    // Closes the window when the page's address is on the blocked-address list.
    bool CloseIfBlocked();

    void brwWebBrowser_BeforeNavigate2(const QString &address);
    void brwWebBrowser_StatusTextChange(const QString &text);
    void brwWebBrowser_ProgressChange(int progress, int progressMax);
    void brwWebBrowser_TitleChange(const QString &text);
    void brwWebBrowser_NavigateComplete2();
    void brwWebBrowser_DownloadComplete();
    void brwWebBrowser_NewWindow2(bool *cancel, const QString &requestedUrl, bool userInitiated);
    void brwWebBrowser_RendererTerminated();
    void brwWebBrowser_AddressTooLong();
    void brwWebBrowser_DebugAddressRefused();
    // Nothing loads: the status bar and a message say why.
    void RefuseAddress(const QString &message, const QString &caption);
    void brwWebBrowser_WindowSet(int twips, void (QRect::*apply)(int));

    QLabel *m_panels[3] = {};
    bool m_UpdatingHistory = false;
    bool m_closing = false;
    const bool m_private;
    QTimer *m_freezeTimer = nullptr; // made when first hidden
    QTimer *m_discardTimer = nullptr; // started once frozen, while the memory saver is on
    QElapsedTimer m_hidden;
    bool m_discarded = false;
    QString m_blockedPopupSite; // the site that cmdAllowPopups allows
};

// The browser window inside a child window widget, or nullptr when it is none.
frmBrowser *AsBrowser(QWidget *w);
