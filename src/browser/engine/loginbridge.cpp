#include "browser/engine/loginbridge.h"

#include "browser/engine/pagesecurity.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Runs in every frame. Each document tells whether it holds text the user typed into a form
// and has not sent; only the main frame has the channel, so a frame tells the main frame's
// script (its page could tell the same, but could as well end the frame's text itself). The
// sign-in part runs only in the main frame and in frames of the main frame's origin (a frame of
// another origin cannot read the top's location). Only trusted events (the user's own) count or
// ask for a fill, and only visible fields of the main frame are filled.
constexpr char kLoginScript[] = R"JS(
(function () {
  'use strict';
  let main = false, sameOrigin = false;
  try { main = window.top === window; sameOrigin = main || window.top.location.origin === location.origin; }
  catch (e) {}
  const kTypedText = 'quorvelTypedFormText';
  // The forms (null: fields outside any) holding typed text not yet sent.
  function watchTypedText(tell) {
    const id = Math.random().toString(36).slice(2) + Date.now().toString(36);
    const edited = new Set();
    let shownPage = true, told = false;
    function update() {
      const typed = shownPage && edited.size > 0;
      if (typed !== told) { told = typed; tell(id, typed); }
    }
    document.addEventListener('input', function (e) {
      const el = e.target;
      if (!e.isTrusted || !el) return;
      if (['INPUT', 'TEXTAREA', 'SELECT'].includes(el.tagName)) edited.add(el.form || null);
      else if (el.isContentEditable) edited.add(null);
      else return;
      update();
    }, true);
    document.addEventListener('submit', function (e) { edited.delete(e.target); update(); }, true);
    window.addEventListener('pagehide', function () { shownPage = false; update(); }, true);
    window.addEventListener('pageshow', function () { shownPage = true; update(); }, true);
  }
  if (!main) {
    watchTypedText(function (id, typed) { window.top.postMessage({[kTypedText]: id, typed: typed}, '*'); });
    if (!sameOrigin) return;
  }
  function shown(el) {
    if (!el || !el.isConnected) return false;
    const r = el.getBoundingClientRect(), s = getComputedStyle(el);
    return r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && s.display !== 'none' && s.opacity !== '0';
  }
  function passwordOf(el) {
    if (!el || el.tagName !== 'INPUT') return null;
    if (el.type === 'password') return el;
    return (el.form || document).querySelector('input[type=password]');
  }
  function userOf(pw) {
    let user = null;
    for (const i of (pw.form || document).querySelectorAll('input')) {
      if (i === pw) break;
      if (['text', 'email', 'tel', ''].includes(i.type)) user = i;
    }
    return user;
  }
  function isLoginField(el) {
    return el && el.tagName === 'INPUT' && (el.type === 'password' || (passwordOf(el) && userOf(passwordOf(el)) === el));
  }
  // Frames have no channel here.
  if (typeof qt === 'undefined') return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    const bridge = channel.objects.quorvelLogins;
    if (main) {
      bridge.documentStarted();
      watchTypedText(function (id, typed) { bridge.formTextTyped(id, typed); });
      window.addEventListener('message', function (e) {
        const told = e.data;
        if (told && typeof told[kTypedText] === 'string')
          bridge.formTextTyped('frame ' + told[kTypedText], told.typed === true);
      }, true);
    }
    const filled = new WeakMap();
    let pending = null;
    function report() {
      if (!pending || !pending.pw.value) return;
      bridge.submitted(location.origin, pending.user ? pending.user.value : '', pending.pw.value);
      pending = null;
    }
    document.addEventListener('input', function (e) {
      const pw = passwordOf(e.target);
      if (e.isTrusted && pw && isLoginField(e.target)) pending = {pw: pw, user: userOf(pw)};
    }, true);
    document.addEventListener('submit', function (e) {
      const pw = e.target.querySelector && e.target.querySelector('input[type=password]');
      if (pw && pw.value) { pending = {pw: pw, user: userOf(pw)}; report(); }
    }, true);
    // A script-driven sign-in ends with the main frame leaving the page.
    window.addEventListener('pagehide', report, true);
    if (!main) return;
    function wanted(e) {
      const el = e.type === 'keyup' ? document.activeElement : e.target;
      if (e.isTrusted && isLoginField(el) && shown(el)) bridge.fieldFocused(location.origin);
    }
    document.addEventListener('pointerdown', wanted, true);
    document.addEventListener('keyup', function (e) { if (e.key === 'Tab') wanted(e); }, true);
    // Into the form the user is in, or else (the key button) the first visible one.
    bridge.fill.connect(function (origin, user, password) {
      let pw = passwordOf(document.activeElement);
      if (!pw || !shown(pw)) pw = Array.from(document.querySelectorAll('input[type=password]')).find(shown);
      if (origin !== location.origin || !pw) return;
      const name = userOf(pw);
      for (const [field, value] of [[name, user], [pw, password]]) {
        if (!field || !shown(field) || field.readOnly || field.disabled) continue;
        // What the user typed stays; only empty fields and our own fill are filled.
        if (field.value !== '' && filled.get(field) !== field.value) continue;
        filled.set(field, value);
        field.value = value;
        field.dispatchEvent(new Event('input', {bubbles: true}));
        field.dispatchEvent(new Event('change', {bubbles: true}));
      }
    });
    bridge.scriptReady(location.origin);
  });
})();
)JS";

