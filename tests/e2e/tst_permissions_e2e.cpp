// What pages ask to be allowed, with the real engine: one question per request naming the
// site, 許可 and 拒否 reaching the page, remembered answers, windows closed while asking; and
// hostile pages: a double click onto the bar, private windows, other windows of the site, a
// question outliving its document, frames of other sites, a killed renderer.

#include "browser/permissions/captureindicator.h"
#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "browser/permissions/permissionbar.h"
#include "browser/permissions/permissionstore.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/internetoptions.h"
#include "frame/notificationbox.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSettings>
#include <QTreeWidget>
#include <QWebEnginePage>

#include <memory>

#include <signal.h>

using namespace E2e;

Q_DECLARE_METATYPE(PagePermission)

namespace {

// A fake camera and microphone, so that their questions come on a machine without them. The
// question itself stays: nothing answers it but the browser.
const bool kFakeDevices = [] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream").trimmed());
    // No session bus: notifications come to the frame's own box, whatever desktop runs the test.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    return true;
}();

// Each request starts on a click (screen capture and pointer lock need one); its outcome as
// the page sees it lands in window.results.
const char kAskPage[] = R"HTML(<!doctype html><html><head><title>ask</title></head><body>
<button id="go" style="position:absolute;left:10px;top:120px;width:200px;height:80px">go</button>
<script>
window.results = [];
window.clicks = 0;
const media = c => () => navigator.mediaDevices.getUserMedia(c).then(() => 'granted', e => e.name);
const asks = {
  camera: media({video: true}),
  microphone: media({audio: true}),
  both: media({video: true, audio: true}),
  location: () => new Promise(r => {
    navigator.geolocation.getCurrentPosition(
        () => r('granted'), e => r(e.code == e.PERMISSION_DENIED ? 'denied' : 'granted'));
    // A machine without a position source may leave the position unanswered after 許可; the
    // page sees the answer in the permission's state then.
    navigator.permissions.query({name: 'geolocation'}).then(s => {
      const seen = () => { if (s.state == 'granted') r('granted'); };
      s.onchange = seen;
      seen();
    });
  }),
  notifications: () => Notification.requestPermission(),
  screen: () => navigator.mediaDevices.getDisplayMedia({video: true}).then(() => 'granted', e => e.name),
  pointer: () => new Promise(r => {
    document.onpointerlockchange = () => r(document.pointerLockElement ? 'granted' : 'released');
    document.onpointerlockerror = () => r('denied');
    document.body.requestPointerLock();
  }),
};
window.ask = name => asks[name]().then(v => window.results.push(String(v)));
// Only the first click asks: the test clicks until the page has seen one.
document.getElementById('go').onclick = () => { if (clicks++ == 0) ask(location.hash.slice(1)); };
</script></body></html>)HTML";

// What the questions of the kinds that the engine keeps for the whole site add.
#define kSiteWide u"（許可はこのページを離れるまで、このサイトの他のページにも及びます）"

bool questionShown(frmBrowser *window)
{
    return window->picPermission->isVisible();
}

// Every question box that is open anywhere.
int openQuestions()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<PermissionBar *>(w) && w->isVisible();
    return n;
}

QStringList results(WebView *view)
{
    return RunScript(view, "window.results").toStringList();
}

QString notificationPermission(WebView *view)
{
    return RunScript(view, "Notification.permission").toString();
}

// What the page read before any of its own scripts could ask.
const char kEarlyPage[] = R"HTML(<!doctype html><html><head><script>window.early = Notification.permission;</script>
<title>early</title></head><body></body></html>)HTML";

// A page of one site with frames of others, each asking for the location or the camera as it
// loads and
// handing its outcome up to the page.
const char kFramedPage[] = R"HTML(<!doctype html><html><head><title>framed</title></head><body>
<script>
window.results = [];
addEventListener('message', e => results.push(e.origin + ' ' + e.data));
for (const src of %1) {
  const f = document.createElement('iframe');
  f.allow = 'geolocation; camera';
  f.src = src;
  f.style = 'width:10px;height:10px;border:0';
  document.body.appendChild(f);
}
</script></body></html>)HTML";

