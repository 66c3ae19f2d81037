#pragma once
// The world of a browser window widget test: a frame set as g_MainForm, fresh shared state,
// the settings folder in a temporary directory and the fake web view for every new window.

#include <QList>
#include <QTemporaryDir>

class frmBrowser;
class frmMain;

class BrowserFixture {
public:
    BrowserFixture();
    ~BrowserFixture();
    BrowserFixture(const BrowserFixture &) = delete;
    BrowserFixture &operator=(const BrowserFixture &) = delete;

    QList<frmBrowser *> Windows() const;

    QTemporaryDir dir;
    frmMain *frame = nullptr;
};
