// The frame's commands, driven through its menu items and toolbar buttons, with the test-double
// web view and scripted prompts.

#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/permissions/popupsites.h"
#include "frame/framecommands.h"
#include "frame/frmmain.h"
#include "frame/internetoptions.h"
#include "frame/launcher.h"
#include "pagelist/formini.h"
#include "platform/userstore.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <memory>

namespace {

// Triggers the main frame's commands, menu items by object name and toolbar buttons by key, and
// checks the browser windows, prompts, clipboard and settings they leave behind. Each test starts
// with cleared settings, a new prompt script and a new frame. The open helper creates browser
// windows whose web view is a double, so a test can set the address a page reports and read which
// calls reached it. Some dialogs are modeless and outlast the command that shows them; they are
// found by visibleTopLevel or as children of the frame, and cleanup hides them before the frame
// goes.
QWidget *visibleTopLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Visibility is part of the match, because a dialog can stay loaded while hidden and must
        // then count as closed.
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

class tst_FrameCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutWindowNothingHappens_data();
    void withoutWindowNothingHappens();
    void toolbarNewOpensBlankWindow();
    void openPromptsWithoutWindow_data();
    void openPromptsWithoutWindow();
    void openAnswers_data();
    void openAnswers();
    void menuNewOpensActiveAddress_data();
    void menuNewOpensActiveAddress();
    void editCommandsOnAddressBox_data();
    void editCommandsOnAddressBox();
    void editCommandsUseActiveWindowOnly();
    void windowKeyEntriesActOnActiveWindow_data();
    void windowKeyEntriesActOnActiveWindow();
    void exitClosesFrame();
    void allCloseClosesBrowsersLastFirst();
    void allRefreshAndStopReachEveryWindow_data();
    void allRefreshAndStopReachEveryWindow();
    void blockItems_data();
    void blockItems();
    void statusBarItemOnlyFlipsCheck();
    void toolbarItemHidesAndShows();
    void nextAndPreviousCycle();
    void tabCloseClosesActiveWindow();
    void unknownToolbarKeyDoesNothing_data();
    void unknownToolbarKeyDoesNothing();
    void ctrlBWithoutBrowserOpensEditor();
    void aboutIsModalAndOwnedByFrame();
    void internetOptionsEditsPages();
    void internetOptionsDefaultsAndCancel();
    void internetOptionsClearsBrowsingData();
    void internetOptionsRestoreChoice_data();
    void internetOptionsRestoreChoice();
    void internetOptionsRemovesPopupSites();

private:
    QAction *item(const char *name, int index = -1) const;
    void choose(const char *name, int index = -1) const;
    void click(const QString &key) const;
    frmBrowser *open(const QString &address = QString()) const;
    QList<frmBrowser *> windows() const { return m_world->Windows(); }
    frmMain *frame() const { return m_world->frame; }

    // Declared first and therefore destroyed last, so the settings folder is still there while the
    // frame and its windows are taken down.
    QTemporaryDir m_settings;
    std::unique_ptr<BrowserFixture> m_world;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void tst_FrameCommands::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Done once and before init opens the store for the first time, so that the tests work on the
    // temporary folder and not on the user's own settings.
    UserStore::SetFolder(m_settings.path());
}

