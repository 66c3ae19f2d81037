// Find in page, zoom and printing with the real engine: keys given inside the page, the frame's
// menu entries, and what the engine makes of them.

#include "browser/downloads/downloadmanager.h"
#include "browser/window/findbar.h"
#include "browser/window/pageprinter.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

using namespace E2e;

namespace {

// Drives a real browser window through find, zoom, PDF saving and printing. init() gives each test
// a new frame and new scripted dialog answers; the tests that need a page open the one served
// page, then send keys to its widget or trigger the frame's menu actions by object name. The
// window's own state is checked at once, but what the engine does arrives later, so the find
// count, the status panel and the page's devicePixelRatio are polled with WaitFor. The server and
// the output folder live for the whole run and are shared by all tests.
void keyInPage(frmBrowser *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(PageWidget(window->brwWebBrowser), key, modifiers);
}

// Looks at the first four bytes only, so it tells a PDF from other content but not a complete file
// from a cut one. A file that is missing or cannot be opened gives false.
bool isPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF";
}

// The name must be the object name of an existing action: findChild gives null otherwise, and the
// callers trigger the result without a check.
QAction *menuAction(EngineFrame &frame, const char *name)
{
    return frame.frame->findChild<QAction *>(QLatin1String(name));
}

} // namespace

class tst_findzoom_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findCountsJapaneseMatches();
    void findWithoutMatch();
    void zoomKeys_data();
    void zoomKeys();
    void zoomStopsAtTheLimits();
    void zoomResetFromTheMenu();
    void zoomIsPerWindow();
    void saveAsPdfFromTheMenu();
    void pdfPaper_data();
    void pdfPaper();
    void printThroughTheDialog();
    void cancelledPrintDialogPrintsNothing();

private:
    frmBrowser *openPage();

    TestHttpServer m_server;
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // One folder for all tests, so each test that writes needs its own file name.
    QTemporaryDir m_out;
};

void tst_findzoom_e2e::initTestCase()
{
    // The word 日本語 stands once in each of the first three paragraphs, which makes the 3 that the
    // find test counts; its occurrence in the title is not part of that. The input box is a place
    // for the focus, and it shows whether a key meant for the window was also typed into the page.
    m_server.setHtml("/page", QStringLiteral("<html><head><title>日本語のページ</title></head><body>"
                                             "<input id=\"box\"><p>日本語の文章です。</p><p>これも日本語。</p>"
                                             "<p>最後の日本語</p><p>English text</p></body></html>"));
}

void tst_findzoom_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void tst_findzoom_e2e::cleanup()
{
    // The frame goes first, so that the scripted prompts outlive the windows that may still ask
    // them something while closing.
    m_frame.reset();
    m_prompts.reset();
}

frmBrowser *tst_findzoom_e2e::openPage()
{
    return m_frame->OpenLoaded(m_server.url("/page"));
}

void tst_findzoom_e2e::findCountsJapaneseMatches()
{
    frmBrowser *window = openPage();
    // With the focus in a text box, a key that the window fails to consume has somewhere to show
    // up.
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    keyInPage(window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window->picFind->isVisible());
    QVERIFY(window->picFind->txtFind->hasFocus());
    // The search text is set by code below, not typed, so this attribute is the only check that
    // Japanese can be entered through an input method.
    QVERIFY(window->picFind->txtFind->testAttribute(Qt::WA_InputMethodEnabled));
    // Consumed: the page's box got nothing.
    QCOMPARE(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(), QString());

    window->picFind->txtFind->setText(QStringLiteral("日本語"));
    QLabel *count = window->picFind->lblCount;
    // Setting the text is enough to start the search, without Return. The label is filled when the
    // engine answers, hence the wait.
    QVERIFY(WaitFor([&] { return count->text() == QStringLiteral("1 / 3 件"); }));
    // Return goes on to the next match. From here the position runs 1, 2 by Return, 3 by F3 and
    // back to 2 by Shift+F3; each wait must see its number before the next key is sent.
    QTest::keyClick(window->picFind->txtFind, Qt::Key_Return);
    QVERIFY(WaitFor([&] { return count->text() == QStringLiteral("2 / 3 件"); }));
    // F3 and Shift+F3 given to the page. (A click into the page would start the search
    // again from there, as in any browser.)
    keyInPage(window, Qt::Key_F3);
    QVERIFY(WaitFor([&] { return count->text() == QStringLiteral("3 / 3 件"); }));
    keyInPage(window, Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY(WaitFor([&] { return count->text() == QStringLiteral("2 / 3 件"); }));

    QTest::keyClick(window->picFind->txtFind, Qt::Key_Escape);
    QVERIFY(window->picFind->isHidden());
}

void tst_findzoom_e2e::findWithoutMatch()
{
    frmBrowser *window = openPage();
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    keyInPage(window, Qt::Key_F, Qt::ControlModifier);
    // Shares the character 語 with the page but does not occur there as a whole, so a search by
    // single characters would be noticed. The label then shows words in place of the two numbers.
    window->picFind->txtFind->setText(QStringLiteral("中国語"));
    QVERIFY(WaitFor([&] { return window->picFind->lblCount->text() == QStringLiteral("見つかりません"); }));
}

void tst_findzoom_e2e::zoomKeys_data()
{
    // Keys travel as int and are turned back into Qt::Key in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<double>("zoom");
    // A lone Qt::ControlModifier is an enum value while the column holds the flags type, and QTest
    // insists on the exact type, so it is wrapped. The rows that combine two modifiers with |
    // yield the flags type by themselves. Each row is one step from 100 %, up to 1.1 or down to
    // 0.9.
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.1;
    QTest::newRow("Ctrl++ with Shift") << int(Qt::Key_Plus) << (Qt::ControlModifier | Qt::ShiftModifier) << 1.1;
    QTest::newRow("Ctrl+keypad plus") << int(Qt::Key_Plus) << (Qt::ControlModifier | Qt::KeypadModifier) << 1.1;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0.9;
    QTest::newRow("Ctrl+keypad minus") << int(Qt::Key_Minus) << (Qt::ControlModifier | Qt::KeypadModifier) << 0.9;
}

void tst_findzoom_e2e::zoomKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(double, zoom);
    frmBrowser *window = openPage();
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    keyInPage(window, Qt::Key(key), modifiers);
    // The view's factor changes while the key is being handled, so this needs no wait; only the
    // layout in the engine follows later.
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), zoom));
    // The page is laid out at the new scale.
    QVERIFY(WaitFor([&] {
        // devicePixelRatio is the screen's scale times the zoom, so it equals the zoom only on a
        // screen with scale 1. The tolerance takes up rounding inside the engine.
        return qAbs(RunScript(window->brwWebBrowser, "window.devicePixelRatio").toDouble() - zoom) < 0.01;
    }));
    // The plus, minus or equals sign must not have been typed into the box as well.
    QCOMPARE(RunScript(window->brwWebBrowser, "document.getElementById('box').value").toString(), QString());
}

