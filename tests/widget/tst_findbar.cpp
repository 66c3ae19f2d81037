// The browser window's find bar, zoom and print keys, driven through the fake web view: where
// the bar sits, what its keys and buttons ask of the web view, and how it shows the result.

#include "browserfixture.h"
#include "fakewebview.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include "frame/launcher.h"
#include "browser/window/findbar.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "platform/twips.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

#include <memory>

// init() opens one window on a fake web view and gives the page the focus. The tests then send
// keys through press(), which follows the focus, so after Ctrl+F the next key lands in the find
// box without naming it. What the bar asked for is read from m_web->found, one entry per search.
class tst_FindBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hiddenAtFirst();
    void ctrlFOpensTheBarAboveTheStatusBar();
    void escClosesAndClearsTheHighlight();
    void searchesAsTyped();
    void pasteGoesIntoTheFindBox();
    void nextAndPrevious_data();
    void nextAndPrevious();
    void f3WithoutTextOpensTheBar();
    void result_data();
    void result();
    void zoomKeys_data();
    void zoomKeys();
    void zoomResetActsOnTheActiveWindow();
    void ctrlPAsksForAPrinter();

private:
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<BrowserFixture> m_world;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Both raw pointers are set anew by init() for each data row and are stale once cleanup() has
    // run.
    frmBrowser *m_window = nullptr;
    FakeWebView *m_web = nullptr;
};

void tst_FindBar::init()
{
    m_world = std::make_unique<BrowserFixture>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_window = OpenBrowserWindow(QStringLiteral("http://127.0.0.1/page"));
    m_web = FakeWebView::Of(m_window);
    // Removes the calls made by opening the window.
    m_web->calls.clear();
    // The tests start from the page, so the first press() must not land in the address box.
    m_web->setFocus();
}

// Undoes init() in reverse order.
void tst_FindBar::cleanup()
{
    m_prompts.reset();
    m_world.reset();
}

void tst_FindBar::press(int key, Qt::KeyboardModifiers modifiers)
{
    // The focus is looked up on each press because the previous key may have moved it. The web
    // view stands in when no widget has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_web, Qt::Key(key), modifiers);
}

void tst_FindBar::hiddenAtFirst()
{
    // Made when first opened: a window that never searches has none.
    QVERIFY(!m_window->picFind);
    QVERIFY(m_window->brwWebBrowser->geometry().bottom() < m_window->stsBrwBar->y());
}

void tst_FindBar::ctrlFOpensTheBarAboveTheStatusBar()
{
    // Taken before the bar exists, to show below that the page really got smaller.
    const int heightBefore = m_web->height();
    press(Qt::Key_F, Qt::ControlModifier);
    FindBar *bar = m_window->picFind;
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->txtFind);
    QVERIFY(bar->txtFind->testAttribute(Qt::WA_InputMethodEnabled));
    // The bar spans the full window width and its lower edge meets the top of the status bar
    // without a gap.
    QCOMPARE(bar->geometry(), QRect(0, m_window->stsBrwBar->y() - bar->height(), m_window->width(), bar->height()));
    // The web view gives up the bar's height and keeps its place.
    const double h = Twips::fromPixels(m_window->height());
    // Computed in twips and turned into pixels once at the end; rounding each part on its own
    // could miss the real height by a pixel. bottom() is the last row inside the rectangle, hence
    // the + 1.
    const double above = Twips::fromPixels(m_window->picAddress->geometry().bottom() + 1);
    QCOMPARE(m_web->height(), Twips::toPixels(h - above - Twips::fromPixels(m_window->stsBrwBar->height()) - 50
                                              - Twips::fromPixels(bar->height())));
    QVERIFY(m_web->height() < heightBefore);
    QVERIFY(m_web->geometry().bottom() < bar->y());
    // Only the corner matters here, so width and height are passed as 0.
    QCOMPARE(m_web->pos(), Twips::toPixels(50, 1215, 0, 0).topLeft());
    // A resize keeps the bar in its place.
    m_window->resize(m_window->width() + 50, m_window->height() + 40);
    QCOMPARE(bar->geometry().bottom() + 1, m_window->stsBrwBar->y());
    QVERIFY(m_web->geometry().bottom() < bar->y());
}