void tst_FrameCommands::init()
{
    // Cleared before the fixture is built, so the frame starts with default settings whatever the
    // previous test stored.
    UserStore::Open()->clear();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_world = std::make_unique<BrowserFixture>();
    // A known text that no command produces. Tests that expect the clipboard to be left alone
    // compare with it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

void tst_FrameCommands::cleanup()
{
    // Both dialogs are modeless, so a test may end with one still open. They are hidden while the
    // frame and the prompts still exist.
    for (const char *name : {"FormIni", "InternetOptions"}) {
        if (QWidget *w = visibleTopLevel(QLatin1String(name)))
            w->hide();
    }
    m_world.reset();
    m_prompts.reset();
    // Deletions that closing windows have put off are delivered now, so that no object of this
    // test lives on into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAction *tst_FrameCommands::item(const char *name, int index) const
{
    // Several actions can share one object name and differ by the number in their data, as the two
    // mnuYok items do with 0 and 1. The default index of -1 takes the first action with the name.
    for (QAction *a : frame()->findChildren<QAction *>(QLatin1String(name))) {
        if (index < 0 || a->data().toInt() == index)
            return a;
    }
    return nullptr;
}

void tst_FrameCommands::choose(const char *name, int index) const
{
    QAction *a = item(name, index);
    // On failure this returns from choose alone; the test is marked as failed but goes on with its
    // next statement.
    QVERIFY2(a, name);
    a->trigger();
}

// A click on the toolbar button with this key.
void tst_FrameCommands::click(const QString &key) const
{
    for (QAction *a : frame()->tbToolBar->actions()) {
        // Separators have no data, which reads as an empty string. Skipping them keeps an empty
        // key from matching one.
        if (!a->isSeparator() && a->data().toString() == key) {
            a->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no toolbar button ") + key));
}

frmBrowser *tst_FrameCommands::open(const QString &address) const
{
    frmBrowser *b = OpenBrowserWindow(address);
    // Sets the address the double reports as its current page, since commands such as mnuFileNew
    // read it from the view.
    FakeWebView::Of(b)->locationUrl = address;
    return b;
}

void tst_FrameCommands::withoutWindowNothingHappens_data()
{
    // A menu item (name, index) or a toolbar key.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("button");
    // Each row fills either the menu name or the button key and leaves the other empty. The empty
    // button is what sends the test down the menu path.
    QTest::newRow("menu 新規作成") << "mnuFileNew" << -1 << "";
    QTest::newRow("menu ページのソース") << "mnuViewSource" << -1 << "";
    QTest::newRow("menu 開発者ツール") << "mnuViewDevTools" << -1 << "";
    QTest::newRow("menu 切り取り") << "mnuEditCut" << -1 << "";
    QTest::newRow("menu ｺﾋﾟｰ") << "mnuEditCopy" << -1 << "";
    QTest::newRow("menu 貼り付け") << "mnuEditPaste" << -1 << "";
    // The two items differ only in their index, 0 for the address and 1 for the title.
    QTest::newRow("禁止URLに追加") << "mnuYok" << 0 << "";
    QTest::newRow("禁止タイトルに追加") << "mnuYok" << 1 << "";
    QTest::newRow("全て更新") << "mnuAllRefresh2" << -1 << "";
    QTest::newRow("全て中止") << "mnuAllStop" << -1 << "";
    QTest::newRow("全て閉じる") << "mnuAllClose" << -1 << "";
    QTest::newRow("toolbar 切り取り") << "" << -1 << "切り取り";
    QTest::newRow("toolbar ｺﾋﾟｰ") << "" << -1 << "ｺﾋﾟｰ";
    QTest::newRow("toolbar 貼り付け") << "" << -1 << "貼り付け";
    // The keys of these three buttons are plain ASCII words, while the other buttons use their
    // Japanese captions as keys.
    QTest::newRow("toolbar 次のタブ") << "" << -1 << "nexttab";
    QTest::newRow("toolbar 前のタブ") << "" << -1 << "prevtab";
    QTest::newRow("toolbar 閉じる") << "" << -1 << "tabclose";
}

void tst_FrameCommands::withoutWindowNothingHappens()
{
    QFETCH(QString, menuItem);
    QFETCH(int, index);
    QFETCH(QString, button);
    QVERIFY(windows().isEmpty());
    if (button.isEmpty())
        choose(menuItem.toLatin1().constData(), index);
    else
        click(button);
    // Lets work that a command may have queued run first, so that a window or a prompt arriving
    // late would still be noticed below.
    QCoreApplication::processEvents();
    QVERIFY(windows().isEmpty());
    QVERIFY(frame()->isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(m_prompts->log.size(), 0);
}

void tst_FrameCommands::toolbarNewOpensBlankWindow()
{
    frmBrowser *first = open(QStringLiteral("http://a.test/"));
    click(QStringLiteral("新規作成"));
    QCOMPARE(windows().size(), 2);
    frmBrowser *blank = windows().last();
    QVERIFY(blank != first);
    // The toolbar button ignores the active window's address and opens a blank window that
    // navigates nowhere. The menu item of the same name differs: it opens the active address
    // again.
    QCOMPARE(blank->StartingAddress, QString());
    QCOMPARE(FakeWebView::Of(blank)->navigated, QStringList());

    // Also with no window at all.
    m_world.reset();
    // The old fixture was reset first. Assigning directly would build the new frame while the old
    // one still existed.
    m_world = std::make_unique<BrowserFixture>();
    click(QStringLiteral("新規作成"));
    QCOMPARE(windows().size(), 1);
    QCOMPARE(windows().first()->StartingAddress, QString());
}

void tst_FrameCommands::openPromptsWithoutWindow_data()
{
    QTest::addColumn<bool>("fromToolbar");
    QTest::newRow("menu 開く") << false;
    QTest::newRow("toolbar 開く") << true;
}

void tst_FrameCommands::openPromptsWithoutWindow()
{
    QFETCH(bool, fromToolbar);
    if (fromToolbar)
        click(QStringLiteral("開く"));
    else
        choose("mnuFileOpen");
    // No answer is scripted, so the prompt counts as cancelled and the test is about its texts
    // alone.
    QCOMPARE(m_prompts->log.size(), 1);
    const ScriptedPrompts::Call &call = m_prompts->log.first();
    QCOMPARE(call.kind, QStringLiteral("InputBox"));
    QCOMPARE(call.prompt, QStringLiteral("インターネットアドレスを入力してください"));
    QCOMPARE(call.title, QStringLiteral("ウェブを開く"));
    // The same proposal is what openAnswers treats as "nothing entered" when it comes back
    // unchanged.
    QCOMPARE(call.defaultText, QStringLiteral("http://"));
}

void tst_FrameCommands::openAnswers_data()
{
    QTest::addColumn<QStringList>("answers"); // none: the prompt is cancelled
    QTest::addColumn<QString>("opened");      // null: no window
    QTest::newRow("cancel") << QStringList() << QString();
    // An empty answer and a cancelled prompt lead to the same result. The expected address is a
    // null string in these rows, which is how the test tells "no window" from a window with some
    // address.
    QTest::newRow("empty") << QStringList{""} << QString();
    QTest::newRow("spaces") << QStringList{"   "} << QString();
    QTest::newRow("proposal untouched") << QStringList{"http://"} << QString();
    // Spaces at the ends are removed before the answer is compared with the proposal, so this
    // counts as untouched too.
    QTest::newRow("proposal in spaces") << QStringList{"  http://  "} << QString();
    QTest::newRow("address in spaces") << QStringList{" example.test "} << "example.test";
    // The comparison with the proposal is case-sensitive, so the same letters in capitals are
    // passed on as an address.
    QTest::newRow("capitals are another text") << QStringList{"HTTP://"} << "HTTP://";
    // The space inside stays as it is; trimming concerns the ends alone, and nothing is encoded on
    // the way to the view.
    QTest::newRow("taken as typed") << QStringList{"http://127.0.0.1:1/a b"} << "http://127.0.0.1:1/a b";
}

void tst_FrameCommands::openAnswers()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, opened);
    m_prompts->answers = answers;
    choose("mnuFileOpen");
    if (opened.isNull()) {
        QVERIFY(windows().isEmpty());
        return;
    }
    QCOMPARE(windows().size(), 1);
    QCOMPARE(windows().first()->StartingAddress, opened);
    // Comparing the whole list also shows that the new window navigated once and not twice.
    QCOMPARE(FakeWebView::Of(windows().first())->navigated, QStringList{opened});
}

void tst_FrameCommands::menuNewOpensActiveAddress_data()
{
    QTest::addColumn<QString>("address");
    // The spaces must arrive in the new window, in contrast to an address typed into the open
    // prompt, which is trimmed.
    QTest::newRow("address, untrimmed") << " http://a.test/x ";
    QTest::newRow("no address yet") << "";
}

void tst_FrameCommands::menuNewOpensActiveAddress()
{
    QFETCH(QString, address);
    open(QStringLiteral("http://other.test/"));
    frmBrowser *active = open(QStringLiteral("http://start.test/"));
    // Now differs from the address the window was opened with, so the result shows that the
    // command takes the current page and not the starting address.
    FakeWebView::Of(active)->locationUrl = address;
    QCOMPARE(frame()->ActiveBrowser(), active);
    choose("mnuFileNew");
    QCOMPARE(windows().size(), 3);
    QCOMPARE(windows().last()->StartingAddress, address);
}

void tst_FrameCommands::editCommandsOnAddressBox_data()
{
    QTest::addColumn<QString>("command");       // menu item
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");         // 0: only the caret at selStart
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");
    const QString text = QStringLiteral("http://example.test/path");
    // The first 7 characters are the scheme, the next 12 the host, so the host covers positions 7
    // to 18 and the path begins at 19 with 5 characters.
    QTest::newRow("copy") << "mnuEditCopy" << 7 << 12 << "x" << text << "example.test";
    // With nothing selected, copy and cut must leave the clipboard as it was and not replace it
    // with an empty text.
    QTest::newRow("copy nothing selected") << "mnuEditCopy" << 7 << 0 << "x" << text << "x";
    QTest::newRow("cut") << "mnuEditCut" << 19 << 5 << "x" << "http://example.test" << "/path";
    QTest::newRow("cut nothing selected") << "mnuEditCut" << 19 << 0 << "x" << text << "x";
    QTest::newRow("paste over selection") << "mnuEditPaste" << 7 << 12 << "other.test"
                                          << "http://other.test/path" << "other.test";
    // Inserts at position 19, right after the host, and the old path moves to the right.
    QTest::newRow("paste at caret") << "mnuEditPaste" << 19 << 0 << "/more"
                                    << "http://example.test/more/path" << "/more";
    // Pasting from an empty clipboard still removes the selected text, which leaves three slashes
    // in a row.
    QTest::newRow("paste empty clipboard") << "mnuEditPaste" << 7 << 12 << ""
                                           << "http:///path" << "";
}

void tst_FrameCommands::editCommandsOnAddressBox()
{
    QFETCH(QString, command);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);
    frmBrowser *b = open(QStringLiteral("http://example.test/path"));
    QLineEdit *edit = b->cboAddress->lineEdit();
    edit->setText(QStringLiteral("http://example.test/path"));
    // A length of 0 stands for a bare caret, which is set as a cursor position and not as an empty
    // selection.
    if (selLength > 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(selStart);
    // Cleared rather than set to an empty text, so this case really has no text data on the
    // clipboard.
    if (clipboardBefore.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboardBefore);
    choose(command.toLatin1().constData());
    QCOMPARE(edit->text(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
}

void tst_FrameCommands::editCommandsUseActiveWindowOnly()
{
    frmBrowser *first = open(QStringLiteral("http://first.test/"));
    frmBrowser *second = open(QStringLiteral("http://second.test/"));
    // Both windows get a full selection. If the command went to the wrong window, or to both, the
    // second one would lose its text as well.
    first->cboAddress->lineEdit()->selectAll();
    second->cboAddress->lineEdit()->selectAll();
    frame()->mdiArea()->setActiveSubWindow(first->subWindow());
    click(QStringLiteral("切り取り"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://first.test/"));
    QCOMPARE(first->cboAddress->currentText(), QString());
    QCOMPARE(second->cboAddress->currentText(), QStringLiteral("http://second.test/"));
    click(QStringLiteral("貼り付け"));
    // The text cut from the first window comes back to the same window, so paste follows the
    // active window as cut does.
    QCOMPARE(first->cboAddress->currentText(), QStringLiteral("http://first.test/"));
}

void tst_FrameCommands::windowKeyEntriesActOnActiveWindow_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("opened"); // the new window's address, or "" for none
    QTest::addColumn<QString>("call");   // the active web view's call, or ""
    // This entry opens a further window on the source address and makes no call on the view of the
    // active one; the next entry does the opposite.
    QTest::newRow("ページのソース") << "mnuViewSource" << "view-source:http://b.test/" << "";
    QTest::newRow("開発者ツール") << "mnuViewDevTools" << "" << "ShowDevTools";
}

// The entries that share their key with a browser window's command run that command on the
// active window, and on no other.
void tst_FrameCommands::windowKeyEntriesActOnActiveWindow()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, opened);
    QFETCH(QString, call);
    frmBrowser *other = open(QStringLiteral("http://a.test/"));
    frmBrowser *active = open(QStringLiteral("http://b.test/"));
    frame()->mdiArea()->setActiveSubWindow(active->subWindow());
    // Opening a window may already have recorded calls. Both lists are emptied so that what
    // remains comes from the chosen command.
    FakeWebView::Of(other)->calls.clear();
    FakeWebView::Of(active)->calls.clear();
    choose(menuItem.toLatin1().constData());
    QCOMPARE(FakeWebView::Of(other)->calls, QStringList());
    QCOMPARE(FakeWebView::Of(active)->calls, call.isEmpty() ? QStringList() : QStringList{call});
    // Two windows were opened by the test; a third is expected only where the row names an address
    // for it.
    QCOMPARE(windows().size(), opened.isEmpty() ? 2 : 3);
    if (!opened.isEmpty())
        QCOMPARE(windows().last()->StartingAddress, opened);
}

void tst_FrameCommands::exitClosesFrame()
{
    open(QStringLiteral("http://a.test/"));
    open(QStringLiteral("http://b.test/"));
    // Run as in the program, inside the application's event loop, which the frame ends.
    QTimer::singleShot(0, this, [this] { choose("mnuFileExit"); });
    // A frame that did not end the program would leave the loop to this fallback.
    QTimer fallback;
    fallback.setSingleShot(true);
    // Exit code 1 turns a frame that fails to end the loop into a failed comparison below, where
    // the test would otherwise hang.
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(60000);
    // Blocks until the loop ends. 0 means that the frame ended it, well before the 60 seconds of
    // the fallback.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!frame()->isVisible());
    // Polled, because closed browser windows may be deleted a little later than the frame is
    // hidden.
    QTRY_VERIFY(windows().isEmpty());
    QCOMPARE(m_prompts->log.size(), 0);
}

void tst_FrameCommands::allCloseClosesBrowsersLastFirst()
{
    QStringList closed;
    for (const char *name : {"one", "two", "three"}) {
        frmBrowser *b = open(QLatin1String(name));
        // Records the order in which the windows are really destroyed. The name is captured by
        // value, since it changes with each round of the loop.
        connect(b, &QObject::destroyed, this, [&closed, name] { closed << QLatin1String(name); });
    }
    auto *other = new QWidget; // a child window that is no browser window is passed over
    other->setObjectName(QStringLiteral("notABrowser"));
    frame()->AddChild(other)->show();
    ShowFormIni();
    QVERIFY(visibleTopLevel(QStringLiteral("FormIni")));

    choose("mnuAllClose");
    // The order is the reverse of opening. Polling gives deferred deletions time to arrive.
    QTRY_COMPARE(closed, QStringList({"three", "two", "one"}));
    QVERIFY(windows().isEmpty());
    // The one child left is the plain widget added above, so the command picks out browser windows
    // and does not simply close the whole area.
    QCOMPARE(frame()->mdiArea()->subWindowList().size(), 1);
    QVERIFY(frame()->isVisible());
    // The page list editor is a separate top-level window and stays open too.
    QVERIFY(visibleTopLevel(QStringLiteral("FormIni")));
}

void tst_FrameCommands::allRefreshAndStopReachEveryWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("active");
    // Three active windows and two commands give six rows. The expected order is the same in all
    // of them, so it must not depend on which window is active.
    for (int active = 0; active < 3; ++active) {
        QTest::addRow("全て更新, window %d active", active + 1) << "mnuAllRefresh2" << "Refresh2" << active;
        QTest::addRow("全て中止, window %d active", active + 1) << "mnuAllStop" << "Stop" << active;
    }
}

void tst_FrameCommands::allRefreshAndStopReachEveryWindow()
{
    QFETCH(QString, command);
    QFETCH(QString, operation);
    QFETCH(int, active);
    QStringList reached;
    QList<frmBrowser *> opened;
    for (int i = 0; i < 3; ++i) {
        frmBrowser *b = open(QStringLiteral("http://%1.test/").arg(i + 1));
        FakeWebView *view = FakeWebView::Of(b);
        view->calls.clear();
        // The views write into one shared list, which shows the order across windows; the separate
        // list of calls in each view could not. The index is captured by value, so each view keeps
        // its own number.
        view->onCall = [&reached, i](const QString &op) { reached << QStringLiteral("%1 %2").arg(i + 1).arg(op); };
        opened << b;
    }
    frame()->mdiArea()->setActiveSubWindow(opened[active]->subWindow());
    choose(command.toLatin1().constData());
    // Windows are reached from the last opened to the first. For mnuAllStop the list reads "3
    // Stop", "2 Stop", "1 Stop", with one call for each window.
    QCOMPARE(reached, QStringList({"3 " + operation, "2 " + operation, "1 " + operation}));
    QCOMPARE(windows(), opened);
}

void tst_FrameCommands::blockItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("promptTitle"); // empty: no prompt
    QTest::addColumn<QString>("proposal");
    // Index 0 proposes the page's address and index 1 its title, each without the spaces at its
    // ends.
    QTest::newRow("address, trimmed") << 0 << " http://a.test/ " << "ページ" << "静止ＵＲＬ登録" << "http://a.test/";
    QTest::newRow("title, trimmed") << 1 << "http://a.test/" << "  ページ  " << "静止タイトル登録" << "ページ";
    QTest::newRow("empty address") << 0 << "" << "ページ" << "" << "";
    // The value is trimmed before it is tested for emptiness, so blanks alone bring up no prompt,
    // just like an empty value.
    QTest::newRow("blank address") << 0 << "   " << "ページ" << "" << "";
    QTest::newRow("empty title") << 1 << "http://a.test/" << "" << "" << "";
    QTest::newRow("blank title") << 1 << "http://a.test/" << "  " << "" << "";
}

void tst_FrameCommands::blockItems()
{
    QFETCH(int, index);
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(QString, promptTitle);
    QFETCH(QString, proposal);
    frmBrowser *b = open(QStringLiteral("http://start.test/"));
    FakeWebView::Of(b)->locationUrl = url;
    FakeWebView::Of(b)->locationName = name;
    choose("mnuYok", index);
    if (promptTitle.isEmpty()) {
        QCOMPARE(m_prompts->log.size(), 0);
        return;
    }
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log.first().title, promptTitle);
    // The prompt has no scripted answer and so counts as cancelled; what matters here is the text
    // it proposes.
    QCOMPARE(m_prompts->log.first().defaultText, proposal);
}

void tst_FrameCommands::statusBarItemOnlyFlipsCheck()
{
    frmBrowser *b = open(QStringLiteral("http://a.test/"));
    QVERIFY(b->stsBrwBar->isVisible());
    choose("mnuViewStatusBar");
    QVERIFY(!frame()->mnuViewStatusBar->isChecked());
    // The item changes its own check mark and nothing else: the status bar of the open window and
    // the toolbar with its check mark stay as they were.
    QVERIFY(b->stsBrwBar->isVisible());
    QVERIFY(frame()->tbToolBar->isVisible());
    QVERIFY(frame()->mnuViewToolbar->isChecked());
    QCOMPARE(frame()->statusBar()->isVisible(), false);
    choose("mnuViewStatusBar");
    QVERIFY(frame()->mnuViewStatusBar->isChecked());
}

void tst_FrameCommands::toolbarItemHidesAndShows()
{
    choose("mnuViewToolbar");
    QVERIFY(!frame()->mnuViewToolbar->isChecked());
    // Here the check mark and the bar change together, unlike the status bar item, where the mark
    // stands alone.
    QVERIFY(!frame()->tbToolBar->isVisible());
    choose("mnuViewToolbar");
    QVERIFY(frame()->mnuViewToolbar->isChecked());
    QVERIFY(frame()->tbToolBar->isVisible());
}

void tst_FrameCommands::nextAndPreviousCycle()
{
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 3; ++i)
        subs << open(QStringLiteral("http://%1.test/").arg(i + 1))->subWindow();
    QMdiArea *area = frame()->mdiArea();
    // Opening leaves the newest window active, so the start is set by hand to make the first step
    // go from window 1 to window 2.
    area->setActiveSubWindow(subs[0]);
    // Each click moves on, in the order the windows were opened, around the end and back.
    click(QStringLiteral("nexttab"));
    // currentSubWindow also answers when the program's window is not the active one on the
    // desktop, in which case activeSubWindow would give null.
    QTRY_COMPARE(area->currentSubWindow(), subs[1]);
    click(QStringLiteral("nexttab"));
    QTRY_COMPARE(area->currentSubWindow(), subs[2]);
    click(QStringLiteral("nexttab"));
    // Going on from the last window leads to the first, and the next click on prevtab crosses the
    // same edge backwards.
    QTRY_COMPARE(area->currentSubWindow(), subs[0]);
    click(QStringLiteral("prevtab"));
    QTRY_COMPARE(area->currentSubWindow(), subs[2]);
    click(QStringLiteral("prevtab"));
    QTRY_COMPARE(area->currentSubWindow(), subs[1]);
}

