/*
 * Routes web view creation through one replaceable function pointer; passing null to the setter
 * brings back the engine-backed view.
 */
#include "browser/enginewebview.h"
#include "browser/webview.h"

namespace {
WebView *createEngineView(QWidget *parent)
{
    return new EngineWebView(parent);
}
WebViewFactory g_factory = createEngineView;
} // namespace

WebView *CreateWebView(QWidget *parent)
{
    return g_factory(parent);
}

void SetWebViewFactory(WebViewFactory factory)
{
    g_factory = factory ? factory : createEngineView;
}
