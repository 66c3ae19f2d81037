// The browser window itself: its controls, load steps, layout, address box, toolbar and
// caption timer, driven through the fake web view.

#include "browserfixture.h"
#include "fakewebview.h"
#include "testmain.h"

#include "app/basquorvel.h"
#include "frame/launcher.h"
#include "browser/window/elidedlabel.h"
#include "browser/window/frmbrowser.h"
#include "browser/window/statusclock.h"
#include "frame/frmmain.h"
#include "platform/twips.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {
// Drives frmBrowser and compares its controls, its geometry and the calls that reach its web view.
// Tests of looks, layout and the clock use a bare window on the stack, while those that need
// loading or an MDI child window put it in the fixture's frame, mostly through the launcher.
// FakeWebView logs the operations asked of it in calls and runs onCall as they happen, which shows
// whether the caption timer was running at that moment. Opening a window already logs calls, so a
// test that counts the effect of a later key or click empties the log first. The constant is the
// fixed tail of a caption, after the page title.
const QString kSuffix = QStringLiteral(" - Quorvel - ");
}

class tst_frmBrowser : public QObject {
    Q_OBJECT

private slots:
    // Runs for data rows too, so a window opened in the frame by one row is gone before the next
    // row counts windows.
    void init() { m_world = std::make_unique<BrowserFixture>(); }
    void cleanup() { m_world.reset(); }

    void controlsAtCreation();
    void toolBarButtons_data();
    void toolBarButtons();
    void loadSteps_data();
    void loadSteps();
    void firstBrowserWindow();
    void captionIsTheChildWindowTitle();
    void layout_data();
    void layout();
    void dockedPartsFollowTheWidth();
    void statusPanelsGiveWayInOrder_data();
    void statusPanelsGiveWayInOrder();
    void enterNavigates_data();
    void enterNavigates();
    void choosingFromTheListOnlyFillsTheBox();
    void toolBarClick_data();
    void toolBarClick();
    void stopDisablesTheTimerBeforeStopping();
    void captionTimer();
    void clockPanelsFollowTheSharedClock();

private:
    // A window opened as the launcher opens it, with its fake web view.
    static frmBrowser *open(const QString &address) { return OpenBrowserWindow(address); }

    std::unique_ptr<BrowserFixture> m_world;
};

void tst_frmBrowser::controlsAtCreation()
{
    frmBrowser b;
    QCOMPARE(b.objectName(), QStringLiteral("frmBrowser"));
    QCOMPARE(b.sizeHint(), Twips::toPixels(7392, 5532));
    QVERIFY(b.Caption().isEmpty());
    QVERIFY(b.StartingAddress.isEmpty());

    QCOMPARE(b.lblAddress->text(), QStringLiteral("ｱﾄﾞﾚｽ(&D):"));
    QCOMPARE(b.lblAddress->buddy(), b.cboAddress);
    QCOMPARE(b.lblAddress->parentWidget(), b.picAddress);

    QVERIFY(b.cboAddress->isEditable());
    QCOMPARE(b.cboAddress->currentText(), QStringLiteral("http://"));
    QCOMPARE(b.cboAddress->count(), 0);
    QCOMPARE(b.cboAddress->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(!b.cboAddress->testAttribute(Qt::WA_InputMethodEnabled));
    // The line edit inside an editable combo box is a widget with attributes of its own, so the
    // input method has to be off on both.
    QVERIFY(!b.cboAddress->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));

    QCOMPARE(b.brwWebBrowser->pos(), Twips::toPixels(50, 1215, 0, 0).topLeft());

    QCOMPARE(b.timTimer->interval(), 5);
    QVERIFY(!b.timTimer->isActive());

    QCOMPARE(b.Panel(1)->text(), QStringLiteral("ｽﾃｰﾀｽ"));
    QVERIFY(b.Panel(2)->text().isEmpty());
    // Panel 3 is the clock. It must show a time from the start and not wait for the clock's next
    // change.
    QVERIFY(!b.Panel(3)->text().isEmpty());
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(b.Panel(i)->parentWidget(), b.stsBrwBar);
        // 1440 twips are one inch, or 96 pixels at 15 twips a pixel.
        QVERIFY(b.Panel(i)->sizeHint().width() >= Twips::toPixels(1440));
    }
}

