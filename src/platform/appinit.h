#pragma once
// Application-wide set-up right after the QApplication exists, shared by the program and tests.

#include <functional>

class QApplication;

// startEngine, when given, runs as soon as the engine may start (its locale is set), before the
// translations and fonts: the engine's own processes then start while the rest is prepared.
void SetUpApplication(QApplication &app, const std::function<void()> &startEngine = {});
