// The question a page's request brings in its browser window, against the scripted web view:
// the wording for each kind, the answers, the default, one question for repeated requests,
// the queue, remembered answers and a window closed while asking.

#include "browser/permissions/captureindicator.h"
#include "browser/window/frmbrowser.h"
#include "browser/permissions/permissionbar.h"
#include "browser/permissions/permissionstore.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "frame/frmmain.h"
#include "platform/userstore.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>

#include <memory>

// Plays the engine's part: a test emits the web view's signals, and the window's picPermission bar
// asks the question or the window answers at once. The answers come back to FakeWebView, which
// lists each as the origin, the kind and allow or deny. Answers ticked to be remembered go to
// PermissionStore, which the tests read directly and through further windows. The signals act
// before emit returns, so results are checked on the next line. The last test covers picCapture,
// which follows MediaCaptureChanged in the same window. The metatype declaration lets a kind be a
// test column.
Q_DECLARE_METATYPE(PagePermission)

namespace {
const QUrl kSite(QStringLiteral("http://127.0.0.1:8080"));
// What the questions of the kinds that the engine keeps for the whole site add.
#define kSiteWide "（許可はこのページを離れるまで、このサイトの他のページにも及びます）"
}

class tst_PermissionBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void questionNamesSiteAndKind_data();
    void questionNamesSiteAndKind();
    void answers_data();
    void answers();
    void repeatedRequestIsOneQuestion();
    void questionsComeOneAtATime();
    void canceledRequestLeavesNoQuestion();
    void navigationEndsAnswersAndQuestions();
    void rememberedAnswerAnswersAtOnce();
    void closedWindowRefuses();
    void frameOfAnotherSiteAsksAsEmbedded();
    void privateWindowRemembersInMemory();
    void captureIndicator_data();
    void captureIndicator();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
    frmBrowser *m_window = nullptr;
    FakeWebView *m_web = nullptr;
};

void tst_PermissionBar::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    // Set before the window is made, so that whatever a test remembers lands in the fixture's own
    // folder and is not met by the next test.
    UserStore::SetFolder(m_fixture->dir.path());
    m_window = new frmBrowser;
    // A window is first added to the frame and then loaded, here and wherever else this file makes
    // one. Its web view is looked up after that.
    m_fixture->frame->AddChild(m_window);
    m_window->Load();
    m_web = FakeWebView::Of(m_window);
    // Answered at once; the delay has a test of its own.
    PermissionBar::SetInputDelay(0);
}

void tst_PermissionBar::cleanup()
{
    // The delay is a static setting and outlives the fixture, so the test puts it back itself.
    PermissionBar::SetInputDelay(1000);
    m_fixture.reset();
}

void tst_PermissionBar::questionNamesSiteAndKind_data()
{
    QTest::addColumn<QUrl>("origin");
    QTest::addColumn<PagePermission>("kind");
    QTest::addColumn<QString>("question");
    QTest::newRow("camera") << kSite << PagePermission::Camera << "127.0.0.1:8080 がカメラの使用を求めています";
    QTest::newRow("microphone") << kSite << PagePermission::Microphone << "127.0.0.1:8080 がマイクの使用を求めています";
    QTest::newRow("both") << kSite << PagePermission::CameraAndMicrophone
                          << "127.0.0.1:8080 がカメラとマイクの使用を求めています";
    // The addition is a macro because the compiler joins neighbouring string literals; a QString
    // constant could not be written this way. Only the location and notification rows carry it.
    QTest::newRow("location") << kSite << PagePermission::Location << "127.0.0.1:8080 が現在地の使用を求めています" kSiteWide;
    QTest::newRow("notifications") << kSite << PagePermission::Notifications
                                   << "127.0.0.1:8080 が通知の表示を求めています" kSiteWide;
    QTest::newRow("screen") << kSite << PagePermission::ScreenCapture
                            << "127.0.0.1:8080 が画面またはウィンドウの共有を求めています";
    QTest::newRow("screen and sound") << kSite << PagePermission::ScreenAndAudioCapture
                                      << "127.0.0.1:8080 が画面またはウィンドウと音声の共有を求めています";
    QTest::newRow("pointer lock") << kSite << PagePermission::PointerLock
                                  << "127.0.0.1:8080 がマウス ポインターの固定を求めています";
    // The site in full: a long host is not cut, the default port is not shown.
    QTest::newRow("long host") << QUrl("https://mail.very-long-subdomain.example.co.jp") << PagePermission::Notifications
                               << "mail.very-long-subdomain.example.co.jp が通知の表示を求めています" kSiteWide;
    // QUrl::host() gives an IPv6 address without its brackets. The question must show them, or the
    // port could not be told from the address.
    QTest::newRow("IPv6") << QUrl("http://[::1]:9000") << PagePermission::Location << "[::1]:9000 が現在地の使用を求めています" kSiteWide;
}