void tst_frmBrowser::toolBarButtons_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("1") << 0 << "Back" << "戻る";
    QTest::newRow("2") << 1 << "Forward" << "進む";
    QTest::newRow("3") << 2 << "Stop" << "中止";
    QTest::newRow("4") << 3 << "Refresh" << "再表示";
    QTest::newRow("5") << 4 << "Home" << "ﾎｰﾑ";
    QTest::newRow("6") << 5 << "Search" << "検索";
}

void tst_frmBrowser::toolBarButtons()
{
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, toolTip);
    frmBrowser b;
    const QList<QAction *> actions = b.tbToolBar->actions();
    // A separator would count as an action too, so six also means that nothing stands between the
    // buttons.
    QCOMPARE(actions.size(), 6);
    QAction *action = actions.at(position);
    // The key is what the click dispatch works with. It stays apart from the tooltip, so the
    // Japanese text can change without breaking a button.
    QCOMPARE(action->data().toString(), key);
    QCOMPARE(action->toolTip(), toolTip);
    QVERIFY(!action->icon().pixmap(24, 24).isNull());
    QCOMPARE(b.tbToolBar->iconSize(), QSize(24, 24));
    QCOMPARE(b.tbToolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

void tst_frmBrowser::loadSteps_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<bool>("timerRuns");
    QTest::newRow("address") << "http://127.0.0.1/a" << QStringList{"Navigate"} << "http://127.0.0.1/a"
                             << QStringList{"http://127.0.0.1/a"} << true;
    // The spaces at both ends must survive in the call, the box and the history, so the address is
    // neither trimmed nor checked on the way.
    QTest::newRow("address kept as given") << " not an address " << QStringList{"Navigate"} << " not an address "
                                           << QStringList{" not an address "} << true;
    QTest::newRow("no address") << "" << QStringList{"Stop"} << "http://" << QStringList{} << false;
}

void tst_frmBrowser::loadSteps()
{
    QFETCH(QString, address);
    QFETCH(QStringList, calls);
    QFETCH(QString, boxText);
    QFETCH(QStringList, history);
    QFETCH(bool, timerRuns);

    auto *b = new frmBrowser;
    // The address, the place in the frame and the hook below must all be set before Load(), which
    // acts on them at once.
    b->StartingAddress = address;
    m_world->frame->AddChild(b);
    FakeWebView *web = FakeWebView::Of(b);
    bool timerRanAtNavigate = false;
    // The timer is looked at from inside the call, because after Load() it can no longer be told
    // whether it started before or after Navigate.
    web->onCall = [&](const QString &op) {
        if (op == QLatin1String("Navigate"))
            timerRanAtNavigate = b->timTimer->isActive();
    };
    b->Load();

    QVERIFY(b->isVisible());
    QCOMPARE(web->calls, calls);
    if (timerRuns) {
        QCOMPARE(web->navigated, QStringList{address});
        QVERIFY(timerRanAtNavigate);
    }
    QCOMPARE(b->cboAddress->currentText(), boxText);
    QStringList items;
    for (int i = 0; i < b->cboAddress->count(); ++i)
        items << b->cboAddress->itemText(i);
    QCOMPARE(items, history);
    QCOMPARE(b->timTimer->isActive(), timerRuns);
    // Even with the timer running the caption is still empty: a tick needs the event loop, which
    // this test does not run after Load().
    QVERIFY(b->Caption().isEmpty());
    QCOMPARE(b->Panel(1)->text(), QStringLiteral("ｽﾃｰﾀｽ"));
    QVERIFY(b->Panel(2)->text().isEmpty());
    // The address box stands right of its label, at the label's top.
    QCOMPARE(b->cboAddress->x(), Twips::toPixels(Twips::fromPixels(b->lblAddress->width()) + 50));
    QCOMPARE(b->cboAddress->y(), b->lblAddress->y());
}

