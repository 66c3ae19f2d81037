#pragma once
// Process set-up that must happen before the QApplication exists, and right after.

#include <QByteArray>
#include <QList>
#include <QString>

class QApplication;

// The URL scheme that carries the program's own pages (the start page); registered here,
// before the engine starts, and served by the browser.
QByteArray StartPageScheme();

// Engine flags (strict site isolation; the sandbox is switched off only for root), the spelling
// dictionaries' folder next to the executable and the URL schemes of the program.
void PrepareWebEngine();
// 同じサイトのウィンドウでプロセスを共有する (per-user, off unless turned on); read by
// PrepareWebEngine, so a change counts from the next start.
bool SharesSiteProcess();
void SetSharesSiteProcess(bool share);
// The engine's process flags: strict site isolation always, one process per site on top when asked.
QList<QByteArray> SiteProcessFlags(bool shareSiteProcess);
// Qt's own Japanese translations, so that standard buttons and dialogs read in Japanese.
void InstallTranslations(QApplication &app);
// The line PrepareWebEngine prints on standard error when it switches the sandbox off.
QString RootSandboxMessage();
// True when the engine's sandbox has to be switched off (the process runs as root).
bool NeedsNoSandbox();