void tst_findzoom_e2e::zoomStopsAtTheLimits()
{
    frmBrowser *window = openPage();
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    // Twenty presses must cover all steps from 1.0 to the upper limit; the surplus ones have to
    // leave the factor at 5.0.
    for (int i = 0; i < 20; ++i)
        keyInPage(window, Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), 5.0));
    // This loop starts at 5.0, not at 1.0, so twenty must be enough for the whole range down to
    // 0.25. If steps are added to the scale, the count may have to grow.
    for (int i = 0; i < 20; ++i)
        keyInPage(window, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), 0.25));
}

void tst_findzoom_e2e::zoomResetFromTheMenu()
{
    frmBrowser *window = openPage();
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    QVERIFY(window->lblZoom->isHidden());
    keyInPage(window, Qt::Key_Equal, Qt::ControlModifier);
    keyInPage(window, Qt::Key_Equal, Qt::ControlModifier);
    // The steps are not a constant ratio: two of them lead from 1.0 over 1.1 to 1.25, where
    // multiplying by 1.1 twice would give 1.21.
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), 1.25));
    // Visible in the status bar while it is not 100 %.
    QVERIFY(window->lblZoom->isVisible());
    QCOMPARE(window->lblZoom->text(), QStringLiteral("拡大率 125%"));
    menuAction(*m_frame, "mnuViewZoomReset")->trigger();
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), 1.0));
    QVERIFY(window->lblZoom->isHidden());
    QVERIFY(WaitFor([&] {
        return qAbs(RunScript(window->brwWebBrowser, "window.devicePixelRatio").toDouble() - 1.0) < 0.01;
    }));
    // The menu's own steps are the keys' steps.
    menuAction(*m_frame, "mnuViewZoomIn")->trigger();
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), 1.1));
    QCOMPARE(window->lblZoom->text(), QStringLiteral("拡大率 110%"));
    // Two steps down from 1.1 pass 1.0 and end at 0.9, so going down retraces the steps that went
    // up.
    menuAction(*m_frame, "mnuViewZoomOut")->trigger();
    menuAction(*m_frame, "mnuViewZoomOut")->trigger();
    QVERIFY(qFuzzyCompare(window->brwWebBrowser->ZoomFactor(), 0.9));
    QVERIFY(WaitFor([&] { return qAbs(RunScript(window->brwWebBrowser, "window.devicePixelRatio").toDouble() - 0.9) < 0.01; }));
}

void tst_findzoom_e2e::zoomIsPerWindow()
{
    // Two windows on the same site: the engine would otherwise zoom both.
    frmBrowser *first = openPage();
    frmBrowser *second = openPage();
    QVERIFY(FocusElement(first->brwWebBrowser, "#box"));
    keyInPage(first, Qt::Key_Equal, Qt::ControlModifier);
    // The first page must have reached 1.1 before the second is looked at. Checked earlier, the
    // second would still show 1.0 even if the engine were about to zoom both.
    QVERIFY(WaitFor([&] { return qAbs(RunScript(first->brwWebBrowser, "window.devicePixelRatio").toDouble() - 1.1) < 0.01; }));
    QVERIFY(qFuzzyCompare(second->brwWebBrowser->ZoomFactor(), 1.0));
    QCOMPARE(RunScript(second->brwWebBrowser, "window.devicePixelRatio").toDouble(), 1.0);
}