// Without a position source the position may stay unanswered after 許可: the permission's
// state tells then.
const char kFramePage[] = R"HTML(<!doctype html><html><body><script>
let told = false;
const tell = v => { if (!told) { told = true; parent.postMessage(v, '*'); } };
if (location.search == '?camera') {
  navigator.mediaDevices.getUserMedia({video: true}).then(() => tell('granted'), () => tell('denied'));
} else {
  navigator.geolocation.getCurrentPosition(
      () => tell('granted'), e => tell(e.code == e.PERMISSION_DENIED ? 'denied' : 'granted'));
  navigator.permissions.query({name: 'geolocation'}).then(s => {
    const seen = () => { if (s.state == 'granted') tell('granted'); };
    s.onchange = seen;
    seen();
  });
}
</script></body></html>)HTML";

} // namespace

class tst_permissions_e2e : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachKindAsksOnceAndReachesThePage_data();
    void eachKindAsksOnceAndReachesThePage();
    void askingAgainWhileOpenIsOneQuestion();
    void answerHoldsUntilThePageNavigates();
    void rememberedAnswerIsNotAskedAgainUntilRemoved();
    void windowClosedWhileAskingRefuses();
    void notificationShowsAndClickBringsItsWindow();
    void barTakesNoInputAtFirst();
    void privateWindowsRememberInMemoryOnly();
    void unrememberedGrantReachesOtherWindowsOnlyWhileItsPageStays();
    void questionEndsWhenTheNextDocumentCommits();
    void framesAskAsTheSiteOneAtATime_data();
    void framesAskAsTheSiteOneAtATime();
    void killedRendererEndsItsQuestion();
    void rememberedAnswerHoldsBeforeScriptsRun();

private:
    frmBrowser *OpenAskPage(const QString &kind);
    void Click(frmBrowser *window);
    // Notifications allowed and remembered from a window of the ask page, which is then closed.
    void AllowNotificationsRemembered();

    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<TestHttpServer> m_server;
};

namespace {

frmBrowser *openLoaded(const QString &address, bool privateWindow)
{
    frmBrowser *window = OpenBrowserWindow(address, privateWindow);
    if (!WaitForPage(window->brwWebBrowser, address))
        qWarning("%s did not load", qPrintable(address));
    return window;
}

} // namespace

void tst_permissions_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_server = std::make_unique<TestHttpServer>();
    m_server->setHtml("/ask", QString::fromUtf8(kAskPage));
    m_server->setHtml("/other", QStringLiteral("<title>other</title>"));
    m_server->setHtml("/early", QString::fromUtf8(kEarlyPage));
    // The bar takes its answer at once: only one test is about its delay.
    PermissionBar::SetInputDelay(0);
}

void tst_permissions_e2e::cleanup()
{
    PermissionBar::SetInputDelay(1000);
    m_frame.reset();
    m_server.reset();
}

frmBrowser *tst_permissions_e2e::OpenAskPage(const QString &kind)
{
    return m_frame->OpenLoaded(m_server->url(QStringLiteral("/ask#") + kind));
}

void tst_permissions_e2e::Click(frmBrowser *window)
{
    const QPoint go = ElementCenter(window->brwWebBrowser, QStringLiteral("#go"));
    QVERIFY(go.x() >= 0);
    // Again until the page has seen it: a page takes no input before its first paint.
    const int before = RunScript(window->brwWebBrowser, "clicks").toInt();
    QVERIFY(WaitFor([&] {
        E2e::Click(window->brwWebBrowser, go);
        return RunScript(window->brwWebBrowser, "clicks").toInt() > before;
    }));
}

