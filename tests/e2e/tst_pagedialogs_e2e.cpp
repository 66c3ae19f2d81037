// A page's alert, confirm and prompt with the real engine against pages served on 127.0.0.1:
// the box blocks its own window only, lets the user stop a page's dialogs, stays inside the
// screen whatever the text, and the window or the frame closes under endless dialogs.
//
// The page waits inside the box's own event loop, so each box is read and answered from
// inside that loop (DialogWatcher); the test body waits for what the answers lead to.

#include "app/basquorvel.h"
#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "browser/engine/javascriptdialog.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/startup.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <signal.h>

using namespace E2e;

namespace {

// Dialogs start once the page has loaded, so that the window is complete when they come.
QString pageWith(const QString &script)
{
    return QStringLiteral("<html><head><title>dialogs</title></head><body>page<script>"
                          "onload = () => setTimeout(() => { %1 }, 0);</script></body></html>")
        .arg(script);
}

// More dialogs than this means the answers did not take: the watcher closes the window.
constexpr int kRunaway = 40;

// Calls the handler once for each page dialog shown in the window (numbered from 1), from
// inside the event loop in which the page waits for it.
class DialogWatcher {
public:
    using Handler = std::function<void(JavaScriptDialog *box, int number)>;

    DialogWatcher(frmBrowser *window, Handler handler) : m_window(window), m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start(5);
    }
    int count() const { return m_count; }

private:
    void check()
    {
        JavaScriptDialog *box = m_window ? m_window->findChild<JavaScriptDialog *>() : nullptr;
        if (!box || !box->isVisible() || box == m_last)
            return;
        m_last = box;
        if (++m_count > kRunaway) {
            m_window->CloseWindow();
            return;
        }
        m_handler(box, m_count);
    }

    QPointer<frmBrowser> m_window;
    Handler m_handler;
    QPointer<JavaScriptDialog> m_last;
    int m_count = 0;
    QTimer m_timer;
};

void clickOk(JavaScriptDialog *box)
{
    box->cmdButtons->buttons().first()->click();
}

QWebEnginePage *enginePage(frmBrowser *window)
{
    return Engine(window->brwWebBrowser)->engineView()->page();
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

class tst_PageDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogBlocksOnlyItsOwnWindow();
    void stopBoxEndsThePagesDialogs();
    void windowClosesUnderEndlessDialogs_data();
    void windowClosesUnderEndlessDialogs();
    void frameClosesUnderEndlessDialogs();
    void rendererEndsUnderDialog();
    void longTextStaysOnTheScreen_data();
    void longTextStaysOnTheScreen();

private:
    TestHttpServer m_server;
    std::unique_ptr<EngineFrame> m_world;
};

void tst_PageDialogs::initTestCase()
{
    m_server.setHtml("/one", QStringLiteral("<html><head><title>one</title></head><body>one</body></html>"));
    m_server.setHtml("/two", QStringLiteral("<html><head><title>two</title></head><body>two</body></html>"));
    m_server.setHtml("/alert", pageWith(QStringLiteral("alert('wait'); document.title = 'answered';")));
    m_server.setHtml("/endless", pageWith(QStringLiteral("for (;;) alert('again');")));
    m_server.setHtml("/many", pageWith(QStringLiteral(
        "for (let i = 0; i < 100; i++) alert(i);"
        "document.title = JSON.stringify([confirm('c'), prompt('p', 'd')]);")));
}

void tst_PageDialogs::init()
{
    m_world = std::make_unique<EngineFrame>();
}

void tst_PageDialogs::cleanup()
{
    m_world.reset();
}

