#include "frame/framecommands.h"

#include "app/basquorvel.h"
#include "browser/downloads/downloadlist.h"
#include "browser/places/bookmarkmanager.h"
#include "browser/places/bookmarkstar.h"
#include "browser/places/historywindow.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "browser/window/pageprinter.h"
#include "browser/window/zoomsteps.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "frame/internetoptions.h"
#include "frame/launcher.h"
#include "frame/sessionkeeper.h"
#include "platform/prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QToolBar>
#include <functional>

namespace {

QLineEdit *addressEdit(frmBrowser *b)
{
    return b && b->cboAddress ? b->cboAddress->lineEdit() : nullptr;
}

WebView *viewOf(frmBrowser *b)
{
    return b ? b->brwWebBrowser : nullptr;
}

// Visits every open browser window once, the most recently opened first. The list is taken
// before the walk, and a window that has gone meanwhile (closed by an earlier step) is skipped.
void forEachBrowserFromLast(const frmMain &frame, const std::function<void(frmBrowser *)> &act)
{
    const QList<frmBrowser *> open = frame.BrowserWindows();
    QList<QPointer<frmBrowser>> windows(open.cbegin(), open.cend());
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        if (windows[i])
            act(windows[i]);
    }
}

// The places windows' requests to open an address; connected once, as Show hands back the
// window that is open already.
template <typename Window>
void openRequestsInNewWindows(Window *window)
{
    if (window->property("connected").toBool())
        return;
    QObject::connect(window, &Window::OpenRequested, window, [](const QString &url) { OpenBrowserWindow(url); });
    window->setProperty("connected", true);
}

} // namespace

FrameCommands::FrameCommands(frmMain &frame) : m_frame(frame) {}

void FrameCommands::NewFromActive()
{
    // From a page still on its way, the address it is loading: the one it shows may be an
    // earlier page's, or none yet.
    if (WebView *view = viewOf(m_frame.ActiveBrowser())) {
        const QString loading = view->LoadingURL();
        OpenBrowserWindow(loading.isEmpty() ? view->LocationURL() : loading);
    }
}

void FrameCommands::NewBlank()
{
    OpenBrowserWindow(QString());
}

void FrameCommands::OpenAddress()
{
    const QString answer = prompts()
                               .InputBox(QStringLiteral("インターネットアドレスを入力してください"),
                                         QStringLiteral("ウェブを開く"), QStringLiteral("http://"))
                               .trimmed();
    // The untouched proposal means the user gave no address; the test is case-sensitive.
    if (answer.isEmpty() || answer == QLatin1String("http://"))
        return;
    OpenBrowserWindow(answer);
}

void FrameCommands::NewPrivateWindow()
{
    OpenBrowserWindow(InternetSettings::HomePage(), true);
}

void FrameCommands::ReopenClosedWindow()
{
    m_frame.Sessions().ReopenClosed();
}

void FrameCommands::Exit()
{
    m_frame.close();
}

void FrameCommands::SaveAsPdf()
{
    if (frmBrowser *b = m_frame.ActiveBrowser())
        PagePrinter::SaveAsPdf(b);
}

void FrameCommands::NewHomeWindow()
{
    OpenBrowserWindow(InternetSettings::HomePage());
}

void FrameCommands::Downloads()
{
    ShowDownloadList(&m_frame);
}

