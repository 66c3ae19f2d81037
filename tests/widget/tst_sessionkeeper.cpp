// The session keeper against the scripted view: a maximized or minimized window is kept with its
// normal place and size, the ten most recently closed windows are kept, and the write at the
// frame's close is the last one, whatever write was still waiting then.

#include "browserfixture.h"
#include "fakewebview.h"
#include "testmain.h"

#include "app/sessionfile.h"
#include "browser/internetsettings.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/sessionkeeper.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

frmBrowser *openAt(const QString &address)
{
    frmBrowser *b = OpenBrowserWindow(address);
    FakeWebView::Of(b)->locationUrl = address;
    return b;
}

QString address(int n)
{
    return QStringLiteral("http://127.0.0.1:1/%1").arg(n);
}

QStringList addressesOf(const Session &session)
{
    QStringList list;
    for (const SessionWindow &w : session.windows)
        list << w.address;
    return list;
}

Session stored()
{
    Session session;
    QString keptAs;
    if (SessionFile::Read(&session, &keptAs) != SessionFile::ReadResult::Read)
        qWarning("no session was read");
    return session;
}

} // namespace

Q_DECLARE_METATYPE(SessionWindow::State)

class tst_SessionKeeper : public QObject {
    Q_OBJECT

private slots:
    void init() { m_world = std::make_unique<BrowserFixture>(); }
    void cleanup()
    {
        m_world.reset();
        InternetSettings::SetRestoreWindows(false);
        QFile::remove(SessionFile::Path());
    }

    void keepsTheNormalPlaceOfAWindow_data();
    void keepsTheNormalPlaceOfAWindow();
    void keepsTheTenLastClosedWindows();
    void lastWriteIsTheStateAtTheClose();

private:
    std::unique_ptr<BrowserFixture> m_world;
};

void tst_SessionKeeper::keepsTheNormalPlaceOfAWindow_data()
{
    QTest::addColumn<SessionWindow::State>("state");
    QTest::newRow("maximized") << SessionWindow::Maximized;
    QTest::newRow("minimized") << SessionWindow::Minimized;
}

void tst_SessionKeeper::keepsTheNormalPlaceOfAWindow()
{
    QFETCH(SessionWindow::State, state);
    QMdiSubWindow *sub = openAt(address(1))->subWindow();
    const QRect normal(40, 30, 420, 310);
    sub->setGeometry(normal);
    if (state == SessionWindow::Maximized)
        sub->showMaximized();
    else
        sub->showMinimized();
    QVERIFY(sub->geometry() != normal);

    const Session session = m_world->frame->Sessions().Current();
    QCOMPARE(session.windows.size(), 1);
    QCOMPARE(session.windows[0].state, state);
    QCOMPARE(session.windows[0].geometry, normal);
}

void tst_SessionKeeper::keepsTheTenLastClosedWindows()
{
    SessionKeeper &keeper = m_world->frame->Sessions();
    for (int n = 1; n <= 11; ++n)
        openAt(address(n))->subWindow()->close();
    QCOMPARE(keeper.ClosedCount(), 10);

    // The most recent first; the first closed one is the one that went.
    QStringList reopened;
    while (keeper.ReopenClosed())
        reopened << m_world->Windows().last()->StartingAddress;
    QStringList expected;
    for (int n = 11; n >= 2; --n)
        expected << address(n);
    QCOMPARE(reopened, expected);
}

void tst_SessionKeeper::lastWriteIsTheStateAtTheClose()
{
    InternetSettings::SetRestoreWindows(true);
    // A clock that never moves: every write after the first waits for its interval, so a
    // write is surely waiting when the frame closes.
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    SessionKeeper keeper(&area, nullptr, [] { return qint64(0); });
    QList<QMdiSubWindow *> subs;
    for (int n = 1; n <= 3; ++n) {
        auto *b = new frmBrowser;
        QMdiSubWindow *sub = area.addSubWindow(b);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        FakeWebView::Of(b)->locationUrl = address(n);
        keeper.Watch(sub);
        sub->show();
        subs << sub;
    }
    QCoreApplication::processEvents();
    QCOMPARE(addressesOf(stored()), QStringList({address(1), address(2), address(3)}));
    const QRect moved(10, 20, 300, 200);
    subs[0]->setGeometry(moved);
    QCoreApplication::processEvents();
    QVERIFY(keeper.WritePending());

    keeper.Finish();
    QVERIFY(!keeper.WritePending());
    QCOMPARE(stored().windows.value(0).geometry, moved);
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!keeper.WritePending());
    const Session last = stored();
    QCOMPARE(addressesOf(last), QStringList({address(1), address(2), address(3)}));
    QCOMPARE(last.windows[0].geometry, moved);
}

QUORVEL_TEST_MAIN(tst_SessionKeeper)
#include "tst_sessionkeeper.moc"
