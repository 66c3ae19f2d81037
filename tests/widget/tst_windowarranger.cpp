// Tiling and icon arrangement: the geometry functions, and the arrangements applied to the
// frame's child windows.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/frmmain.h"
#include "frame/windowarranger.h"
#include "testmain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <optional>

// Checks window placement at two levels. Data-driven tests pass plain rectangles, sizes and points
// to the WindowArranger functions and compare the exact results. The other tests open child
// windows in a real frame and look at where they end up; several trigger a menu action by its
// object name and take the expected places from those same functions, applied to the viewport's
// rectangle. Before a test, init builds and shows a new frame and points the global g_MainForm at
// it; cleanup takes both away, so no child window carries over into the next test.
Q_DECLARE_METATYPE(std::optional<QPoint>)

using WindowArranger::LineUpIcons;
using WindowArranger::TileHorizontally;
using WindowArranger::TileVertically;

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// with init and cleanup around every row. A renamed slot must therefore keep its partner's name in
// step.
class tst_WindowArranger : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tileHorizontally_data();
    void tileHorizontally();
    void tileVertically_data();
    void tileVertically();
    void lineUpIcons_data();
    void lineUpIcons();

    void menuTilesThreeWindows_data();
    void menuTilesThreeWindows();
    void tilingLeavesIconRowFree();
    void arrangeIconsLinesUpMinimized();
    void cascadeOverlapsWindows();
    void cascadeRects_data();
    void cascadeRects();
    void cascadeShowsEveryTitleBar_data();
    void cascadeShowsEveryTitleBar();
    void childOutsideTheAreaCanBeScrolledTo();
    void nextPlace_data();
    void nextPlace();
    void newWindowsCascade();

private:
    QList<QMdiSubWindow *> openChildren(int count);
    void choose(const char *item);

    // Rebuilt for every run and null between runs; the helpers use it without a check, so they may
    // be called only after init.
    frmMain *m_frame = nullptr;
};

void tst_WindowArranger::init()
{
    m_frame = new frmMain;
    g_MainForm = m_frame;
    m_frame->resize(900, 700);
    m_frame->show();
    // Waits until the window system has really shown the frame, because the tests go on to read
    // viewport and child geometry that depends on its layout.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

void tst_WindowArranger::cleanup()
{
    // The frame goes first and the global is cleared after it, so g_MainForm still points at the
    // frame while its destructor runs.
    delete m_frame;
    m_frame = nullptr;
    g_MainForm = nullptr;
}

// Adds plain widgets through the frame's own AddChild, so the windows get their starting places
// from the program and not from the test. The result is in opening order, which the tests rely on
// when they compare by index. Titles start again at "child 1" on every call.
QList<QMdiSubWindow *> tst_WindowArranger::openChildren(int count)
{
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < count; ++i) {
        auto *child = new QWidget;
        child->setWindowTitle(QStringLiteral("child %1").arg(i + 1));
        QMdiSubWindow *sub = m_frame->AddChild(child);
        sub->show();
        subs.append(sub);
    }
    return subs;
}

// Looks the action up by object name, not by its visible text. A failed QVERIFY returns only from
// this helper: the test is marked as failed, but its remaining lines still run. Triggering a
// disabled action does nothing.
void tst_WindowArranger::choose(const char *item)
{
    auto *action = m_frame->findChild<QAction *>(QLatin1String(item));
    QVERIFY(action);
    action->trigger();
}

using RectList = QList<QRect>;

void tst_WindowArranger::tileHorizontally_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("count");
    QTest::addColumn<RectList>("expected");
    QTest::newRow("three even") << QRect(0, 0, 300, 300) << 3
                                << RectList{{0, 0, 300, 100}, {0, 100, 300, 100}, {0, 200, 300, 100}};
    // 100 does not divide by 3: the rows get 33, 33 and the remaining 34 pixels, so the last one
    // ends exactly at the area's bottom, 20 + 100 = 120. The area's own offset is part of the
    // results.
    QTest::newRow("three uneven") << QRect(10, 20, 200, 100) << 3
                                  << RectList{{10, 20, 200, 33}, {10, 53, 200, 33}, {10, 86, 200, 34}};
    QTest::newRow("one fills") << QRect(0, 0, 50, 40) << 1 << RectList{{0, 0, 50, 40}};
    QTest::newRow("none") << QRect(0, 0, 50, 40) << 0 << RectList{};
}

void tst_WindowArranger::tileHorizontally()
{
    QFETCH(QRect, area);
    QFETCH(int, count);
    QFETCH(RectList, expected);
    QCOMPARE(TileHorizontally(area, count), expected);
}