void tst_frmBrowser::firstBrowserWindow()
{
    OpenFirstBrowserWindow();
    const QList<frmBrowser *> windows = m_world->Windows();
    QCOMPARE(windows.size(), 1);
    frmBrowser *b = windows.first();
    QVERIFY(b->subWindow()->isVisible());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(FakeWebView::Of(b)->calls, (QStringList{"Stop", "GoHome"}));
    QCOMPARE(b->cboAddress->currentText(), QStringLiteral("http://"));
    QCOMPARE(b->cboAddress->count(), 0);
    // Going home on opening leaves the timer off, unlike the Home button, whose row in
    // toolBarClick_data() expects it to run.
    QVERIFY(!b->timTimer->isActive());
    QVERIFY(b->Caption().isEmpty());
    // Placed inside the frame's work area.
    const QRect area = m_world->frame->mdiArea()->viewport()->rect();
    QVERIFY(area.contains(b->subWindow()->geometry()));
}

void tst_frmBrowser::captionIsTheChildWindowTitle()
{
    // Opened in the frame because the title compared below belongs to the MDI subwindow around the
    // browser.
    frmBrowser *b = open(QString());
    QVERIFY(b->SetCaption(QStringLiteral("Page") + kSuffix));
    QCOMPARE(b->Caption(), QStringLiteral("Page - Quorvel - "));
    QCOMPARE(b->subWindow()->windowTitle(), b->Caption());
}

void tst_frmBrowser::layout_data()
{
    // Sizes in pixels; a too small window keeps the last value of the size it cannot take.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("addressWidthApplies");
    QTest::addColumn<bool>("webWidthApplies");
    QTest::addColumn<bool>("webHeightApplies");
    QTest::newRow("ordinary") << QSize(700, 500) << true << true << true;
    QTest::newRow("large") << QSize(1600, 1100) << true << true << true;
    // At 15 twips a pixel, 40 pixels are 600 twips. Taking off 100 leaves 500 for the web view,
    // but taking off the label's width as well leaves nothing for the address box, so the box
    // keeps its old width.
    QTest::newRow("narrower than the label") << QSize(40, 500) << false << true << true;
    // 5 pixels are 75 twips, less than the 100 taken off for margins, so both widths stay. The
    // height is worked out on its own and still changes.
    QTest::newRow("narrower than the margins") << QSize(5, 500) << false << false << true;
    // 60 pixels are 900 twips. The address strip takes 675 and a toolbar with 24-pixel icons at
    // least 360 more, so no height is left for the web view.
    QTest::newRow("too short") << QSize(700, 60) << true << true << false;
    QTest::newRow("tiny") << QSize(2, 2) << false << false << false;
}

