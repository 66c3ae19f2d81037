// The browser window's keyboard commands: the key preview sees keys meant for any widget in
// the window (the page's own focus widget included) and consumes exactly the commands.

#include "browserfixture.h"
#include "fakewebview.h"
#include "testmain.h"

#include "app/basquorvel.h"
#include "browser/window/findbar.h"
#include "browser/window/frmbrowser.h"
#include "browser/window/keycommands.h"
#include "browser/window/keypreview.h"
#include "browser/internetsettings.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace {

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    // Sits on the target widget and counts what gets that far. A press taken earlier, such as by a
    // filter on the application, leaves the count at 0. One that the widget ignores goes on to its
    // parents, which have no counter, so it still counts once.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // QTest::keyClick() also sends a shortcut override and a release; counting those would
        // spoil the comparisons with 0 and 1.
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // False lets the event go on to the widget. The Esc test needs that, since the find bar
        // has to close on the same press that is counted here.
        return false;
    }
};

// X11 / Wayland key codes of the keys used below.
enum Scan : quint32 {
    // The top-row digits run from 10 for 1 to 18 for 9, with 0 after them at 19. ScanNone is for
    // rows where the Qt key alone has to be enough.
    ScanNone = 0, Scan1 = 10, Scan2 = 11, Scan5 = 14, Scan9 = 18, Scan0 = 19, ScanD = 40, ScanB = 56, ScanW = 25,
    ScanR = 27, ScanE = 26, ScanHome = 110, ScanLeft = 113, ScanRight = 114, ScanKp7 = 79, ScanKp3 = 89, ScanKp0 = 90,
};

// The page number goes in for %1. init() fills the page list from this and keyTable() builds the
// expected address from it, so both sides change together.
const QString kPageAddress = QStringLiteral("http://127.0.0.1/p%1");

} // namespace

// Every data row gets its own world: Qt Test calls init() before each row and cleanup() after it,
// even when the row failed. The _data functions run before init(), so they may only describe keys
// and effects and must not touch m_window or m_pageFocus.
class tst_BrowserKeys : public QObject {
    Q_OBJECT

private slots:
    void init();
    // The raw pointers below are not cleared here; they are stale until the next init() sets them
    // again.
    void cleanup() { m_world.reset(); }

    void keyTable_data();
    void keyTable();
    void windowCommandsWinOverMenuShortcuts();
    void eachKeyIsOneCommand();
    void menuShortcutRunsItsCommand_data();
    void menuShortcutRunsItsCommand();
    void escStopsOnlyALoadingPage_data();
    void escStopsOnlyALoadingPage();

private:
    std::unique_ptr<BrowserFixture> m_world;
    frmBrowser *m_window = nullptr;
    // Belongs to the web view through its parent widgets, so nothing here deletes it.
    QWidget *m_pageFocus = nullptr;
};

void tst_BrowserKeys::init()
{
    m_world = std::make_unique<BrowserFixture>();
    // The page list counts from 1. Entry 5 is left without an address for the "Ctrl+5, empty
    // entry" row, so no other row may expect page 5 to open.
    for (int n = 1; n <= kPageCount; ++n)
        basQuorvel.g_Pages[n].Url = n == 5 ? QString() : kPageAddress.arg(n);
    m_window = OpenBrowserWindow(QStringLiteral("http://127.0.0.1/start"));
    // The capture row expects exactly this caption as the captured title, trailing separator
    // included.
    m_window->SetCaption(QStringLiteral("Start - Quorvel - "));
    // Drops whatever opening the window asked of the web view, because keyTable() compares the
    // whole list of calls.
    FakeWebView::Of(m_window)->calls.clear();
    // The "source" row expects this address behind "view-source:".
    FakeWebView::Of(m_window)->locationUrl = QStringLiteral("http://127.0.0.1/start");
    // Like the engine's view, the page takes keys in a widget of its own inside the web view.
    m_pageFocus = new QWidget(new QWidget(m_window->brwWebBrowser));
    m_pageFocus->setFocusPolicy(Qt::StrongFocus);
    // Activation comes from the window system and may take a while. QApplication::focusWidget() is
    // null without an active window, so the focus checks need the wait. If it fails, Qt Test skips
    // the test function for that row.
    m_world->frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_world->frame));
}

