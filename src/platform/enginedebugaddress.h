#pragma once
// The engine's debug addresses (chrome://gpucrash, chrome://uithreadhang, ...): loaded from the
// program they crash, freeze or end it, so no route may hand one to the engine.

#include <QString>

class QUrl;

// True for an address that the engine reads as one of its debug addresses, in any spelling it
// accepts: chrome: or about:, any letter case, any slashes or backslashes, user, port, path,
// percent-encoded or full-width letters in the host, also inside view-source:.
bool IsEngineDebugAddress(const QString &address);
bool IsEngineDebugAddress(const QUrl &url);
