#include "e2ehelpers.h"

#include "browser/engine/enginewebview.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>
#include <QWindow>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <optional>

namespace E2e {

bool WaitFor(const std::function<bool()> &predicate, int timeout)
{
    if (predicate())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    // A predicate may wait for the engine in an event loop of its own, in which this timer fires
    // again: one evaluation at a time, or the waits nest without end and none of them returns.
    bool evaluating = false;
    // What the predicate said when the wait ended: asking it again could get another answer
    // (a predicate may run a script that changes what it reads).
    bool met = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (evaluating)
            return;
        evaluating = true;
        met = predicate();
        evaluating = false;
        if (met || clock.elapsed() > timeout)
            loop.quit();
    });
    check.start(5);
    loop.exec();
    return met;
}

EngineWebView *Engine(WebView *view)
{
    return qobject_cast<EngineWebView *>(view);
}

bool WaitForPage(WebView *view, const QString &address)
{
    return WaitFor([&] { return view->LocationURL() == address && !view->Busy(); });
}

QVariant RunScript(WebView *view, const QString &script)
{
    EngineWebView *engine = Engine(view);
    if (!engine)
        return {};
    // Shared, since the answer may come after a timed-out wait has returned.
    auto answer = std::make_shared<std::optional<QVariant>>();
    engine->enginePage()->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    if (!WaitFor([&] { return answer->has_value(); }))
        return {};
    return answer->value();
}

QPoint ElementCenter(WebView *view, const QString &selector)
{
    const QString script = QStringLiteral(
        "(function () { const e = document.querySelector(%1[0]); if (!e) return [-1, -1];"
        " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact));
    const QVariantList xy = RunScript(view, script.arg(quoted)).toList();
    if (xy.size() != 2)
        return {-1, -1};
    return QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble()));
}

QWidget *PageWidget(WebView *view)
{
    EngineWebView *engine = Engine(view);
    if (!engine)
        return nullptr;
    // The view that shows the page: its own, or the full-screen one.
    QWebEngineView *web = QWebEngineView::forPage(engine->enginePage());
    if (!web)
        return nullptr;
    return web->focusProxy() ? web->focusProxy() : web;
}

bool WaitUntilPainted(WebView *view)
{
    const QString script = QStringLiteral("performance.getEntriesByType('paint').length > 0");
    return WaitFor([&] { return RunScript(view, script).toBool(); });
}

void MoveMouse(WebView *view, QPoint pos)
{
    // Through the window: the widget form only moves the cursor, which sends nothing offscreen.
    if (QWidget *target = PageWidget(view))
        QTest::mouseMove(target->window()->windowHandle(), target->mapTo(target->window(), pos));
}

void Click(WebView *view, QPoint pos)
{
    WaitUntilPainted(view);
    if (QWidget *target = PageWidget(view))
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, pos);
}

bool FocusElement(WebView *view, const QString &selector)
{
    const QPoint pos = ElementCenter(view, selector);
    if (pos.x() < 0)
        return false;
    const QString script = QStringLiteral("document.activeElement === document.querySelector('%1')").arg(selector);
    return WaitFor([&] {
        Click(view, pos);
        return RunScript(view, script).toBool();
    });
}

} // namespace E2e
