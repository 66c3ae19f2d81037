#pragma once
// The world of a browser window end-to-end test: the widget tests' frame and fresh shared
// state, with the real engine in every new browser window.

#include "browserfixture.h"

#include <QString>

class frmBrowser;

class EngineFrame : public BrowserFixture {
public:
    EngineFrame();
    ~EngineFrame();

    // Opens a window through the launcher and waits until its page has loaded.
    frmBrowser *OpenLoaded(const QString &address);
};