void tst_FrameCommands::tabCloseClosesActiveWindow()
{
    frmBrowser *first = open(QStringLiteral("http://a.test/"));
    frmBrowser *second = open(QStringLiteral("http://b.test/"));
    frmBrowser *third = open(QStringLiteral("http://c.test/"));
    // The middle window is made active, so that closing the first or the last window by mistake
    // would show in the list that remains.
    frame()->mdiArea()->setActiveSubWindow(second->subWindow());
    click(QStringLiteral("tabclose"));
    QTRY_COMPARE(windows(), QList<frmBrowser *>({first, third}));
}

void tst_FrameCommands::unknownToolbarKeyDoesNothing_data()
{
    QTest::addColumn<QString>("key");
    // Keys are compared exactly: the real key is "nexttab", and a difference in case makes it
    // unknown.
    QTest::newRow("other case") << "NextTab";
    // This is the caption under which the button is known to the user, while its key is
    // "tabclose".
    QTest::newRow("a tool tip, not a key") << "閉じる";
    QTest::newRow("browser window key") << "Back";
    QTest::newRow("empty") << "";
}

void tst_FrameCommands::unknownToolbarKeyDoesNothing()
{
    QFETCH(QString, key);
    frmBrowser *b = open(QStringLiteral("http://a.test/"));
    // With the text selected, a key wrongly taken for cut or copy would change the clipboard,
    // which the end of the test would notice.
    b->cboAddress->lineEdit()->selectAll();
    // Called directly, because click fails the test when no toolbar button has the key.
    frame()->Commands().ToolbarButtonClick(key);
    QCoreApplication::processEvents();
    QCOMPARE(windows(), QList<frmBrowser *>{b});
    QCOMPARE(m_prompts->log.size(), 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void tst_FrameCommands::ctrlBWithoutBrowserOpensEditor()
{
    QVERIFY(!visibleTopLevel(QStringLiteral("FormIni")));
    // Shortcuts are matched for the active window, so the frame has to be active before the key is
    // sent.
    frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame()));
    QTest::keyClick(frame(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(visibleTopLevel(QStringLiteral("FormIni")));
}

void tst_FrameCommands::aboutIsModalAndOwnedByFrame()
{
    QString shown;
    QWidget *owner = nullptr;
    // Queued before the command is chosen, because choose does not return while the modal dialog
    // is open. The function runs inside the dialog's own event loop, notes what it needs and
    // closes the dialog. If no modal dialog came up, the noted name would stay empty and the test
    // would fail.
    QTimer::singleShot(0, this, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            owner = dialog->parentWidget();
            dialog->close();
        }
    });
    choose("mnuHelpAbout");
    // The command returned only after the dialog had been shown modal and closed.
    QCOMPARE(shown, QStringLiteral("frmAppInfo"));
    // The parent keeps the dialog in front of the frame and ties its lifetime to it.
    QCOMPARE(owner, frame());
}

