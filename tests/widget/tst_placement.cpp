// The frame's position and size in the per-user settings store: defaults, the stored text, the
// round trip through a close and a reopen, and what a close writes in each window state.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/frmmain.h"
#include "browser/internetsettings.h"
#include "frame/placement.h"
#include "platform/twips.h"
#include "platform/userstore.h"
#include "fakewebview.h"
#include "placementstore.h"
#include "testmain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// What the frame reports, in the twips the store holds.
QStringList twipsTexts(const QRect &outer)
{
    QStringList texts;
    for (int px : {outer.x(), outer.y(), outer.width(), outer.height()})
        texts << Placement::FormatSingle(static_cast<float>(Twips::fromPixels(px)));
    return texts;
}

// Stored twips as the frame applies them: whole pixels.
QRect pixelsOf(double left, double top, double width, double height)
{
    return Twips::toPixels(left, top, width, height);
}

} // namespace

class tst_Placement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultsOnFirstRun();
    void storedTextIsTheNumber_data();
    void storedTextIsTheNumber();
    void roundTripKeepsPlacement();
    void nonNumberGivesDefault_data();
    void nonNumberGivesDefault();
    void offScreenPlacementIsApplied();
    void unrepresentablePlaceGivesDefault();
    void sizeIsBoundedByDesktop_data();
    void sizeIsBoundedByDesktop();
    void minimizedCloseWritesNothing();
    void maximizedCloseWritesWhatFrameReports();
    void maximizedFrameComesBackWhenNewWindowsOpenMaximized();
    void closeClosesChildrenWithoutQuestion();
    void closeEndsProgramWithOtherWindowOpen();

private:
    frmMain *openFrame();
    void closeFrame();

    QTemporaryDir m_settingsDir;
    frmMain *m_frame = nullptr;
};

void tst_Placement::initTestCase()
{
    // Keeps these tests away from the store that other test programs use at the same time.
    QVERIFY(m_settingsDir.isValid());
    UserStore::SetFolder(m_settingsDir.path());
    FakeWebView::Install();
}

void tst_Placement::init()
{
    UserStore::Open()->clear();
}

void tst_Placement::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
    g_MainForm = nullptr;
}

frmMain *tst_Placement::openFrame()
{
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->Load();
    m_frame->show();
    return m_frame;
}

// Closes the frame as in the program: inside the application's event loop, which the close ends.
void tst_Placement::closeFrame()
{
    QTimer::singleShot(0, m_frame, [this] { m_frame->close(); });
    // A frame that did not end the program would leave the loop to this fallback.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(60000);
    QCOMPARE(QCoreApplication::exec(), 0);
}

void tst_Placement::defaultsOnFirstRun()
{
    openFrame();
    QCOMPARE(m_frame->frameGeometry(), pixelsOf(1000, 1000, 6500, 6500));
    QCOMPARE(PlacementStore::Texts(), QStringList({"<missing>", "<missing>", "<missing>", "<missing>"}));
}

void tst_Placement::storedTextIsTheNumber_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1000.0f << "1000";
    QTest::newRow("fraction") << 1234.5f << "1234.5";
    QTest::newRow("negative") << -150.0f << "-150";
    QTest::newRow("zero") << 0.0f << "0";
}

void tst_Placement::storedTextIsTheNumber()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    Placement::Values v;
    v.left = v.top = v.width = v.height = value;
    Placement::Write(v);
    QCOMPARE(PlacementStore::Texts(), QStringList({text, text, text, text}));
    const Placement::Values back = Placement::Read();
    QCOMPARE(back.left, value);
    QCOMPARE(back.height, value);
}

void tst_Placement::roundTripKeepsPlacement()
{
    PlacementStore::Store({"1500", "2250", "9000", "7500"});
    openFrame();
    const QRect applied = m_frame->frameGeometry();
    QCOMPARE(applied, pixelsOf(1500, 2250, 9000, 7500));
    closeFrame();
    QCOMPARE(PlacementStore::Texts(), twipsTexts(applied));
    cleanup();

    // A second run neither moves nor grows the frame.
    openFrame();
    QCOMPARE(m_frame->frameGeometry(), applied);
}

void tst_Placement::nonNumberGivesDefault_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("number then letters") << "12px";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("infinite") << "inf";
    QTest::newRow("too large for single precision") << "1e39";
}