void FrameCommands::Cut()
{
    QLineEdit *edit = addressEdit(m_frame.ActiveBrowser());
    if (!edit || edit->selectedText().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(edit->selectedText());
    edit->insert(QString());
}

void FrameCommands::Copy()
{
    QLineEdit *edit = addressEdit(m_frame.ActiveBrowser());
    if (edit && !edit->selectedText().isEmpty())
        QGuiApplication::clipboard()->setText(edit->selectedText());
}

void FrameCommands::Paste()
{
    // insert() replaces the selection, or inserts at the caret when nothing is selected;
    // an empty clipboard therefore just removes the selection.
    if (QLineEdit *edit = addressEdit(m_frame.ActiveBrowser()))
        edit->insert(QGuiApplication::clipboard()->text());
}

void FrameCommands::InternetOptions()
{
    ShowInternetOptions(&m_frame);
}

void FrameCommands::ToolbarOnOff()
{
    // The menu item is checkable: triggering it has already flipped its check mark.
    m_frame.tbToolBar->setVisible(m_frame.mnuViewToolbar->isChecked());
}

void FrameCommands::PageList()
{
    ShowFormIni();
}

void FrameCommands::ZoomIn()
{
    if (WebView *view = viewOf(m_frame.ActiveBrowser()))
        view->SetZoomFactor(ZoomSteps::Larger(view->ZoomFactor()));
}

void FrameCommands::ZoomOut()
{
    if (WebView *view = viewOf(m_frame.ActiveBrowser()))
        view->SetZoomFactor(ZoomSteps::Smaller(view->ZoomFactor()));
}

void FrameCommands::ResetZoom()
{
    if (WebView *view = viewOf(m_frame.ActiveBrowser()))
        view->SetZoomFactor(1.0);
}

void FrameCommands::FullScreen()
{
    // Only the full-screen flag flips: a maximized frame comes back maximized.
    m_frame.setWindowState(m_frame.windowState() ^ Qt::WindowFullScreen);
    m_frame.mnuViewFullScreen->setChecked(m_frame.isFullScreen());
}

void FrameCommands::AllRefresh(int)
{
    forEachBrowserFromLast(m_frame, [](frmBrowser *b) {
        if (WebView *view = viewOf(b))
            view->Refresh2();
    });
}

void FrameCommands::AllStop(int)
{
    forEachBrowserFromLast(m_frame, [](frmBrowser *b) {
        if (WebView *view = viewOf(b))
            view->Stop();
    });
}

void FrameCommands::AllClose(int)
{
    forEachBrowserFromLast(m_frame, [](frmBrowser *b) { b->CloseWindow(); });
}

void FrameCommands::Block(int index)
{
    WebView *view = viewOf(m_frame.ActiveBrowser());
    if (!view)
        return;
    if (index == 0)
        AddToBlockLists(view->LocationURL().trimmed(), QString());
    else
        AddToBlockLists(QString(), view->LocationName().trimmed());
}

void FrameCommands::History()
{
    openRequestsInNewWindows(HistoryWindow::Show(&m_frame));
}

void FrameCommands::BookmarkManager()
{
    openRequestsInNewWindows(::BookmarkManager::Show(&m_frame));
}

void FrameCommands::AddBookmark()
{
    if (frmBrowser *browser = m_frame.ActiveBrowser()) {
        if (auto *star = browser->findChild<BookmarkStar *>())
            star->Edit();
    }
}

void FrameCommands::About()
{
    ShowAppInfo(&m_frame);
}

// Not by posting Ctrl+Tab: QMdiArea takes a quick Ctrl+Tab (or Ctrl+Shift+Tab) as "back to the
// previously active window", so repeated clicks would only flip between two windows instead of
// going round all of them.
void FrameCommands::NextWindow()
{
    m_frame.mdiArea()->activateNextSubWindow();
}

void FrameCommands::PreviousWindow()
{
    m_frame.mdiArea()->activatePreviousSubWindow();
}

void FrameCommands::CloseActive()
{
    if (frmBrowser *b = m_frame.ActiveBrowser())
        b->CloseWindow();
}

const std::vector<FrameCommands::ToolButton> &FrameCommands::ToolButtons()
{
    static const std::vector<ToolButton> buttons = {
        {u"新規作成", u"新規作成", "New", &FrameCommands::NewBlank},
        {u"開く", u"開く", "Open", &FrameCommands::OpenAddress},
        {nullptr, nullptr, nullptr, nullptr},
        {u"切り取り", u"切り取り", "Cut", &FrameCommands::Cut},
        {u"ｺﾋﾟｰ", u"ｺﾋﾟｰ", "Copy", &FrameCommands::Copy},
        {u"貼り付け", u"貼り付け", "Paste", &FrameCommands::Paste},
        {nullptr, nullptr, nullptr, nullptr},
        {u"nexttab", u"次のタブ", "next", &FrameCommands::NextWindow},
        {u"prevtab", u"前のタブ", "prev", &FrameCommands::PreviousWindow},
        {u"tabclose", u"閉じる", "close", &FrameCommands::CloseActive},
    };
    return buttons;
}

void FrameCommands::ToolbarButtonClick(const QString &key)
{
    for (const ToolButton &button : ToolButtons()) {
        if (button.key && key == QStringView(button.key)) {
            (this->*button.command)();
            return;
        }
    }
}