void tst_frmBrowser::layout()
{
    QFETCH(QSize, size);
    QFETCH(bool, addressWidthApplies);
    QFETCH(bool, webWidthApplies);
    QFETCH(bool, webHeightApplies);

    frmBrowser b;
    b.resize(640, 480);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // Read after the layout at 640 by 480, since these are the values that must remain when the
    // new size is too small.
    const int addressWidthBefore = b.cboAddress->width();
    const QSize webBefore = b.brwWebBrowser->size();
    // Resizing a visible widget delivers the resize event at once, so the results can be read
    // without running the event loop.
    b.resize(size);

    // All in twips, as the rule is given.
    const double w = Twips::fromPixels(size.width());
    const double h = Twips::fromPixels(size.height());
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the strip's
    // lower edge.
    const double addressBottom = Twips::fromPixels(b.picAddress->geometry().bottom() + 1);
    const double statusHeight = Twips::fromPixels(b.stsBrwBar->height());
    const double labelWidth = Twips::fromPixels(b.lblAddress->width());
    QCOMPARE(b.cboAddress->width(),
             addressWidthApplies ? Twips::toPixels(w - labelWidth - 100) : addressWidthBefore);
    // For a width of 700 pixels this is 10500 - 100 = 10400 twips. The sum is done in twips and
    // converted once, because rounding the parts to pixels first could end up a pixel off.
    QCOMPARE(b.brwWebBrowser->width(), webWidthApplies ? Twips::toPixels(w - 100) : webBefore.width());
    QCOMPARE(b.brwWebBrowser->height(),
             webHeightApplies ? Twips::toPixels(h - addressBottom - statusHeight - 50) : webBefore.height());
    QCOMPARE(b.brwWebBrowser->pos(), Twips::toPixels(50, 1215, 0, 0).topLeft());
}

void tst_frmBrowser::dockedPartsFollowTheWidth()
{
    frmBrowser b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.resize(900, 700);
    QCOMPARE(b.tbToolBar->geometry(), QRect(0, 0, 900, b.tbToolBar->height()));
    // The address strip starts where the toolbar ends, and its height is fixed: 675 twips, or 45
    // pixels at 15 twips a pixel.
    QCOMPARE(b.picAddress->geometry(), QRect(0, b.tbToolBar->height(), 900, Twips::toPixels(675)));
    QCOMPARE(b.stsBrwBar->geometry(), QRect(0, 700 - b.stsBrwBar->height(), 900, b.stsBrwBar->height()));
    // The web view and the address box stay clear of the status bar and the window's edge.
    QVERIFY(b.brwWebBrowser->geometry().bottom() < b.stsBrwBar->y());
    QVERIFY(b.cboAddress->geometry().right() < 900);
}

void tst_frmBrowser::statusPanelsGiveWayInOrder_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 900;
    // 1600 / 11 is 145.45, cut to whole pixels.
    QTest::newRow("one of eleven side by side at 1600") << 145;
    QTest::newRow("very narrow") << 90;
}

void tst_frmBrowser::statusPanelsGiveWayInOrder()
{
    QFETCH(int, width);
    frmBrowser b;
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    b.brwWebBrowser->SetZoomFactor(1.5);
    b.lblZoom->setText(QStringLiteral("拡大率 150%"));
    b.lblZoom->show();
    b.Panel(1)->setText(QStringLiteral("http://127.0.0.1/一つのとても長いリンクのアドレス"));
    b.Panel(2)->setText(QStringLiteral("100%"));
    b.resize(width, 400);
    // The new texts and the panel just shown post layout requests, which must be handled before
    // the geometry is read.
    QCoreApplication::processEvents();

    // Left to right in their order, each within the bar, none over the next.
    const QList<QWidget *> panels = {b.Panel(1), b.lblZoom, b.Panel(2), b.Panel(3)};
    for (int i = 0; i < panels.size(); ++i) {
        const QRect place = panels[i]->geometry();
        QVERIFY2(place.left() >= 0 && place.right() < b.stsBrwBar->width(), qPrintable(panels[i]->objectName()));
        // QRect::right() is the last column inside, so panels that touch still pass, such as one
        // ending at 49 and the next starting at 50.
        if (i > 0)
            QVERIFY2(panels[i - 1]->geometry().right() < place.left(), qPrintable(panels[i]->objectName()));
    }
    // A panel that is cut tells its whole text; one that is not, nothing of its own.
    for (QWidget *w : panels) {
        auto *panel = qobject_cast<ElidedLabel *>(w);
        QVERIFY(panel);
        // Worked out here from the text and the inner width, so that IsElided() is compared with a
        // second, separate measurement.
        const bool cut = panel->fontMetrics().horizontalAdvance(panel->text()) > panel->contentsRect().width();
        QCOMPARE(panel->IsElided(), cut);
        // The zoom panel's tooltip is left out of this comparison; its elision is still checked
        // above.
        if (panel != b.lblZoom)
            QCOMPARE(panel->ShownToolTip(), cut ? panel->text() : QString());
    }
    const auto elided = [&b](int panel) { return qobject_cast<ElidedLabel *>(b.Panel(panel))->IsElided(); };
    // At 900 pixels the clock must be whole; whether the link address is cut there is left open.
    // At 145 and 90 the address in panel 1 must be cut.
    if (width >= 900)
        QVERIFY(!elided(3));
    else
        QVERIFY(elided(1));
}

