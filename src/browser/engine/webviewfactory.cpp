/*
 * Creates web views through a replaceable function, the engine-backed one by default.
 */
#include "browser/engine/enginewebview.h"
#include "browser/webview.h"

namespace {
WebView *createEngineView(QWidget *parent, bool offTheRecord)
{
    return new EngineWebView(parent, offTheRecord);
}
WebViewFactory g_factory = createEngineView;
} // namespace

WebView *CreateWebView(QWidget *parent, bool offTheRecord)
{
    return g_factory(parent, offTheRecord);
}

void SetWebViewFactory(WebViewFactory factory)
{
    // Null restores the default; views already created stay as they are.
    g_factory = factory ? factory : createEngineView;
}
