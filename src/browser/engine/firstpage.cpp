#include "browser/engine/firstpage.h"

#include "browser/engine/enginepage.h"
#include "browser/engine/engineprofile.h"
#include "browser/engine/enginewebview.h"
#include "browser/internetsettings.h"
#include "platform/enginedebugaddress.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

struct Started {
    QPointer<EnginePage> page;
    QUrl url;
    // Child of the page, holding the connections that drop it; deleted when a window takes it.
    QPointer<QObject> guard;
};

Started &started()
{
    static Started s;
    return s;
}

void drop()
{
    if (started().page)
        started().page->deleteLater();
    started() = Started();
}

} // namespace

void FirstPage::Start(const QString &address)
{
    const QUrl url = EngineWebView::TypedUrl(address.isEmpty() ? InternetSettings::HomePage() : address);
    // The window refuses what is not started here, and says why.
    if (started().page || url.isEmpty() || url.toEncoded().size() > WebView::MaxAddressLength
        || IsEngineDebugAddress(address) || IsEngineDebugAddress(url))
        return;
    auto *page = new EnginePage(SharedEngineProfile(), nullptr);
    auto *guard = new QObject(page);
    // A window that takes the page later would have missed these reports: the page goes, and
    // the window loads a page of its own.
    QObject::connect(page, &EnginePage::NavigationRequested, guard, &drop);
    QObject::connect(page, &QWebEnginePage::loadingChanged, guard, &drop);
    QObject::connect(page, &QWebEnginePage::urlChanged, guard, &drop);
    QTimer::singleShot(0, guard, &drop);
    started() = {page, url, guard};
    page->load(url);
}

EnginePage *FirstPage::Take(QUrl *url)
{
    EnginePage *page = started().page;
    *url = started().url;
    delete started().guard;
    started() = Started();
    return page;
}
