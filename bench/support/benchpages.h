#pragma once
// The page every benchmark loads: an ordinary small article (title, text, a table, inline
// style), the same for Quorvel and the baseline. At its load event it sends a beacon to
// /loaded with its own query, which is how a benchmark outside the browser sees that event.

#include <QString>

class TestHttpServer;

namespace BenchPages {

// Serves /page (any query) and answers /loaded.
void Serve(TestHttpServer &server);
QString Html();

} // namespace BenchPages