void tst_PageDialogs::dialogBlocksOnlyItsOwnWindow()
{
    frmBrowser *bystander = m_world->OpenLoaded(m_server.url("/one"));
    frmBrowser *window = OpenBrowserWindow(m_server.url("/alert"));
    QWidget *modal = window;
    bool controlsDisabled = false;
    bool otherWindowTakesInput = false;
    bool tabStaysInBox = true;
    DialogWatcher watcher(window, [&](JavaScriptDialog *box, int) {
        modal = QApplication::activeModalWidget();
        controlsDisabled = !window->cboAddress->isEnabled() && !window->tbToolBar->isEnabled();
        // Tab goes round the box, never into the window it covers.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabStaysInBox = tabStaysInBox && box->isAncestorOf(QApplication::focusWidget());
        }
        // Meanwhile the other window takes input, through the frame as the user would.
        g_MainForm->mdiArea()->setActiveSubWindow(bystander->subWindow());
        bystander->cboAddress->setFocus();
        bystander->cboAddress->clearEditText();
        QTest::keyClicks(bystander->cboAddress, QStringLiteral("typed"));
        otherWindowTakesInput = g_MainForm->ActiveBrowser() == bystander
                                && bystander->cboAddress->currentText() == QLatin1String("typed");
        clickOk(box);
    });
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), "answered" + frmBrowser::CaptionSuffix(), kTimeout);
    QCOMPARE(watcher.count(), 1);
    QCOMPARE(modal, nullptr);
    QVERIFY(controlsDisabled);
    QVERIFY(tabStaysInBox);
    QVERIFY(otherWindowTakesInput);
    // The answer gives the window back.
    QVERIFY(window->cboAddress->isEnabled());
    QVERIFY(window->tbToolBar->isEnabled());
    QVERIFY(!window->findChild<JavaScriptDialog *>());
}

void tst_PageDialogs::stopBoxEndsThePagesDialogs()
{
    frmBrowser *window = OpenBrowserWindow(m_server.url("/many"));
    QList<bool> offered; // the stop box, per dialog shown
    DialogWatcher watcher(window, [&](JavaScriptDialog *box, int number) {
        offered << (box->chkStop != nullptr);
        // The second dialog of each visit is the one stopped.
        if (box->chkStop && (number == 2 || number == 4))
            box->chkStop->setChecked(true);
        clickOk(box);
    });
    const QString done = QStringLiteral("[false,null]") + frmBrowser::CaptionSuffix();
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), done, kTimeout);
    QCOMPARE(offered, (QList<bool>{false, true}));

    // A new visit of the page shows its dialogs again, from the start.
    window->SetCaption(QString());
    window->brwWebBrowser->Refresh2();
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), done, kTimeout);
    QCOMPARE(offered, (QList<bool>{false, true, false, true}));
}

void tst_PageDialogs::windowClosesUnderEndlessDialogs_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+W in the box") << "keys";
    QTest::newRow("the child window's close box") << "close box";
    QTest::newRow("全て閉じる") << "close all";
}

