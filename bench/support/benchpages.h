#pragma once
// The page every benchmark loads: an ordinary small article (title, text, a table, inline
// style), the same for Quorvel and the baseline. At its load event it sends a beacon to
// /loaded with its own query, which is how a benchmark outside the browser sees that event;
// and to /timing the same query with the page's own times of the navigation start, the first
// paint and the load event (milliseconds since the epoch, parameters navigation, paint, load).

#include <QString>

class TestHttpServer;

namespace BenchPages {

// Serves /page and /busy (any query) and answers /loaded and /timing.
void Serve(TestHttpServer &server);
QString Html();
// The same article, busy as many pages are: a 50 ms timer updates a counter in its heading. Each time
// it becomes visible it sets its title to "表示 <n>" once its next frame has been painted.
QString BusyHtml();

} // namespace BenchPages