void tst_permissions_e2e::AllowNotificationsRemembered()
{
    frmBrowser *first = OpenAskPage(QStringLiteral("notifications"));
    Click(first);
    QVERIFY(WaitFor([&] { return questionShown(first); }));
    first->picPermission->chkRemember->setChecked(true);
    first->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(first->brwWebBrowser) == QStringList{"granted"}; }));
    first->subWindow()->close();
    QVERIFY(WaitFor([&] { return m_frame->Windows().isEmpty(); }));
}

void tst_permissions_e2e::eachKindAsksOnceAndReachesThePage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("outcome");
    const struct {
        const char *kind;
        const char16_t *subject;
        const char *allowed;
        const char *denied;
    } kinds[] = {
        {"camera", u"カメラの使用を求めています", "granted", "NotAllowedError"},
        {"microphone", u"マイクの使用を求めています", "granted", "NotAllowedError"},
        {"both", u"カメラとマイクの使用を求めています", "granted", "NotAllowedError"},
        {"location", u"現在地の使用を求めています" kSiteWide, "granted", "denied"},
        {"notifications", u"通知の表示を求めています" kSiteWide, "granted", "denied"},
        {"screen", u"画面またはウィンドウの共有を求めています", nullptr, "NotAllowedError"},
    };
    for (const auto &k : kinds) {
        const QString subject = QString::fromUtf16(k.subject);
        if (k.allowed)
            QTest::addRow("%s allowed", k.kind) << k.kind << subject << true << k.allowed;
        QTest::addRow("%s denied", k.kind) << k.kind << subject << false << k.denied;
    }
}

void tst_permissions_e2e::eachKindAsksOnceAndReachesThePage()
{
    QFETCH(QString, kind);
    QFETCH(QString, subject);
    QFETCH(bool, allow);
    QFETCH(QString, outcome);
    frmBrowser *window = OpenAskPage(kind);
    Click(window);
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    const QString site = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    QCOMPARE(window->picPermission->lblQuestion->text(), site + QStringLiteral(" が") + subject);
    QCOMPARE(openQuestions(), 1);
    (allow ? window->picPermission->cmdAllow : window->picPermission->cmdDeny)->click();
    QVERIFY(!questionShown(window));
    QVERIFY(WaitFor([&] { return !results(window->brwWebBrowser).isEmpty(); }));
    QCOMPARE(results(window->brwWebBrowser), QStringList{outcome});
    QVERIFY(PermissionStore::All().isEmpty());
    // A camera or microphone in use shows in the status bar; closing the window ends the page
    // and with it the capture.
    const bool captures = allow && QStringList{"camera", "microphone", "both"}.contains(kind);
    QCOMPARE(window->picCapture->isVisible(), captures);
    if (captures)
        QVERIFY(!window->picCapture->accessibleName().isEmpty());
    QPointer<QWebEnginePage> page = Engine(window->brwWebBrowser)->enginePage();
    window->subWindow()->close();
    QVERIFY(WaitFor([&] { return page.isNull(); }));
}

void tst_permissions_e2e::askingAgainWhileOpenIsOneQuestion()
{
    frmBrowser *window = OpenAskPage(QStringLiteral("notifications"));
    RunScript(window->brwWebBrowser, "ask('notifications'); ask('notifications'); ask('notifications'); true");
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    window->picPermission->cmdDeny->click();
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).size() == 3; }));
    QCOMPARE(results(window->brwWebBrowser), QStringList(3, QStringLiteral("denied")));
    QVERIFY(!questionShown(window));
}

void tst_permissions_e2e::answerHoldsUntilThePageNavigates()
{
    frmBrowser *window = OpenAskPage(QStringLiteral("location"));
    Click(window);
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    window->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).size() == 1; }));
    // The same page again: answered without a question.
    RunScript(window->brwWebBrowser, "ask('location'); true");
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).size() == 2; }));
    QVERIFY(!questionShown(window));
    QCOMPARE(results(window->brwWebBrowser).last(), QStringLiteral("granted"));
    // After a navigation the page is asked about again.
    window->brwWebBrowser->Navigate(m_server->url("/other"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/other")));
    window->brwWebBrowser->Navigate(m_server->url("/ask#location"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/ask#location")));
    Click(window);
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    window->picPermission->cmdDeny->click();
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser) == QStringList{"denied"}; }));
}