// Made once: the channel's script is a compressed resource, and every page takes the same text.
const QString &pageScript()
{
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()) + QString::fromUtf8(kLoginScript);
    }();
    return source;
}

QUrl originOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

LoginBridge::LoginBridge(QWebEnginePage *page, QObject *parent)
    : QObject(parent), m_page(page), m_channel(new QWebChannel(this))
{
    m_channel->registerObject(QStringLiteral("quorvelLogins"), this);
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    QWebEngineScript script;
    script.setName(QStringLiteral("quorvel-logins"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(pageScript());
    m_page->scripts().insert(script);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        const QUrl origin = originOf(url);
        if (origin == m_origin)
            return;
        m_previousOrigin = std::exchange(m_origin, origin);
        m_ready = false;
        m_pendingFill.clear();
    });
}

bool LoginBridge::IsPageOrigin(const QUrl &origin) const
{
    return origin.isValid() && !origin.isEmpty() && (origin == m_origin || origin == m_previousOrigin);
}

void LoginBridge::submitted(const QString &origin, const QString &user, const QString &password)
{
    const QUrl url(origin);
    // A page shown past a certificate warning may not be the site it names.
    if (IsPageOrigin(url) && !password.isEmpty() && !PageSecurity::ShownAfterWarning(url))
        emit SignInSubmitted(url, user, password);
}

void LoginBridge::fieldFocused(const QString &origin)
{
    const QUrl url(origin);
    if (url == m_origin)
        emit LoginFieldFocused(url);
}

void LoginBridge::scriptReady(const QString &origin)
{
    if (QUrl(origin) != m_origin)
        return;
    m_ready = true;
    if (!m_pendingFill.isEmpty())
        emit fill(origin, m_pendingFill.value(0), m_pendingFill.value(1));
    m_pendingFill.clear();
}

void LoginBridge::formTextTyped(const QString &document, bool typed)
{
    if (typed)
        m_typedDocuments.insert(document);
    else
        m_typedDocuments.remove(document);
}

void LoginBridge::documentStarted()
{
    // The documents of the page before are gone, even those that could not tell so.
    m_typedDocuments.clear();
}

void LoginBridge::Fill(const QUrl &origin, const QString &user, const QString &password)
{
    if (origin != m_origin)
        return;
    // Asked for (the key button) before the page's script is listening: it fills once it is.
    if (m_ready)
        emit fill(origin.toString(), user, password);
    else
        m_pendingFill = {user, password};
}
