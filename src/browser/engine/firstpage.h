#pragma once
// The first browser window's page, started as soon as the engine is up: the engine starts the
// renderer and sends the request while the program builds its frame and the window.

class EnginePage;
class QString;
class QUrl;

namespace FirstPage {

// Starts a page on the shared profile for the first window's address, as the window will
// navigate to it (empty: the home page). Call once, before the frame is built.
void Start(const QString &address);

// The started page, once, and the address it is loading. Nullptr once the event loop has run
// (nothing of the page may have reached a window before it is taken) and after the first call.
EnginePage *Take(QUrl *url);

} // namespace FirstPage