// Each row is one key press with the effect it must have. The value streamed in must have exactly
// the column's type, which is why keys are cast to int and scan codes to quint32.
void tst_BrowserKeys::keyTable_data()
{
    QTest::addColumn<bool>("inAddressBox"); // else in the page
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<bool>("consumed");
    // keyTable() also knows "home window" and "source". A capital first letter marks the name of a
    // web view call; other effects start in lower case.
    QTest::addColumn<QString>("effect"); // web view call, "focus", "close", "capture", "page N" or ""

    // As ints, a combination such as ctrl | shift is still an int and fits the column; the Qt
    // flags themselves would combine to another type.
    const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    const int pad = Qt::KeypadModifier;
    // Commands.
    QTest::newRow("Alt+D") << false << int(Qt::Key_D) << alt << quint32(ScanD) << true << "focus";
    QTest::newRow("Ctrl+W") << false << int(Qt::Key_W) << ctrl << quint32(ScanW) << true << "close";
    QTest::newRow("Ctrl+R") << false << int(Qt::Key_R) << ctrl << quint32(ScanR) << true << "Refresh2";
    QTest::newRow("Alt+Home") << false << int(Qt::Key_Home) << alt << quint32(ScanHome) << true << "GoHome";
    QTest::newRow("Ctrl+E") << false << int(Qt::Key_E) << ctrl << quint32(ScanE) << true << "GoSearch";
    QTest::newRow("Alt+Right") << false << int(Qt::Key_Right) << alt << quint32(ScanRight) << true << "GoForward";
    QTest::newRow("Alt+Left") << false << int(Qt::Key_Left) << alt << quint32(ScanLeft) << true << "GoBack";
    QTest::newRow("Ctrl+B") << false << int(Qt::Key_B) << ctrl << quint32(ScanB) << true << "capture";
    QTest::newRow("Ctrl+1") << false << int(Qt::Key_1) << ctrl << quint32(Scan1) << true << "page 1";
    QTest::newRow("Ctrl+9") << false << int(Qt::Key_9) << ctrl << quint32(Scan9) << true << "page 9";
    // The digit 0 counts as ten and Shift adds ten more: Ctrl+0 is page 10, Ctrl+Shift+1 page 11
    // and Ctrl+Shift+0 page 20.
    QTest::newRow("Ctrl+0") << false << int(Qt::Key_0) << ctrl << quint32(Scan0) << true << "page 10";
    QTest::newRow("Ctrl+Shift+1 as the digit") << false << int(Qt::Key_1) << (ctrl | shift) << quint32(ScanNone)
                                               << true << "page 11";
    // With Shift held, Qt reports the character on the key instead of the digit. Only scan code 10
    // still says that this is the 1 key.
    QTest::newRow("Ctrl+Shift+1 as !") << false << int(Qt::Key_Exclam) << (ctrl | shift) << quint32(Scan1) << true
                                       << "page 11";
    // The character over a digit depends on the layout, so a fixed list of characters would not
    // do; scan code 11 means 2 on this layout too.
    QTest::newRow("Ctrl+Shift+2 as \" (Japanese layout)") << false << int(Qt::Key_QuoteDbl) << (ctrl | shift)
                                                          << quint32(Scan2) << true << "page 12";
    QTest::newRow("Ctrl+Shift+0 as )") << false << int(Qt::Key_ParenRight) << (ctrl | shift) << quint32(Scan0)
                                       << true << "page 20";
    QTest::newRow("Ctrl+keypad 3") << false << int(Qt::Key_3) << (ctrl | pad) << quint32(ScanKp3) << true << "page 3";
    QTest::newRow("Ctrl+keypad 0") << false << int(Qt::Key_0) << (ctrl | pad) << quint32(ScanKp0) << true
                                   << "page 10";
    QTest::newRow("Ctrl+Shift+keypad 3 as the digit") << false << int(Qt::Key_3) << (ctrl | shift | pad)
                                                      << quint32(ScanKp3) << true << "page 13";
    // Shift can turn a keypad digit into its navigation key. Scan code 89 leads back to the 3, and
    // Shift still adds ten: page 13.
    QTest::newRow("Ctrl+Shift+keypad 3 as Page Down") << false << int(Qt::Key_PageDown) << (ctrl | shift | pad)
                                                      << quint32(ScanKp3) << true << "page 13";
    QTest::newRow("Ctrl+Shift+keypad 0 as Insert") << false << int(Qt::Key_Insert) << (ctrl | shift | pad)
                                                   << quint32(ScanKp0) << true << "page 20";
    // The key is consumed although there is nothing to open: no call, and the window count stays
    // at 1.
    QTest::newRow("Ctrl+5, empty entry") << false << int(Qt::Key_5) << ctrl << quint32(Scan5) << true << "";
    // The keypad flag must not count as a further modifier, or this would no longer match
    // Alt+Home.
    QTest::newRow("Alt+keypad 7 without Num Lock is Alt+Home") << false << int(Qt::Key_Home) << (alt | pad)
                                                               << quint32(ScanKp7) << true << "GoHome";
    // Keys every browser has, none of them a key of the table above.
    QTest::newRow("F5") << false << int(Qt::Key_F5) << 0 << quint32(ScanNone) << true << "Refresh2";
    QTest::newRow("Ctrl+F5") << false << int(Qt::Key_F5) << ctrl << quint32(ScanNone) << true
                             << "RefreshBypassingCache";
    QTest::newRow("F12") << false << int(Qt::Key_F12) << 0 << quint32(ScanNone) << true << "ShowDevTools";
    QTest::newRow("Ctrl+L") << false << int(Qt::Key_L) << ctrl << quint32(ScanNone) << true << "focus";
    // The focus is in the box already, but the command still has to select all of its text.
    QTest::newRow("Ctrl+L in the address box") << true << int(Qt::Key_L) << ctrl << quint32(ScanNone) << true
                                               << "focus";
    QTest::newRow("Alt+D in the address box") << true << int(Qt::Key_D) << alt << quint32(ScanD) << true << "focus";
    QTest::newRow("Ctrl+T") << false << int(Qt::Key_T) << ctrl << quint32(ScanNone) << true << "home window";
    QTest::newRow("Ctrl+U") << false << int(Qt::Key_U) << ctrl << quint32(ScanNone) << true << "source";
    QTest::newRow("Shift+F5") << false << int(Qt::Key_F5) << shift << quint32(ScanNone) << false << "";
    // The same key while a page loads is covered by escStopsOnlyALoadingPage().
    QTest::newRow("Esc while nothing loads") << false << int(Qt::Key_Escape) << 0 << quint32(ScanNone) << false
                                             << "";
    QTest::newRow("Ctrl+R in the address box") << true << int(Qt::Key_R) << ctrl << quint32(ScanR) << true
                                               << "Refresh2";
    QTest::newRow("Ctrl+W in the address box") << true << int(Qt::Key_W) << ctrl << quint32(ScanW) << true
                                               << "close";
    // Not commands: other shift states and other keys pass unchanged.
    QTest::newRow("Ctrl+Alt+R") << false << int(Qt::Key_R) << (ctrl | alt) << quint32(ScanR) << false << "";
    // The scan code is that of the 1 key, yet without Ctrl it must not make a command; otherwise
    // "!" could not be typed.
    QTest::newRow("Shift+1") << false << int(Qt::Key_Exclam) << shift << quint32(Scan1) << false << "";
    QTest::newRow("Shift+1 in the address box") << true << int(Qt::Key_Exclam) << shift << quint32(Scan1) << false
                                                << "";
    QTest::newRow("Ctrl+Shift+R") << false << int(Qt::Key_R) << (ctrl | shift) << quint32(ScanR) << false << "";
    QTest::newRow("Ctrl+Meta+R") << false << int(Qt::Key_R) << (ctrl | int(Qt::MetaModifier)) << quint32(ScanR)
                                 << false << "";
    QTest::newRow("R") << false << int(Qt::Key_R) << 0 << quint32(ScanR) << false << "";
    QTest::newRow("Ctrl+Alt+D") << false << int(Qt::Key_D) << (ctrl | alt) << quint32(ScanD) << false << "";
    QTest::newRow("Alt+Shift+D") << false << int(Qt::Key_D) << (alt | shift) << quint32(ScanD) << false << "";
    QTest::newRow("Home") << false << int(Qt::Key_Home) << 0 << quint32(ScanHome) << false << "";
    QTest::newRow("Ctrl+Home") << false << int(Qt::Key_Home) << ctrl << quint32(ScanHome) << false << "";
    QTest::newRow("Ctrl+Alt+1") << false << int(Qt::Key_1) << (ctrl | alt) << quint32(Scan1) << false << "";
    QTest::newRow("Alt+1") << false << int(Qt::Key_1) << alt << quint32(Scan1) << false << "";
    // The counterpart of the Ctrl+Shift+keypad rows: without Shift the key stays Home, and
    // Ctrl+Home is no command. Reading the scan code here would wrongly open page 7.
    QTest::newRow("Ctrl+keypad 7 without Num Lock") << false << int(Qt::Key_Home) << (ctrl | pad)
                                                    << quint32(ScanKp7) << false << "";
}

