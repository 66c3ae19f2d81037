/*
 * Sits between the web engine and the shared ContentBlocker. For each request it checks the
 * scheme, translates the engine's resource type into a filter type, works out which page the
 * request belongs to and asks the blocker for a verdict. It holds no filters or state of its own,
 * so the interceptors of different profiles all use the same blocker.
 */
#include "browser/blocking/blockinginterceptor.h"

#include "browser/blocking/contentblocker.h"
#include "browser/blocking/filterrequest.h"

BlockingInterceptor::BlockingInterceptor(bool offTheRecord, QObject *parent) : QWebEngineUrlRequestInterceptor(parent)
{
    // Disk use is requested before the instance() call below, which starts the loading; keep this
    // order so that the loading can see the choice.
    if (!offTheRecord)
        ContentBlocker::UseDisk();
    // Called for its effect alone; the returned pointer is not needed here.
    ContentBlocker::instance();
}

quint32 BlockingInterceptor::TypeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    // Several engine types share one filter type: preloads count as the navigation they serve,
    // workers as scripts and favicons as images. A type without a case falls to Other, so it is
    // still checked against the filters.
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
        return RequestType::Document;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
        return RequestType::Subdocument;
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        return RequestType::Stylesheet;
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return RequestType::Script;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return RequestType::Image;
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return RequestType::Font;
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return RequestType::Media;
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        return RequestType::XmlHttpRequest;
    case QWebEngineUrlRequestInfo::ResourceTypePing:
        return RequestType::Ping;
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        return RequestType::Object;
    case QWebEngineUrlRequestInfo::ResourceTypeWebSocket:
        return RequestType::WebSocket;
    default:
        return RequestType::Other;
    }
}

void BlockingInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl address = info.requestUrl();
    // QUrl keeps schemes in lower case, so exact comparisons are enough.
    const QString scheme = address.scheme();
    // The program's own pages and local files are never filtered.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ws")
        && scheme != QLatin1String("wss"))
        return;
    // Needed before the page is chosen: an image from cdn.example on a page of site.example is
    // judged with site.example as its page, a main frame with its own address.
    const quint32 type = TypeOf(info.resourceType());
    // A page's own load is its own first party.
    const QUrl page = type == RequestType::Document ? address : info.firstPartyUrl();
    // A request that is not blocked is left unchanged and goes ahead.
    if (ContentBlocker::instance()->ShouldBlock(address, page, type))
        info.block(true);
}