void tst_FrameCommands::internetOptionsEditsPages()
{
    choose("mnuOption");
    // The dialog is modeless, so choose has already returned, and it can be found here as a child
    // of the frame.
    auto *dialog = frame()->findChild<InternetOptions *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("インターネットオプション"));
    // The store was cleared by init, so the boxes must show the built-in defaults.
    QCOMPARE(dialog->txtHomePage->text(), InternetSettings::DefaultHomePage());
    QCOMPARE(dialog->txtSearchPage->text(), InternetSettings::DefaultSearchPage());
    QCOMPARE(dialog->txtSearchAddress->text(), InternetSettings::DefaultSearchAddress());
    // The default search address looks up with the default search page's engine.
    QVERIFY(InternetSettings::DefaultSearchAddress().startsWith(InternetSettings::DefaultSearchPage()));
    QVERIFY(InternetSettings::DefaultSearchAddress().contains(QLatin1String("%s")));

    dialog->txtHomePage->setText(QStringLiteral("  http://home.test/  "));
    dialog->txtSearchPage->setText(QStringLiteral("http://search.test/"));
    dialog->txtSearchAddress->setText(QStringLiteral("http://search.test/find?w=%s"));
    // Stands for pressing OK: only now are the three boxes stored, the home page without the
    // spaces around it.
    dialog->accept();
    QCOMPARE(InternetSettings::HomePage(), QStringLiteral("http://home.test/"));
    QCOMPARE(InternetSettings::SearchPage(), QStringLiteral("http://search.test/"));
    QCOMPARE(InternetSettings::SearchAddress(), QStringLiteral("http://search.test/find?w=%s"));

    // Shown again, one dialog, with the stored pages.
    choose("mnuOption");
    // Polled, since a dialog that was accepted may be deleted with a delay. In the end there must
    // be one dialog and not one for each showing.
    QTRY_COMPARE(frame()->findChildren<InternetOptions *>().size(), 1);
    // Looked up again, because the dialog accepted above need not be the one shown now.
    dialog = frame()->findChild<InternetOptions *>();
    QCOMPARE(dialog->txtHomePage->text(), QStringLiteral("http://home.test/"));
}