// Sends one press straight to the target, checks whether it got there, then checks the effect and
// that no other effect happened.
void tst_BrowserKeys::keyTable()
{
    QFETCH(bool, inAddressBox);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(quint32, scanCode);
    QFETCH(bool, consumed);
    QFETCH(QString, effect);

    QWidget *target = inAddressBox ? static_cast<QWidget *>(m_window->cboAddress) : m_pageFocus;
    target->setFocus();
    KeyCounter counter;
    target->installEventFilter(&counter);
    // The close command deletes the window. This pointer turns null then, while m_window would be
    // left dangling.
    QPointer<frmBrowser> window = m_window;
    FakeWebView *web = FakeWebView::Of(m_window);
    // Differs from the web view's address on purpose: capture must take the address from the box
    // ("typed"), page source from the web view ("start").
    m_window->cboAddress->setEditText(QStringLiteral("http://127.0.0.1/typed"));

    // Built by hand because QTest::keyClick() cannot set a scan code. The native virtual key is 0,
    // so only the Qt key, the modifiers and the scan code can decide. sendEvent() also bypasses
    // menu shortcuts, which have a test of their own below.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), scanCode, 0, 0);
    QApplication::sendEvent(target, &press);

    QCOMPARE(counter.presses, consumed ? 0 : 1);
    if (effect == QLatin1String("close")) {
        // Waits, since the window may be deleted only once events are processed. The return below
        // is needed because web and m_window are no longer valid.
        QTRY_VERIFY(!window);
        QVERIFY(m_world->Windows().isEmpty());
        return;
    }
    QStringList expectedCalls;
    // The empty check comes first because at(0) needs a character. For effects in lower case the
    // list stays empty, so any web view call fails the row.
    if (!effect.isEmpty() && effect.at(0).isUpper())
        expectedCalls << effect;
    QCOMPARE(web->calls, expectedCalls);
    if (effect == QLatin1String("focus")) {
        QCOMPARE(QApplication::focusWidget(), m_window->cboAddress);
        // All of it selected, so that typing replaces it.
        QCOMPARE(m_window->cboAddress->lineEdit()->selectedText(), QStringLiteral("http://127.0.0.1/typed"));
    }
    if (effect == QLatin1String("capture")) {
        QCOMPARE(basQuorvel.g_CapturedUrl, QStringLiteral("http://127.0.0.1/typed"));
        QCOMPARE(basQuorvel.g_CapturedTitle, QStringLiteral("Start - Quorvel - "));
    } else {
        QVERIFY(basQuorvel.g_CapturedUrl.isEmpty());
    }
    const QList<frmBrowser *> windows = m_world->Windows();
    if (effect.startsWith(QLatin1String("page "))) {
        QCOMPARE(windows.size(), 2);
        QCOMPARE(FakeWebView::Of(windows.last())->navigated, QStringList{kPageAddress.arg(effect.mid(5))});
    } else if (effect == QLatin1String("home window")) {
        QCOMPARE(windows.size(), 2);
        QCOMPARE(FakeWebView::Of(windows.last())->navigated, QStringList{InternetSettings::HomePage()});
    } else if (effect == QLatin1String("source")) {
        QCOMPARE(windows.size(), 2);
        QCOMPARE(FakeWebView::Of(windows.last())->navigated, QStringList{"view-source:http://127.0.0.1/start"});
    } else {
        QCOMPARE(windows.size(), 1);
    }
    // Any command but close must leave the window open.
    QVERIFY(window);
}