void tst_PermissionBar::questionNamesSiteAndKind()
{
    QFETCH(QUrl, origin);
    QFETCH(PagePermission, kind);
    QFETCH(QString, question);
    PermissionBar *bar = m_window->picPermission;
    QVERIFY(!bar->isVisible());
    // With no third argument, the request comes from the page's own site and not from a frame
    // inside it.
    emit m_web->PermissionRequested(origin, kind);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->lblQuestion->text(), question);
    QCOMPARE(bar->cmdAllow->text(), QStringLiteral("許可"));
    QCOMPARE(bar->cmdDeny->text(), QStringLiteral("拒否"));
    QCOMPARE(bar->chkRemember->text(), QStringLiteral("このサイトについて記憶する"));
    QVERIFY(!bar->chkRemember->isChecked());
    // Enter takes the default button, so a key pressed by habit must not grant anything.
    QVERIFY(bar->cmdDeny->isDefault());
    // Over the top of the page, as wide as it.
    QCOMPARE(bar->geometry().topLeft(), m_web->geometry().topLeft());
    QCOMPARE(bar->width(), m_web->width());
    // Showing the question is not yet an answer: the page waits until the user chooses.
    QVERIFY(m_web->answers.isEmpty());
}

void tst_PermissionBar::answers_data()
{
    QTest::addColumn<QString>("how");
    // The whole line that the web view records, so a row also checks that the answer went to the
    // right site and kind.
    QTest::addColumn<QString>("answer");
    QTest::newRow("許可") << "allow" << "http://127.0.0.1:8080 camera allow";
    QTest::newRow("拒否") << "deny" << "http://127.0.0.1:8080 camera deny";
    QTest::newRow("Enter takes the default") << "enter" << "http://127.0.0.1:8080 camera deny";
    QTest::newRow("Esc") << "esc" << "http://127.0.0.1:8080 camera deny";
}

void tst_PermissionBar::answers()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    PermissionBar *bar = m_window->picPermission;
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    // The two keys are sent to the check box and not to a button, to show that Enter still reaches
    // the default button from there and that Esc refuses.
    if (how == QLatin1String("allow"))
        bar->cmdAllow->click();
    else if (how == QLatin1String("deny"))
        bar->cmdDeny->click();
    else
        QTest::keyClick(bar->chkRemember, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
    QCOMPARE(m_web->answers, QStringList{answer});
    QVERIFY(!bar->isVisible());
    // The box was left unticked, so nothing may be stored, whichever answer was given.
    QVERIFY(PermissionStore::All().isEmpty());
    // The page asks again: the answer holds for it.
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    // The list now holds the same answer twice: the second request was settled without bringing
    // the bar back.
    QCOMPARE(m_web->answers, QStringList(2, answer));
    QVERIFY(!bar->isVisible());
}

void tst_PermissionBar::repeatedRequestIsOneQuestion()
{
    for (int i = 0; i < 5; ++i)
        emit m_web->PermissionRequested(kSite, PagePermission::Location);
    m_window->picPermission->cmdAllow->click();
    // Five requests, one click and one recorded answer: the repeats joined the open question and
    // were not queued behind it, or the bar would still be showing.
    QCOMPARE(m_web->answers, QStringList{"http://127.0.0.1:8080 location allow"});
    QVERIFY(!m_window->picPermission->isVisible());
}

void tst_PermissionBar::questionsComeOneAtATime()
{
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    emit m_web->PermissionRequested(kSite, PagePermission::Notifications);
    PermissionBar *bar = m_window->picPermission;
    // The first request keeps the bar; the second must not replace a question the user may be
    // about to answer.
    QVERIFY(bar->lblQuestion->text().contains(QStringLiteral("カメラ")));
    bar->cmdDeny->click();
    // The bar stays up between the two questions, now with the next one in it. A denial ends only
    // its own question.
    QVERIFY(bar->isVisible());
    QVERIFY(bar->lblQuestion->text().contains(QStringLiteral("通知")));
    bar->cmdAllow->click();
    // Each click must go to the question that was showing, so the answers are compared in order
    // along with their kinds.
    QCOMPARE(m_web->answers, (QStringList{"http://127.0.0.1:8080 camera deny", "http://127.0.0.1:8080 notifications allow"}));
    QVERIFY(!bar->isVisible());
}

void tst_PermissionBar::canceledRequestLeavesNoQuestion()
{
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    // The page has withdrawn the request, so the bar goes and no answer is sent, not even a
    // refusal.
    emit m_web->PermissionRequestCanceled(kSite, PagePermission::Camera);
    QVERIFY(!m_window->picPermission->isVisible());
    QVERIFY(m_web->answers.isEmpty());
}

