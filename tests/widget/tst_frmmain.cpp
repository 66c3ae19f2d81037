// The frame itself: caption, the menu bar in display order, the toolbar and the window list.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/frmmain.h"
#include "testmain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

// Checks a real frmMain as the user sees it, comparing captions, menu items, access keys, toolbar
// and window list with literal expected values. Qt Test calls init() and cleanup() around each
// test function and each data row, so a test starts from a new frame with no child windows and may
// change it freely. m_frame is shared between them, and g_MainForm points at the same object while
// a test runs. The window list tests go one way: openChildren() adds windows, showWindowMenu()
// makes the menu rebuild itself, and entries() strips the leading separator.
class tst_FrmMain : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionAndIcon();
    void menuBarInDisplayOrder();
    void menuItems_data();
    void menuItems();
    void accessKeysAreUniquePerMenu();
    void accessKeyOpensInternetOptions();
    void closingEntryIsLast();
    void toolbarEntries();
    void toolbarImagesAre16Pixels();
    void windowListFollowsChildren();
    void windowListEntryActivatesWindow();
    void windowListEscapesAmpersands();

private:
    QList<QMdiSubWindow *> openChildren(const QStringList &captions);
    QList<QAction *> showWindowMenu();

    frmMain *m_frame = nullptr;
};

void tst_FrmMain::init()
{
    m_frame = new frmMain;
    // Set after the constructor has returned but before show(), so code that reads the global
    // while the frame comes up finds this frame.
    g_MainForm = m_frame;
    m_frame->resize(800, 600);
    // Needed by the visibility checks: a toolbar reports isVisible() only while its window is
    // shown.
    m_frame->show();
}

void tst_FrmMain::cleanup()
{
    // The global still points at the frame while its destructor runs; both pointers are cleared
    // only afterwards, so neither outlives the object.
    delete m_frame;
    m_frame = nullptr;
    g_MainForm = nullptr;
}

// Returns the sub windows in the order of the captions, so subs[i] in a test belongs to
// captions[i]. The title is set before AddChild() sees the widget.
QList<QMdiSubWindow *> tst_FrmMain::openChildren(const QStringList &captions)
{
    QList<QMdiSubWindow *> subs;
    for (const QString &caption : captions) {
        auto *child = new QWidget;
        child->setWindowTitle(caption);
        QMdiSubWindow *sub = m_frame->AddChild(child);
        sub->show();
        subs.append(sub);
    }
    return subs;
}

// Opens the Window menu the way a user does, so that it rebuilds its list, and gives the
// actions below its four arrangement items.
QList<QAction *> tst_FrmMain::showWindowMenu()
{
    auto *menu = m_frame->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    // popup() returns at once, where exec() would hold the test until someone closed the menu.
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    menu->hide();
    // Between the arrangement items and the closing separator with 閉じたウィンドウを開く.
    const QList<QAction *> actions = menu->actions();
    // Drops the four arrangement items in front and the separator and reopen item at the end, six
    // in total. With no windows the menu has 6 actions and mid(4, 0) is empty; with three it has
    // 10 and mid(4, 4) gives a separator and three entries. A new fixed item in this menu changes
    // these numbers. Use the pointers before the menu is shown again, since that rebuilds the
    // list.
    return actions.mid(4, actions.size() - 6);
}

// The window list entries: what follows the separator below the arrangement items.
static QList<QAction *> entries(const QList<QAction *> &belowItems)
{
    // Without a leading separator there is no list, and the result is empty. isEmpty() has to be
    // asked first, because belowItems[0] needs an element.
    if (belowItems.isEmpty() || !belowItems[0]->isSeparator())
        return {};
    return belowItems.mid(1);
}

void tst_FrmMain::captionAndIcon()
{
    QCOMPARE(m_frame->objectName(), QStringLiteral("frmMain"));
    // The blanks at both ends belong to the caption.
    QCOMPARE(m_frame->windowTitle(), QStringLiteral(" - Quorvel - "));
    QVERIFY(!m_frame->windowIcon().isNull());
}