void tst_PageDialogs::windowClosesUnderEndlessDialogs()
{
    QFETCH(QString, how);
    frmBrowser *bystander = m_world->OpenLoaded(m_server.url("/one"));
    QPointer<frmBrowser> window = OpenBrowserWindow(m_server.url("/endless"));
    QPointer<QWebEnginePage> page = enginePage(window);
    bool offered = false;
    DialogWatcher watcher(window, [&](JavaScriptDialog *box, int number) {
        if (number == 1) {
            clickOk(box);
            return;
        }
        offered = box->chkStop != nullptr;
        if (how == QLatin1String("keys"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        else if (how == QLatin1String("close box"))
            window->subWindow()->close();
        else
            g_MainForm->findChild<QAction *>(QStringLiteral("mnuAllClose"))->trigger();
    });
    QVERIFY(WaitFor([&] { return !window && !page; }));
    QCOMPARE(watcher.count(), 2);
    QVERIFY(offered);
    if (how == QLatin1String("close all")) {
        QVERIFY(m_world->Windows().isEmpty());
        return;
    }
    // The other window goes on as before.
    QCOMPARE(m_world->Windows(), QList<frmBrowser *>{bystander});
    bystander->brwWebBrowser->Navigate(m_server.url("/two"));
    QVERIFY(WaitForPage(bystander->brwWebBrowser, m_server.url("/two")));
}

void tst_PageDialogs::frameClosesUnderEndlessDialogs()
{
    m_world->OpenLoaded(m_server.url("/one"));
    frmBrowser *window = OpenBrowserWindow(m_server.url("/endless"));
    QPointer<QWebEnginePage> page = enginePage(window);
    DialogWatcher watcher(window, [&](JavaScriptDialog *box, int number) {
        if (number == 1)
            clickOk(box);
        else
            g_MainForm->close();
    });
    // As in the program: inside the application's event loop, which the close ends.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(kTimeout);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(watcher.count(), 2);
    QVERIFY(!g_MainForm->isVisible());
    // As main() does after the loop: the frame, then what was let go late.
    m_world.reset();
    QVERIFY(!page);
}

void tst_PageDialogs::rendererEndsUnderDialog()
{
    frmBrowser *window = OpenBrowserWindow(m_server.url("/endless"));
    // The page dies under its open box; the engine reports it once the box is answered.
    DialogWatcher watcher(window, [&](JavaScriptDialog *box, int) {
        ::kill(static_cast<pid_t>(enginePage(window)->renderProcessPid()), SIGKILL);
        clickOk(box);
    });
    QTRY_COMPARE_WITH_TIMEOUT(window->Panel(1)->text(),
                              QStringLiteral("ページの表示が停止しました。再表示してください。"), kTimeout);
    QCOMPARE(watcher.count(), 1);
    QCOMPARE(m_world->Windows(), QList<frmBrowser *>{window});
    QVERIFY(!window->findChild<JavaScriptDialog *>());
    QVERIFY(window->cboAddress->isEnabled());
}

void tst_PageDialogs::longTextStaysOnTheScreen_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text"); // what the page asks to show
    QTest::addColumn<bool>("scrolls");
    const QString lines = QStringLiteral("line\n").repeated(3000);
    QTest::newRow("alert of 3000 lines") << "alert('line\\n'.repeat(3000))" << lines << true;
    QTest::newRow("prompt of 3000 lines") << "prompt('line\\n'.repeat(3000), 'value')" << lines << true;
    QTest::newRow("confirm of one word of 20000 letters") << "confirm('x'.repeat(20000))"
                                                          << QString(20000, u'x') << true;
    QTest::newRow("short alert") << "alert('short')" << "short" << false;
}

void tst_PageDialogs::longTextStaysOnTheScreen()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    m_server.setHtml("/long", pageWith(script + QStringLiteral("; document.title = 'answered';")));
    frmBrowser *window = OpenBrowserWindow(m_server.url("/long"));
    // The test frame is larger than the offscreen screen, so the window reaches past its edge.
    window->subWindow()->showMaximized();
    QRect screen, panel, ok, inWindow;
    bool scrolled = false, horizontal = true;
    QString shownText;
    DialogWatcher watcher(window, [&](JavaScriptDialog *box, int) {
        const QWidget *picDialog = box->findChild<QWidget *>(QStringLiteral("picDialog"));
        screen = window->screen()->availableGeometry();
        panel = globalRect(picDialog);
        ok = globalRect(box->cmdButtons->buttons().first());
        inWindow = globalRect(window);
        scrolled = box->txtMessage->verticalScrollBar()->maximum() > 0;
        horizontal = box->txtMessage->horizontalScrollBar()->isVisible();
        shownText = box->txtMessage->toPlainText();
        clickOk(box);
    });
    QTRY_COMPARE_WITH_TIMEOUT(window->Caption(), "answered" + frmBrowser::CaptionSuffix(), kTimeout);
    QVERIFY2(screen.contains(panel), qPrintable(QStringLiteral("%1 %2").arg(panel.height()).arg(screen.height())));
    QVERIFY(inWindow.contains(panel));
    QVERIFY(panel.contains(ok));
    QCOMPARE(scrolled, scrolls);
    // Long words wrap; the text is never cut.
    QVERIFY(!horizontal);
    // The text as the engine hands it over (it cuts a very long one), none of it left out.
    QVERIFY2(text.startsWith(shownText) && shownText.size() >= qMin(text.size(), 10000),
             qPrintable(QString::number(shownText.size())));
}

QUORVEL_TEST_MAIN(tst_PageDialogs)
#include "tst_pagedialogs_e2e.moc"
