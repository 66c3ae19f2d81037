// Sessions, closed windows, private windows and allowed pop-ups with the real engine, against
// pages served on 127.0.0.1: what a restart brings back, what a private window leaves behind.

#include "app/basquorvel.h"
#include "app/sessionfile.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/permissions/popupsites.h"
#include "browser/address/siteaddress.h"
#include "browser/startpage.h"
#include "browser/webview.h"
#include "frame/framecommands.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/sessionkeeper.h"
#include "frame/startup.h"
#include "platform/userstore.h"
#include "e2ehelpers.h"
#include "fakewebview.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

using E2e::kTimeout;

namespace {

QString page(const QString &title, const QString &body = QString())
{
    return QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body);
}

// Every file under the folders with its size and time of change, to tell whether anything changed.
QStringList folderState(const QStringList &folders)
{
    QStringList state;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            state << QStringLiteral("%1 %2 %3")
                         .arg(info.filePath())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch());
        }
    }
    state.sort();
    return state;
}

QStringList sessionFiles()
{
    const QFileInfo session(SessionFile::Path());
    return QDir(session.absolutePath()).entryList({session.fileName() + u'*'}, QDir::Files);
}

bool readSession(const QString &path, Session *session)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && SessionFile::Parse(file.readAll(), session);
}

} // namespace

class tst_SessionsE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: the ordinary profile must not have been used yet in this process.
    void privateWindowsLeaveNoTrace();
    void restoreBringsWindowsBack();
    void killedProgramKeepsItsWindows();
    void commandLineAddressOpensBesideRestored();
    void damagedSessionStartsNormally_data();
    void damagedSessionStartsNormally();
    void restoreOffWritesNothing();
    void reopenClosedWindows();
    void allowedSitePopsUp();

private:
    // The frame as the program starts it: load steps, then shown.
    void openFrame();
    // As in the program: inside the application's event loop, which the close ends.
    void closeFrame();
    frmBrowser *openLoaded(const QString &path, bool privateWindow = false);
    QList<frmBrowser *> windows() const { return m_frame->BrowserWindows(); }
    // The Cookie header of the last request for the path.
    QByteArray lastCookie(const QByteArray &path) const;

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_appDir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    frmMain *m_frame = nullptr;
};

void tst_SessionsE2E::initTestCase()
{
    m_server = std::make_unique<TestHttpServer>();
    for (const char *name : {"a", "b1", "b2", "b3", "c", "x1", "x2", "x2b", "popped", "banned", "check", "plain"})
        m_server->setHtml(QByteArray("/") + name, page(QString::fromLatin1(name)));
    m_server->setHtml("/x3", page(QStringLiteral("x3"), QStringLiteral("<input id=f>")));
    TestHttpServer::Response setCookie;
    setCookie.body = page(QStringLiteral("set")).toUtf8();
    setCookie.headers = {{"Set-Cookie", "pv=1; Path=/"}};
    m_server->setRoute("/set", setCookie);
    m_server->setHtml("/popper", page(QStringLiteral("popper"),
                                      QStringLiteral("<script>window.open('/banned'); window.open('/popped');</script>")));
    FakeWebView::Uninstall();
}

void tst_SessionsE2E::init()
{
    m_appDir = std::make_unique<QTemporaryDir>();
    ResetSharedState();
    basQuorvel.g_AppDir = AppDirFromPath(m_appDir->path());
    // The per-user store of this test process (its own HOME): a frame large enough for the
    // windows below.
    const auto settings = UserStore::Open();
    settings->clear();
    settings->setValue(QStringLiteral("Settings/MainWidth"), 15000);
    settings->setValue(QStringLiteral("Settings/MainHeight"), 12000);
    settings->sync();
    for (const QString &name : sessionFiles())
        QFile::remove(QFileInfo(SessionFile::Path()).absolutePath() + u'/' + name);
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_server->clearRequests();
}

void tst_SessionsE2E::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
    g_MainForm = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_prompts.reset();
}

