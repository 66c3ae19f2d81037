#include "browser/window/frmbrowser.h"

#include "app/basquorvel.h"
#include "app/storedtext.h"
#include "browser/blocking/blockingpanel.h"
#include "browser/blocking/contentblocker.h"
#include "browser/permissions/captureindicator.h"
#include "browser/downloads/downloadpanel.h"
#include "browser/window/elidedlabel.h"
#include "browser/window/findbar.h"
#include "browser/window/keycommands.h"
#include "browser/window/keypreview.h"
#include "browser/window/pageprinter.h"
#include "browser/window/siteinfobutton.h"
#include "browser/permissions/popupdecision.h"
#include "browser/permissions/popupsites.h"
#include "browser/places/addresssuggestions.h"
#include "browser/places/bookmarkstar.h"
#include "browser/places/visitrecorder.h"
#include "browser/address/siteaddress.h"
#include "browser/permissions/permissionbar.h"
#include "browser/passwords/passwordbar.h"
#include "browser/passwords/passwordkeeper.h"
#include "browser/permissions/permissionprompter.h"
#include "browser/window/statusclock.h"
#include "browser/internetsettings.h"
#include "browser/webview.h"
#include "platform/prompts.h"
#include "platform/resourceicon.h"
#include "platform/toolbarextension.h"
#include "platform/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <utility>

namespace {

const QString kLoading = QStringLiteral(" Loading... ");
const QString kAddressTooLong = QStringLiteral("アドレスが長すぎるため開けません（2 MB まで）。");
const QString kDebugAddress =
    QStringLiteral("このアドレスはブラウザーを停止させる診断用のアドレスのため開けません。");

// Set on an address box's line edit only until the box has it and the box's completer is
// taken off: an editable box makes a completer with a model of its own for a line edit that
// has none, which the address box never uses.
QCompleter *standInCompleter()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

} // namespace

frmBrowser::frmBrowser(QWidget *parent, bool privateWindow) : QWidget(parent), m_private(privateWindow)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowIcon(ResourceIcon(QStringLiteral(":/quorvel")));
    CreateToolBar();
    CreateAddressBar();
    brwWebBrowser = CreateWebView(this, m_private);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setGeometry(Twips::toPixels(50, 1215, 5393, 3734));
    CreateStatusBar();
    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);
    ConnectWebView();
    // Places: suggestions under the address box, made at the first typing (most windows are
    // never typed into, and many open at once); the bookmark star at its end and visits into
    // history in ordinary windows only.
    connect(cboAddress->lineEdit(), &QLineEdit::textEdited, this, &frmBrowser::MakeSuggestions,
            Qt::SingleShotConnection);
    new SiteInfoButton(cboAddress->lineEdit(), brwWebBrowser, m_private);
    if (!m_private) {
        new BookmarkStar(cboAddress->lineEdit(), brwWebBrowser);
        new VisitRecorder(brwWebBrowser, this);
    }
    picPermission = new PermissionBar(brwWebBrowser);
    new PermissionPrompter(this, brwWebBrowser, picPermission, m_private);
    new DownloadPanel(this, brwWebBrowser, stsBrwBar, m_panels[0]);
    picPassword = new PasswordBar(brwWebBrowser);
    new PasswordKeeper(brwWebBrowser, picPassword, cboAddress->lineEdit(), m_private);
    KeyPreview::Install();
    resize(sizeHint());
    // A screen reader names the window by its caption.
    connect(this, &QWidget::windowTitleChanged, this, [this] { setAccessibleName(Caption()); });
    if (m_private)
        MarkPrivate();
}