// Uses QTest::keyClick() because it offers the press to the shortcuts first, as a real key does.
void tst_BrowserKeys::windowCommandsWinOverMenuShortcuts()
{
    // Menu items of the frame, as its menus have them.
    QAction refreshAll(QStringLiteral("refresh all"));
    // The same key as the window's reload command, so both compete for one press.
    refreshAll.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction other(QStringLiteral("other"));
    other.setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    m_world->frame->addAction(&refreshAll);
    m_world->frame->addAction(&other);
    QSignalSpy refreshAllTriggered(&refreshAll, &QAction::triggered);
    QSignalSpy otherTriggered(&other, &QAction::triggered);
    m_window->cboAddress->setFocus();
    FakeWebView *web = FakeWebView::Of(m_window);

    QTest::keyClick(m_window->cboAddress, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(web->calls, QStringList{"Refresh2"});
    QCOMPARE(refreshAllTriggered.count(), 0);

    // A key that is no window command still reaches the menu.
    QTest::keyClick(m_window->cboAddress, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(otherTriggered.count(), 1);
    // Still the one call from before: Ctrl+Alt+R ran the menu item and did not reload the page as
    // well.
    QCOMPARE(web->calls, QStringList{"Refresh2"});
}

void tst_BrowserKeys::eachKeyIsOneCommand()
{
    // A key in two rows would only ever run the first of them.
    for (int shift = 0; shift < 16; ++shift) {
        for (int keyCode = 0; keyCode < 256; ++keyCode) {
            int rows = 0;
            for (const KeyCommandRow &row : KeyCommands()) {
                for (const CommandKeys &keys : row.keys)
                    rows += keys.shift == shift && keyCode >= keys.first && keyCode <= keys.last;
            }
            QVERIFY2(rows <= 1, qPrintable(QStringLiteral("key %1, shift %2").arg(keyCode).arg(shift)));
        }
    }
}

void tst_BrowserKeys::menuShortcutRunsItsCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("Print") << int(KeyCommand::Print) << "Ctrl+P";
    QTest::newRow("NewHomeWindow") << int(KeyCommand::NewHomeWindow) << "Ctrl+T";
    QTest::newRow("PageSource") << int(KeyCommand::PageSource) << "Ctrl+U";
    QTest::newRow("SavePage") << int(KeyCommand::SavePage) << "Ctrl+S";
    QTest::newRow("DevTools") << int(KeyCommand::DevTools) << "F12";
    QTest::newRow("CapturePage") << int(KeyCommand::CapturePage) << "Ctrl+B";
    QTest::newRow("FocusAddress") << int(KeyCommand::FocusAddress) << "Alt+D";
    QTest::newRow("Home") << int(KeyCommand::Home) << "Alt+Home";
    QTest::newRow("ZoomIn") << int(KeyCommand::ZoomIn) << "Ctrl++";
    QTest::newRow("ZoomOut") << int(KeyCommand::ZoomOut) << "Ctrl+-";
    QTest::newRow("FindPrevious") << int(KeyCommand::FindPrevious) << "Shift+F3";
    QTest::newRow("Stop") << int(KeyCommand::Stop) << "Esc";
}

// The shortcut a menu entry shows for a window command is a key that runs that command.
void tst_BrowserKeys::menuShortcutRunsItsCommand()
{
    QFETCH(int, command);
    QFETCH(QString, shortcut);
    const QKeySequence sequence = MenuShortcut(KeyCommand(command));
    QCOMPARE(sequence.toString(), shortcut);
    const QKeyCombination key = sequence[0];
    // Carries no scan code, so the shortcut has to be recognised from the Qt key and modifiers
    // alone.
    const QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    const KeyCommandRow *row = keyCommand(KeyPreview::VirtualKeyCode(press), KeyPreview::ShiftState(press));
    // The lookup gives null for a key that is no command, so this has to come before the row is
    // read.
    QVERIFY(row);
    QCOMPARE(int(row->command), command);
}

void tst_BrowserKeys::escStopsOnlyALoadingPage_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("focus"); // "page", "find" (the find bar's box)
    QTest::addColumn<bool>("stops");
    QTest::newRow("loading, in the page") << true << "page" << true;
    QTest::newRow("loading, in the find bar") << true << "find" << false;
    QTest::newRow("idle, in the page") << false << "page" << false;
}