void tst_SessionsE2E::openFrame()
{
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->Load();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

void tst_SessionsE2E::closeFrame()
{
    QTimer::singleShot(0, m_frame, [this] { m_frame->close(); });
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(kTimeout);
    QCOMPARE(QCoreApplication::exec(), 0);
    delete m_frame;
    m_frame = nullptr;
    g_MainForm = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmBrowser *tst_SessionsE2E::openLoaded(const QString &path, bool privateWindow)
{
    const QString address = m_server->url(path);
    frmBrowser *window = OpenBrowserWindow(address, privateWindow);
    if (!E2e::WaitForPage(window->brwWebBrowser, address))
        qWarning("%s did not load", qPrintable(address));
    return window;
}

QByteArray tst_SessionsE2E::lastCookie(const QByteArray &path) const
{
    QByteArray cookie = "<no request>";
    for (const TestHttpServer::Request &r : m_server->requests()) {
        if (r.path == path)
            cookie = r.header("Cookie");
    }
    return cookie;
}

void tst_SessionsE2E::privateWindowsLeaveNoTrace()
{
    // Restore on, so that a session write would show too.
    InternetSettings::SetRestoreWindows(true);
    const QStringList profileFolders = {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
    const QStringList before = folderState(profileFolders);

    // A frame without its first (ordinary) window; the private window comes from the menu.
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->resize(1000, 800);
    m_frame->show();
    m_frame->findChild<QAction *>(QStringLiteral("mnuFileNewPrivate"))->trigger();
    QCOMPARE(windows().size(), 1);
    frmBrowser *first = windows().first();
    QVERIFY(first->IsPrivate());
    QVERIFY(E2e::WaitForPage(first->brwWebBrowser, StartPageAddress()));
    // Marked, while the caption is composed as in every window.
    QCOMPARE(first->accessibleDescription(), QStringLiteral("プライベート"));
    QCOMPARE(first->picAddress->accessibleDescription(), QStringLiteral("プライベート"));
    QVERIFY(first->picAddress->autoFillBackground());
    QVERIFY(E2e::WaitFor([&] { return first->Caption().endsWith(frmBrowser::CaptionSuffix()); }));

    first->brwWebBrowser->Navigate(m_server->url("/set"));
    QVERIFY(E2e::WaitForPage(first->brwWebBrowser, m_server->url("/set")));
    // All private windows of the run share one profile.
    frmBrowser *second = openLoaded("/check", true);
    QCOMPARE(lastCookie("/check"), QByteArray("pv=1"));
    // Registered pages opened from a private window stay private.
    basQuorvel.g_Pages[3].Url = m_server->url("/plain");
    QVERIFY(second->Form_KeyDown(51, 2));
    QCOMPARE(windows().size(), 3);
    QVERIFY(windows().last()->IsPrivate());
    QVERIFY(E2e::WaitForPage(windows().last()->brwWebBrowser, m_server->url("/plain")));
    basQuorvel.g_Pages[3].Url.clear();

    // Closing a private window records nothing either.
    second->CloseWindow();
    QVERIFY(E2e::WaitFor([&] { return windows().size() == 2; }));
    QCOMPARE(m_frame->Sessions().ClosedCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(folderState(profileFolders), before);

    // An ordinary window does not send the private cookie.
    frmBrowser *ordinary = openLoaded("/check");
    QCOMPARE(lastCookie("/check"), QByteArray());
    ordinary->CloseWindow();

    // Once the last private window has closed, the cookie is gone for the next one too.
    for (frmBrowser *w : windows())
        w->CloseWindow();
    QVERIFY(E2e::WaitFor([&] { return windows().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openLoaded("/check", true);
    QCOMPARE(lastCookie("/check"), QByteArray());
}

void tst_SessionsE2E::restoreBringsWindowsBack()
{
    InternetSettings::SetRestoreWindows(true);
    openFrame();
    QCOMPARE(windows().size(), 1);
    frmBrowser *first = windows().first();
    first->brwWebBrowser->Navigate(m_server->url("/a"));
    QVERIFY(E2e::WaitForPage(first->brwWebBrowser, m_server->url("/a")));
    frmBrowser *second = openLoaded("/b1");
    for (const char *next : {"/b2", "/b3"}) {
        second->brwWebBrowser->Navigate(m_server->url(next));
        QVERIFY(E2e::WaitForPage(second->brwWebBrowser, m_server->url(next)));
    }
    QCOMPARE(second->History().size(), 3);
    frmBrowser *third = openLoaded("/c");
    first->subWindow()->setGeometry(20, 10, 300, 260);
    second->subWindow()->setGeometry(90, 60, 340, 280);
    m_frame->mdiArea()->setActiveSubWindow(third->subWindow());
    third->subWindow()->showMaximized();

    QList<SessionWindow> expected;
    for (frmBrowser *w : windows()) {
        SessionWindow e;
        e.address = w->brwWebBrowser->LocationURL();
        e.history = w->History();
        e.geometry = w->subWindow()->geometry();
        expected << e;
    }
    closeFrame();

    openFrame();
    const QList<frmBrowser *> restored = windows();
    QCOMPARE(restored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(E2e::WaitForPage(restored[i]->brwWebBrowser, expected[i].address));
        QCOMPARE(restored[i]->History(), expected[i].history);
    }
    QVERIFY(E2e::WaitFor([&] { return restored[2]->subWindow()->isMaximized(); }));
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), restored[2]->subWindow());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!restored[i]->subWindow()->isMaximized());
        QCOMPARE(restored[i]->subWindow()->geometry(), expected[i].geometry);
    }
    // The drop-down is the old window's history.
    QCOMPARE(restored[1]->cboAddress->itemText(2), m_server->url("/b1"));
}

void tst_SessionsE2E::killedProgramKeepsItsWindows()
{
    // The program itself, in a home of its own, opens three windows: its home page pops up two
    // more, as its site may. It is killed once its session file shows them.
    QTemporaryDir home;
    const QString homePage = m_server->url("/kill-home");
    m_server->setHtml("/kill-home", page(QStringLiteral("home"),
                                         QStringLiteral("<script>window.open('/x1'); window.open('/x2');</script>")));
    {
        QDir(home.path()).mkpath(QStringLiteral("config/Quorvel"));
        QSettings store(home.path() + QStringLiteral("/config/Quorvel/Quorvel.conf"), QSettings::IniFormat);
        store.setValue(QStringLiteral("InternetOptions/RestoreWindows"), true);
        store.setValue(QStringLiteral("InternetOptions/HomePage"), homePage);
        store.setValue(QStringLiteral("PopupSites/Allowed"), QStringList{SiteOf(QUrl(homePage))});
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, folder] : {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/config"},
                                       std::pair{"XDG_DATA_HOME", "/data"}, std::pair{"XDG_CACHE_HOME", "/cache"}})
        env.insert(QLatin1String(name), home.path() + QLatin1String(folder));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUORVEL_EXECUTABLE), {});
    QVERIFY(program.waitForStarted());

    const QString childSession = home.path() + QStringLiteral("/data/Quorvel/session.json");
    const QStringList addresses = {homePage, m_server->url("/x1"), m_server->url("/x2")};
    const auto written = [&] {
        Session s;
        if (!readSession(childSession, &s) || s.windows.size() != 3)
            return false;
        for (int i = 0; i < 3; ++i) {
            if (s.windows[i].address != addresses[i])
                return false;
        }
        return true;
    };
    QVERIFY(E2e::WaitFor(written));
    program.kill();
    QVERIFY(program.waitForFinished(kTimeout));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    // The restart, here, from the file the killed run left; the home page no longer pops up.
    m_server->setHtml("/kill-home", page(QStringLiteral("home")));
    QDir().mkpath(QFileInfo(SessionFile::Path()).absolutePath());
    QVERIFY(QFile::copy(childSession, SessionFile::Path()));
    InternetSettings::SetRestoreWindows(true);
    openFrame();
    QCOMPARE(windows().size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(E2e::WaitForPage(windows()[i]->brwWebBrowser, addresses[i]));
}

void tst_SessionsE2E::commandLineAddressOpensBesideRestored()
{
    InternetSettings::SetRestoreWindows(true);
    Session session;
    SessionWindow window;
    window.address = m_server->url("/a");
    window.history = {window.address};
    window.geometry = QRect(10, 10, 300, 250);
    session.windows = {window};
    session.active = 0;
    QVERIFY(SessionFile::Write(session));

    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->Load(m_server->url("/c"));
    m_frame->show();
    QCOMPARE(windows().size(), 2);
    QVERIFY(E2e::WaitForPage(windows()[0]->brwWebBrowser, m_server->url("/a")));
    QVERIFY(E2e::WaitForPage(windows()[1]->brwWebBrowser, m_server->url("/c")));
}

void tst_SessionsE2E::damagedSessionStartsNormally_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(20260317); // the same bytes on every run
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("random bytes") << noise;
    // Never written by the program, which never loads one; loaded, it would end the program.
    Session session;
    session.windows = {SessionWindow{m_server->url("/a"), {}, QRect(0, 0, 300, 200), SessionWindow::Normal},
                       SessionWindow{QStringLiteral("chrome://gpucrash"), {}, QRect(10, 10, 300, 200),
                                     SessionWindow::Normal}};
    QTest::newRow("a window at a debug address") << SessionFile::Serialize(session);
}