void tst_permissions_e2e::rememberedAnswerIsNotAskedAgainUntilRemoved()
{
    AllowNotificationsRemembered();
    QVERIFY(!QTest::currentTestFailed());

    // Kept in the per-user store, which is all a restart reads back.
    const QList<PermissionStore::Entry> stored = PermissionStore::All();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].origin, QUrl(m_server->url("/")));
    QVERIFY(stored[0].kind == PagePermission::Notifications && stored[0].allowed);

    frmBrowser *second = OpenAskPage(QStringLiteral("notifications"));
    Click(second);
    QVERIFY(WaitFor([&] { return !results(second->brwWebBrowser).isEmpty(); }));
    QCOMPARE(results(second->brwWebBrowser), QStringList{"granted"});
    QVERIFY(!questionShown(second));

    // Listed in インターネットオプション; 削除 forgets it.
    InternetOptions options;
    auto *list = options.findChild<QTreeWidget *>(QStringLiteral("lstPermissions"));
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("通知の表示"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("許可"));
    list->setCurrentItem(list->topLevelItem(0));
    options.findChild<QPushButton *>(QStringLiteral("cmdRemovePermission"))->click();
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(PermissionStore::All().isEmpty());

    second->brwWebBrowser->Refresh();
    QVERIFY(WaitForPage(second->brwWebBrowser, m_server->url("/ask#notifications")));
    Click(second);
    QVERIFY(WaitFor([&] { return questionShown(second); }));
    second->picPermission->cmdDeny->click();
    QVERIFY(WaitFor([&] { return results(second->brwWebBrowser) == QStringList{"denied"}; }));
}

void tst_permissions_e2e::windowClosedWhileAskingRefuses()
{
    frmBrowser *closing = OpenAskPage(QStringLiteral("location"));
    Click(closing);
    QVERIFY(WaitFor([&] { return questionShown(closing); }));
    closing->subWindow()->close();
    QVERIFY(WaitFor([&] { return m_frame->Windows().isEmpty(); }));
    QCOMPARE(openQuestions(), 0);
    QVERIFY(PermissionStore::All().isEmpty());

    // Nothing of the refusal stays with the site: the next page of it is asked.
    frmBrowser *next = OpenAskPage(QStringLiteral("location"));
    Click(next);
    QVERIFY(WaitFor([&] { return questionShown(next); }));
    QCOMPARE(openQuestions(), 1);
    next->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(next->brwWebBrowser) == QStringList{"granted"}; }));
}

void tst_permissions_e2e::notificationShowsAndClickBringsItsWindow()
{
    frmBrowser *window = OpenAskPage(QStringLiteral("notifications"));
    Click(window);
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    window->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser) == QStringList{"granted"}; }));
    frmBrowser *other = m_frame->OpenLoaded(m_server->url("/other"));
    QCOMPARE(m_frame->frame->ActiveBrowser(), other);

    RunScript(window->brwWebBrowser, "const n = new Notification('新着メール', {body: '会議は3時から'});"
                                     "n.onclick = () => results.push('clicked'); true");
    // No notification service on the test's session: the frame shows it.
    NotificationBox *box = nullptr;
    QVERIFY(WaitFor([&] { return (box = m_frame->frame->findChild<NotificationBox *>()) && box->isVisible(); }));
    QCOMPARE(box->lblSite->text(), QStringLiteral("127.0.0.1:%1 からの通知").arg(m_server->port()));
    QCOMPARE(box->lblTitle->text(), QStringLiteral("新着メール"));
    QCOMPARE(box->lblMessage->text(), QStringLiteral("会議は3時から"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).contains("clicked"); }));
    QCOMPARE(m_frame->frame->ActiveBrowser(), window);
    QVERIFY(WaitFor([&] { return !m_frame->frame->findChild<NotificationBox *>(); }));
}