void tst_FrameCommands::internetOptionsDefaultsAndCancel()
{
    // A stored page that differs from the default, so that the effect of cmdDefault can be told
    // from the box's earlier text.
    InternetSettings::SetHomePage(QStringLiteral("http://home.test/"));
    choose("mnuOption");
    auto *dialog = frame()->findChild<InternetOptions *>();
    QVERIFY(dialog);
    // Fills the boxes with the defaults and stores nothing; the settings still return the earlier
    // page until OK.
    dialog->findChild<QPushButton *>(QStringLiteral("cmdDefault"))->click();
    QCOMPARE(dialog->txtHomePage->text(), InternetSettings::DefaultHomePage());
    // Nothing is stored before OK, and Cancel stores nothing.
    QCOMPARE(InternetSettings::HomePage(), QStringLiteral("http://home.test/"));
    dialog->reject();
    QCOMPARE(InternetSettings::HomePage(), QStringLiteral("http://home.test/"));
}

void tst_FrameCommands::internetOptionsClearsBrowsingData()
{
    choose("mnuOption");
    auto *dialog = frame()->findChild<InternetOptions *>();
    QVERIFY(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("cmdClear"))->click();
    // A single message, and it reports the deletion as done: the button acts at once, without a
    // question before and without waiting for OK.
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log.first().kind, QStringLiteral("MsgBox"));
    QCOMPARE(m_prompts->log.first().prompt, QStringLiteral("Cookie、キャッシュ、表示したページの履歴を削除しました。"));
    QVERIFY(dialog->isVisible());
}