void tst_frmBrowser::enterNavigates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::newRow("typed address") << "example.org/a b" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << "http://127.0.0.1/" << int(Qt::Key_Enter);
    // An empty box is not held back: Navigate is still called, with an empty string.
    QTest::newRow("empty box") << "" << int(Qt::Key_Return);
}

void tst_frmBrowser::enterNavigates()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    frmBrowser *b = open(QString());
    FakeWebView *web = FakeWebView::Of(b);
    // Drops what opening the window logged, so that the list below holds the effect of the key
    // alone.
    web->calls.clear();
    bool timerRanAtNavigate = false;
    web->onCall = [&](const QString &) { timerRanAtNavigate = b->timTimer->isActive(); };
    // The key goes to the combo box, and its line edit emits returnPressed if the key gets through
    // to it.
    QSignalSpy reachedTheBox(b->cboAddress->lineEdit(), &QLineEdit::returnPressed);

    b->cboAddress->setEditText(text);
    QTest::keyClick(b->cboAddress, Qt::Key(key));

    QCOMPARE(web->calls, QStringList{"Navigate"});
    QCOMPARE(web->navigated, QStringList{text});
    QVERIFY(timerRanAtNavigate);
    // Not consumed: the box itself still gets the key.
    QCOMPARE(reachedTheBox.count(), 1);
    // Typing an address does not add it to the history, in contrast to loading a starting address,
    // which does in loadSteps().
    QCOMPARE(b->cboAddress->count(), 0);
    QCOMPARE(b->cboAddress->currentText(), text);
}

void tst_frmBrowser::choosingFromTheListOnlyFillsTheBox()
{
    frmBrowser *b = open(QStringLiteral("http://127.0.0.1/one"));
    b->cboAddress->insertItem(0, QStringLiteral("http://127.0.0.1/two"));
    // The address loaded on opening has moved to index 1 and the new one is current at 0, so a
    // single Down picks the first address again.
    b->cboAddress->setCurrentIndex(0);
    FakeWebView *web = FakeWebView::Of(b);
    web->calls.clear();

    QTest::keyClick(b->cboAddress, Qt::Key_Down);

    QCOMPARE(b->cboAddress->currentText(), QStringLiteral("http://127.0.0.1/one"));
    QVERIFY(web->calls.isEmpty());
}

void tst_frmBrowser::toolBarClick_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("timerRuns");
    QTest::newRow("Back") << "Back" << QStringList{"GoBack"} << true;
    QTest::newRow("Forward") << "Forward" << QStringList{"GoForward"} << true;
    QTest::newRow("Refresh") << "Refresh" << QStringList{"Refresh"} << true;
    QTest::newRow("Home") << "Home" << QStringList{"GoHome"} << true;
    QTest::newRow("Search") << "Search" << QStringList{"GoSearch"} << true;
    QTest::newRow("Stop") << "Stop" << QStringList{"Stop"} << false;
    // The window is opened without an address, so its timer is off beforehand. That it runs
    // afterwards shows that a click starts it whatever the key, with Stop as the exception.
    QTest::newRow("unknown key") << "Print" << QStringList{} << true;
    // Keys are matched by case, so this one reaches no operation.
    QTest::newRow("key in other case") << "back" << QStringList{} << true;
}

