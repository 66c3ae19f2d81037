// The list editor with the real engine: a page captured by Ctrl+B, registered through the
// editor, then opened again by its page shortcut.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/startpage.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "frame/frmmain.h"
#include "pagelist/formini.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

// Walks the list editor from end to end: the current page is captured into the first entry, saved
// to the ini file and opened again by Ctrl+1, and then a start page already on screen has to
// follow a second save. The frame, the server and the temporary folder are made once and shared,
// so windows and entries left by the first test are still there in the second, which therefore
// uses another entry. The editor is reached only through FormIni::Loaded(), which is null once it
// has closed.
class tst_FormIniE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void capturedPageOpensByItsShortcut();
    void startPageShowsTheSavedPage();

private:
    template <typename T> static T *control(const char *name);

    QTemporaryDir m_dir;
    TestHttpServer m_server;
};

namespace {
const QString kTitle = QStringLiteral("登録するページ");
}

void tst_FormIniE2E::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ResetSharedState();
    // Pointed at the temporary folder before the frame is built, so that the frame starts with it.
    basQuorvel.g_AppDir = AppDirFromPath(m_dir.path());
    m_server.setHtml("/page", QStringLiteral("<html><head><title>%1</title></head><body>本文</body></html>").arg(kTitle));
    g_MainForm = new frmMain;
    g_MainForm->resize(1000, 800);
    g_MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_MainForm));
}

void tst_FormIniE2E::cleanupTestCase()
{
    // An editor is left only if a test stopped halfway; otherwise this deletes null, which does
    // nothing.
    delete FormIni::Loaded();
    delete g_MainForm;
    g_MainForm = nullptr;
}

// Looks the editor up anew on each call, because saving closes it and a kept pointer would dangle.
// Gives null if there is no editor or no control of that type and name.
template <typename T> T *tst_FormIniE2E::control(const char *name)
{
    FormIni *dialog = FormIni::Loaded();
    return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
}

void tst_FormIniE2E::capturedPageOpensByItsShortcut()
{
    const QString address = m_server.url(QStringLiteral("/page"));
    frmBrowser *browser = OpenBrowserWindow(address);
    // The caption becomes the page's title once the engine has it.
    QTRY_VERIFY_WITH_TIMEOUT(browser->Caption().startsWith(kTitle), 30000);
    // Kept whole, since the caption holds more than the page's title and the editor takes it over
    // as it stands.
    const QString caption = browser->Caption();

    QTest::keyClick(browser->cboAddress, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(FormIni::Loaded());
    QVERIFY(FormIni::Loaded()->isVisible());
    QCOMPARE(control<QListWidget>("lstURLLst")->currentRow(), 0);

    QTest::mouseClick(control<QPushButton>("cmdNOW"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>("txtURL")->text(), address);
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), caption);
    // cmdChg takes the fields over into the selected entry and cmdOK then saves the list and
    // closes the editor, so the two clicks must come in this order.
    QTest::mouseClick(control<QPushButton>("cmdChg"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdOK"), Qt::LeftButton);
    QVERIFY(!FormIni::Loaded());
    // Rows of the list count from 0, but g_Pages, the ini keys and the shortcuts count from 1: row
    // 0 is g_Pages[1], URL1 and Ctrl+1.
    QCOMPARE(basQuorvel.g_Pages[1].Url, address);

    QFile ini(IniFilePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Compared as bytes, so the section, the order and the CRLF line ends all count. Latin-1 is
    // enough for an address in plain ASCII.
    QVERIFY(ini.readAll().startsWith("[URL]\r\nURL1=" + address.toLatin1() + "\r\n"));

    // The page has been fetched before, so only the difference counts: opening by shortcut must
    // ask the server exactly once more.
    const int requestsBefore = m_server.requestCount("/page");
    QTest::keyClick(browser->cboAddress, Qt::Key_1, Qt::ControlModifier);
    const QList<frmBrowser *> windows = g_MainForm->BrowserWindows();
    // The captured window and the new one. The window exists as soon as the key is handled; only
    // its loading has to be waited for.
    QCOMPARE(windows.size(), 2);
    frmBrowser *opened = windows.last();
    QCOMPARE(opened->StartingAddress, address);
    QTRY_VERIFY_WITH_TIMEOUT(opened->Caption().startsWith(kTitle), 30000);
    QCOMPARE(m_server.requestCount("/page"), requestsBefore + 1);
}

void tst_FormIniE2E::startPageShowsTheSavedPage()
{
    frmBrowser *start = OpenBrowserWindow(StartPageAddress());
    QVERIFY(E2e::WaitForPage(start->brwWebBrowser, StartPageAddress()));
    // Index 2 is the table row of the second entry, the one that list row 1 edits below. It must
    // still read 未登録, as the first test fills only the first entry.
    const QString row2 = QStringLiteral("document.querySelectorAll('tr')[2].innerText");
    QVERIFY(E2e::RunScript(start->brwWebBrowser, row2).toString().contains(QStringLiteral("未登録")));

    // Returns with the editor open and does not block, so the test can go on to work its controls.
    ShowFormIni();
    control<QListWidget>("lstURLLst")->setCurrentRow(1);
    control<QLineEdit>("txtURL")->setText(QStringLiteral("http://example.test/a/very/long/address"));
    control<QLineEdit>("txtTitle")->setText(QStringLiteral("二番目"));
    QTest::mouseClick(control<QPushButton>("cmdChg"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdOK"), Qt::LeftButton);
    // Without a reload by the user.
    QVERIFY(E2e::WaitFor([&] {
        return E2e::RunScript(start->brwWebBrowser, row2).toString().contains(QStringLiteral("二番目"));
    }));
}

QUORVEL_TEST_MAIN(tst_FormIniE2E)
#include "tst_formini_e2e.moc"