using ChoiceGetter = bool (*)();
using ChoiceSetter = void (*)(bool);
// Qt's test tables store their cells by meta type, so the two function pointer types must be made
// known before addColumn uses them.
Q_DECLARE_METATYPE(ChoiceGetter)
Q_DECLARE_METATYPE(ChoiceSetter)

void tst_FrameCommands::internetOptionsRestoreChoice_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // The getter and the setter travel in the table as function pointers, so one test body covers
    // settings that have functions of their own.
    QTest::addColumn<ChoiceGetter>("stored");
    QTest::addColumn<ChoiceSetter>("store");
    QTest::addColumn<bool>("byDefault");
    QTest::newRow("restore") << "chkRestoreWindows" << "起動時に前回のウィンドウを開く"
                             << ChoiceGetter(&InternetSettings::RestoreWindows) << ChoiceSetter(&InternetSettings::SetRestoreWindows)
                             << false;
    QTest::newRow("maximize") << "chkMaximizeNewWindows" << "新しいウィンドウを最大化して開く"
                              << ChoiceGetter(&InternetSettings::MaximizeNewWindows)
                              << ChoiceSetter(&InternetSettings::SetMaximizeNewWindows) << false;
    // The one choice of the three that is on by default. The test therefore works with byDefault
    // and its opposite instead of fixed true and false.
    QTest::newRow("spell check") << "chkSpellCheck" << "スペルチェックを行う"
                                 << ChoiceGetter(&InternetSettings::SpellCheck)
                                 << ChoiceSetter(&InternetSettings::SetSpellCheck) << true;
}