void tst_FrmMain::menuBarInDisplayOrder()
{
    QStringList names, captions;
    // Names and captions are gathered in one pass, so equal positions in the two lists describe
    // the same menu. An entry of the bar without a submenu would break this loop, as menu() is
    // null for it.
    for (QAction *top : m_frame->menuBar()->actions()) {
        names << top->menu()->objectName();
        captions << top->text();
    }
    QCOMPARE(names, QStringList({"mnuFile", "mnuEdit", "mnuView", "mnuWindow", "mnuAll",
                                 "mnuYokusi", "mnuBookmarks", "mnuHelp"}));
    // Half-width and full-width kana are different characters to QCOMPARE: ﾌｧｲﾙ is half-width here
    // and ブックマーク full-width, and neither may be normalised.
    QCOMPARE(captions, QStringList({"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "ｳｨﾝﾄﾞｳ(&W)",
                                    "一括操作(&A)", "禁止HP追加(&S)", "ブックマーク(&B)", "ﾍﾙﾌﾟ(&H)"}));
}

void tst_FrmMain::menuItems_data()
{
    // Each item as name|caption|shortcut|check state ("" not checkable); "-" is a separator.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    // An item has exactly three bars even when fields are empty: "mnuFileNew|新規作成(&N)|Ctrl+N|" is
    // not checkable, and "mnuFileBar1|-||" is a separator without shortcut or check state.
    QTest::newRow("ﾌｧｲﾙ") << "mnuFile"
                         << QStringList{"mnuFileNew|新規作成(&N)|Ctrl+N|", "mnuFileOpen|開く(&O)...|Ctrl+O|",
                                        "mnuFileBar1|-||", "mnuFilePrint|印刷(&P)...|Ctrl+P|",
                                        "mnuFileSavePdf|PDFとして保存(&D)...||", "mnuFileBar2|-||",
                                        "mnuFileNewPrivate|新規プライベートウィンドウ(&W)|Ctrl+Shift+N|",
                                        "mnuFileNewHome|ホーム ページを新しいウィンドウで開く(&H)|Ctrl+T|",
                                        "mnuFileDownloads|ダウンロード一覧(&L)...||",
                                        "mnuFileSaveAs|名前を付けて保存(&A)...|Ctrl+S|", "mnuFileBar3|-||",
                                        "mnuFileExit|終了(&X)||"};
    QTest::newRow("編集") << "mnuEdit"
                        << QStringList{"mnuEditCut|切り取り(&T)|Ctrl+X|", "mnuEditCopy|ｺﾋﾟｰ(&C)|Ctrl+C|",
                                       "mnuEditPaste|貼り付け(&P)|Ctrl+V|", "mnuLine|-||",
                                       "mnuOption|インターネットオプション(&O)...||"};
    // The check states are those of a newly built frame: toolbar and status bar on, window bar and
    // full screen off.
    QTest::newRow("表示") << "mnuView"
                        << QStringList{"mnuViewToolbar|ﾂｰﾙ ﾊﾞｰ(&T)||checked",
                                       "mnuViewStatusBar|ｽﾃｰﾀｽ ﾊﾞｰ(&B)||checked",
                                       "mnuViewWindowBar|ウィンドウバー(&W)||unchecked", "mnuViewBar0|-||",
                                       "mnuViewOptions|登録HPリスト(&O)...|Ctrl+B|", "mnuViewBar1|-||",
                                       "mnuViewZoomIn|拡大(&I)|Ctrl++|", "mnuViewZoomOut|縮小(&U)|Ctrl+-|",
                                       "mnuViewZoomReset|拡大率のリセット(&Z)||", "mnuViewBar2|-||",
                                       "mnuViewSource|ページのソース(&S)|Ctrl+U|",
                                       "mnuViewDevTools|開発者ツール(&D)|F12|",
                                       "mnuViewFullScreen|全画面表示(&F)|F11|unchecked", "mnuViewBar3|-||",
                                       "mnuViewHistory|履歴(&H)|Ctrl+H|"};
    // No window is open, so the window list and its separator are absent. These six items are the
    // ones showWindowMenu() cuts away.
    QTest::newRow("ｳｨﾝﾄﾞｳ") << "mnuWindow"
                          << QStringList{"mnuWindowCascade|重ねて表示(&C)||",
                                         "mnuWindowTileHorizontal|上下に並べて表示(&H)||",
                                         "mnuWindowTileVertical|左右に並べて表示(&V)||",
                                         "mnuWindowArrangeIcons|ｱｲｺﾝの整列(&A)||", "mnuWindowBar1|-||",
                                         "mnuWindowReopen|閉じたウィンドウを開く(&R)|Ctrl+Shift+T|"};
    QTest::newRow("一括操作") << "mnuAll"
                          << QStringList{"mnuAllRefresh2|全て更新||", "mnuAllStop|全て中止||",
                                         "mnuAllClose|全て閉じる||"};
    // Both items have the object name mnuYok, so only the caption tells them apart; a lookup by
    // name would give just one of them.
    QTest::newRow("禁止HP追加") << "mnuYokusi"
                           << QStringList{"mnuYok|禁止URLに追加(&U)||", "mnuYok|禁止タイトルに追加(&T)||"};
    // The menu ends in a separator here, with nothing after mnuBookmarksBar.
    QTest::newRow("ブックマーク") << "mnuBookmarks"
                              << QStringList{"mnuBookmarksAdd|このページをブックマークに追加(&A)|Ctrl+D|",
                                             "mnuBookmarksManager|ブックマークの管理(&M)...|Ctrl+Shift+O|",
                                             "mnuBookmarksImport|HTML ファイルから読み込む(&I)...||",
                                             "mnuBookmarksExport|HTML ファイルに書き出す(&E)...||",
                                             "mnuBookmarksFirefox|Firefox から読み込む(&F)||",
                                             "mnuBookmarksChromium|Chromium から読み込む(&C)||", "mnuBookmarksBar|-||"};
    QTest::newRow("ﾍﾙﾌﾟ") << "mnuHelp" << QStringList{"mnuHelpAbout|ﾊﾞｰｼﾞｮﾝ情報(&A)||"};
}