void frmBrowser::MarkPrivate()
{
    // The address panel in a colour of its own and the word after the address box, not the
    // colour alone; the caption stays as the window composes it.
    const QString text = QStringLiteral("プライベート");
    lblPrivate = new QLabel(text, picAddress);
    lblPrivate->setObjectName(QStringLiteral("lblPrivate"));
    lblPrivate->adjustSize();
    setAccessibleDescription(text);
    picAddress->setAccessibleDescription(text);
    picAddress->setToolTip(text);
    QPalette palette = picAddress->palette();
    palette.setColor(QPalette::Window, QColor(0x4a, 0x2c, 0x6e));
    palette.setColor(QPalette::WindowText, Qt::white);
    picAddress->setPalette(palette);
    picAddress->setAutoFillBackground(true);
}

// The toolbar: each row builds its button and runs its click.
struct frmBrowser::ToolButton {
    const char *key;
    const char *toolTip;
    const char *picture;
    void (*handler)(frmBrowser &);
};

const frmBrowser::ToolButton frmBrowser::kToolButtons[] = {
    {"Back", "戻る", "back", [](frmBrowser &b) { b.brwWebBrowser->GoBack(); }},
    {"Forward", "進む", "forward", [](frmBrowser &b) { b.brwWebBrowser->GoForward(); }},
    // The caption timer goes off first; the caption then shows the stopped page at once, and
    // the address box the page that stays shown, not the one that was stopped.
    {"Stop", "中止", "stop", [](frmBrowser &b) {
         b.timTimer->stop();
         b.brwWebBrowser->Stop();
         b.CaptionFromPage();
         b.ShowPageAddress();
     }},
    {"Refresh", "再表示", "refresh", [](frmBrowser &b) { b.brwWebBrowser->Refresh(); }},
    {"Home", "ﾎｰﾑ", "home", [](frmBrowser &b) { b.brwWebBrowser->GoHome(); }},
    {"Search", "検索", "search", [](frmBrowser &b) { b.brwWebBrowser->GoSearch(); }},
};

QString frmBrowser::CaptionSuffix()
{
    return QStringLiteral(" - Quorvel - ");
}

void frmBrowser::CreateToolBar()
{
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setIconSize(QSize(24, 24));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    NameToolBarExtension(tbToolBar);
    for (const ToolButton &button : kToolButtons) {
        const QString toolTip = QString::fromUtf8(button.toolTip);
        QAction *action = tbToolBar->addAction(
            ResourceIcon(QStringLiteral(":/browser/%1").arg(QLatin1String(button.picture))), toolTip);
        action->setObjectName(QLatin1String(button.key));
        action->setData(QLatin1String(button.key));
        action->setToolTip(toolTip);
        // Reached by Tab, not taken by a click: "Stop" has no key of its own.
        tbToolBar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    }
    connect(tbToolBar, &QToolBar::actionTriggered, this,
            [this](QAction *action) { tbToolBar_ButtonClick(action->data().toString()); });
}