void tst_permissions_e2e::barTakesNoInputAtFirst()
{
    // The delay every question has unless a test shortens it.
    PermissionBar::SetInputDelay(1000);
    frmBrowser *window = OpenAskPage(QStringLiteral("notifications"));
    PermissionBar *bar = window->picPermission;
    // The page's "double click to go on": the first click asks, the second lands on 許可.
    Click(window);
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    QVERIFY(!bar->TakesInput());
    QTest::mouseDClick(bar->cmdAllow, Qt::LeftButton, {}, bar->cmdAllow->rect().center());
    QTest::mouseClick(bar->chkRemember, Qt::LeftButton, {}, bar->chkRemember->rect().center());
    QTest::keyClick(bar->cmdAllow, Qt::Key_Space);
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(questionShown(window));
    QVERIFY(!bar->chkRemember->isChecked());
    QCOMPARE(notificationPermission(window->brwWebBrowser), QStringLiteral("default"));
    QVERIFY(results(window->brwWebBrowser).isEmpty());
    // Once the delay has passed, the same click answers.
    QVERIFY(WaitFor([&] { return bar->TakesInput(); }));
    QTest::mouseClick(bar->cmdDeny, Qt::LeftButton, {}, bar->cmdDeny->rect().center());
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser) == QStringList{"denied"}; }));

    // A question that takes the place of another starts its delay again.
    window->brwWebBrowser->Refresh();
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/ask#notifications")));
    RunScript(window->brwWebBrowser, "ask('notifications'); ask('location'); true");
    QVERIFY(WaitFor([&] { return questionShown(window) && bar->TakesInput(); }));
    const QString first = bar->lblQuestion->text();
    QTest::mouseClick(bar->cmdDeny, Qt::LeftButton, {}, bar->cmdDeny->rect().center());
    QVERIFY(questionShown(window));
    QVERIFY(bar->lblQuestion->text() != first);
    QVERIFY(!bar->TakesInput());
    QTest::mouseDClick(bar->cmdAllow, Qt::LeftButton, {}, bar->cmdAllow->rect().center());
    QVERIFY(questionShown(window));
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).size() == 1; }));
    QVERIFY(!results(window->brwWebBrowser).contains("granted"));
}

void tst_permissions_e2e::privateWindowsRememberInMemoryOnly()
{
    const QString ask = m_server->url("/ask#notifications");
    frmBrowser *first = openLoaded(ask, true);
    Click(first);
    QVERIFY(WaitFor([&] { return questionShown(first); }));
    first->picPermission->chkRemember->setChecked(true);
    first->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(first->brwWebBrowser) == QStringList{"granted"}; }));
    // Nothing of it on disk.
    QVERIFY(PermissionStore::All().isEmpty());
    QVERIFY(QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).childGroups().indexOf("SitePermissions") < 0);

    // Another private window of the site: answered as remembered.
    frmBrowser *second = openLoaded(m_server->url("/early"), true);
    QCOMPARE(RunScript(second->brwWebBrowser, "window.early").toString(), QStringLiteral("granted"));
    // An ordinary window reads nothing of it and is asked.
    frmBrowser *ordinary = OpenAskPage(QStringLiteral("notifications"));
    QCOMPARE(notificationPermission(ordinary->brwWebBrowser), QStringLiteral("default"));
    Click(ordinary);
    QVERIFY(WaitFor([&] { return questionShown(ordinary); }));
    ordinary->picPermission->chkRemember->setChecked(true);
    ordinary->picPermission->cmdDeny->click();
    QVERIFY(WaitFor([&] { return results(ordinary->brwWebBrowser) == QStringList{"denied"}; }));
    QCOMPARE(PermissionStore::All().size(), 1);

    // With the last private window its answers go; the ordinary windows' stay theirs.
    first->subWindow()->close();
    second->subWindow()->close();
    QVERIFY(WaitFor([&] { return m_frame->Windows().size() == 1; }));
    frmBrowser *again = openLoaded(ask, true);
    QCOMPARE(notificationPermission(again->brwWebBrowser), QStringLiteral("default"));
    Click(again);
    QVERIFY(WaitFor([&] { return questionShown(again); }));
    again->picPermission->cmdDeny->click();
    QVERIFY(WaitFor([&] { return results(again->brwWebBrowser) == QStringList{"denied"}; }));
    QCOMPARE(PermissionStore::All().size(), 1);
}