void tst_FindBar::escClosesAndClearsTheHighlight()
{
    const int heightBefore = m_web->height();
    press(Qt::Key_F, Qt::ControlModifier);
    m_window->picFind->txtFind->setText(QStringLiteral("日本語"));
    // Forgets searches that setting the text may have started, so that the list holds only what
    // Esc asks for.
    m_web->found.clear();
    press(Qt::Key_Escape);
    QVERIFY(m_window->picFind->isHidden());
    // Exactly one further search, for no text, takes the highlight away.
    QCOMPARE(m_web->found, QStringList{QString()});
    QCOMPARE(m_web->height(), heightBefore);
    // The cast gives both sides the same type, which QCOMPARE needs.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_web));
}

void tst_FindBar::searchesAsTyped()
{
    press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(m_window->picFind->txtFind, QStringLiteral("ab"));
    // One search per typed character. The outer parentheses keep the macro from splitting the list
    // at its comma.
    QCOMPARE(m_web->found, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
}

void tst_FindBar::pasteGoesIntoTheFindBox()
{
    // Not to the address box, where the frame's 貼り付け would put it.
    m_window->cboAddress->setEditText(QStringLiteral("http://127.0.0.1/page"));
    QGuiApplication::clipboard()->setText(QStringLiteral("日本語"));
    press(Qt::Key_F, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_window->picFind->txtFind->text(), QStringLiteral("日本語"));
    QCOMPARE(m_window->cboAddress->currentText(), QStringLiteral("http://127.0.0.1/page"));
}

// A leading "<" in the fake's record marks a backward search. Each row must lead to one search,
// whichever key or button starts it.
void tst_FindBar::nextAndPrevious_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("found");
    QTest::newRow("Enter") << "Enter" << "日本語";
    QTest::newRow("Shift+Enter") << "Shift+Enter" << "<日本語";
    QTest::newRow("F3") << "F3" << "日本語";
    QTest::newRow("Shift+F3") << "Shift+F3" << "<日本語";
    QTest::newRow("次へ") << "next" << "日本語";
    QTest::newRow("前へ") << "previous" << "<日本語";
}

void tst_FindBar::nextAndPrevious()
{
    QFETCH(QString, how);
    QFETCH(QString, found);
    press(Qt::Key_F, Qt::ControlModifier);
    FindBar *bar = m_window->picFind;
    bar->txtFind->setText(QStringLiteral("日本語"));
    m_web->found.clear();
    // Two rows click a button; the others are taken apart by name. "Shift+F3" does not end in
    // "Enter", so the key is F3, and it starts with "Shift", so Shift is held.
    if (how == QLatin1String("next"))
        bar->cmdNext->click();
    else if (how == QLatin1String("previous"))
        bar->cmdPrevious->click();
    else
        press(how.endsWith(QLatin1String("Enter")) ? Qt::Key_Return : Qt::Key_F3,
              how.startsWith(QLatin1String("Shift")) ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(m_web->found, QStringList{found});
}

void tst_FindBar::f3WithoutTextOpensTheBar()
{
    // With nothing to search for, F3 opens the bar and must not send an empty search.
    press(Qt::Key_F3);
    QVERIFY(m_window->picFind->isVisible());
    QVERIFY(m_web->found.isEmpty());
    // No modifier other than Shift makes F3 a command.
    m_window->picFind->Close();
    // Puts the focus back on the page, so that the next press does not depend on where closing the
    // bar left it.
    m_web->setFocus();
    press(Qt::Key_F3, Qt::AltModifier);
    QVERIFY(m_window->picFind->isHidden());
}

// The last two rows both report 0 of 0; only the text tells "not found" from an empty box, which
// shows nothing.
void tst_FindBar::result_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first of three") << "日本語" << 1 << 3 << "1 / 3 件";
    QTest::newRow("last of twelve") << "a" << 12 << 12 << "12 / 12 件";
    QTest::newRow("none") << "中国語" << 0 << 0 << "見つかりません";
    QTest::newRow("no text") << "" << 0 << 0 << "";
}

