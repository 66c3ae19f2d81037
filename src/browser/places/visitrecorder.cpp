// Visit recorder: from the web view's commit and title events to history's queued writes.
#include "browser/places/visitrecorder.h"

#include "app/basquorvel.h"
#include "app/blocklists.h"
#include "browser/places/historystore.h"
#include "browser/webview.h"

#include <QDateTime>
#include <QUrl>

#include <utility>

namespace {

bool isRegisteredPage(const QString &address)
{
    const QUrl url(address);
    for (qint16 i = 1; i <= kPageCount; ++i) {
        const QString &page = basQuorvel.g_Pages[i].Url;
        if (!page.trimmed().isEmpty() && QUrl::fromUserInput(page.trimmed()) == url)
            return true;
    }
    return false;
}

VisitKind kindOf(WebView::NavigationKind kind, const QString &address)
{
    switch (kind) {
    case WebView::NavigationKind::Reload:
        return VisitKind::Reload;
    case WebView::NavigationKind::Link:
        return VisitKind::Link;
    case WebView::NavigationKind::Typed:
        // Only a typed navigation goes on to the lookup below; a link or reload that leads to a
        // registered page keeps its own kind.
        break;
    }
    return isRegisteredPage(address) ? VisitKind::RegisteredPage : VisitKind::Typed;
}

} // namespace

VisitRecorder::VisitRecorder(WebView *view, QObject *parent) : QObject(parent), m_view(view)
{
    connect(view, &WebView::NavigateComplete2, this, &VisitRecorder::Committed);
    // Each load clears the flag here, and a commit sets it before the load ends; LoadEnded acts
    // only if it is still clear.
    connect(view, &WebView::DocumentStarted, this, [this] { m_committed = false; });
    connect(view, &WebView::DownloadComplete, this, &VisitRecorder::LoadEnded);
    connect(view, &WebView::TitleChange, this, &VisitRecorder::TitleChanged);
}

void VisitRecorder::LoadEnded()
{
    // The exchange also sets the flag, so a second end without a new document records nothing.
    // Other loads that end uncommitted, such as a download or a stopped link, are not visits.
    if (!std::exchange(m_committed, true) && m_view->LastNavigationKind() == WebView::NavigationKind::Reload)
        Committed();
}

void VisitRecorder::Committed()
{
    // Set before the address is checked, so that the end of a reload does not come back here for a
    // page that was turned away.
    m_committed = true;
    const QString address = m_view->LocationURL();
    // The window closes such a page at once; it leaves no trace.
    if (address.isEmpty() || !IsAllowed(address, QString()))
        return;
    PlacesHistory::RecordVisit(address, kindOf(m_view->LastNavigationKind(), address),
                               QDateTime::currentMSecsSinceEpoch());
    // Takes a title the view already has; if there is none yet, TitleChange brings it later.
    TitleChanged();
}

void VisitRecorder::TitleChanged()
{
    const QString address = m_view->LocationURL();
    const QString title = m_view->LocationName();
    // The block lists are asked again because TitleChange also comes here directly, without
    // passing Committed. An empty title is not passed on.
    if (!address.isEmpty() && !title.isEmpty() && IsAllowed(address, QString()))
        PlacesHistory::SetTitle(address, title);
}