void tst_FrameCommands::internetOptionsRestoreChoice()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(ChoiceGetter, stored);
    QFETCH(ChoiceSetter, store);
    QFETCH(bool, byDefault);
    // As by default until the user changes it; stored on OK only.
    QCOMPARE(stored(), byDefault);
    choose("mnuOption");
    auto *dialog = frame()->findChild<InternetOptions *>();
    QVERIFY(dialog);
    auto *check = dialog->findChild<QCheckBox *>(box);
    QVERIFY(check);
    QCOMPARE(check->text(), text);
    QCOMPARE(check->isChecked(), byDefault);
    check->setChecked(!byDefault);
    dialog->reject();
    // The box was changed and then cancelled, so the stored choice must still be the default.
    QCOMPARE(stored(), byDefault);
    choose("mnuOption");
    // Reads the same check box object as before, so cancelling has to keep the dialog, and showing
    // it again has to reload the box from the stored choice. Otherwise the cancelled tick would
    // still be there.
    QCOMPARE(check->isChecked(), byDefault);
    check->setChecked(!byDefault);
    dialog->accept();
    QCOMPARE(stored(), !byDefault);
    store(byDefault);
}

void tst_FrameCommands::internetOptionsRemovesPopupSites()
{
    PopupSites::SetAllowed({QStringLiteral("http://a.test"), QStringLiteral("http://b.test"),
                            QStringLiteral("http://c.test")});
    choose("mnuOption");
    auto *dialog = frame()->findChild<InternetOptions *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->lstPopupSites->count(), 3);
    // Nothing is selected when the dialog opens, so there is no site to remove; selecting one
    // enables the button.
    QVERIFY(!dialog->cmdRemoveSite->isEnabled());
    // Row 1 is the middle site, b.test.
    dialog->lstPopupSites->item(1)->setSelected(true);
    QVERIFY(dialog->cmdRemoveSite->isEnabled());
    dialog->cmdRemoveSite->click();
    QCOMPARE(dialog->lstPopupSites->count(), 2);
    // Nothing changes before OK; a site allowed from a window meanwhile is kept.
    QCOMPARE(PopupSites::Allowed().size(), 3);
    // Changes the stored list behind the open dialog, as a browser window would when the user
    // allows its site.
    PopupSites::Allow(QStringLiteral("http://d.test"));
    dialog->accept();
    // OK takes the removed site out of the list as it is stored now, and does not write back the
    // list the dialog was opened with. From a, b, c and the later d, removing b leaves a, c, d;
    // writing back the dialog's own rows would have lost d.
    QCOMPARE(PopupSites::Allowed(), QStringList({"http://a.test", "http://c.test", "http://d.test"}));
    PopupSites::SetAllowed({});
}

QUORVEL_TEST_MAIN(tst_FrameCommands)
#include "tst_framecommands.moc"