void tst_FrmMain::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    auto *m = m_frame->findChild<QMenu *>(menu);
    QVERIFY(m);
    QStringList actual;
    for (QAction *a : m->actions()) {
        QVERIFY(a->isVisible());
        QVERIFY(a->isEnabled());
        // Three outcomes: "checked", "unchecked", or empty for an action that cannot be checked at
        // all. An item that stops being checkable therefore fails even if it was off.
        const QString check = a->isCheckable() ? (a->isChecked() ? "checked" : "unchecked") : "";
        actual << QStringList{a->objectName(), a->isSeparator() ? "-" : a->text(),
                              a->shortcut().toString(), check}
                      .join(u'|');
    }
    // Comparing the whole list catches a missing, added or moved item as well as a changed one.
    QCOMPARE(actual, items);
}

// Every entry that shows an access key has it marked, so that it works and is underlined, and
// no two entries of one menu (or of the menu bar) share one.
void tst_FrmMain::accessKeysAreUniquePerMenu()
{
    // Two windows put &1 and &2 into the window menu. They stay there after it is hidden, so the
    // loop at the end checks them against the fixed items.
    openChildren({QStringLiteral("a"), QStringLiteral("b")});
    showWindowMenu(); // with its window list
    // Their captions have no access key.
    const QStringList withoutKey{"mnuAllRefresh2", "mnuAllStop", "mnuAllClose"};
    // A failing QVERIFY2 leaves only this lambda. The test is then marked as failed, but the
    // remaining menus are still checked.
    const auto check = [&](const QString &menu, const QList<QAction *> &actions) {
        // Created anew for each call, so a key may recur in another menu: 開く and インターネットオプション both
        // use O.
        QHash<QKeySequence, QString> taken;
        for (QAction *a : actions) {
            if (a->isSeparator())
                continue;
            const QString where = menu + u' ' + a->text();
            // Matches "(O)" but not "(&O)": a key that is displayed but would do nothing.
            QVERIFY2(!a->text().contains(QRegularExpression(QStringLiteral("\\([A-Za-z0-9]\\)"))),
                     qPrintable(where + QStringLiteral(": a key in brackets without an ampersand")));
            // Gives Alt plus the marked letter, Alt+F for "ﾌｧｲﾙ(&F)", and an empty sequence if no
            // letter is marked. A doubled ampersand does not count as a mark.
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            if (key.isEmpty()) {
                QVERIFY2(withoutKey.contains(a->objectName()), qPrintable(where + QStringLiteral(": no access key")));
                continue;
            }
            QVERIFY2(!taken.contains(key), qPrintable(where + QStringLiteral(": same access key as ") + taken.value(key)));
            taken.insert(key, a->text());
        }
    };
    check(QStringLiteral("menu bar"), m_frame->menuBar()->actions());
    for (QAction *top : m_frame->menuBar()->actions())
        check(top->text(), top->menu()->actions());
}

