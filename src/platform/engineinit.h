#pragma once
// Process set-up that must happen before the QApplication exists, and right after.

class QApplication;

// Engine flags (the sandbox is switched off only for root) and the URL schemes of the program.
void PrepareWebEngine();
// Qt's own Japanese translations, so that standard buttons and dialogs read in Japanese.
void InstallTranslations(QApplication &app);
// True when the engine's sandbox has to be switched off (the process runs as root).
bool NeedsNoSandbox();
