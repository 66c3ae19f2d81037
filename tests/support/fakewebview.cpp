/*
 * Stands in for the engine's view: each operation asked of it is only written down, and the
 * address and busy state stay as the test set them. Operations with arguments store those first,
 * and all of them end in Record, which logs the name and then runs the test's callback. Install
 * and Uninstall switch the factory that supplies the view of a new window, and Of finds the fake
 * inside a window again.
 */
#include "fakewebview.h"

#include "browser/window/frmbrowser.h"

namespace {
WebView *createFake(QWidget *parent, bool)
{
    return new FakeWebView(parent);
}
} // namespace

FakeWebView::FakeWebView(QWidget *parent) : WebView(parent) {}

void FakeWebView::Install()
{
    SetWebViewFactory(createFake);
}

void FakeWebView::Uninstall()
{
    SetWebViewFactory(nullptr);
}

FakeWebView *FakeWebView::Of(const frmBrowser *window)
{
    // A null window gives nullptr as well, so callers need only one check.
    return window ? qobject_cast<FakeWebView *>(window->brwWebBrowser) : nullptr;
}

void FakeWebView::Record(const QString &operation)
{
    // Logged before the callback runs, so inside onCall the last entry of calls is the current
    // operation.
    calls.append(operation);
    if (onCall)
        onCall(operation);
}

void FakeWebView::Navigate(const QString &address)
{
    navigated.append(address);
    Record(QStringLiteral("Navigate"));
}

void FakeWebView::FindText(const QString &text, bool backward)
{
    found.append(backward ? u'<' + text : text);
    Record(QStringLiteral("FindText"));
}

void FakeWebView::SavePage(const QString &path, SaveFormat format)
{
    // The path /tmp/a.html with a format of value 1 is kept as "/tmp/a.html 1".
    saved.append(path + u' ' + QString::number(int(format)));
    Record(QStringLiteral("SavePage"));
}

void FakeWebView::AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed)
{
    answers.append(QStringLiteral("%1 %2 %3").arg(origin.toString(), PagePermissions::Key(kind),
                                                  allowed ? QStringLiteral("allow") : QStringLiteral("deny")));
    Record(QStringLiteral("AnswerPermission"));
}

void FakeWebView::GoBack() { Record(QStringLiteral("GoBack")); }
void FakeWebView::GoForward() { Record(QStringLiteral("GoForward")); }
void FakeWebView::GoHome() { Record(QStringLiteral("GoHome")); }
void FakeWebView::GoSearch() { Record(QStringLiteral("GoSearch")); }
void FakeWebView::Refresh() { Record(QStringLiteral("Refresh")); }
void FakeWebView::Refresh2() { Record(QStringLiteral("Refresh2")); }
void FakeWebView::Stop() { Record(QStringLiteral("Stop")); }
void FakeWebView::RefreshBypassingCache() { Record(QStringLiteral("RefreshBypassingCache")); }
void FakeWebView::ShowDevTools() { Record(QStringLiteral("ShowDevTools")); }