void frmBrowser::CreateAddressBar()
{
    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    lblAddress = new QLabel(QStringLiteral("ｱﾄﾞﾚｽ(&D):"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    // The design size, grown where the font needs more room.
    lblAddress->setGeometry(QRect(Twips::toPixels(45, 60, 0, 0).topLeft(),
                                  Twips::toPixels(795, 180).expandedTo(lblAddress->sizeHint())));

    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    // Editable through its own line edit: setEditable would also build the drop-down list's
    // popup and view, which the box builds itself when the list is first opened. The stand-in
    // completer keeps the box from making one of its own for this window.
    auto *edit = new QLineEdit(cboAddress);
    edit->setCompleter(standInCompleter());
    cboAddress->setLineEdit(edit);
    // The list is the history, kept by the window itself; typing completes nothing.
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setCompleter(nullptr);
    // Direct input only: addresses are Latin text.
    cboAddress->setAttribute(Qt::WA_InputMethodEnabled, false);
    cboAddress->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    cboAddress->setAccessibleName(QStringLiteral("ｱﾄﾞﾚｽ"));
    cboAddress->lineEdit()->setAccessibleName(QStringLiteral("ｱﾄﾞﾚｽ"));
    cboAddress->setEditText(QStringLiteral("http://"));
    // One more than a web view loads: an overlong address is refused as such, never cut to one
    // that loads.
    cboAddress->lineEdit()->setMaxLength(WebView::MaxAddressLength + 1);
    cboAddress->setGeometry(QRect(Twips::toPixels(810, 30, 0, 0).topLeft(),
                                  Twips::toPixels(3795, 300).expandedTo(QSize(0, cboAddress->sizeHint().height()))));
    cboAddress->installEventFilter(this);
    lblAddress->setBuddy(cboAddress);
}

void frmBrowser::MakeSuggestions(const QString &typed)
{
    auto *suggestions = new AddressSuggestions(cboAddress, this, m_private);
    // A chosen row goes as if typed.
    connect(suggestions, &AddressSuggestions::Chosen, this, [this](const QString &address) {
        cboAddress->setEditText(address);
        cboAddress_KeyPress(13);
    });
    // It follows the typing from here on; this first text came before it was there.
    suggestions->Suggest(typed);
}

void frmBrowser::CreateStatusBar()
{
    stsBrwBar = new QStatusBar(this);
    stsBrwBar->setObjectName(QStringLiteral("stsBrwBar"));
    // A panel's accessible name stays its text; the description says what it shows.
    const char16_t *const panelDescriptions[3] = {u"ステータス", u"進行状況", u"時刻"};
    // Panels ask for 1440 twips or their text, and give way in a narrow window in their order,
    // cut with the whole text as tool tip, never drawn over each other.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new ElidedLabel(stsBrwBar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setAccessibleDescription(QString::fromUtf16(panelDescriptions[i]));
        panel->SetPreferredWidth(Twips::toPixels(1440));
        m_panels[i] = panel;
    }
    // A long status text is cut, never widens the window.
    m_panels[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_panels[0]->setText(QStringLiteral("ｽﾃｰﾀｽ"));
    stsBrwBar->addWidget(m_panels[0], 1);
    // A small button with one menu entry: the status bar has no room for the entry's text.
    cmdAllowPopups = new QToolButton(stsBrwBar);
    cmdAllowPopups->setObjectName(QStringLiteral("cmdAllowPopups"));
    cmdAllowPopups->setIcon(ResourceIcon(QStringLiteral(":/browser/popupblocked")));
    cmdAllowPopups->setIconSize(QSize(16, 16));
    cmdAllowPopups->setAutoRaise(true);
    cmdAllowPopups->setFocusPolicy(Qt::TabFocus);
    cmdAllowPopups->setPopupMode(QToolButton::InstantPopup);
    cmdAllowPopups->setAccessibleName(QStringLiteral("ポップアップをブロックしました"));
    auto *menu = new QMenu(cmdAllowPopups);
    mnuAllowPopups = menu->addAction(QStringLiteral("このサイトのポップアップを許可"));
    mnuAllowPopups->setObjectName(QStringLiteral("mnuAllowPopups"));
    connect(mnuAllowPopups, &QAction::triggered, this, &frmBrowser::cmdAllowPopups_Click);
    cmdAllowPopups->setMenu(menu);
    cmdAllowPopups->hide();
    stsBrwBar->addPermanentWidget(cmdAllowPopups);
    lblZoom = new ElidedLabel(stsBrwBar);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setAccessibleDescription(QStringLiteral("拡大率"));
    lblZoom->setToolTip(QStringLiteral("拡大率 (表示 ▸ 拡大率のリセットで 100% に戻ります)"));
    lblZoom->hide();
    stsBrwBar->addPermanentWidget(lblZoom);
    stsBrwBar->addPermanentWidget(m_panels[1]);
    stsBrwBar->addPermanentWidget(m_panels[2]);
    StatusClock *clock = StatusClock::instance();
    m_panels[2]->setText(clock->text());
    connect(clock, &StatusClock::changed, m_panels[2], &QLabel::setText);
    picBlocking = new BlockingPanel([this] { return brwWebBrowser->LocationURL(); }, m_private, stsBrwBar);
    connect(brwWebBrowser, &WebView::DocumentStarted, picBlocking, &BlockingPanel::DocumentStarted);
    connect(picBlocking, &BlockingPanel::ReloadRequested, brwWebBrowser, &WebView::Refresh);
    stsBrwBar->addPermanentWidget(picBlocking);
    picCapture = new CaptureIndicator(brwWebBrowser, stsBrwBar);
    stsBrwBar->addPermanentWidget(picCapture);
}

// Made when first opened: most windows never search.
void frmBrowser::CreateFindBar()
{
    picFind = new FindBar(this);
    connect(picFind, &FindBar::FindRequested, brwWebBrowser, &WebView::FindText);
    connect(brwWebBrowser, &WebView::FindResult, picFind, &FindBar::ShowResult);
    connect(picFind, &FindBar::Closed, this, [this] {
        brwWebBrowser->FindText(QString(), false);
        Form_Resize();
        brwWebBrowser->setFocus(Qt::OtherFocusReason);
    });
}

void frmBrowser::SetShown(bool shown)
{
    brwWebBrowser->SetPageVisible(shown);
    if (shown) {
        m_hidden.invalidate();
        if (m_freezeTimer) {
            m_freezeTimer->stop();
            m_discardTimer->stop();
        }
        // Made visible, the page has loaded again.
        if (std::exchange(m_discarded, false))
            m_panels[0]->clear();
        return;
    }
    // The frame tells on every move of any window: a hidden page's time runs from when it was
    // hidden, and the store is read only then.
    if (m_freezeTimer && m_freezeTimer->isActive())
        return;
    if (!m_hidden.isValid())
        m_hidden.start();
    if (!m_freezeTimer) {
        m_freezeTimer = new QTimer(this);
        m_freezeTimer->setSingleShot(true);
        m_discardTimer = new QTimer(this);
        m_discardTimer->setSingleShot(true);
        connect(m_freezeTimer, &QTimer::timeout, this, [this] {
            if (picPermission->isVisible() || (picFind && picFind->isVisible()))
                return;
            brwWebBrowser->Freeze();
            // Counted from when the page was hidden.
            if (const qint64 after = InternetSettings::DiscardHiddenAfter() * qint64(1000))
                m_discardTimer->start(int(qMax<qint64>(0, after - m_hidden.elapsed())));
        });
        connect(m_discardTimer, &QTimer::timeout, this, &frmBrowser::Discard);
    }
    m_freezeTimer->start(InternetSettings::FreezeHiddenAfterMs());
}

bool frmBrowser::Discard()
{
    QMdiSubWindow *sub = subWindow();
    // The frame's current window stays active to it while the frame itself is not.
    const bool active = sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    if (m_discarded || !m_hidden.isValid() || active || !brwWebBrowser->Discard())
        return false;
    m_discarded = true;
    m_panels[0]->setText(QStringLiteral("メモリ節約のため、このページは一時的に閉じられています"));
    return true;
}

void frmBrowser::ConnectWebView()
{
    WebView *web = brwWebBrowser;
    connect(web, &WebView::BeforeNavigate2, this, &frmBrowser::brwWebBrowser_BeforeNavigate2);
    connect(web, &WebView::StatusTextChange, this, &frmBrowser::brwWebBrowser_StatusTextChange);
    connect(web, &WebView::ProgressChange, this, &frmBrowser::brwWebBrowser_ProgressChange);
    connect(web, &WebView::TitleChange, this, &frmBrowser::brwWebBrowser_TitleChange);
    connect(web, &WebView::NavigateComplete2, this, &frmBrowser::brwWebBrowser_NavigateComplete2);
    connect(web, &WebView::DownloadComplete, this, &frmBrowser::brwWebBrowser_DownloadComplete);
    connect(web, &WebView::NewWindow2, this, &frmBrowser::brwWebBrowser_NewWindow2);
    connect(web, &WebView::ZoomChange, this, &frmBrowser::ShowZoom);
    connect(web, &WebView::RendererTerminated, this, &frmBrowser::brwWebBrowser_RendererTerminated);
    connect(web, &WebView::AddressTooLong, this, &frmBrowser::brwWebBrowser_AddressTooLong);
    connect(web, &WebView::DebugAddressRefused, this, &frmBrowser::brwWebBrowser_DebugAddressRefused);
    connect(web, &WebView::WindowSetLeft, this, [this](int v) { brwWebBrowser_WindowSet(v, &QRect::moveLeft); });
    connect(web, &WebView::WindowSetTop, this, [this](int v) { brwWebBrowser_WindowSet(v, &QRect::moveTop); });
    connect(web, &WebView::WindowSetWidth, this, [this](int v) { brwWebBrowser_WindowSet(v, &QRect::setWidth); });
    connect(web, &WebView::WindowSetHeight, this, [this](int v) { brwWebBrowser_WindowSet(v, &QRect::setHeight); });
    connect(web, &WebView::DownloadRequested, this, &frmBrowser::ShowPageAddress);
    connect(web, &WebView::NavigationDropped, this, &frmBrowser::ShowPageAddress);
}

QSize frmBrowser::sizeHint() const
{
    return Twips::toPixels(7392, 5532);
}

// ---- Load, layout, caption -------------------------------------------------------------

void frmBrowser::Load()
{
    Form_Resize();
    ShowWindow();
    // With the window's own first paint, not before it: a repaint at once would draw the
    // toolbar twice, and every new window would wait for it.
    tbToolBar->update();
    Form_Resize();
    cboAddress->move(Twips::toPixels(Twips::fromPixels(lblAddress->width()) + 50), lblAddress->y());
    if (!StartingAddress.isEmpty()) {
        cboAddress->setEditText(StartingAddress);
        cboAddress->addItem(cboAddress->currentText());
        timTimer->start();
        brwWebBrowser->Navigate(StartingAddress);
    } else {
        brwWebBrowser->Stop();
    }
}

void frmBrowser::ShowWindow()
{
    show();
    if (QMdiSubWindow *sub = subWindow())
        sub->show();
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmBrowser::DockControls()
{
    const int w = width();
    const int toolBarHeight = qMax(Twips::toPixels(528), tbToolBar->sizeHint().height());
    tbToolBar->setGeometry(0, 0, w, toolBarHeight);
    picAddress->setGeometry(0, toolBarHeight, w, Twips::toPixels(675));
    const int statusHeight = qMax(Twips::toPixels(276), stsBrwBar->sizeHint().height());
    stsBrwBar->setGeometry(0, height() - statusHeight, w, statusHeight);
    if (picFind) {
        const int findHeight = picFind->sizeHint().height();
        picFind->setGeometry(0, stsBrwBar->y() - findHeight, w, findHeight);
    }
}

void frmBrowser::Form_Resize()
{
    DockControls();
    // In twips; a size that would come out negative (a tiny window) is left as it was.
    const double w = Twips::fromPixels(width());
    const double h = Twips::fromPixels(height());
    const double privateWidth = lblPrivate ? Twips::fromPixels(lblPrivate->width()) + 50 : 0;
    const double addressWidth = w - Twips::fromPixels(lblAddress->width()) - 100 - privateWidth;
    if (addressWidth >= 0)
        cboAddress->resize(Twips::toPixels(addressWidth), cboAddress->height());
    if (lblPrivate)
        lblPrivate->move(Twips::toPixels(w - privateWidth),
                         cboAddress->y() + (cboAddress->height() - lblPrivate->height()) / 2);
    const double webWidth = w - 100;
    if (webWidth >= 0)
        brwWebBrowser->resize(Twips::toPixels(webWidth), brwWebBrowser->height());
    const double webHeight = h - Twips::fromPixels(picAddress->y() + picAddress->height())
                             - Twips::fromPixels(stsBrwBar->height()) - 50
                             - (picFind && !picFind->isHidden() ? Twips::fromPixels(picFind->height()) : 0);
    if (webHeight >= 0)
        brwWebBrowser->resize(brwWebBrowser->width(), Twips::toPixels(webHeight));
}

// Qt reads "[*]" in a window title as the place of its modified mark and hides it; doubled, it
// shows as written. A page title may well contain it.
QString frmBrowser::Caption() const
{
    QString title = windowTitle();
    // Asked on every tick of the caption timer: a title without the mark is taken as it is.
    if (title.contains(QLatin1String("[*]")))
        title.replace(QLatin1String("[*][*]"), QLatin1String("[*]"));
    return title;
}

bool frmBrowser::SetCaption(const QString &caption)
{
    setWindowTitle(QString(caption).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
    return Caption() == caption;
}

void frmBrowser::CaptionFromPage()
{
    SetCaption(brwWebBrowser->LocationName() + CaptionSuffix());
}

void frmBrowser::CloseWindow()
{
    // Deferred: the caller may be a handler of this window's own web view.
    if (m_closing)
        return;
    m_closing = true;
    QWidget *window = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    QTimer::singleShot(0, window, [window] { window->close(); });
}

QMdiSubWindow *frmBrowser::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QStringList frmBrowser::History() const
{
    QStringList history;
    for (int i = 0; i < cboAddress->count(); ++i)
        history << cboAddress->itemText(i);
    return history;
}

void frmBrowser::SetHistory(const QStringList &history)
{
    // The box keeps its text: filling the list must not select an entry.
    const QString text = cboAddress->currentText();
    m_UpdatingHistory = true;
    cboAddress->clear();
    cboAddress->addItems(history);
    cboAddress->setEditText(text);
    m_UpdatingHistory = false;
    emit HistoryChanged();
}

QLabel *frmBrowser::Panel(int index) const
{
    return index >= 1 && index <= 3 ? m_panels[index - 1] : nullptr;
}

// ---- Address box, toolbar, caption timer -----------------------------------------------

bool frmBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // The box sees the key first; it is never consumed here.
    if (watched == cboAddress && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1)
            cboAddress_KeyPress(text.at(0).unicode());
    }
    return QWidget::eventFilter(watched, event);
}

void frmBrowser::cboAddress_KeyPress(int keyAscii)
{
    if (keyAscii != 13 || m_UpdatingHistory)
        return;
    timTimer->start();
    brwWebBrowser->Navigate(cboAddress->currentText());
}

void frmBrowser::tbToolBar_ButtonClick(const QString &key)
{
    timTimer->start();
    for (const ToolButton &button : kToolButtons) {
        if (key == QLatin1String(button.key)) {
            button.handler(*this);
            return;
        }
    }
}

void frmBrowser::timTimer_Timer()
{
    if (brwWebBrowser->Busy()) {
        // Every tick of every loading window: set only when it is not the caption already.
        static const QString loading = kLoading + CaptionSuffix();
        if (Caption() != loading)
            SetCaption(loading);
        return;
    }
    timTimer->stop();
    CaptionFromPage();
}

// ---- Web view events -------------------------------------------------------------------

void frmBrowser::brwWebBrowser_BeforeNavigate2(const QString &address)
{
    cboAddress->setEditText(address);
}

void frmBrowser::brwWebBrowser_StatusTextChange(const QString &text)
{
    m_panels[0]->setText(text);
}

void frmBrowser::brwWebBrowser_ProgressChange(int progress, int progressMax)
{
    if (progressMax == 0 || progress == -1 || progress > progressMax)
        return;
    // In 64 bits: progress * 100 overflows 32 bits above 21474836.
    const qint64 percent = static_cast<qint64>(progress) * 100 / progressMax;
    m_panels[1]->setText(QString::number(percent) + u'%');
}

void frmBrowser::brwWebBrowser_TitleChange(const QString &text)
{
    if (!SetCaption(text + CaptionSuffix()))
        prompts().MsgBox(QStringLiteral("Tit"), AppTitle());
}

void frmBrowser::brwWebBrowser_NavigateComplete2()
{
    // As soon as the page's address is its own: a blocked page that never stops loading would
    // stay on screen until its load ends.
    if (CloseIfBlocked())
        return;
    CaptionFromPage();
    const QString address = brwWebBrowser->LocationURL();
    const int found = cboAddress->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_UpdatingHistory = true;
    if (found >= 0)
        cboAddress->removeItem(found);
    cboAddress->insertItem(0, address);
    cboAddress->setCurrentIndex(0);
    m_UpdatingHistory = false;
    if (SiteOf(QUrl(address)) != m_blockedPopupSite)
        cmdAllowPopups->hide();
    emit HistoryChanged();
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    // A discarded page loaded again while its window is hidden (a command, or the view shown
    // under a window that covers it).
    if (std::exchange(m_discarded, false))
        m_panels[0]->clear();
    if (CloseIfBlocked())
        return;
    CaptionFromPage();
}

bool frmBrowser::CloseIfBlocked()
{
    if (IsAllowed(StoredAddress(brwWebBrowser->PageUrl()), QString()))
        return false;
    CloseWindow();
    return true;
}

void frmBrowser::brwWebBrowser_NewWindow2(bool *cancel, const QString &requestedUrl, bool userInitiated)
{
    *cancel = true;
    // The engine names the requested address; the last status text (the hovered link) is only
    // the fallback, since a script's window.open shows none.
    const QString address = requestedUrl.isEmpty() ? m_panels[0]->text() : requestedUrl;
    const QString site = SiteOf(QUrl(brwWebBrowser->LocationURL()));
    // A pop-up the filters name ($popup) is refused whoever asked for it.
    if (ContentBlocker::instance()->BlocksPopup(QUrl(address), brwWebBrowser->PageUrl())) {
        m_panels[0]->setText(QStringLiteral("ポップアップをブロックしました"));
        return;
    }
    switch (DecidePopup(address, site, userInitiated)) {
    case PopupDecision::Open:
        break;
    case PopupDecision::Refused:
        m_panels[0]->setText(QStringLiteral("ポップアップをブロックしました"));
        return;
    case PopupDecision::Blocked:
        m_panels[0]->setText(QStringLiteral("ポップアップをブロックしました"));
        m_blockedPopupSite = site;
        cmdAllowPopups->setToolTip(QStringLiteral("ポップアップをブロックしました: %1").arg(site));
        cmdAllowPopups->show();
        return;
    case PopupDecision::BlockListed:
        return;
    }
    emit NewWindowRequested(address);
}

void frmBrowser::cmdAllowPopups_Click()
{
    // A private window's choice is kept for this run only, so that it leaves no trace.
    if (m_private)
        PopupSites::AllowForThisRun(m_blockedPopupSite);
    else
        PopupSites::Allow(m_blockedPopupSite);
    cmdAllowPopups->hide();
    m_panels[0]->setText(QStringLiteral("このサイトのポップアップを許可しました"));
}

void frmBrowser::brwWebBrowser_RendererTerminated()
{
    m_panels[0]->setText(QStringLiteral("ページの表示が停止しました。再表示してください。"));
}

void frmBrowser::brwWebBrowser_AddressTooLong()
{
    RefuseAddress(kAddressTooLong, QStringLiteral("アドレスが長すぎます"));
}

void frmBrowser::brwWebBrowser_DebugAddressRefused()
{
    RefuseAddress(kDebugAddress, QStringLiteral("開けないアドレスです"));
}

void frmBrowser::RefuseAddress(const QString &message, const QString &caption)
{
    // Nothing loads, so the caption timer would only leave a bare suffix on a new window.
    timTimer->stop();
    m_panels[0]->setText(message);
    if (brwWebBrowser->LocationURL().isEmpty())
        SetCaption(caption + CaptionSuffix());
    else
        CaptionFromPage();
    prompts().MsgBox(message, AppTitle());
}

void frmBrowser::brwWebBrowser_WindowSet(int twips, void (QRect::*apply)(int))
{
    QMdiSubWindow *sub = subWindow();
    if (!sub || sub->isMinimized() || sub->isMaximized() || !sub->mdiArea())
        return;
    QRect rect = sub->geometry();
    (rect.*apply)(Twips::toPixels(twips));
    // As a browser keeps a page's window on the screen, the child stays inside the frame.
    const QSize room = sub->mdiArea()->viewport()->size();
    rect.setSize(rect.size().expandedTo(sub->minimumSizeHint()).boundedTo(room));
    rect.moveTo(qBound(0, rect.x(), room.width() - rect.width()), qBound(0, rect.y(), room.height() - rect.height()));
    sub->setGeometry(rect);
}

// ---- Keyboard commands -----------------------------------------------------------------

bool frmBrowser::IsKeyCommand(int keyCode, int shift) const
{
    const KeyCommandRow *row = keyCommand(keyCode, shift);
    return row && (!row->now || row->now(*this));
}

bool frmBrowser::EscStopsPage() const
{
    // Esc closes the find bar, the permission question, an open drop-down or suggestion list; with
    // nothing loading it is the page's.
    const QWidget *focus = QApplication::focusWidget();
    const auto inBar = [focus](const QWidget *bar) { return focus && bar && bar->isAncestorOf(focus); };
    const auto *suggestions = findChild<AddressSuggestions *>();
    return brwWebBrowser->Busy() && !QApplication::activePopupWidget() && !inBar(picFind) && !inBar(picPermission)
        && !(suggestions && suggestions->isVisible());
}

bool frmBrowser::Form_KeyDown(int keyCode, int shift)
{
    if (!IsKeyCommand(keyCode, shift))
        return false;
    keyCommand(keyCode, shift)->run(*this, keyCode, shift);
    return true;
}

void frmBrowser::FocusAddress()
{
    cboAddress->setFocus(Qt::ShortcutFocusReason);
    cboAddress->lineEdit()->selectAll();
}

void frmBrowser::ShowPageAddress()
{
    const QString address = brwWebBrowser->LocationURL();
    if (!address.isEmpty())
        cboAddress->setEditText(address);
}

void frmBrowser::ShowPageSource()
{
    const QString address = brwWebBrowser->LocationURL();
    if (address.isEmpty() || address.startsWith(QLatin1String("view-source:")))
        return;
    emit NewWindowRequested(QStringLiteral("view-source:") + address);
}

void frmBrowser::OpenFindBar()
{
    if (!picFind)
        CreateFindBar();
    picFind->Open();
    Form_Resize();
}

void frmBrowser::FindInPage(bool backward)
{
    if (!picFind || picFind->isHidden() || picFind->txtFind->text().isEmpty())
        OpenFindBar();
    else
        picFind->FindAgain(backward);
}

void frmBrowser::Zoom(double (*step)(double))
{
    brwWebBrowser->SetZoomFactor(step(brwWebBrowser->ZoomFactor()));
}

void frmBrowser::ShowZoom(double factor)
{
    const int percent = qRound(factor * 100);
    lblZoom->setText(QStringLiteral("拡大率 %1%").arg(percent));
    lblZoom->setVisible(percent != 100);
}

void frmBrowser::CaptureAndShowPageList()
{
    // In the form the settings file stores, so that the editor shows what will be saved.
    basQuorvel.g_CapturedUrl = StoredAddress(cboAddress->currentText());
    basQuorvel.g_CapturedTitle = Caption();
    emit PageListRequested();
}

// ---- Free functions --------------------------------------------------------------------

frmBrowser *AsBrowser(QWidget *w)
{
    auto *browser = qobject_cast<frmBrowser *>(w);
    return browser && browser->objectName() == QLatin1String("frmBrowser") ? browser : nullptr;
}