void tst_WindowArranger::tileVertically_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("count");
    QTest::addColumn<RectList>("expected");
    QTest::newRow("three even") << QRect(0, 0, 300, 200) << 3
                                << RectList{{0, 0, 100, 200}, {100, 0, 100, 200}, {200, 0, 100, 200}};
    QTest::newRow("three uneven") << QRect(5, 5, 100, 60) << 3
                                  << RectList{{5, 5, 33, 60}, {38, 5, 33, 60}, {71, 5, 34, 60}};
    // 101 / 2 gives 50 for the first column, and the last takes the odd pixel with 51, so no gap
    // is left at the right.
    QTest::newRow("two") << QRect(0, 0, 101, 10) << 2 << RectList{{0, 0, 50, 10}, {50, 0, 51, 10}};
}

void tst_WindowArranger::tileVertically()
{
    QFETCH(QRect, area);
    QFETCH(int, count);
    QFETCH(RectList, expected);
    QCOMPARE(TileVertically(area, count), expected);
}

using SizeList = QList<QSize>;
using PointList = QList<QPoint>;

// Rows of icons are filled from the left and stacked from the bottom upwards. In "wraps above" the
// third icon would end at 300, past the width of 250, so it starts a second row at 200 - 20 - 20 =
// 160. An icon that ends exactly on the edge still fits. One wider than the area gets a row to
// itself, since it would fit no better in another.
void tst_WindowArranger::lineUpIcons_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<SizeList>("sizes");
    QTest::addColumn<PointList>("expected");
    QTest::newRow("one row") << QRect(0, 0, 300, 200) << SizeList{{100, 20}, {100, 20}}
                             << PointList{{0, 180}, {100, 180}};
    QTest::newRow("exactly full row") << QRect(0, 0, 200, 200) << SizeList{{100, 20}, {100, 20}}
                                      << PointList{{0, 180}, {100, 180}};
    QTest::newRow("wraps above") << QRect(0, 0, 250, 200)
                                 << SizeList{{100, 20}, {100, 20}, {100, 20}}
                                 << PointList{{0, 180}, {100, 180}, {0, 160}};
    QTest::newRow("wider than area") << QRect(0, 0, 80, 200) << SizeList{{100, 20}, {100, 20}}
                                     << PointList{{0, 180}, {0, 160}};
    QTest::newRow("offset area") << QRect(10, 10, 300, 100) << SizeList{{50, 30}}
                                 << PointList{{10, 80}};
}

void tst_WindowArranger::lineUpIcons()
{
    QFETCH(QRect, area);
    QFETCH(SizeList, sizes);
    QFETCH(PointList, expected);
    QCOMPARE(LineUpIcons(area, sizes), expected);
}

// The "Horizontal" item lays full-width strips one above the other and the "Vertical" one sets
// columns side by side, hence false for the first row and true for the second.
void tst_WindowArranger::menuTilesThreeWindows_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("上下に並べて表示") << QByteArray("mnuWindowTileHorizontal") << false;
    QTest::newRow("左右に並べて表示") << QByteArray("mnuWindowTileVertical") << true;
}

void tst_WindowArranger::menuTilesThreeWindows()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, sideBySide);
    const QList<QMdiSubWindow *> subs = openChildren(3);
    // The middle window is both maximized and active, so the test would notice if either state
    // changed the order or left a window out of the tiling.
    subs[1]->showMaximized();
    m_frame->mdiArea()->setActiveSubWindow(subs[1]);
    choose(item.constData());

    const QRect room = m_frame->mdiArea()->viewport()->rect();
    const QList<QRect> places = sideBySide ? TileVertically(room, 3) : TileHorizontally(room, 3);
    // In the order opened, as cascading takes them; the maximized one is made normal.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!subs[i]->isMaximized());
        QCOMPARE(subs[i]->geometry(), places[i]);
    }
}

void tst_WindowArranger::tilingLeavesIconRowFree()
{
    const QList<QMdiSubWindow *> subs = openChildren(3);
    subs[0]->showMinimized();
    choose("mnuWindowTileHorizontal");
    const QRect room = m_frame->mdiArea()->viewport()->rect();
    const QRect icon = subs[0]->geometry();
    // Minimizing alone must have put the icon in the bottom left corner; the room left for tiling
    // is worked out from that place.
    QCOMPARE(icon.bottom(), room.bottom());
    QCOMPARE(icon.left(), room.left());
    QRect above = room;
    // QRect::bottom() is the last row inside the rectangle, so the room must end one above the
    // icon's top. With an icon whose top is at 570, the rows 0 to 569 remain, and two windows get
    // 285 each.
    above.setBottom(icon.top() - 1);
    const QList<QRect> places = TileHorizontally(above, 2);
    QCOMPARE(subs[1]->geometry(), places[0]);
    QCOMPARE(subs[2]->geometry(), places[1]);
}