void tst_PermissionBar::navigationEndsAnswersAndQuestions()
{
    // Two states are set up before the page changes: the camera is allowed, and the location
    // question is still open.
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    m_window->picPermission->cmdAllow->click();
    emit m_web->PermissionRequested(kSite, PagePermission::Location);
    emit m_web->DocumentStarted();
    // The old document still shows until the new one commits, and its question with it.
    QVERIFY(m_window->picPermission->isVisible());
    emit m_web->DocumentCommitted();
    // Then it is refused: an answer now would reach the new one.
    QVERIFY(!m_window->picPermission->isVisible());
    // The allowed camera is not answered a second time; only the open question is refused.
    QCOMPARE(m_web->answers, (QStringList{"http://127.0.0.1:8080 camera allow", "http://127.0.0.1:8080 location deny"}));
    // The camera was allowed for the old document. The new one must be asked about it afresh, and
    // the count of two below shows that nothing was answered on its behalf.
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    QVERIFY(m_window->picPermission->isVisible());
    QCOMPARE(m_web->answers.size(), 2);
}

void tst_PermissionBar::rememberedAnswerAnswersAtOnce()
{
    emit m_web->PermissionRequested(kSite, PagePermission::Microphone);
    // Ticked before the click, since the click settles the question. Refusals are remembered just
    // as permissions are.
    m_window->picPermission->chkRemember->setChecked(true);
    m_window->picPermission->cmdDeny->click();
    QCOMPARE(PermissionStore::Remembered(kSite, PagePermission::Microphone), PermissionStore::Answer::Denied);
    // Another window, another document of the site: answered from the store.
    auto *other = new frmBrowser;
    m_fixture->frame->AddChild(other);
    other->Load();
    emit FakeWebView::Of(other)->DocumentStarted();
    emit FakeWebView::Of(other)->PermissionRequested(kSite, PagePermission::Microphone);
    // The bar never appears here, and the refusal is recorded straight away.
    QVERIFY(!other->picPermission->isVisible());
    QCOMPARE(FakeWebView::Of(other)->answers, QStringList{"http://127.0.0.1:8080 microphone deny"});
    // Only that site and kind.
    emit FakeWebView::Of(other)->PermissionRequested(kSite, PagePermission::Camera);
    QVERIFY(other->picPermission->isVisible());
}

void tst_PermissionBar::closedWindowRefuses()
{
    emit m_web->PermissionRequested(kSite, PagePermission::ScreenCapture);
    // Closing the window may delete the view, and a QPointer then turns null where a plain pointer
    // would dangle. The view must still be there right after close(), as the lines below read from
    // it and emit through it.
    QPointer<FakeWebView> web = m_web;
    // An open question must not keep the window from closing.
    QVERIFY(m_window->subWindow()->close());
    QCOMPARE(web->answers, QStringList{"http://127.0.0.1:8080 screen deny"});
    // A request that comes while the window goes is refused at once, without a question.
    emit web->PermissionRequested(kSite, PagePermission::Camera);
    QCOMPARE(web->answers.last(), QStringLiteral("http://127.0.0.1:8080 camera deny"));
    QVERIFY(!m_window->picPermission->isVisible());
}

void tst_PermissionBar::frameOfAnotherSiteAsksAsEmbedded()
{
    const QUrl frame(QStringLiteral("http://127.0.0.1:9000"));
    PermissionBar *bar = m_window->picPermission;
    // The third argument is the site of the page, the first that of the frame that asks. When they
    // differ, the question names both, with the page's site first.
    emit m_web->PermissionRequested(frame, PagePermission::Camera, kSite);
    QCOMPARE(bar->lblQuestion->text(), QStringLiteral("127.0.0.1:8080 (埋め込まれた 127.0.0.1:9000) がカメラの使用を求めています"));
    // Other frames are refused while it is open; the site's own requests wait their turn.
    emit m_web->PermissionRequested(QUrl("http://127.0.0.1:9001"), PagePermission::Camera, kSite);
    emit m_web->PermissionRequested(frame, PagePermission::Microphone, kSite);
    // The second refusal shows that even the frame already being asked about cannot queue another
    // kind.
    QCOMPARE(m_web->answers, (QStringList{"http://127.0.0.1:9001 camera deny", "http://127.0.0.1:9000 microphone deny"}));
    // Both sites are the same here, so this is the page's own request, and it waits behind the
    // open question.
    emit m_web->PermissionRequested(kSite, PagePermission::Notifications, kSite);
    bar->chkRemember->setChecked(true);
    bar->cmdAllow->click();
    // The answer goes to the frame's origin, though the question names the page's site first.
    QCOMPARE(m_web->answers.last(), QStringLiteral("http://127.0.0.1:9000 camera allow"));
    QVERIFY(bar->lblQuestion->text().startsWith(QStringLiteral("127.0.0.1:8080 が通知の表示")));
    // Remembered inside the site only.
    QCOMPARE(PermissionStore::Remembered(kSite, PagePermission::Camera, frame), PermissionStore::Answer::Allowed);
    // A remembered answer belongs to the site, the kind and the frame together. The frame's site
    // opened by itself, and the page's own camera request, are both still undecided.
    QCOMPARE(PermissionStore::Remembered(frame, PagePermission::Camera), PermissionStore::Answer::None);
    QCOMPARE(PermissionStore::Remembered(kSite, PagePermission::Camera), PermissionStore::Answer::None);
    const QList<PermissionStore::Entry> stored = PermissionStore::All();
    // The notification question is still open and has left no entry.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].embedded, frame);
    QCOMPARE(PagePermissions::SiteName(stored[0].origin, stored[0].embedded),
             QStringLiteral("127.0.0.1:8080 (埋め込まれた 127.0.0.1:9000)"));
}

