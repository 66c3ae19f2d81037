// Saving the page from the browser window: Ctrl+S or the menu entry, the save dialog in the
// download folder with the title as name, and the filter chosen as the form of the files.
#include "browserfixture.h"
#include "fakewebview.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include "browser/downloads/downloadmanager.h"
#include "browser/downloads/safefilename.h"
#include "browser/webview.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

#include <memory>

namespace {

// Follows a save from the key or the menu entry, through the save dialog, to the web view's
// SavePage. The init function opens one window and hands it to the tests as m_window and m_web. A
// test makes its ScriptedPrompts before it starts the save, because the prompts answer the dialog
// in place of a user. It then reads the dialog's texts from prompts.log, or the path and format
// from m_web->saved. The constant is the native scan code that the made-up Ctrl+S carries.
constexpr quint32 kScanS = 39;

} // namespace

class tst_PageSaver : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_world.reset(); }

    void dialogStartsInTheDownloadFolder();
    void filterChosenIsTheForm_data();
    void filterChosenIsTheForm();
    void cancelSavesNothing();

private:
    void PressCtrlS();

    std::unique_ptr<BrowserFixture> m_world;
    // Both are set again by init for each row, so neither may be carried from one test to the
    // next.
    frmBrowser *m_window = nullptr;
    FakeWebView *m_web = nullptr;
};

void tst_PageSaver::init()
{
    m_world = std::make_unique<BrowserFixture>();
    m_window = OpenBrowserWindow(QStringLiteral("http://127.0.0.1/start"));
    m_web = FakeWebView::Of(m_window);
    // The colon and the question mark are there to be replaced: the dialog must offer メモ_
    // 今日_.html, with the space kept.
    m_web->locationName = QStringLiteral("メモ: 今日?");
    // Opening the window has already been recorded as a call. With the list emptied, the tests can
    // compare it with the save alone.
    m_web->calls.clear();
    m_world->frame->activateWindow();
    // A failure here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_world->frame));
}

void tst_PageSaver::PressCtrlS()
{
    // Built by hand because QTest::keyClick has no argument for a scan code. It goes to the
    // address box, so the key must work while the user is typing there.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, kScanS, 0, 0);
    QApplication::sendEvent(m_window->cboAddress, &press);
}

void tst_PageSaver::dialogStartsInTheDownloadFolder()
{
    ScriptedPrompts prompts;
    PressCtrlS();
    // One dialog and no more; it also makes first() valid on the next line.
    QCOMPARE(prompts.log.size(), 1);
    const ScriptedPrompts::Call &call = prompts.log.first();
    QCOMPARE(call.kind, QStringLiteral("SaveFileName"));
    QCOMPARE(call.title, QStringLiteral("名前を付けて保存"));
    // The title made a bare file name, in the form chosen at the start.
    QCOMPARE(call.prompt, QDir(DownloadManager::Folder()).filePath(SafeFileName(m_web->locationName) + ".html"));
    QVERIFY2(call.prompt.endsWith(QStringLiteral("メモ_ 今日_.html")), qPrintable(call.prompt));
    // The filters arrive as one string, joined by two semicolons as Qt's file dialogs take them.
    // Their order matters too, since the lists are compared item by item.
    QCOMPARE(call.defaultText.split(QStringLiteral(";;")),
             (QStringList{"完全なWebページ (*.html)", "Webページ、単一ファイル (*.mhtml)", "Webページ、HTMLのみ (*.html)"}));
}

void tst_PageSaver::filterChosenIsTheForm_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("filter"); // empty: the one chosen at the start
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<int>("format");
    QTest::newRow("complete, by key") << false << QString() << "/tmp/a.html" << "/tmp/a.html"
                                      << int(WebView::SaveFormat::Complete);
    QTest::newRow("single file, by menu") << true << "Webページ、単一ファイル (*.mhtml)" << "/tmp/a.mhtml"
                                          << "/tmp/a.mhtml" << int(WebView::SaveFormat::SingleFile);
    // The filter decides the extension when the typed name has none, so /tmp/a becomes
    // /tmp/a.mhtml.
    QTest::newRow("single file, extension added") << false << "Webページ、単一ファイル (*.mhtml)" << "/tmp/a"
                                                  << "/tmp/a.mhtml" << int(WebView::SaveFormat::SingleFile);
    // An extension that is not the filter's is kept and the right one added after it: /tmp/a.htm
    // becomes /tmp/a.htm.html.
    QTest::newRow("html only, extension added") << true << "Webページ、HTMLのみ (*.html)" << "/tmp/a.htm"
                                                << "/tmp/a.htm.html" << int(WebView::SaveFormat::HtmlOnly);
}

void tst_PageSaver::filterChosenIsTheForm()
{
    QFETCH(bool, fromMenu);
    QFETCH(QString, filter);
    QFETCH(QString, answer);
    QFETCH(QString, savedAs);
    QFETCH(int, format);
    ScriptedPrompts prompts;
    prompts.chosenFilter = filter;
    prompts.onSaveFileName = [answer](const QString &) { return answer; };
    if (fromMenu)
        m_world->frame->findChild<QAction *>(QStringLiteral("mnuFileSaveAs"))->trigger();
    else
        PressCtrlS();
    QCOMPARE(m_web->calls, QStringList{"SavePage"});
    // The web view records a save as the path, a space and the number of the format.
    QCOMPARE(m_web->saved, QStringList{savedAs + u' ' + QString::number(format)});
}

void tst_PageSaver::cancelSavesNothing()
{
    // With no onSaveFileName given, the dialog comes back without a name, as when the user
    // cancels.
    ScriptedPrompts prompts;
    PressCtrlS();
    // Shows that the dialog did open; otherwise a key that did nothing would pass as a cancel.
    QCOMPARE(prompts.log.size(), 1);
    QVERIFY(m_web->calls.isEmpty());
}

QUORVEL_TEST_MAIN(tst_PageSaver)
#include "tst_pagesaver.moc"
