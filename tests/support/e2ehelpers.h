#pragma once
// Helpers of the end-to-end tests with the real engine: waiting for pages, running scripts
// in them, and pointing the mouse at their elements.

#include <QPoint>
#include <QString>
#include <QVariant>

#include <functional>

class EngineWebView;
class WebView;

namespace E2e {

// Generous: the engine's first start alone takes a second or two.
constexpr int kTimeout = 30000;

// Runs the event loop until the predicate holds; false when the time is up. Unlike
// QTest::qWaitFor it never sleeps, which would hold back the engine's many round trips
// through this thread (and the test server's answers).
bool WaitFor(const std::function<bool()> &predicate, int timeout = kTimeout);
// The engine view behind a web view; fails the wait helpers when it is another kind.
EngineWebView *Engine(WebView *view);
// Waits until the view shows the address and is no longer busy.
bool WaitForPage(WebView *view, const QString &address);
// Runs the script in the page's main world and waits for its result.
QVariant RunScript(WebView *view, const QString &script);
// The centre of the first element matching the CSS selector, in the view's coordinates;
// (-1, -1) when there is none.
QPoint ElementCenter(WebView *view, const QString &selector);
// Waits until the page has been painted once: before that the engine drops its mouse input.
bool WaitUntilPainted(WebView *view);
// Mouse input as the user gives it, at a point of the view. A click first waits until the page
// has been painted, or a loaded but not yet painted page (on a busy machine) drops it.
void MoveMouse(WebView *view, QPoint pos);
void Click(WebView *view, QPoint pos);
// Clicks into the element until it has the page's keyboard focus (a page takes no input before
// it has been painted once); false when there is no such element or it never takes the focus.
bool FocusElement(WebView *view, const QString &selector);
// The widget of the page that takes input (focus, keys, mouse).
QWidget *PageWidget(WebView *view);

} // namespace E2e