void tst_FindBar::result()
{
    QFETCH(QString, text);
    QFETCH(int, active);
    QFETCH(int, total);
    QFETCH(QString, shown);
    press(Qt::Key_F, Qt::ControlModifier);
    m_window->picFind->txtFind->setText(text);
    // Plays the engine's answer by hand. The text is set first because the label depends on it as
    // well as on the numbers.
    emit m_web->FindResult(active, total);
    QCOMPARE(m_window->picFind->lblCount->text(), shown);
}

void tst_FindBar::zoomKeys_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<double>("after");
    // Has the column's exact type, which the bare enum value does not.
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+= from 100 %") << 1.0 << int(Qt::Key_Equal) << ctrl << 1.1;
    QTest::newRow("Ctrl+- from 100 %") << 1.0 << int(Qt::Key_Minus) << ctrl << 0.9;
    QTest::newRow("Ctrl+= from 90 %") << 0.9 << int(Qt::Key_Equal) << ctrl << 1.0;
    // Zoom moves to the nearest step in the key's direction, not by a fixed amount: from 1.17 up
    // to 1.25, or down to 1.1.
    QTest::newRow("Ctrl+= between steps") << 1.17 << int(Qt::Key_Equal) << ctrl << 1.25;
    QTest::newRow("Ctrl+- between steps") << 1.17 << int(Qt::Key_Minus) << ctrl << 1.1;
    // At the largest and smallest step the key changes nothing: 5.0 and 0.25 stay.
    QTest::newRow("Ctrl+= at 500 %") << 5.0 << int(Qt::Key_Equal) << ctrl << 5.0;
    QTest::newRow("Ctrl+- at 25 %") << 0.25 << int(Qt::Key_Minus) << ctrl << 0.25;
    QTest::newRow("Ctrl+- from 33 %") << 0.33 << int(Qt::Key_Minus) << ctrl << 0.25;
    QTest::newRow("Ctrl+Alt+= is none") << 1.0 << int(Qt::Key_Equal) << (Qt::ControlModifier | Qt::AltModifier) << 1.0;
    QTest::newRow("= alone is none") << 1.0 << int(Qt::Key_Equal) << Qt::KeyboardModifiers() << 1.0;
}

void tst_FindBar::zoomKeys()
{
    QFETCH(double, before);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(double, after);
    m_web->zoomFactor = before;
    press(key, modifiers);
    // QCOMPARE allows for rounding between doubles, so a computed 1.1 need not match to the last
    // bit.
    QCOMPARE(m_web->zoomFactor, after);
}

void tst_FindBar::zoomResetActsOnTheActiveWindow()
{
    // The window opened last is the active one. Neither factor starts at 1.0, so a reset of the
    // wrong window, or of both, would show.
    frmBrowser *other = OpenBrowserWindow(QStringLiteral("http://127.0.0.1/other"));
    FakeWebView::Of(other)->zoomFactor = 1.5;
    m_web->zoomFactor = 2.0;
    // Found by its object name, so renaming the action breaks this lookup.
    m_world->frame->findChild<QAction *>(QStringLiteral("mnuViewZoomReset"))->trigger();
    QCOMPARE(FakeWebView::Of(other)->zoomFactor, 1.0);
    QCOMPARE(m_web->zoomFactor, 2.0);
}

void tst_FindBar::ctrlPAsksForAPrinter()
{
    press(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log.first().kind, QStringLiteral("PrintDialog"));
    // Cancelled: nothing printed, and nothing left running.
    press(Qt::Key_P, Qt::ControlModifier);
    // The second press has to bring up a prompt of its own, which it could not if the cancelled
    // one still held things up.
    QCOMPARE(m_prompts->log.size(), 2);
}

QUORVEL_TEST_MAIN(tst_FindBar)
#include "tst_findbar.moc"