void tst_findzoom_e2e::saveAsPdfFromTheMenu()
{
    frmBrowser *window = openPage();
    // Given without an extension on purpose: the program adds .pdf to the chosen name, so the file
    // ends up as ページ.pdf.
    const QString path = m_out.filePath(QStringLiteral("ページ"));
    // Takes the place of the user's choice in the save dialog. The proposed name is ignored here
    // and checked further down from the log.
    m_prompts->onSaveFileName = [&](const QString &) { return path; };
    menuAction(*m_frame, "mnuFileSavePdf")->trigger();
    const QString saved = path + QStringLiteral(".pdf");
    // Waiting for this message also tells when the file may be read, since the page is turned into
    // a PDF in the background.
    QVERIFY(WaitFor([&] { return window->Panel(1)->text() == QStringLiteral("PDF に保存しました: ") + saved; }));
    QVERIFY(isPdf(saved));
    const ScriptedPrompts::Call dialog = m_prompts->log.first();
    QCOMPARE(dialog.title, QStringLiteral("PDFとして保存"));
    // In the download folder, named after the page, showing PDF files.
    QCOMPARE(dialog.prompt, QDir(DownloadManager::Folder()).filePath(QStringLiteral("日本語のページ.pdf")));
    QCOMPARE(dialog.defaultText, QStringLiteral("PDF ファイル (*.pdf)"));
    // A4 paper (595 x 842 points) for the Japanese locale the tests run in.
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Takes the paper size from the PDF's own text: the first /MediaBox gives width and height in
    // points. A4 is 210 x 297 mm, about 595.28 x 841.89 points, which the rounding below turns
    // into 595 and 842. Reading the bytes as Latin-1 keeps one character per byte, so binary parts
    // do not disturb the search.
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([.\\d]+) ([.\\d]+)"));
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(bytes));
    QVERIFY(match.hasMatch());
    QCOMPARE(qRound(match.captured(1).toDouble()), 595);
    QCOMPARE(qRound(match.captured(2).toDouble()), 842);
}

void tst_findzoom_e2e::pdfPaper_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");
    QTest::newRow("Japan") << "ja_JP" << int(QPageSize::A4);
    QTest::newRow("Germany") << "de_DE" << int(QPageSize::A4);
    QTest::newRow("United States") << "en_US" << int(QPageSize::Letter);
    // French as the language with Letter as the paper: the country decides, not the language.
    QTest::newRow("Canada") << "fr_CA" << int(QPageSize::Letter);
}

void tst_findzoom_e2e::pdfPaper()
{
    QFETCH(QString, locale);
    QFETCH(int, paper);
    // The layout is asked for directly with a locale, so other countries can be tried without
    // changing the locale the test runs in. No page is opened for this.
    const QPageLayout layout = PagePrinter::PdfLayout(QLocale(locale));
    QCOMPARE(int(layout.pageSize().id()), paper);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
}

void tst_findzoom_e2e::printThroughTheDialog()
{
    frmBrowser *window = openPage();
    QVERIFY(FocusElement(window->brwWebBrowser, "#box"));
    const QString path = m_out.filePath(QStringLiteral("printed.pdf"));
    // The user picks a printer that writes a file.
    m_prompts->onPrintDialog = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return true;
    };
    keyInPage(window, Qt::Key_P, Qt::ControlModifier);
    // No wait is needed, because the dialog is asked for while the key is still being handled.
    // Only the printing itself goes on afterwards.
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log.first().kind, QStringLiteral("PrintDialog"));
    QVERIFY(WaitFor([&] { return window->Panel(1)->text() == QStringLiteral("印刷しました。"); }));
    QVERIFY(isPdf(path));
}

void tst_findzoom_e2e::cancelledPrintDialogPrintsNothing()
{
    frmBrowser *window = openPage();
    // No onPrintDialog is set in this test, and the scripted dialog then counts as cancelled.
    menuAction(*m_frame, "mnuFilePrint")->trigger();
    QCOMPARE(m_prompts->log.size(), 1);
    // Cancelled: a second request asks again, so nothing was left running.
    menuAction(*m_frame, "mnuFilePrint")->trigger();
    QCOMPARE(m_prompts->log.size(), 2);
    // The success message begins with 印刷, so the prefix rules it out together with any other
    // message that starts with this word.
    QVERIFY(!window->Panel(1)->text().startsWith(QStringLiteral("印刷")));
}

QUORVEL_TEST_MAIN(tst_findzoom_e2e)
#include "tst_findzoom_e2e.moc"
