#pragma once
// A scriptable web view for widget tests: records every operation in order, has settable
// properties, and lets a test emit any of the WebView events (signals are public) in any order.

#include "browser/webview.h"

#include <QStringList>

#include <functional>

class frmBrowser;

class FakeWebView : public WebView {
    Q_OBJECT
public:
    explicit FakeWebView(QWidget *parent = nullptr);

    // Makes every new browser window get a FakeWebView (Uninstall restores the engine view).
    static void Install();
    static void Uninstall();
    // The fake inside a browser window, nullptr when it has another web view.
    static FakeWebView *Of(const frmBrowser *window);

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void GoSearch() override;
    void Refresh() override;
    void Refresh2() override;
    void Stop() override;
    void RefreshBypassingCache() override;
    void ShowDevTools() override;

    QString LocationURL() const override { return locationUrl; }
    QString LocationName() const override { return locationName; }
    bool Busy() const override { return busy; }

    // Recorded as "FindText" with the text in found; the result comes from the test.
    void FindText(const QString &text, bool backward) override;
    double ZoomFactor() const override { return zoomFactor; }
    void SetZoomFactor(double factor) override
    {
        zoomFactor = factor;
        emit ZoomChange(factor);
    }
    // Recorded in answers as "<origin> <kind key> allow" (or "deny").
    void AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed) override;
    // Recorded in saved as "<path> <format number>".
    void SavePage(const QString &path, SaveFormat format) override;

    // Operation names in call order ("Navigate", "Stop", ...).
    QStringList calls;
    // The addresses passed to Navigate, in order.
    QStringList navigated;
    // The texts passed to FindText, "<" before those searched backward.
    QStringList found;
    // The permission answers, in order.
    QStringList answers;
    // The pages saved, in order.
    QStringList saved;
    // Runs at each operation, after it is recorded: lets a test look at the window's state at
    // that very moment.
    std::function<void(const QString &operation)> onCall;

    QString locationUrl;
    QString locationName;
    bool busy = false;
    double zoomFactor = 1.0;

private:
    void Record(const QString &operation);
};
