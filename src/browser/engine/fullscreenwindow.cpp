/*
 * Lends a live page to a second view in a full-screen window of its own: the constructor moves the
 * page over and the destructor hands it back, so the same page object carries on throughout.
 */
#include "browser/engine/fullscreenwindow.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
constexpr int kHintMs = 4000;
}

FullScreenWindow::FullScreenWindow(QWebEngineView *pageView, QWidget *parent)
    : QWidget(parent, Qt::Window), m_view(new QWebEngineView(this)),
      m_hint(new QLabel(QStringLiteral("Esc キーで全画面表示を終了"), this)), m_pageView(pageView)
{
    setObjectName(QStringLiteral("FullScreenWindow"));
    setWindowTitle(pageView->window()->windowTitle());
    // Esc and F11 ask the page to leave; its answer (fullScreenRequested off) closes this.
    auto *leave = new QAction(this);
    leave->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F11)});
    leave->setShortcutContext(Qt::WindowShortcut);
    connect(leave, &QAction::triggered, this, [this] { m_view->triggerPageAction(QWebEnginePage::ExitFullScreen); });
    addAction(leave);
    m_hint->setObjectName(QStringLiteral("lblFullScreenHint"));
    m_hint->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 180); color: white; padding: 12px; border-radius: 6px;"));
    // Sized after the style sheet, whose padding counts; no layout does it later, and resizeEvent
    // centres by this width.
    m_hint->adjustSize();
    // With the label as context, the timer lapses if the window goes first.
    QTimer::singleShot(kHintMs, m_hint, &QWidget::hide);
    m_view->setPage(pageView->page());
    m_view->stackUnder(m_hint);
    showFullScreen();
    activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
}

FullScreenWindow::~FullScreenWindow()
{
    // The browser view may be destroyed before this window; then nothing is handed back.
    if (m_pageView && m_view->page())
        m_pageView->setPage(m_view->page());
    hide();
}

void FullScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    // In 1920 x 1080, a hint 300 wide lands at x 810, y 108.
    m_hint->move((width() - m_hint->width()) / 2, height() / 10);
}