void tst_PermissionBar::privateWindowRemembersInMemory()
{
    // Makes, adds and loads a window in the same order as init; the flag chooses a private one.
    const auto openWindow = [this](bool privateWindow) {
        auto *window = new frmBrowser(nullptr, privateWindow);
        m_fixture->frame->AddChild(window);
        window->Load();
        return window;
    };
    frmBrowser *first = openWindow(true);
    emit FakeWebView::Of(first)->PermissionRequested(kSite, PagePermission::Camera);
    first->picPermission->chkRemember->setChecked(true);
    first->picPermission->cmdAllow->click();
    // The store's list must not show an answer given in a private window, even one ticked to be
    // remembered.
    QVERIFY(PermissionStore::All().isEmpty());
    // Looks at the settings directly and not through PermissionStore, so a key written under any
    // name fails the test.
    QVERIFY(QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).allKeys().isEmpty());
    // Another private window is answered from memory; an ordinary one is asked.
    frmBrowser *second = openWindow(true);
    emit FakeWebView::Of(second)->PermissionRequested(kSite, PagePermission::Camera);
    // Shared between private windows: the second one never asked, yet it has the first one's
    // answer.
    QCOMPARE(FakeWebView::Of(second)->answers, QStringList{"http://127.0.0.1:8080 camera allow"});
    emit m_web->PermissionRequested(kSite, PagePermission::Camera);
    QVERIFY(m_window->picPermission->isVisible());
    // Nor does a private window read an ordinary window's answers.
    PermissionStore::Remember(kSite, PagePermission::Location, true);
    // An allowance was just stored for ordinary windows. If private windows read it, this would be
    // answered without a question.
    emit FakeWebView::Of(second)->PermissionRequested(kSite, PagePermission::Location);
    QVERIFY(second->picPermission->isVisible());
    // The last private window to close takes the answers with it.
    QVERIFY(first->subWindow()->close());
    // Both private windows have to go before the memory is dropped. The ordinary m_window stays
    // open, which must not keep the answers alive.
    QVERIFY(second->subWindow()->close());
    frmBrowser *third = openWindow(true);
    emit FakeWebView::Of(third)->PermissionRequested(kSite, PagePermission::Camera);
    QVERIFY(third->picPermission->isVisible());
    // The question alone would not rule out an answer already sent, so the list is checked too.
    QVERIFY(FakeWebView::Of(third)->answers.isEmpty());
}

void tst_PermissionBar::captureIndicator_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<bool>("screen");
    // The panel shows only a picture, so its state is checked through the accessible name. Camera
    // and microphone are joined by と, and the screen follows after 、 as in the last row.
    QTest::addColumn<QString>("name");
    QTest::newRow("camera") << true << false << false << "カメラを使用中";
    QTest::newRow("microphone") << false << true << false << "マイクを使用中";
    QTest::newRow("both") << true << true << false << "カメラとマイクを使用中";
    QTest::newRow("screen") << false << false << true << "画面を共有中";
    QTest::newRow("all") << true << true << true << "カメラとマイクを使用中、画面を共有中";
}

void tst_PermissionBar::captureIndicator()
{
    QFETCH(bool, camera);
    QFETCH(bool, microphone);
    QFETCH(bool, screen);
    QFETCH(QString, name);
    CaptureIndicator *panel = m_window->picCapture;
    QVERIFY(!panel->isVisible());
    // The signal carries the whole state and not a change to it: all three flags are given each
    // time, and three times false hides the panel below.
    emit m_web->MediaCaptureChanged(camera, microphone, screen);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->accessibleName(), name);
    QVERIFY(!panel->pixmap().isNull());
    emit m_web->MediaCaptureChanged(false, false, false);
    QVERIFY(!panel->isVisible());
}

QUORVEL_TEST_MAIN(tst_PermissionBar)
#include "tst_permissionbar.moc"