void tst_Placement::nonNumberGivesDefault()
{
    QFETCH(QString, text);
    // One bad key at a time: the others keep their stored values.
    for (int bad = 0; bad < 4; ++bad) {
        QStringList texts = {"1500", "2250", "9000", "7500"};
        texts[bad] = text;
        PlacementStore::Store(texts);
        const Placement::Values v = Placement::Read();
        const float expected[4] = {bad == 0 ? 1000.0f : 1500.0f, bad == 1 ? 1000.0f : 2250.0f,
                                   bad == 2 ? 6500.0f : 9000.0f, bad == 3 ? 6500.0f : 7500.0f};
        QCOMPARE(v.left, expected[0]);
        QCOMPARE(v.top, expected[1]);
        QCOMPARE(v.width, expected[2]);
        QCOMPARE(v.height, expected[3]);
    }
}

void tst_Placement::offScreenPlacementIsApplied()
{
    PlacementStore::Store({"-3000", "-1500", "6000", "4500"});
    openFrame();
    QCOMPARE(m_frame->frameGeometry(), pixelsOf(-3000, -1500, 6000, 4500));
}

void tst_Placement::unrepresentablePlaceGivesDefault()
{
    // Far beyond any window system's coordinates: the frame must stay reachable.
    PlacementStore::Store({"-1e9", "1e30", "6000", "4500"});
    openFrame();
    QCOMPARE(m_frame->frameGeometry().topLeft(), pixelsOf(1000, 1000, 6000, 4500).topLeft());
}

void tst_Placement::sizeIsBoundedByDesktop_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("huge") << "1e30" << "1e30";
    QTest::newRow("negative") << "-1e9" << "-5";
}

void tst_Placement::sizeIsBoundedByDesktop()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    PlacementStore::Store({"-1e9", "1e30", width, height});
    openFrame();
    const QSize desktop = m_frame->screen()->virtualSize();
    const QRect frame = m_frame->frameGeometry();
    QVERIFY(frame.width() > 0 && frame.width() <= desktop.width());
    QVERIFY(frame.height() > 0 && frame.height() <= desktop.height());
}

void tst_Placement::minimizedCloseWritesNothing()
{
    PlacementStore::Store({"1500", "2250", "9000", "7500"});
    openFrame();
    m_frame->move(10, 20);
    m_frame->showMinimized();
    QTRY_VERIFY(m_frame->isMinimized());
    closeFrame();
    QCOMPARE(PlacementStore::Texts(), QStringList({"1500", "2250", "9000", "7500"}));
}

void tst_Placement::maximizedCloseWritesWhatFrameReports()
{
    openFrame();
    m_frame->showMaximized();
    QTRY_VERIFY(m_frame->isMaximized());
    QTRY_VERIFY(m_frame->frameGeometry() != pixelsOf(1000, 1000, 6500, 6500));
    const QRect reported = m_frame->frameGeometry();
    closeFrame();
    QCOMPARE(PlacementStore::Texts(), twipsTexts(reported));
    cleanup();

    // The next run opens a normal window with those values.
    openFrame();
    QVERIFY(!m_frame->isMaximized());
    QCOMPARE(m_frame->frameGeometry(), reported);
}

void tst_Placement::maximizedFrameComesBackWhenNewWindowsOpenMaximized()
{
    InternetSettings::SetMaximizeNewWindows(true);
    openFrame();
    m_frame->showMaximized();
    QTRY_VERIFY(m_frame->isMaximized());
    QTRY_VERIFY(m_frame->frameGeometry() != pixelsOf(1000, 1000, 6500, 6500));
    const QRect reported = m_frame->frameGeometry();
    closeFrame();
    // The four entries as always, and the state beside them.
    QCOMPARE(PlacementStore::Texts(), twipsTexts(reported));
    QVERIFY(Placement::ReadMaximized());
    cleanup();
    openFrame();
    QTRY_VERIFY(m_frame->isMaximized());
    closeFrame();
    cleanup();

    // With the choice off the state is neither used nor written.
    InternetSettings::SetMaximizeNewWindows(false);
    openFrame();
    QVERIFY(!m_frame->isMaximized());
    closeFrame();
    QSettings s(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
    QVERIFY(s.value(QStringLiteral("Settings/MainMaximized")).toBool());
}

void tst_Placement::closeClosesChildrenWithoutQuestion()
{
    openFrame();
    for (int i = 0; i < 2; ++i) {
        auto *child = new QWidget;
        m_frame->AddChild(child)->show();
    }
    QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 3);
    closeFrame();
    QVERIFY(!m_frame->isVisible());
    QTRY_COMPARE(m_frame->mdiArea()->subWindowList().size(), 0);
    QCOMPARE(PlacementStore::Texts(), twipsTexts(pixelsOf(1000, 1000, 6500, 6500)));
}

void tst_Placement::closeEndsProgramWithOtherWindowOpen()
{
    openFrame();
    QWidget other; // like the page list editor: a top-level window of its own
    other.show();
    closeFrame();
    QVERIFY(other.isVisible());
}

QUORVEL_TEST_MAIN(tst_Placement)
#include "tst_placement.moc"