void tst_permissions_e2e::unrememberedGrantReachesOtherWindowsOnlyWhileItsPageStays()
{
    frmBrowser *asking = OpenAskPage(QStringLiteral("notifications"));
    frmBrowser *other = OpenAskPage(QStringLiteral("notifications"));
    Click(asking);
    QVERIFY(WaitFor([&] { return questionShown(asking); }));
    // The question says how far the engine lets the answer reach.
    QVERIFY(asking->picPermission->lblQuestion->text().endsWith(QString::fromUtf16(kSiteWide)));
    asking->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(asking->brwWebBrowser) == QStringList{"granted"}; }));
    // Measured: this engine keeps the grant for the site, so the other window reads it; it is
    // not asked for it unless it asks itself, and then in its own window.
    const QString seen = notificationPermission(other->brwWebBrowser);
    qInfo("another window of the site reads Notification.permission == \"%s\"", qPrintable(seen));
    QCOMPARE(seen, QStringLiteral("granted"));
    Click(other);
    QVERIFY(WaitFor([&] { return questionShown(other); }));
    other->picPermission->cmdDeny->click();
    QVERIFY(WaitFor([&] { return results(other->brwWebBrowser) == QStringList{"denied"}; }));
    // The asking page goes: the grant with it, for every window.
    asking->brwWebBrowser->Navigate(m_server->url("/other"));
    QVERIFY(WaitForPage(asking->brwWebBrowser, m_server->url("/other")));
    QCOMPARE(notificationPermission(other->brwWebBrowser), QStringLiteral("default"));
    QCOMPARE(notificationPermission(asking->brwWebBrowser), QStringLiteral("default"));
}

void tst_permissions_e2e::questionEndsWhenTheNextDocumentCommits()
{
    TestHttpServer::Response slow;
    slow.body = "<title>slow</title>";
    slow.delayMs = 1500;
    m_server->setRoute("/slow", slow);
    frmBrowser *window = OpenAskPage(QStringLiteral("notifications"));
    window->brwWebBrowser->Navigate(m_server->url("/slow"));
    QVERIFY(window->brwWebBrowser->Busy());
    // The old page asks while the new one is on its way: asked, as its document still shows.
    RunScript(window->brwWebBrowser, "ask('notifications'); true");
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/slow")));
    QVERIFY(!questionShown(window));
    // An answer now reaches nobody.
    window->picPermission->cmdAllow->click();
    QCOMPARE(notificationPermission(window->brwWebBrowser), QStringLiteral("default"));
    QCOMPARE(openQuestions(), 0);
}

void tst_permissions_e2e::framesAskAsTheSiteOneAtATime_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<PagePermission>("kind");
    // The engine takes a page's media requests one at a time, the location's all at once.
    QTest::newRow("location") << "" << QString::fromUtf16(u"現在地の使用") << PagePermission::Location;
    QTest::newRow("camera") << "?camera" << QString::fromUtf16(u"カメラの使用") << PagePermission::Camera;
}

