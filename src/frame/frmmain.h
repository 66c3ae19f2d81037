#pragma once
// The frame: a multiple-document window whose children are the browser windows.

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class frmBrowser;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    // Load steps: placement from the per-user store, then the first browser window.
    void Load();

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Adds a widget as a new child window with a first place and size inside the frame.
    QMdiSubWindow *AddChild(QWidget *child);
    // The active child window when it is a browser window, otherwise nullptr.
    frmBrowser *ActiveBrowser() const;
    // Open browser windows in the order they were opened.
    QList<frmBrowser *> BrowserWindows() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void RestorePlacement();
    void SavePlacement();

    QMdiArea *m_mdiArea;
};