void tst_SessionsE2E::damagedSessionStartsNormally()
{
    QFETCH(QByteArray, bytes);
    InternetSettings::SetRestoreWindows(true);
    QDir().mkpath(QFileInfo(SessionFile::Path()).absolutePath());
    {
        QFile file(SessionFile::Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    openFrame();
    // A normal start: one window at the home page.
    QCOMPARE(windows().size(), 1);
    QVERIFY(E2e::WaitForPage(windows().first()->brwWebBrowser, StartPageAddress()));
    // Kept aside, byte for byte, and the user told once.
    QVERIFY(E2e::WaitFor([&] { return m_prompts->log.size() == 1; }));
    QCOMPARE(m_prompts->log.first().kind, QStringLiteral("MsgBox"));
    QVERIFY(m_prompts->log.first().prompt.startsWith(QStringLiteral("前回のウィンドウを開けませんでした。")));
    const QStringList aside = QDir(QFileInfo(SessionFile::Path()).absolutePath())
                                  .entryList({QStringLiteral("session.json.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY(m_prompts->log.first().prompt.contains(aside.first()));
    QFile keptAside(QFileInfo(SessionFile::Path()).absolutePath() + u'/' + aside.first());
    QVERIFY(keptAside.open(QIODevice::ReadOnly));
    QCOMPARE(keptAside.readAll(), bytes);

    // The next start restores this run's window and says nothing more.
    closeFrame();
    openFrame();
    QCOMPARE(windows().size(), 1);
    QVERIFY(E2e::WaitForPage(windows().first()->brwWebBrowser, StartPageAddress()));
    QCoreApplication::processEvents();
    QCOMPARE(m_prompts->log.size(), 1);
}

void tst_SessionsE2E::restoreOffWritesNothing()
{
    QVERIFY(!InternetSettings::RestoreWindows());
    openFrame();
    frmBrowser *window = openLoaded("/a");
    window->brwWebBrowser->Navigate(m_server->url("/b1"));
    QVERIFY(E2e::WaitForPage(window->brwWebBrowser, m_server->url("/b1")));
    window->subWindow()->move(30, 30);
    window->CloseWindow();
    QVERIFY(E2e::WaitFor([&] { return windows().size() == 1; }));
    closeFrame();
    QCOMPARE(sessionFiles(), QStringList());

    // And the next start is the normal one.
    openFrame();
    QCOMPARE(windows().size(), 1);
    QVERIFY(E2e::WaitForPage(windows().first()->brwWebBrowser, StartPageAddress()));
}

void tst_SessionsE2E::reopenClosedWindows()
{
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->resize(1000, 800);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    frmBrowser *first = openLoaded("/x1");
    frmBrowser *second = openLoaded("/x2");
    second->brwWebBrowser->Navigate(m_server->url("/x2b"));
    QVERIFY(E2e::WaitForPage(second->brwWebBrowser, m_server->url("/x2b")));
    const QStringList secondHistory = second->History();
    frmBrowser *third = openLoaded("/x3");
    frmBrowser *privateWindow = openLoaded("/plain", true);
    // Placed by the user: the first somewhere of its own, the second maximized.
    const QRect firstPlace(137, 61, 420, 333);
    first->subWindow()->setGeometry(firstPlace);
    second->subWindow()->showMaximized();
    first->CloseWindow();
    second->CloseWindow();
    privateWindow->CloseWindow();
    QVERIFY(E2e::WaitFor([&] { return windows().size() == 1; }));
    QCOMPARE(m_frame->Sessions().ClosedCount(), 2);

    // Ctrl+Shift+T while the page has the focus: the last closed first.
    QVERIFY(E2e::FocusElement(third->brwWebBrowser, QStringLiteral("#f")));
    QTest::keyClick(m_frame->windowHandle(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(windows().size(), 2);
    frmBrowser *reopened = windows().last();
    QVERIFY(!reopened->IsPrivate());
    QVERIFY(E2e::WaitForPage(reopened->brwWebBrowser, m_server->url("/x2b")));
    QCOMPARE(reopened->History(), secondHistory);
    QVERIFY(reopened->subWindow()->isMaximized());

    // Then the one before it, from the menu.
    m_frame->findChild<QAction *>(QStringLiteral("mnuWindowReopen"))->trigger();
    QCOMPARE(windows().size(), 3);
    QVERIFY(E2e::WaitForPage(windows().last()->brwWebBrowser, m_server->url("/x1")));
    QCOMPARE(windows().last()->History(), QStringList{m_server->url("/x1")});
    // Where it was and as large, not in the next cascade spot.
    QCOMPARE(windows().last()->subWindow()->geometry(), firstPlace);
    QVERIFY(!windows().last()->subWindow()->isMaximized());

    // The private window was never on the list.
    QTest::keyClick(m_frame->windowHandle(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(windows().size(), 3);
}

void tst_SessionsE2E::allowedSitePopsUp()
{
    basQuorvel.g_BlockedUrls = {QString(), m_server->url("/banned")};
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->resize(1000, 800);
    m_frame->show();
    frmBrowser *window = openLoaded("/popper");
    QVERIFY(E2e::WaitFor([&] { return window->cmdAllowPopups->isVisible(); }));
    QCOMPARE(window->Panel(1)->text(), QStringLiteral("ポップアップをブロックしました"));
    QCOMPARE(window->mnuAllowPopups->text(), QStringLiteral("このサイトのポップアップを許可"));
    QCOMPARE(windows().size(), 1);
    QCOMPARE(m_server->requestCount("/popped"), 0);

    // The button's menu, as the user opens it.
    QTimer::singleShot(0, window, [window] {
        QVERIFY(E2e::WaitFor([&] { return window->cmdAllowPopups->menu()->isVisible(); }));
        window->mnuAllowPopups->trigger();
        window->cmdAllowPopups->menu()->close();
    });
    QTest::mouseClick(window->cmdAllowPopups, Qt::LeftButton);
    QVERIFY(!window->cmdAllowPopups->isVisible());
    QCOMPARE(PopupSites::Allowed(), QStringList{SiteOf(QUrl(m_server->url("/popper")))});

    // On reload the page's pop-up opens as a browser window; the blocked address still does not.
    window->brwWebBrowser->Refresh();
    QVERIFY(E2e::WaitFor([&] { return windows().size() == 2; }));
    QVERIFY(E2e::WaitForPage(windows().last()->brwWebBrowser, m_server->url("/popped")));
    QCOMPARE(m_server->requestCount("/banned"), 0);
    QVERIFY(!window->cmdAllowPopups->isVisible());
    PopupSites::SetAllowed({});
}

QUORVEL_TEST_MAIN(tst_SessionsE2E)
#include "tst_sessions_e2e.moc"