void tst_WindowArranger::arrangeIconsLinesUpMinimized()
{
    const QList<QMdiSubWindow *> subs = openChildren(3);
    for (QMdiSubWindow *sub : subs)
        sub->showMinimized();
    // Icons dragged anywhere go back into a row along the bottom.
    subs[0]->move(300, 40);
    subs[1]->move(120, 200);
    choose("mnuWindowArrangeIcons");
    const QRect room = m_frame->mdiArea()->viewport()->rect();
    // The sizes are read from the windows themselves, because the size of a minimized window
    // depends on the style in use.
    QList<QSize> sizes;
    for (QMdiSubWindow *sub : subs)
        sizes.append(sub->size());
    const QList<QPoint> places = LineUpIcons(room, sizes);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(subs[i]->pos(), places[i]);
    // Does not lean on LineUpIcons: it also demands that all three icons fit in one row, which the
    // frame's width of 900 has to allow.
    for (QMdiSubWindow *sub : subs)
        QCOMPARE(sub->geometry().bottom(), room.bottom());
}

void tst_WindowArranger::cascadeOverlapsWindows()
{
    const QList<QMdiSubWindow *> subs = openChildren(3);
    // New windows already open in steps, so they are first piled on one corner; otherwise the
    // checks below would pass even if the command did nothing.
    for (QMdiSubWindow *sub : subs)
        sub->move(0, 0);
    choose("mnuWindowCascade");
    // Each window a step down and to the right of the one before, in creation order.
    for (int i = 1; i < 3; ++i) {
        QVERIFY(subs[i]->x() > subs[i - 1]->x());
        QVERIFY(subs[i]->y() > subs[i - 1]->y());
    }
}

// All windows get the same size, the area less the steps between them: three windows take two
// steps, so 800 - 40 = 760 by 500 - 40 = 460. Eleven take ten steps. Across, 400 - 200 = 200 is
// just half the area, so the step stays 20; down, 300 - 200 = 100 would be less than half, so the
// height is held at 150 and the step becomes 150 / 10 = 15.
void tst_WindowArranger::cascadeRects_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("count");
    QTest::addColumn<RectList>("expected");
    QTest::newRow("none") << QRect(0, 0, 800, 500) << 0 << RectList{};
    QTest::newRow("one fills") << QRect(0, 0, 800, 500) << 1 << RectList{{0, 0, 800, 500}};
    QTest::newRow("three, full steps") << QRect(0, 0, 800, 500) << 3
                                       << RectList{{0, 0, 760, 460}, {20, 20, 760, 460}, {40, 40, 760, 460}};
    QTest::newRow("offset area") << QRect(10, 30, 400, 300) << 2 << RectList{{10, 30, 380, 280}, {30, 50, 380, 280}};
    // Eleven in a small area: half the area each, the steps shrunk to fit (20 across, 15 down).
    RectList squeezed;
    for (int i = 0; i < 11; ++i)
        squeezed.append(QRect(i * 20, i * 15, 200, 150));
    QTest::newRow("eleven squeezed") << QRect(0, 0, 400, 300) << 11 << squeezed;
}

void tst_WindowArranger::cascadeRects()
{
    QFETCH(QRect, area);
    QFETCH(int, count);
    QFETCH(RectList, expected);
    const RectList rects = WindowArranger::CascadeRects(area, count, 20);
    QCOMPARE(rects, expected);
    // Holds for every row, whatever rectangles it lists: no window may reach outside the area.
    // With a count of 0 there is nothing to check.
    for (const QRect &rect : rects)
        QVERIFY(area.contains(rect));
}

void tst_WindowArranger::cascadeShowsEveryTitleBar_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::newRow("1600x1000") << QSize(1600, 1000);
    QTest::newRow("800x600") << QSize(800, 600);
}

void tst_WindowArranger::cascadeShowsEveryTitleBar()
{
    QFETCH(QSize, frameSize);
    m_frame->resize(frameSize);
    const QList<QMdiSubWindow *> subs = openChildren(11);
    subs[0]->showMaximized();
    QMdiArea *area = m_frame->mdiArea();
    area->setActiveSubWindow(subs[4]);
    choose("mnuWindowCascade");

    // The active window in front; each title bar's corner is covered by no window above it.
    const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
    // The stacking order has the topmost window last, so the windows that can cover stack[i] are
    // those at higher indexes, which is where the inner loop starts.
    QCOMPARE(stack.size(), 11);
    QCOMPARE(stack.last(), subs[4]);
    QCOMPARE(area->activeSubWindow(), subs[4]);
    const QRect room = area->viewport()->rect();
    for (int i = 0; i < stack.size(); ++i) {
        QVERIFY(!stack[i]->isMaximized());
        QVERIFY(room.contains(stack[i]->geometry()));
        // A point three pixels in from the corner. A window above leaves it free when it starts
        // more than three pixels further right or further down.
        const QPoint titleBar = stack[i]->geometry().topLeft() + QPoint(3, 3);
        for (int j = i + 1; j < stack.size(); ++j)
            QVERIFY2(!stack[j]->geometry().contains(titleBar), qPrintable(stack[i]->windowTitle()));
    }
}

