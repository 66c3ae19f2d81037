#include "browser/engine/enginepage.h"

#include "browser/blocking/pagecosmetics.h"
#include "browser/engine/javascriptdialog.h"
#include "platform/enginedebugaddress.h"

#include <QApplication>
#include <QEventLoop>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

const QString kScriptName = QStringLiteral("quorvel-window-requests");
const QString kMessagePrefix = QStringLiteral("quorvel-window ");

// Runs before the page's own scripts, so it keeps the console it found. Values are clamped
// to 32-bit integers; the By forms count from the last request.
const char kScriptSource[] = R"JS(
(function () {
  const log = console.debug.bind(console);
  const int = v => Math.max(-2147483648, Math.min(2147483647, Math.trunc(Number(v)) || 0));
  let x = window.screenX, y = window.screenY, w = window.outerWidth, h = window.outerHeight;
  const move = (l, t) => { x = int(l); y = int(t); log('quorvel-window move ' + x + ' ' + y); };
  const resize = (a, b) => { w = int(a); h = int(b); log('quorvel-window resize ' + w + ' ' + h); };
  window.moveTo = (l, t) => move(l, t);
  window.moveBy = (dx, dy) => move(x + int(dx), y + int(dy));
  window.resizeTo = (a, b) => resize(a, b);
  window.resizeBy = (dw, dh) => resize(w + int(dw), h + int(dh));
  // Without a user action the engine refuses the window before it builds one (see the view);
  // the refusal is reported so that the window can say so.
  const open = window.open;
  window.open = function (...args) {
    if (!navigator.userActivation.isActive) {
      let url = 'about:blank';
      try { if (args[0] !== undefined && args[0] !== '') url = new URL(String(args[0]), document.baseURI).href; } catch (e) {}
      log('quorvel-window popup ' + url);
    }
    return open.apply(this, args);
  };
})();
)JS";

} // namespace

EnginePage::EnginePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    new PageCosmetics(this);
    // A new document starts with dialogs again.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_dialogsShown = 0;
        m_dialogsStopped = false;
    });
}

QWebEngineScript EnginePage::WindowRequestScript()
{
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(QString::fromLatin1(kScriptSource));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

bool EnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Refused without a word: a page could ask again and again, and a message each time would
    // hold up the program.
    if (IsEngineDebugAddress(url))
        return false;
    emit NavigationRequested(url, isMainFrame, type);
    return true;
}

void EnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                          const QString &sourceID)
{
    // Only the script's own messages count; a frame's console cannot pass for it.
    if (sourceID != QLatin1String("userscript:") + kScriptName || !message.startsWith(kMessagePrefix)) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        return;
    }
    const QStringList parts = message.split(u' ');
    if (parts.size() == 3 && parts[1] == QLatin1String("popup")) {
        emit PopupBlocked(QUrl(parts[2]));
        return;
    }
    if (parts.size() != 4)
        return;
    const int a = parts[2].toInt();
    const int b = parts[3].toInt();
    if (parts[1] == QLatin1String("move"))
        emit MoveRequested(a, b);
    else if (parts[1] == QLatin1String("resize"))
        emit ResizeRequested(a, b);
}

void EnginePage::javaScriptAlert(const QUrl &, const QString &msg)
{
    RunDialog(JavaScriptDialog::Alert, msg, QString(), nullptr);
}

bool EnginePage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    return RunDialog(JavaScriptDialog::Confirm, msg, QString(), nullptr);
}

bool EnginePage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result)
{
    return RunDialog(JavaScriptDialog::Prompt, msg, defaultValue, result);
}

bool EnginePage::RunDialog(int kind, const QString &message, const QString &defaultValue, QString *result)
{
    // Without a window, after the user stopped them, or once the program ends, a dialog is
    // answered at once as if cancelled (the page goes on: alert returns, confirm is false).
    if (!m_dialogHost || m_dialogsStopped || m_released || m_dialogLoop)
        return false;
    ++m_dialogsShown;
    QPointer<JavaScriptDialog> dialog = new JavaScriptDialog(static_cast<JavaScriptDialog::Kind>(kind), url(),
                                                             message, defaultValue, m_dialogsShown >= 2, m_dialogHost);
    QEventLoop loop;
    m_dialogLoop = &loop;
    connect(dialog, &JavaScriptDialog::Finished, &loop, &QEventLoop::quit);
    // The window closed under the dialog.
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Every window keeps taking input meanwhile: the loop serves the whole program, and the
    // program's end (QCoreApplication::exit) ends it too. The engine runs none of its own work
    // inside it, though: every page waits until the answer, as with any box shown here.
    loop.exec();
    m_dialogLoop = nullptr;
    bool accepted = false;
    bool focused = false;
    if (dialog) {
        accepted = dialog->Accepted();
        if (accepted && result)
            *result = dialog->TextValue();
        m_dialogsStopped = dialog->StopChecked();
        focused = dialog->isAncestorOf(QApplication::focusWidget());
        delete dialog;
    }
    if (m_released) {
        deleteLater();
        return false;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    if (focused && view)
        view->setFocus(Qt::OtherFocusReason);
    return accepted;
}

bool EnginePage::ReleaseFromView()
{
    if (!m_dialogLoop)
        return false;
    m_released = true;
    setParent(nullptr);
    m_dialogLoop->quit();
    return true;
}
