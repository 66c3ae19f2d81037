#include "benchpages.h"

#include "testhttpserver.h"

namespace BenchPages {
namespace {

// At the load event a beacon to /loaded; once the first paint is known too, one to /timing with
// the navigation start, the first paint and the load event as milliseconds since the epoch.
QString script()
{
    return QStringLiteral(
        "let paint = 0, load = 0;"
        "function report() {"
        "  if (!paint || !load) return;"
        "  const q = new URLSearchParams(location.search);"
        "  const at = t => (performance.timeOrigin + t).toFixed(3);"
        "  q.set('navigation', at(0)); q.set('paint', at(paint)); q.set('load', at(load));"
        "  navigator.sendBeacon('/timing?' + q);"
        "}"
        "new PerformanceObserver(list => {"
        "  for (const e of list.getEntries())"
        "    if (!paint || e.name == 'first-paint') paint = e.startTime;"
        "  report();"
        "}).observe({type: 'paint', buffered: true});"
        "addEventListener('load', () => {"
        "  navigator.sendBeacon('/loaded' + location.search);"
        "  load = performance.now(); report();"
        "});");
}

// The article, with more script.
QString article(const QString &extraScript)
{
    QString rows;
    for (int i = 1; i <= 30; ++i)
        rows += QStringLiteral("<tr><td>%1</td><td>項目 %1</td><td>%2 円</td></tr>").arg(i).arg(i * 120);
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("<p>これは性能測定用のページです。段落 %1 は同じ文章を繰り返します。"
                               "The quick brown fox jumps over the lazy dog.</p>").arg(i + 1);
    return QStringLiteral("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"
                          "<title>測定ページ</title>"
                          "<style>body{font-family:sans-serif;margin:1em}table{border-collapse:collapse}"
                          "td{border:1px solid #999;padding:2px 6px}</style>"
                          "<script>%3</script>"
                          "</head><body><h1>測定ページ</h1>%1<table>%2</table></body></html>")
        .arg(text, rows, script() + extraScript);
}

} // namespace

QString Html()
{
    return article(QString());
}

QString BusyHtml()
{
    // A message posted from the frame's callback runs after that frame has been painted.
    return article(QStringLiteral(
        "let ticks = 0, shown = 0;"
        "setInterval(() => { document.querySelector('h1').textContent = '測定ページ ' + ++ticks; }, 50);"
        "document.addEventListener('visibilitychange', () => {"
        "  if (document.visibilityState != 'visible') return;"
        "  requestAnimationFrame(() => {"
        "    const channel = new MessageChannel();"
        "    channel.port1.onmessage = () => { document.title = '表示 ' + ++shown; };"
        "    channel.port2.postMessage(0);"
        "  });"
        "});"));
}

void Serve(TestHttpServer &server)
{
    server.setHtml("/page", Html());
    server.setHtml("/busy", BusyHtml());
    TestHttpServer::Response none;
    none.status = 204;
    none.contentType = "text/plain";
    server.setRoute("/loaded", none);
    server.setRoute("/timing", none);
}

} // namespace BenchPages
