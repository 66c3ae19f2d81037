#include "frame/frmmain.h"

#include "browser/internetsettings.h"
#include "browser/places/bookmarksmenu.h"
#include "browser/window/frmbrowser.h"
#include "browser/window/keycommands.h"
#include "browser/webview.h"
#include "frame/addressbatches.h"
#include "frame/framecommands.h"
#include "frame/launcher.h"
#include "frame/notificationboxes.h"
#include "frame/frameplacement.h"
#include "frame/placement.h"
#include "frame/sessionkeeper.h"
#include "frame/windowbar.h"
#include "frame/windowcoverage.h"
#include "frame/memorysaver.h"
#include "frame/windowarranger.h"
#include "platform/fontpages.h"
#include "platform/resourceicon.h"
#include "platform/toolbarextension.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

// The toolbar's images, keyed like the image list they stand for (16 by 16, our own art).
QIcon imlToolbarIcon(const char *key)
{
    return ResourceIcon(QStringLiteral(":/frame/%1").arg(QLatin1String(key)));
}

// True when the widget with the keyboard focus belongs to a web page.
bool pageHasFocus()
{
    for (QObject *o = QApplication::focusWidget(); o; o = o->parent()) {
        if (qobject_cast<WebView *>(o))
            return true;
    }
    return false;
}

// A caption as a menu text: an ampersand in it is a character, not an access key.
QString menuText(const QString &caption)
{
    QString text = caption;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this)), m_sessions(new SessionKeeper(m_mdiArea, this)),
      m_commands(new FrameCommands(*this)), m_placement(new FramePlacement(this, m_mdiArea)),
      m_fontPagesTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral(" - Quorvel - "));
    setWindowIcon(ResourceIcon(QStringLiteral(":/quorvel")));
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child window that lies partly outside a shrunk frame stays reachable.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    picWindowBar = new WindowBar(m_mdiArea);
    picWindowBar->setVisible(WindowBar::Stored());
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picWindowBar);
    layout->addWidget(m_mdiArea);
    setCentralWidget(central);
    m_coverage = new WindowCoverage(m_mdiArea, this);
    new MemorySaver(m_mdiArea, this);
    CreateMenus();
    CreateToolbar();
    new NotificationBoxes(m_mdiArea);
    // The interface's Japanese font leaves megabytes of its file mapped that no glyph needs;
    // once pages have stopped loading for a while the drawn glyphs are cached and the file's
    // pages can go (they come back from the page cache if a glyph is needed again).
    m_fontPagesTimer->setSingleShot(true);
    m_fontPagesTimer->setInterval(1000);
    connect(m_fontPagesTimer, &QTimer::timeout, this, [] { FontPages::Release(); });
}

frmMain::~frmMain() = default;

void frmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    FrameCommands *c = m_commands.get();
    // One menu item: its name, caption, shortcut and command.
    auto item = [this](QMenu *menu, const char *name, const QString &caption,
                       const QKeySequence &shortcut, std::function<void()> command) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        if (command)
            connect(action, &QAction::triggered, this, std::move(command));
        return action;
    };
    // An entry for a command of the browser window's key table: under the window's key, run on
    // the active window.
    auto windowCommand = [this, &item](QMenu *menu, const char *name, const QString &caption, KeyCommand command) {
        return item(menu, name, caption, MenuShortcut(command), [this, command] {
            if (frmBrowser *b = ActiveBrowser())
                RunKeyCommand(*b, command);
        });
    };
    // A member of an indexed group: the command receives the item's index.
    auto indexed = [&item](QMenu *menu, const char *name, const QString &caption, int index,
                           void (FrameCommands::*command)(int), FrameCommands *target) {
        QAction *action = item(menu, name, caption, QKeySequence(),
                               [target, command, index] { (target->*command)(index); });
        action->setData(index);
        return action;
    };

    QMenu *mnuFile = addMenu(bar, "mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
    item(mnuFile, "mnuFileNew", QStringLiteral("新規作成(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
         [c] { c->NewFromActive(); });
    item(mnuFile, "mnuFileOpen", QStringLiteral("開く(&O)..."), QKeySequence(Qt::CTRL | Qt::Key_O),
         [c] { c->OpenAddress(); });
    addSeparator(mnuFile, "mnuFileBar1");
    windowCommand(mnuFile, "mnuFilePrint", QStringLiteral("印刷(&P)..."), KeyCommand::Print);
    item(mnuFile, "mnuFileSavePdf", QStringLiteral("PDFとして保存(&D)..."), QKeySequence(), [c] { c->SaveAsPdf(); });
    addSeparator(mnuFile, "mnuFileBar2");
    item(mnuFile, "mnuFileNewPrivate", QStringLiteral("新規プライベートウィンドウ(&W)"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [c] { c->NewPrivateWindow(); });
    // The window's key opens a private window from a private one; the entry an ordinary one.
    item(mnuFile, "mnuFileNewHome", QStringLiteral("ホーム ページを新しいウィンドウで開く(&H)"),
         MenuShortcut(KeyCommand::NewHomeWindow), [c] { c->NewHomeWindow(); });
    item(mnuFile, "mnuFileDownloads", QStringLiteral("ダウンロード一覧(&L)..."), QKeySequence(), [c] { c->Downloads(); });
    windowCommand(mnuFile, "mnuFileSaveAs", QStringLiteral("名前を付けて保存(&A)..."), KeyCommand::SavePage);
    // 終了 closes the menu: entries added to it go above this separator.
    addSeparator(mnuFile, "mnuFileBar3");
    item(mnuFile, "mnuFileExit", QStringLiteral("終了(&X)"), QKeySequence(), [c] { c->Exit(); });

    QMenu *mnuEdit = addMenu(bar, "mnuEdit", QStringLiteral("編集(&E)"));
    m_editItems << item(mnuEdit, "mnuEditCut", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
                        [c] { c->Cut(); });
    m_editItems << item(mnuEdit, "mnuEditCopy", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                        [c] { c->Copy(); });
    m_editItems << item(mnuEdit, "mnuEditPaste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V),
                        [c] { c->Paste(); });
    addSeparator(mnuEdit, "mnuLine");
    item(mnuEdit, "mnuOption", QStringLiteral("インターネットオプション(&O)..."), QKeySequence(),
         [c] { c->InternetOptions(); });

    QMenu *mnuView = addMenu(bar, "mnuView", QStringLiteral("表示(&V)"));
    mnuViewToolbar = item(mnuView, "mnuViewToolbar", QStringLiteral("ﾂｰﾙ ﾊﾞｰ(&T)"), QKeySequence(),
                          [c] { c->ToolbarOnOff(); });
    // The frame has no status bar: this item has no command and only keeps its check mark.
    mnuViewStatusBar = item(mnuView, "mnuViewStatusBar", QStringLiteral("ｽﾃｰﾀｽ ﾊﾞｰ(&B)"),
                            QKeySequence(), nullptr);
    for (QAction *check : {mnuViewToolbar, mnuViewStatusBar}) {
        check->setCheckable(true);
        check->setChecked(true);
    }
    mnuViewWindowBar = item(mnuView, "mnuViewWindowBar", QStringLiteral("ウィンドウバー(&W)"), QKeySequence(), nullptr);
    mnuViewWindowBar->setCheckable(true);
    mnuViewWindowBar->setChecked(picWindowBar->isVisibleTo(this));
    connect(mnuViewWindowBar, &QAction::toggled, this, [this](bool shown) {
        picWindowBar->setVisible(shown);
        WindowBar::Store(shown);
    });
    addSeparator(mnuView, "mnuViewBar0");
    // Under the window's capturing key, which wins while a browser window has the focus; the
    // entry itself opens the editor without capturing.
    item(mnuView, "mnuViewOptions", QStringLiteral("登録HPリスト(&O)..."), MenuShortcut(KeyCommand::CapturePage),
         [c] { c->PageList(); });
    addSeparator(mnuView, "mnuViewBar1");
    item(mnuView, "mnuViewZoomIn", QStringLiteral("拡大(&I)"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [c] { c->ZoomIn(); });
    item(mnuView, "mnuViewZoomOut", QStringLiteral("縮小(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [c] { c->ZoomOut(); });
    item(mnuView, "mnuViewZoomReset", QStringLiteral("拡大率のリセット(&Z)"), QKeySequence(),
         [c] { c->ResetZoom(); });
    addSeparator(mnuView, "mnuViewBar2");
    windowCommand(mnuView, "mnuViewSource", QStringLiteral("ページのソース(&S)"), KeyCommand::PageSource);
    windowCommand(mnuView, "mnuViewDevTools", QStringLiteral("開発者ツール(&D)"), KeyCommand::DevTools);
    mnuViewFullScreen = item(mnuView, "mnuViewFullScreen", QStringLiteral("全画面表示(&F)"),
                             QKeySequence(Qt::Key_F11), [c] { c->FullScreen(); });
    mnuViewFullScreen->setCheckable(true);
    // Places: the history window.
    addSeparator(mnuView, "mnuViewBar3");
    item(mnuView, "mnuViewHistory", QStringLiteral("履歴(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), [c] { c->History(); });

    m_mnuWindow = addMenu(bar, "mnuWindow", QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    const struct {
        const char *name;
        const char16_t *caption;
        WindowArranger::Arrangement arrangement;
    } arrangements[] = {
        {"mnuWindowCascade", u"重ねて表示(&C)", WindowArranger::Cascade},
        {"mnuWindowTileHorizontal", u"上下に並べて表示(&H)", WindowArranger::TileHorizontal},
        {"mnuWindowTileVertical", u"左右に並べて表示(&V)", WindowArranger::TileVertical},
        {"mnuWindowArrangeIcons", u"ｱｲｺﾝの整列(&A)", WindowArranger::ArrangeIcons},
    };
    for (const auto &a : arrangements) {
        const WindowArranger::Arrangement arrangement = a.arrangement;
        item(m_mnuWindow, a.name, QString::fromUtf16(a.caption), QKeySequence(),
             [this, arrangement] { WindowArranger::Arrange(m_mdiArea, arrangement); });
    }
    // After the window list, which is rebuilt above this separator.
    m_mnuWindowBar = addSeparator(m_mnuWindow, "mnuWindowBar1");
    item(m_mnuWindow, "mnuWindowReopen", QStringLiteral("閉じたウィンドウを開く(&R)"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), [c] { c->ReopenClosedWindow(); });
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &frmMain::mnuWindow_AboutToShow);

    QMenu *mnuAll = addMenu(bar, "mnuAll", QStringLiteral("一括操作(&A)"));
    indexed(mnuAll, "mnuAllRefresh2", QStringLiteral("全て更新"), 0, &FrameCommands::AllRefresh, c);
    indexed(mnuAll, "mnuAllStop", QStringLiteral("全て中止"), 1, &FrameCommands::AllStop, c);
    indexed(mnuAll, "mnuAllClose", QStringLiteral("全て閉じる"), 2, &FrameCommands::AllClose, c);

    QMenu *mnuYokusi = addMenu(bar, "mnuYokusi", QStringLiteral("禁止HP追加(&S)"));
    indexed(mnuYokusi, "mnuYok", QStringLiteral("禁止URLに追加(&U)"), 0, &FrameCommands::Block, c);
    indexed(mnuYokusi, "mnuYok", QStringLiteral("禁止タイトルに追加(&T)"), 1, &FrameCommands::Block, c);

    // Places: the bookmarks menu (Ctrl+D adds the active page, Ctrl+Shift+O the manager).
    auto *mnuBookmarks = new BookmarksMenu(addMenu(bar, "mnuBookmarks", QStringLiteral("ブックマーク(&B)")));
    connect(mnuBookmarks, &BookmarksMenu::AddRequested, this, [c] { c->AddBookmark(); });
    connect(mnuBookmarks, &BookmarksMenu::ManagerRequested, this, [c] { c->BookmarkManager(); });
    connect(mnuBookmarks, &BookmarksMenu::OpenRequested, this, [](const QString &url) { OpenBrowserWindow(url); });

    QMenu *mnuHelp = addMenu(bar, "mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    item(mnuHelp, "mnuHelpAbout", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), QKeySequence(),
         [c] { c->About(); });
}

void frmMain::CreateToolbar()
{
    tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbToolBar->setIconSize(QSize(16, 16));
    NameToolBarExtension(tbToolBar);
    for (const FrameCommands::ToolButton &b : FrameCommands::ToolButtons()) {
        if (!b.key) {
            tbToolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf16(b.key);
        QAction *button = tbToolBar->addAction(imlToolbarIcon(b.picture), key);
        button->setObjectName(key);
        button->setData(key);
        button->setToolTip(QString::fromUtf16(b.toolTip));
        // Named by the tool tip (some keys are English words), reached by Tab.
        QWidget *widget = tbToolBar->widgetForAction(button);
        widget->setAccessibleName(button->toolTip());
        widget->setFocusPolicy(Qt::TabFocus);
    }
    connect(tbToolBar, &QToolBar::actionTriggered, this,
            [this](QAction *button) { m_commands->ToolbarButtonClick(button->data().toString()); });
}

void frmMain::mnuWindow_AboutToShow()
{
    qDeleteAll(m_windowList);
    m_windowList.clear();
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList();
    if (subs.isEmpty())
        return;
    m_windowList.append(m_mnuWindow->insertSeparator(m_mnuWindowBar));
    QMdiSubWindow *current = m_mdiArea->currentSubWindow();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow *sub = subs[i];
        const frmBrowser *browser = AsBrowser(sub->widget());
        const QString caption = menuText(browser ? browser->Caption() : sub->windowTitle());
        // Numbered, so that many windows with the same caption stay apart and the first nine
        // can be chosen by their digit.
        const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption)
                                   : QStringLiteral("%1 %2").arg(i + 1).arg(caption);
        auto *entry = new QAction(text, m_mnuWindow);
        m_mnuWindow->insertAction(m_mnuWindowBar, entry);
        entry->setObjectName(QStringLiteral("mnuWindowList"));
        entry->setCheckable(true);
        entry->setChecked(sub == current);
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
        m_windowList.append(entry);
    }
}

void frmMain::Load(const QString &firstAddress)
{
    m_placement->RestorePlacement();
    if (InternetSettings::MaximizeNewWindows() && Placement::ReadMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    // The last run's windows come back first; an address from the command line then opens
    // beside them.
    if (!m_sessions->Restore())
        OpenFirstBrowserWindow(firstAddress);
    else if (!firstAddress.isEmpty())
        OpenBrowserWindow(firstAddress);
}

void frmMain::OpenHandedOver(const QStringList &addresses)
{
    // A minimized frame comes back as it was before (normal or maximized), in front of the
    // question about many addresses.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    if (AddressBatches::MayOpen(addresses))
        AddressBatches::Open(addresses, this);
}

bool frmMain::IsEditKey(const QKeyEvent &key) const
{
    const QKeySequence pressed(key.keyCombination());
    return std::any_of(m_editItems.cbegin(), m_editItems.cend(),
                       [&pressed](const QAction *edit) { return edit->shortcut() == pressed; });
}

bool frmMain::event(QEvent *event)
{
    // The edit items act on the address box. While a page has the focus, Ctrl+X, Ctrl+C and
    // Ctrl+V are left to the page's own editing (copying selected page text, pasting into a
    // form field); the override reaches the frame only when nothing below took the key.
    if (event->type() == QEvent::ShortcutOverride && pageHasFocus()
        && IsEditKey(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        m_placement->ApplyOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

QMdiSubWindow *frmMain::AddChild(QWidget *child)
{
    // QMdiArea gives the first place and size: the child's design size with its frame, kept
    // inside the workspace, worked out when the frame is on the screen if it is not yet.
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_sessions->Watch(sub);
    m_coverage->Watch(sub);
    picWindowBar->Watch(sub);
    if (frmBrowser *browser = AsBrowser(child))
        connect(browser->brwWebBrowser, &WebView::DownloadComplete, m_fontPagesTimer, qOverload<>(&QTimer::start));
    PlaceNewChild(sub);
    return sub;
}

void frmMain::PlaceNewChild(QMdiSubWindow *sub)
{
    // A cascade step, as the cascade arrangement takes it: the height of a title bar, so that
    // each earlier window keeps its title bar in sight.
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    const QRect area(QPoint(0, 0), m_mdiArea->viewport()->size());
    const QPoint place = WindowArranger::NextPlace(area, m_lastPlaced, sub->size(), step);
    sub->move(place);
    m_lastPlaced = place;
}

frmBrowser *frmMain::ActiveBrowser() const
{
    // currentSubWindow, unlike activeSubWindow, stays set while a dialog has the focus.
    QMdiSubWindow *sub = m_mdiArea->currentSubWindow();
    return sub ? AsBrowser(sub->widget()) : nullptr;
}

QList<frmBrowser *> frmMain::BrowserWindows() const
{
    QList<frmBrowser *> list;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (frmBrowser *b = AsBrowser(sub->widget()))
            list.append(b);
    }
    return list;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The frame never refuses: it disappears at once, the children close without a question,
    // the placement is kept unless minimized, and the whole program ends.
    // Full screen is no place to come back to: the stored placement stays as it was.
    const bool keepStored = isMinimized() || isFullScreen();
    if (InternetSettings::MaximizeNewWindows())
        Placement::WriteMaximized(isMaximized());
    // Taken before hiding: a hidden window may no longer know the frame around it.
    const QRect outer = frameGeometry();
    hide();
    event->accept();
    // The windows as they were, before they close with the frame.
    m_sessions->Finish();
    m_mdiArea->closeAllSubWindows();
    if (!keepStored)
        FramePlacement::SavePlacement(outer);
    // exit, not quit: quit would ask every other window first, and one of them could refuse.
    QCoreApplication::exit(0);
}
