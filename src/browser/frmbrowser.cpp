/*
 * Provides a bare browser widget whose caption is its window title, and finds or opens such
 * windows.
 */
#include "browser/frmbrowser.h"
// Placeholder until the browser window lands.
#include "app/basquorvel.h"
#include "frame/frmmain.h"
#include <QMdiSubWindow>
frmBrowser::frmBrowser(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("frmBrowser")); }
void frmBrowser::Load() {}
QString frmBrowser::Caption() const { return windowTitle(); }
void frmBrowser::SetCaption(const QString &c) { setWindowTitle(c); }
void frmBrowser::CloseWindow() {}
// Null unless the direct parent is an MDI child window.
QMdiSubWindow *frmBrowser::subWindow() const { return qobject_cast<QMdiSubWindow *>(parentWidget()); }
// The object name must match too, so renaming the widget hides it here.
frmBrowser *AsBrowser(QWidget *w) { auto *b = qobject_cast<frmBrowser *>(w); return b && b->objectName() == QLatin1String("frmBrowser") ? b : nullptr; }
void OpenFirstBrowserWindow() { auto *b = new frmBrowser; g_MainForm->AddChild(b)->show(); }