void tst_BrowserKeys::escStopsOnlyALoadingPage()
{
    QFETCH(bool, busy);
    QFETCH(QString, focus);
    QFETCH(bool, stops);
    FakeWebView *web = FakeWebView::Of(m_window);
    web->busy = busy;
    QWidget *target = m_pageFocus;
    // The find bar is made when first opened, so picFind may only be used after Ctrl+F.
    if (focus == QLatin1String("find")) {
        QTest::keyClick(m_pageFocus, Qt::Key_F, Qt::ControlModifier);
        target = m_window->picFind->txtFind;
        QVERIFY(target->hasFocus());
    }
    // Comes after the find bar is opened, so that only calls made by Esc are looked at.
    web->calls.clear();
    KeyCounter counter;
    target->installEventFilter(&counter);
    QTest::keyClick(target, Qt::Key_Escape);
    QCOMPARE(web->calls.contains(QStringLiteral("Stop")), stops);
    QCOMPARE(counter.presses, stops ? 0 : 1);
    // The find bar keeps its own Esc: it closes.
    if (focus == QLatin1String("find"))
        QVERIFY(m_window->picFind->isHidden());
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included below for the
// test to link.
QUORVEL_TEST_MAIN(tst_BrowserKeys)
#include "tst_browserkeys.moc"