void tst_permissions_e2e::framesAskAsTheSiteOneAtATime()
{
    QFETCH(QString, query);
    QFETCH(QString, subject);
    QFETCH(PagePermission, kind);
    std::vector<std::unique_ptr<TestHttpServer>> frames;
    QStringList sources;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(std::make_unique<TestHttpServer>());
        frames.back()->setHtml("/frame", QString::fromUtf8(kFramePage));
        sources << QStringLiteral("'%1'").arg(frames.back()->url("/frame") + query);
    }
    m_server->setHtml("/framed", QString::fromUtf8(kFramedPage).arg(u'[' + sources.join(u',') + u']'));
    frmBrowser *window = OpenBrowserWindow(m_server->url("/framed"));
    QSignalSpy asked(window->brwWebBrowser, &WebView::PermissionRequested);
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/framed")));
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    // Every frame has asked before the answer, however slowly the frames came.
    QVERIFY(WaitFor([&] { return asked.size() >= 3; }));
    // One question, naming the site and the frame; the other frames are refused meanwhile.
    // Media requests are refused in their turn, after the one asked about.
    const int refusedFirst = kind == PagePermission::Camera ? 0 : 2;
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).size() == refusedFirst; }));
    QCOMPARE(openQuestions(), 1);
    const QString question = window->picPermission->lblQuestion->text();
    const QRegularExpression named(QStringLiteral("^127\\.0\\.0\\.1:%1 \\(埋め込まれた 127\\.0\\.0\\.1:(\\d+)\\) が%2を求めています")
                                       .arg(m_server->port()).arg(subject));
    const QRegularExpressionMatch match = named.match(question);
    QVERIFY2(match.hasMatch(), qPrintable(question));
    const QString asking = QStringLiteral("http://127.0.0.1:") + match.captured(1);
    window->picPermission->chkRemember->setChecked(true);
    window->picPermission->cmdAllow->click();
    QVERIFY(WaitFor([&] { return results(window->brwWebBrowser).size() == 3; }));
    QVERIFY(results(window->brwWebBrowser).contains(asking + QStringLiteral(" granted")));
    // Remembered for the frame inside the site, not for the frame's origin on its own.
    const QList<PermissionStore::Entry> stored = PermissionStore::All();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].origin, QUrl(m_server->url("/")));
    QCOMPARE(stored[0].embedded, QUrl(asking + u'/'));
    for (const QString &result : results(window->brwWebBrowser))
        QVERIFY2(result.startsWith(asking) || result.endsWith(QStringLiteral(" denied")), qPrintable(result));
    QVERIFY(stored[0].allowed && stored[0].kind == kind);
    QCOMPARE(PermissionStore::Remembered(QUrl(asking + u'/'), kind), PermissionStore::Answer::None);
    InternetOptions options;
    auto *list = options.findChild<QTreeWidget *>(QStringLiteral("lstPermissions"));
    QCOMPARE(list->topLevelItem(0)->text(0), question.left(question.indexOf(QStringLiteral(" が"))));
}

void tst_permissions_e2e::killedRendererEndsItsQuestion()
{
    frmBrowser *window = OpenAskPage(QStringLiteral("notifications"));
    Click(window);
    QVERIFY(WaitFor([&] { return questionShown(window); }));
    QWebEnginePage *page = Engine(window->brwWebBrowser)->enginePage();
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    QVERIFY(WaitFor([&] { return !ended.isEmpty(); }));
    QVERIFY(!questionShown(window));
    window->picPermission->cmdAllow->click();
    window->brwWebBrowser->Refresh();
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server->url("/ask#notifications")));
    QCOMPARE(notificationPermission(window->brwWebBrowser), QStringLiteral("default"));
    QCOMPARE(openQuestions(), 0);
}

void tst_permissions_e2e::rememberedAnswerHoldsBeforeScriptsRun()
{
    AllowNotificationsRemembered();
    QVERIFY(!QTest::currentTestFailed());
    frmBrowser *next = m_frame->OpenLoaded(m_server->url("/early"));
    QCOMPARE(RunScript(next->brwWebBrowser, "window.early").toString(), QStringLiteral("granted"));

    // Forgotten: the next visit reads "default" again, and is asked.
    PermissionStore::Forget(QUrl(m_server->url("/")), PagePermission::Notifications);
    next->brwWebBrowser->Refresh();
    QVERIFY(WaitForPage(next->brwWebBrowser, m_server->url("/early")));
    QCOMPARE(RunScript(next->brwWebBrowser, "window.early").toString(), QStringLiteral("default"));
}

QUORVEL_TEST_MAIN(tst_permissions_e2e)
#include "tst_permissions_e2e.moc"