void tst_WindowArranger::childOutsideTheAreaCanBeScrolledTo()
{
    QMdiArea *area = m_frame->mdiArea();
    const QList<QMdiSubWindow *> subs = openChildren(1);
    subs[0]->setGeometry(50, 40, 400, 300);
    QCoreApplication::processEvents();
    // The child ends at 50 + 400 = 450 across and 40 + 300 = 340 down, well within the large
    // frame, so a bar seen later can only come from the shrinking.
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
    // The frame shrunk to 480 x 360: the child's right and bottom edges (its buttons) are out of sight.
    m_frame->resize(480, 360);
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
    QVERIFY(!area->viewport()->rect().contains(subs[0]->geometry()));
    // Either bar may be the one that appeared, so the test scrolls whichever is visible,
    // preferring the horizontal one, and below checks the edge that belongs to that direction.
    QScrollBar *across = area->horizontalScrollBar()->isVisible() ? area->horizontalScrollBar() : area->verticalScrollBar();
    across->setValue(across->maximum());
    QCoreApplication::processEvents();
    // Scrolled to the end, the child's far edge is inside the area again.
    const QRect place = subs[0]->geometry();
    if (across == area->horizontalScrollBar())
        QVERIFY(place.right() <= area->viewport()->rect().right());
    else
        QVERIFY(place.bottom() <= area->viewport()->rect().bottom());
}

using OptionalPoint = std::optional<QPoint>;

// An empty "last" means that no window was placed before. With a step of 20, a last place of 180
// gives 200, and 200 + 200 = 400 just reaches the right edge; from 181 the window would end at
// 401, so it goes back to the area's corner. Overshooting in one direction is enough to send it
// back in both.
void tst_WindowArranger::nextPlace_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<OptionalPoint>("last");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    const QRect area(0, 0, 400, 300);
    QTest::newRow("first") << area << OptionalPoint() << QSize(200, 100) << QPoint(0, 0);
    QTest::newRow("one step on") << area << OptionalPoint(QPoint(20, 20)) << QSize(200, 100) << QPoint(40, 40);
    QTest::newRow("just fits") << area << OptionalPoint(QPoint(180, 180)) << QSize(200, 100) << QPoint(200, 200);
    QTest::newRow("too far right") << area << OptionalPoint(QPoint(181, 0)) << QSize(200, 100) << QPoint(0, 0);
    QTest::newRow("too low") << area << OptionalPoint(QPoint(0, 181)) << QSize(200, 100) << QPoint(0, 0);
    QTest::newRow("larger than the area") << area << OptionalPoint(QPoint(0, 0)) << QSize(500, 100) << QPoint(0, 0);
    QTest::newRow("offset area") << QRect(10, 10, 400, 300) << OptionalPoint(QPoint(10, 10)) << QSize(200, 100)
                                 << QPoint(30, 30);
}

void tst_WindowArranger::nextPlace()
{
    QFETCH(QRect, area);
    QFETCH(OptionalPoint, last);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(WindowArranger::NextPlace(area, last, size, 20), expected);
}

void tst_WindowArranger::newWindowsCascade()
{
    const QList<QMdiSubWindow *> subs = openChildren(3);
    // None on another's top left corner: each a step below and right of the one before.
    QCOMPARE(subs[0]->pos(), QPoint(0, 0));
    for (int i = 1; i < 3; ++i) {
        QVERIFY(subs[i]->x() > subs[i - 1]->x());
        // The step itself is not fixed here, only that the second one equals the first.
        QCOMPARE(subs[i]->pos() - subs[i - 1]->pos(), subs[1]->pos() - subs[0]->pos());
    }
    // Closing the last does not put the next one on top of it.
    const QPoint last = subs[2]->pos();
    subs[2]->close();
    QVERIFY(openChildren(1).first()->pos() != last);
    // Wrapped back to the top left where the next window would leave the workspace.
    const QRect room = m_frame->mdiArea()->viewport()->rect();
    QList<QMdiSubWindow *> more;
    // Opens windows until one lands in the corner or one sticks out of the room. The second
    // condition keeps the loop from running on if the wrap never comes; the comparison after it
    // then fails.
    do {
        more = openChildren(1);
    } while (more.first()->pos() != QPoint(0, 0) && room.contains(more.first()->geometry()));
    QCOMPARE(more.first()->pos(), QPoint(0, 0));
}

QUORVEL_TEST_MAIN(tst_WindowArranger)
#include "tst_windowarranger.moc"