void tst_FrmMain::accessKeyOpensInternetOptions()
{
    auto *menu = m_frame->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    menu->popup(QPoint(0, 0));
    // The key must not be sent before the popup is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // An open menu takes the bare letter, without Alt. In this menu O belongs to mnuOption alone.
    QTest::keyClick(menu, Qt::Key_O);
    // Polls instead of checking once, as the menu may need the event loop to finish closing.
    QTRY_VERIFY(menu->isHidden());
    QWidget *options = m_frame->findChild<QWidget *>(QStringLiteral("InternetOptions"));
    QVERIFY(options);
    QVERIFY(options->isVisible());
    options->close();
}

// The closing entry (終了, 閉じる) stays last in its menu, after a separator: entries added
// since go above it.
void tst_FrmMain::closingEntryIsLast()
{
    // Counts the matches, so that the test cannot pass by finding none.
    int closing = 0;
    for (QAction *top : m_frame->menuBar()->actions()) {
        const QList<QAction *> actions = top->menu()->actions();
        for (int i = 0; i < actions.size(); ++i) {
            // Works on a copy, because remove() changes the string in place. Only the start of the
            // text counts: 閉じたウィンドウを開く differs from 閉じる at its third character, and 全て閉じる merely
            // ends with it, so both are passed over.
            const QString text = QString(actions[i]->text()).remove(u'&');
            if (!text.startsWith(QStringLiteral("終了")) && !text.startsWith(QStringLiteral("閉じる")))
                continue;
            ++closing;
            QVERIFY2(i == actions.size() - 1, qPrintable(top->text() + u' ' + text));
            // i > 0 protects the access to the entry before.
            QVERIFY2(i > 0 && actions[i - 1]->isSeparator(), qPrintable(top->text() + u' ' + text));
        }
    }
    QCOMPARE(closing, 1); // ﾌｧｲﾙ's 終了
}