void tst_frmBrowser::toolBarClick()
{
    QFETCH(QString, key);
    QFETCH(QStringList, calls);
    QFETCH(bool, timerRuns);
    frmBrowser *b = open(QString());
    b->SetCaption(QStringLiteral("before"));
    FakeWebView *web = FakeWebView::Of(b);
    web->calls.clear();
    web->locationName = QStringLiteral("Page");
    web->busy = true; // keeps a running timer running

    // The real buttons for their keys; the dispatch itself for keys no button has.
    QAction *button = nullptr;
    for (QAction *action : b->tbToolBar->actions()) {
        if (action->data().toString() == key)
            button = action;
    }
    // The tool button is clicked where one exists, which also tests its connection to the
    // dispatch; a direct call would skip that.
    if (button)
        qobject_cast<QToolButton *>(b->tbToolBar->widgetForAction(button))->click();
    else
        b->tbToolBar_ButtonClick(key);

    QCOMPARE(web->calls, calls);
    QCOMPARE(b->timTimer->isActive(), timerRuns);
    // Stop writes the caption at once from the page's name. The other keys leave it to the timer,
    // which has not ticked yet, so the old text is still there.
    QCOMPARE(b->Caption(), key == QLatin1String("Stop") ? QStringLiteral("Page - Quorvel - ") : QStringLiteral("before"));
}

void tst_frmBrowser::stopDisablesTheTimerBeforeStopping()
{
    // Opened with an address so that the timer is already running and Stop has something to switch
    // off.
    frmBrowser *b = open(QStringLiteral("http://127.0.0.1/"));
    FakeWebView *web = FakeWebView::Of(b);
    // Starts as true, so the test also fails if no call reaches the web view.
    bool timerRanAtStop = true;
    web->onCall = [&](const QString &) { timerRanAtStop = b->timTimer->isActive(); };
    b->tbToolBar_ButtonClick(QStringLiteral("Stop"));
    QVERIFY(!timerRanAtStop);
    // Nothing loaded: the caption is the suffix alone.
    QCOMPARE(b->Caption(), kSuffix);
}

void tst_frmBrowser::captionTimer()
{
    frmBrowser *b = open(QString());
    FakeWebView *web = FakeWebView::Of(b);
    // Set before the click, so that the first tick already finds the view busy. The loading text
    // must then win over the page name, although that is filled in.
    web->busy = true;
    web->locationName = QStringLiteral("Done");
    b->tbToolBar_ButtonClick(QStringLiteral("Refresh"));

    // The wait runs the event loop, without which the timer could not tick. The two spaces before
    // the hyphen are the end of the loading text and the start of the suffix.
    QTRY_COMPARE(b->Caption(), QStringLiteral(" Loading...  - Quorvel - "));
    QVERIFY(b->timTimer->isActive());

    web->busy = false;
    // The timer ends itself at a tick that finds the view idle. The caption is compared straight
    // after, so the page's name must be in place by then.
    QTRY_VERIFY(!b->timTimer->isActive());
    QCOMPARE(b->Caption(), QStringLiteral("Done - Quorvel - "));
}

void tst_frmBrowser::clockPanelsFollowTheSharedClock()
{
    frmBrowser first;
    frmBrowser second;
    QCOMPARE(first.Panel(3)->text(), StatusClock::instance()->text());
    // Emitted by hand to avoid waiting for the real time to change. Both windows must show the
    // text carried by the signal, since they listen to the same clock object.
    emit StatusClock::instance()->changed(QStringLiteral("23:59"));
    QCOMPARE(first.Panel(3)->text(), QStringLiteral("23:59"));
    QCOMPARE(second.Panel(3)->text(), QStringLiteral("23:59"));
}

// As the class is declared in a .cpp, its moc output is included right after this line.
QUORVEL_TEST_MAIN(tst_frmBrowser)
#include "tst_frmbrowser.moc"
