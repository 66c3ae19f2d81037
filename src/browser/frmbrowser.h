#pragma once
// A browser window: one web page with its toolbar, address box, status bar and caption timer.

#include <QWidget>

class QComboBox;
class QMdiSubWindow;
class WebView;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmBrowser(QWidget *parent = nullptr);

    // Written by the creator before Load(); the address the window opens.
    QString StartingAddress;
    WebView *brwWebBrowser = nullptr;
    QComboBox *cboAddress = nullptr;

    // The load steps: layout, show, address and history, caption timer, first navigation.
    void Load();
    // The window's caption (shown in its child-window title bar).
    QString Caption() const;
    void SetCaption(const QString &caption);
    // Closes the child window; safe to call from inside a web view event.
    void CloseWindow();
    QMdiSubWindow *subWindow() const;
};

// The browser window inside a child window widget, or nullptr when it is none.
frmBrowser *AsBrowser(QWidget *w);
// The frame's first browser window: created directly, shown, sent to the home page.
void OpenFirstBrowserWindow();