void tst_FrmMain::toolbarEntries()
{
    auto *tb = m_frame->findChild<QToolBar *>(QStringLiteral("tbToolBar"));
    QVERIFY(tb);
    QVERIFY(tb->isVisible());
    QCOMPARE(m_frame->toolBarArea(tb), Qt::TopToolBarArea);
    QCOMPARE(tb->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QStringList entries;
    // An entry reads data|tooltip. The last three buttons carry a Latin word as data, such as
    // nexttab, while the others repeat their tooltip.
    for (QAction *a : tb->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->data().toString() + u'|' + a->toolTip());
    QCOMPARE(entries, QStringList({"新規作成|新規作成", "開く|開く", "-", "切り取り|切り取り",
                                   "ｺﾋﾟｰ|ｺﾋﾟｰ", "貼り付け|貼り付け", "-", "nexttab|次のタブ",
                                   "prevtab|前のタブ", "tabclose|閉じる"}));
}

void tst_FrmMain::toolbarImagesAre16Pixels()
{
    auto *tb = m_frame->findChild<QToolBar *>(QStringLiteral("tbToolBar"));
    QCOMPARE(tb->iconSize(), QSize(16, 16));
    for (QAction *a : tb->actions()) {
        if (a->isSeparator())
            continue;
        // The ratio of 1.0 is given explicitly so that the result is in plain pixels on any
        // screen; at 2.0 the same call could return 32 by 32.
        const QImage image = a->icon().pixmap(QSize(16, 16), 1.0).toImage();
        // QIcon may return a smaller picture than asked for. Checking the size first also keeps
        // the pixel loop inside the image.
        QCOMPARE(image.size(), QSize(16, 16));
        // Some opaque drawing, and a transparent background around it.
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        // Of 256 pixels, 31 to 255 must have some alpha: fewer is nearly blank, and 256 means that
        // the background is filled.
        QVERIFY2(opaque > 30 && opaque < 256, qPrintable(a->data().toString()));
    }
}

void tst_FrmMain::windowListFollowsChildren()
{
    // With no windows even the separator is left out.
    QVERIFY(showWindowMenu().isEmpty());
    const QList<QMdiSubWindow *> subs = openChildren({"一つ目", "二つ目", "三つ目"});
    // The middle window is made active, so a check mark that merely stuck to the first or last
    // entry would be noticed.
    m_frame->mdiArea()->setActiveSubWindow(subs[1]);
    const QList<QAction *> below = showWindowMenu();
    QVERIFY(below[0]->isSeparator());
    QStringList texts;
    QList<bool> checks;
    for (QAction *a : entries(below)) {
        texts << a->text();
        checks << a->isChecked();
    }
    QCOMPARE(texts, QStringList({"&1 一つ目", "&2 二つ目", "&3 三つ目"}));
    QCOMPARE(checks, QList<bool>({false, true, false}));

    // Rebuilt at the next showing: a closed window leaves the list, a new caption shows.
    subs[0]->close();
    // The title is changed on the inner widget; QMdiSubWindow takes its caption over from there.
    subs[2]->widget()->setWindowTitle(QStringLiteral("改名"));
    QCoreApplication::processEvents();
    texts.clear();
    for (QAction *a : entries(showWindowMenu()))
        texts << a->text();
    // The number is the position in the list, not a fixed label: 二つ目 moves from &2 to &1 once the
    // first window is gone.
    QCOMPARE(texts, QStringList({"&1 二つ目", "&2 改名"}));
}

void tst_FrmMain::windowListEntryActivatesWindow()
{
    const QList<QMdiSubWindow *> subs = openChildren({"A", "B", "C"});
    // Starts from the last window, so that triggering the first entry has to change something.
    m_frame->mdiArea()->setActiveSubWindow(subs[2]);
    entries(showWindowMenu()).at(0)->trigger();
    // currentSubWindow() is used because activeSubWindow() can be null when the frame itself is
    // not the active window.
    QCOMPARE(m_frame->mdiArea()->currentSubWindow(), subs[0]);
}

void tst_FrmMain::windowListEscapesAmpersands()
{
    openChildren({"Q&A"});
    const QList<QAction *> list = entries(showWindowMenu());
    QCOMPARE(list.size(), 1);
    // A doubled ampersand is drawn as a single one, which leaves 1 as the only access key.
    // Unescaped, the A of "Q&A" would be marked as a key and the ampersand would vanish from the
    // text.
    QCOMPARE(list[0]->text(), QStringLiteral("&1 Q&&A"));
}

QUORVEL_TEST_MAIN(tst_FrmMain)
#include "tst_frmmain.moc"
