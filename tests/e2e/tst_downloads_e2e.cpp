// Downloads with the real engine: the Japanese save dialog, the saved bytes, server file names
// that must not leave the chosen folder, progress and 中止 in the window's status bar, and
// the Japanese reports of the end; pages that download on their own (one without a user
// action, no more) or while their blocked window closes; a missing download folder.

#include "app/basquorvel.h"
#include "browser/downloads/downloadlist.h"
#include "browser/downloads/downloadstatus.h"
#include "browser/downloads/safefilename.h"
#include "browser/engine/engineprofile.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "frame/launcher.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <memory>

using namespace E2e;

namespace {

// Builds 70000 bytes in a fixed pattern. Since 7 and 256 share no factor, any 256 bytes in a row
// hold each byte value once (0, 7, 14 and so on), among them NUL, CR and LF. A body that was cut
// short or converted as text on its way to the disk would therefore differ in the comparison.
QByteArray binaryBody()
{
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char(i * 7 % 256);
    return bytes;
}

// The disposition goes into the header exactly as given, so a test can send a hostile or overlong
// name. The content length is not set here; tests that need an unfinished download raise it on the
// returned response.
TestHttpServer::Response attachment(const QByteArray &disposition, const QByteArray &body)
{
    TestHttpServer::Response response;
    response.contentType = "application/octet-stream";
    response.body = body;
    response.headers = {{"Content-Disposition", disposition}};
    return response;
}

// Every file under the folder, as paths relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files count too, so a leftover under a dot name is found, and subfolders are entered
    // because the chosen folder lies two levels down. The order is not fixed; the callers look
    // only at the number of files, or at the first of exactly one.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    return files;
}

} // namespace

// Runs each download through a browser window and the scripted prompts, then compares status text,
// prompt log and disk. The server lives for the whole run and keeps its routes, so a test that
// reuses a path such as /file sets the route again first. Frame, prompts and save folder are made
// anew for each test by init() and dropped by cleanup(). Most tests go through startDownload(),
// which does not wait for the download, and then poll with WaitFor until the result shows.
class tst_downloads_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesIntoTheChosenFolder_data();
    void savesIntoTheChosenFolder();
    void cancelledDialogSavesNothing();
    void stopButtonCancelsTheDownload();
    void addressBoxShowsThePageAgain();
    void narrowWindowKeepsThePercentage();
    void listAfterTwoDownloads();
    void openAsksBeforeAProgram_data();
    void openAsksBeforeAProgram();
    void brokenConnectionIsReported();
    void downloadOfAWindowThatGoes_data();
    void downloadOfAWindowThatGoes();
    void downloadOfAWindowClosingAtItsRequest_data();
    void downloadOfAWindowClosingAtItsRequest();
    void downloadsWithoutUserActionStopAfterTheFirst();
    void missingDownloadFolder_data();
    void missingDownloadFolder();

private:
    // A window on the start page, then the download address typed into it.
    frmBrowser *startDownload(TestHttpServer &server, const QByteArray &path);
    QString saveAnswer(const QString &suggestedPath) const;

    // Shared by all tests of the run, so anything hooked into it by one test, such as an observer
    // holding references to locals, has to be taken out again before that test ends.
    TestHttpServer m_server;
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<QTemporaryDir> m_saveDir;
    // The folder the user picks in the save dialog, inside the temporary folder.
    QString m_chosen;
};

void tst_downloads_e2e::initTestCase()
{
    m_server.setHtml("/start", QStringLiteral("<html><head><title>start</title></head><body>start</body></html>"));
}

void tst_downloads_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_saveDir = std::make_unique<QTemporaryDir>();
    // Two levels deep, so that a name climbing out by "../.." would still land in the temporary folder.
    m_chosen = m_saveDir->filePath(QStringLiteral("a/b"));
    // QTemporaryDir makes only the top folder; mkpath adds both levels below it.
    QDir().mkpath(m_chosen);
    // The usual answer of the save dialog. A test may replace it by its own function, or by
    // nullptr for a user who cancels; the next init() brings it back with new prompts.
    m_prompts->onSaveFileName = [this](const QString &suggested) { return saveAnswer(suggested); };
}

// The frame goes first, while the scripted prompts and the save folder still exist for whatever
// its closing windows may do.
void tst_downloads_e2e::cleanup()
{
    m_frame.reset();
    m_prompts.reset();
    m_saveDir.reset();
}

// Only the last part of the proposal is kept: a proposal of Downloads/data.bin becomes
// a/b/data.bin under the temporary folder. Folders in the proposal are lost here, so
// savesIntoTheChosenFolder() checks the proposed path itself as well as the saved file.
QString tst_downloads_e2e::saveAnswer(const QString &suggestedPath) const
{
    // The user keeps the proposed name and picks another folder.
    return QDir(m_chosen).filePath(QFileInfo(suggestedPath).fileName());
}

// The start page is loaded first, so the window has a page to stay on when the second address
// turns into a download. Navigate is not waited for: on return the download is still to come, and
// the caller waits for the sign it needs.
frmBrowser *tst_downloads_e2e::startDownload(TestHttpServer &server, const QByteArray &path)
{
    frmBrowser *window = m_frame->OpenLoaded(server.url("/start"));
    window->brwWebBrowser->Navigate(server.url(QString::fromLatin1(path)));
    return window;
}

// An empty savedAs leaves the exact name open: for those rows the test asks only for a bare name
// and a file inside the chosen folder.
void tst_downloads_e2e::savesIntoTheChosenFolder_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("savedAs");
    QTest::newRow("plain name") << QByteArray("attachment; filename=\"data.bin\"") << "data.bin";
    QTest::newRow("climbing out") << QByteArray("attachment; filename=\"../../x\"") << "";
    QTest::newRow("absolute path") << QByteArray("attachment; filename=\"/tmp/quorvel-escape\"") << "";
    QTest::newRow("Japanese name") << QByteArray("attachment; filename*=UTF-8''%E6%97%A5%E6%9C%AC%E8%AA%9E.bin")
                                   << "日本語.bin";
    // Longer than a file system takes with the engine's ".crdownload": cut, the extension kept.
    QTest::newRow("name over 255 bytes") << "attachment; filename=\"" + QByteArray(300, 'a') + ".bin\""
                                         << QString(240, u'a') + ".bin";
    // The limit counts bytes, not characters. Here あ takes three bytes in UTF-8, so 80 of them
    // make 240, the same as the 240 letters of the row above. With ".bin" that is 244, and the 11
    // bytes of ".crdownload" bring it to exactly 255.
    QTest::newRow("Japanese name over 255 bytes")
        << "attachment; filename*=UTF-8''" + QByteArray("%E3%81%82").repeated(100) + ".bin" << QString(80, u'あ') + ".bin";
}

// Follows one download from the proposed name to the bytes on the disk. The server's name is
// checked twice: in what the dialog was offered, and in where the file finally lies.
void tst_downloads_e2e::savesIntoTheChosenFolder()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, savedAs);
    const QByteArray body = binaryBody();
    m_server.setRoute("/file", attachment(disposition, body));
    frmBrowser *window = startDownload(m_server, "/file");

    // The text in the panel is the sign that the file is complete, so the disk is read only after
    // it. On a timeout the failure shows what the panel said instead.
    QVERIFY2(WaitFor([&] { return window->Panel(1)->text().startsWith(QStringLiteral("ダウンロードが完了しました: ")); }),
             qPrintable(window->Panel(1)->text()));
    // One prompt in all: a message box or a second save dialog would make the count 2.
    QCOMPARE(m_prompts->log.size(), 1);
    const ScriptedPrompts::Call dialog = m_prompts->log.first();
    QCOMPARE(dialog.kind, QStringLiteral("SaveFileName"));
    QCOMPARE(dialog.title, QStringLiteral("名前を付けて保存"));
    // Proposed in the user's download folder, under a bare name.
    const QFileInfo suggested(dialog.prompt);
    QCOMPARE(suggested.absolutePath(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath());
    // A name that SafeFileName gives back unchanged is already in the form it produces. This
    // covers the rows that state no exact name.
    QCOMPARE(SafeFileName(suggested.fileName()), suggested.fileName());

    // Exactly one file, in the chosen folder, with the server's bytes.
    const QStringList files = filesUnder(m_saveDir->path());
    // Counted from the top of the temporary folder, not from the chosen one: "../../x" taken from
    // a/b would land at the top, outside the chosen folder but inside the count. A partial file
    // left behind would count as well.
    QCOMPARE(files.size(), 1);
    const QFileInfo saved(m_saveDir->filePath(files.first()));
    QCOMPARE(saved.absolutePath(), QFileInfo(m_chosen).absoluteFilePath());
    if (!savedAs.isEmpty())
        QCOMPARE(saved.fileName(), savedAs);
    QFile file(saved.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), body);
    QVERIFY(window->Panel(1)->text().contains(QDir::toNativeSeparators(saved.filePath())));
    // Aimed at the row with the absolute path, whose file would lie outside the temporary folder
    // and so escape the count above.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/quorvel-escape")));
    // The progress display may outlast the final message for a moment, so its going is waited for.
    QVERIFY(WaitFor([&] { return !window->findChild<DownloadStatus *>(); }));
}

// The typed address is that of the file, but the window stays on its page. The box has to show the
// page's address already while the save dialog is open, not only once the download is over.
void tst_downloads_e2e::addressBoxShowsThePageAgain()
{
    m_server.setRoute("/file", attachment("attachment; filename=\"data.bin\"", binaryBody()));
    QString boxDuringDialog;
    // Declared ahead of the lambda, which reads it by reference. It is null until startDownload()
    // returns, so the test relies on the dialog opening only later, from the event loop.
    frmBrowser *window = nullptr;
    m_prompts->onSaveFileName = [&](const QString &suggested) {
        boxDuringDialog = window->cboAddress->currentText();
        return saveAnswer(suggested);
    };
    window = startDownload(m_server, "/file");
    QVERIFY(WaitFor([&] { return window->Panel(1)->text().startsWith(QStringLiteral("ダウンロードが完了しました: ")); }));
    QCOMPARE(boxDuringDialog, m_server.url("/start"));
    QCOMPARE(window->cboAddress->currentText(), m_server.url("/start"));
    QCOMPARE(window->brwWebBrowser->LocationURL(), m_server.url("/start"));
}

// When room is short, the file name gives way and the percentage and the 中止 button stay whole. The
// download has to be still running while the window is measured.
void tst_downloads_e2e::narrowWindowKeepsThePercentage()
{
    TestHttpServer::Response slow =
        attachment("attachment; filename=\"a-rather-long-report-name-for-this-quarter.bin\"", QByteArray(1000, 'x'));
    // 1000 of 10000000 bytes are 0.01 percent, which is shown as 0%. The text then stands still
    // and can be compared exactly.
    slow.contentLength = 10000000;
    m_server.setRoute("/slow", slow);
    frmBrowser *window = startDownload(m_server, "/slow");
    DownloadStatus *status = nullptr;
    // The predicate stores what it finds, so the wait also hands over the pointer used below.
    QVERIFY(WaitFor([&] { return (status = window->findChild<DownloadStatus *>()) != nullptr; }));
    const QString whole = QStringLiteral("ダウンロード中: a-rather-long-report-name-for-this-quarter.bin 0%");
    // The tool tip holds the uncut text. Waiting for it before resizing makes sure the progress
    // text is there to be shortened.
    QVERIFY(WaitFor([&] { return status->lblProgress->toolTip() == whole; }));
    window->subWindow()->resize(400, window->subWindow()->height());
    QVERIFY(WaitFor([&] { return status->lblProgress->text().contains(QStringLiteral("…")); }));
    QCOMPARE(status->lblAmount->text(), QStringLiteral("0%"));
    // At least its size hint wide, so the layout has not squeezed the digits even though the
    // label's text is unchanged.
    QVERIFY(status->lblAmount->width() >= status->lblAmount->sizeHint().width());
    QVERIFY(status->cmdCancel->isVisible());
    QVERIFY(status->geometry().right() <= window->stsBrwBar->width());
    // Ends the download here, so that it is not still running when cleanup() takes the frame down.
    status->cmdCancel->click();
    QVERIFY(WaitFor([&] { return !window->findChild<DownloadStatus *>(); }));
}

// Two downloads run one after the other in the same window, then the list is opened and its last
// two rows are read column by column.
void tst_downloads_e2e::listAfterTwoDownloads()
{
    const QByteArray body = binaryBody();
    m_server.setRoute("/first", attachment("attachment; filename=\"first.bin\"", body));
    m_server.setRoute("/second", attachment("attachment; filename=\"second.bin\"", body));
    frmBrowser *window = startDownload(m_server, "/first");
    QVERIFY(WaitFor([&] { return window->Panel(1)->text().contains(QStringLiteral("first.bin")); }));
    window->brwWebBrowser->Navigate(m_server.url("/second"));
    // Waited for by file name: the first download's message has the same beginning and is still in
    // the panel, so a wait for the beginning alone could pass at once.
    QVERIFY(WaitFor([&] { return window->Panel(1)->text().contains(QStringLiteral("second.bin")); }));

    m_frame->frame->findChild<QAction *>(QStringLiteral("mnuFileDownloads"))->trigger();
    auto *list = m_frame->frame->findChild<DownloadList *>();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("ダウンロード一覧"));
    // Every download of this run, the earlier tests' included, the two last at the end.
    QTableWidget *table = list->lstDownloads;
    // Only the last two rows have known contents, so they are addressed from the end: with 7 rows,
    // i = 0 and 1 give rows 5 and 6.
    const int rows = table->rowCount();
    // 70000 / 1024 is 68.36, rounded to one decimal place.
    QVERIFY(rows >= 2);
    // 70000 bytes, in the one style of the downloads.
    const QString size = QStringLiteral("68.4 KB");
    for (int i = 0; i < 2; ++i) {
        const int row = rows - 2 + i;
        const QString name = i == 0 ? QStringLiteral("first.bin") : QStringLiteral("second.bin");
        QCOMPARE(table->item(row, 0)->text(), name);
        // The cell shows the bare name; the full path of the saved file is in its tool tip, which
        // openAsksBeforeAProgram() also uses to identify its row.
        QCOMPARE(table->item(row, 0)->toolTip(), QDir(m_chosen).filePath(name));
        QCOMPARE(table->item(row, 1)->text(), size);
        QCOMPARE(table->item(row, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(table->item(row, 2)->text(), QStringLiteral("完了"));
        auto *open = qobject_cast<QPushButton *>(table->cellWidget(row, 3));
        auto *folder = qobject_cast<QPushButton *>(table->cellWidget(row, 4));
        QVERIFY(open && folder);
        QCOMPARE(open->text(), QStringLiteral("開く"));
        QCOMPARE(folder->text(), QStringLiteral("フォルダを開く"));
        QVERIFY(open->isEnabled() && folder->isEnabled());
        // The button text is the same in both rows, so the accessible name carries the file name
        // to tell the buttons apart.
        QCOMPARE(open->accessibleName(), QStringLiteral("%1 を開く").arg(name));
    }
    list->close();
}

// Takes the desktop's "open this file" in place of the desktop.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the name given here, so Open has to remain a slot taking one QUrl.
    // The handler holds for the whole process and for file addresses only.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Without this the process-wide handler would still be registered for an object that is gone.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList paths;
public slots:
    void Open(const QUrl &url) { paths << url.toLocalFile(); }
};

// The column asks says whether a question is expected, answer what the user replies. The rows show
// that either the name or the content is enough: setup.sh has no "#!" line, and readme.txt is
// harmless by name but starts with one. In the first row the prepared answer is いいえ, yet the file
// opens, because nothing is asked.
void tst_downloads_e2e::openAsksBeforeAProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("answer"); // はい
    QTest::newRow("text: opened at once") << "notes.txt" << QByteArray("plain text\n") << false << false;
    QTest::newRow("shell script: いいえ") << "setup.sh" << QByteArray("echo hi\n") << true << false;
    QTest::newRow("script by its first line: はい") << "readme.txt" << QByteArray("#!/bin/sh\necho hi\n") << true << true;
    QTest::newRow("desktop entry: いいえ") << "app.desktop" << QByteArray("[Desktop Entry]\nExec=sh\n") << true << false;
}

// Downloads the file, presses 開く in its row of the list and compares what was asked with what
// reached the desktop handler.
void tst_downloads_e2e::openAsksBeforeAProgram()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    QFETCH(bool, asks);
    QFETCH(bool, answer);
    TestHttpServer::Response file = attachment("attachment; filename=\"" + name.toUtf8() + "\"", body);
    file.contentType = "application/octet-stream";
    m_server.setRoute("/program", file);
    frmBrowser *window = startDownload(m_server, "/program");
    QVERIFY(WaitFor([&] { return window->Panel(1)->text().startsWith(QStringLiteral("ダウンロードが完了しました")); }));
    const QString saved = QDir(m_chosen).filePath(name);
    QVERIFY(QFile::exists(saved));

    m_frame->frame->findChild<QAction *>(QStringLiteral("mnuFileDownloads"))->trigger();
    auto *list = m_frame->frame->findChild<DownloadList *>();
    QVERIFY(list);
    QTableWidget *table = list->lstDownloads;
    // The newest download is the last row. The tool tip is compared before the click, so that the
    // button of another file is not pressed.
    const int row = table->rowCount() - 1;
    QCOMPARE(table->item(row, 0)->toolTip(), saved);
    // Has to exist before the click, or an opened file would go to the real desktop.
    OpenedFiles opened;
    m_prompts->cautionAnswers = {answer};
    // Drops the save dialog of the download itself, so that the log holds only what the click on
    // 開く asks.
    m_prompts->log.clear();
    qobject_cast<QPushButton *>(table->cellWidget(row, 3))->click();
    if (asks) {
        QCOMPARE(m_prompts->log.size(), 1);
        QCOMPARE(m_prompts->log[0].kind, QStringLiteral("Caution"));
        QCOMPARE(m_prompts->log[0].prompt,
                 QStringLiteral("このファイルはプログラムとして実行される可能性があります。開きますか？"));
    } else {
        QVERIFY(m_prompts->log.isEmpty());
    }
    // Opened if nothing was asked or the answer was はい. For setup.sh, asks is true and answer
    // false, so the list has to be empty.
    QCOMPARE(opened.paths, (!asks || answer) ? QStringList{saved} : QStringList());
    list->close();
}

// Nothing may remain of a download refused in the dialog: no file, no progress display, no final
// message, and a window that is no longer busy.
void tst_downloads_e2e::cancelledDialogSavesNothing()
{
    m_prompts->onSaveFileName = nullptr;
    m_server.setRoute("/file", attachment("attachment; filename=\"data.bin\"", binaryBody()));
    frmBrowser *window = startDownload(m_server, "/file");

    QVERIFY(WaitFor([&] { return !m_prompts->log.isEmpty(); }));
    // The prompt is logged before the window has dealt with the answer. Waiting for the idle view
    // lets the navigation behind the download end before the checks that nothing is there.
    QVERIFY(WaitFor([&] { return !window->brwWebBrowser->Busy(); }));
    QVERIFY(!window->findChild<DownloadStatus *>());
    QVERIFY(filesUnder(m_saveDir->path()).isEmpty());
    // The texts for completed, failed, stopped and blocked downloads all begin with this word, so
    // one check excludes them all.
    QVERIFY(!window->Panel(1)->text().startsWith(QStringLiteral("ダウンロード")));
}

// Stopping is the user's own wish: it is reported in the panel only, without a message box, and
// the partial file goes away.
void tst_downloads_e2e::stopButtonCancelsTheDownload()
{
    // The server announces far more than it sends, so the download stays under way.
    TestHttpServer::Response slow = attachment("attachment; filename=\"slow.bin\"", QByteArray(1000, 'x'));
    slow.contentLength = 10000000;
    m_server.setRoute("/slow", slow);
    frmBrowser *window = startDownload(m_server, "/slow");

    DownloadStatus *status = nullptr;
    QVERIFY(WaitFor([&] { return (status = window->findChild<DownloadStatus *>()) != nullptr; }));
    // The whole text as tool tip; the window's design width may leave room for less of the name.
    QVERIFY(WaitFor([&] { return status->lblProgress->toolTip() == QStringLiteral("ダウンロード中: slow.bin 0%"); }));
    QCOMPARE(status->lblAmount->text(), QStringLiteral("0%"));
    QCOMPARE(status->cmdCancel->text(), QStringLiteral("中止"));
    status->cmdCancel->click();

    QVERIFY(WaitFor([&] { return window->Panel(1)->text() == QStringLiteral("ダウンロードを中止しました: slow.bin"); }));
    QVERIFY(WaitFor([&] { return !window->findChild<DownloadStatus *>(); }));
    // The partial file may be removed a little after the message appears, so this polls instead of
    // looking once.
    QVERIFY(WaitFor([&] { return filesUnder(m_saveDir->path()).isEmpty(); }));
    for (const ScriptedPrompts::Call &call : std::as_const(m_prompts->log))
        QVERIFY(call.kind != QLatin1String("MsgBox"));
}

// A connection lost halfway is reported twice, in the panel and in a message box, unlike a
// download the user stopped.
void tst_downloads_e2e::brokenConnectionIsReported()
{
    // A server of its own, because the test breaks the connection by destroying it and the shared
    // one is needed by later tests. It therefore has to serve its own /start for startDownload().
    auto server = std::make_unique<TestHttpServer>();
    server->setHtml("/start", QStringLiteral("<html><body>start</body></html>"));
    TestHttpServer::Response broken = attachment("attachment; filename=\"broken.bin\"", QByteArray(1000, 'x'));
    broken.contentLength = 10000000;
    server->setRoute("/broken", broken);
    frmBrowser *window = startDownload(*server, "/broken");
    // The progress display shows that the download is under way. Dropping the server earlier could
    // make the page load fail instead of the download.
    QVERIFY(WaitFor([&] { return window->findChild<DownloadStatus *>() != nullptr; }));

    server.reset(); // drops the connection in the middle of the body
    QVERIFY(WaitFor([&] { return window->Panel(1)->text() == QStringLiteral("ダウンロードに失敗しました: broken.bin"); }));
    // The engine's second round for the same download asks nothing.
    QCOMPARE(m_prompts->log.first().kind, QStringLiteral("SaveFileName"));
    // The save dialog and the message box; a third entry would be a repeated question.
    QCOMPARE(m_prompts->log.size(), 2);
    const ScriptedPrompts::Call message = m_prompts->log.last();
    QCOMPARE(message.kind, QStringLiteral("MsgBox"));
    // Only the first line is fixed. What follows the line break is left open.
    QVERIFY2(message.prompt.startsWith(QStringLiteral("broken.bin をダウンロードできませんでした。\n")),
             qPrintable(message.prompt));
    QVERIFY(WaitFor([&] { return !window->findChild<DownloadStatus *>(); }));
}

void tst_downloads_e2e::downloadOfAWindowThatGoes_data()
{
    QTest::addColumn<bool>("blocked");
    // The window closes as soon as the page's address commits, around its download.
    QTest::newRow("page on the block list") << true;
    // A user slow to choose: the window is closed while the save dialog is open.
    QTest::newRow("window closed during the save dialog") << false;
}

// The page starts its download by script and its window disappears around it. Whichever comes
// first, each download the engine reports has to end as cancelled, and the program has to go on
// working.
void tst_downloads_e2e::downloadOfAWindowThatGoes()
{
    QFETCH(bool, blocked);
    m_server.setRoute("/file", attachment("attachment; filename=\"data.bin\"", binaryBody()));
    m_server.setHtml("/loader", QStringLiteral("<html><head><script>location.href = '/file';</script></head>"
                                               "<body>loader</body></html>"));
    const QString loader = m_server.url("/loader");
    if (blocked)
        basQuorvel.g_BlockedUrls = {QString(), loader};
    // Guarded pointers, because the engine may delete a request before the test looks at it. A
    // null one counts as finished.
    QList<QPointer<QWebEngineDownloadRequest>> requests;
    // Disconnected with this test's end, before the list goes.
    QObject watch;
    // Listens on the shared profile rather than on a window, so that downloads of a window already
    // gone are seen too.
    connect(SharedEngineProfile(), &QWebEngineProfile::downloadRequested, &watch,
            [&](QWebEngineDownloadRequest *request) { requests.append(request); });
    QPointer<frmBrowser> window;
    // Closes the window from inside its own save dialog and waits until it is deleted. Only then
    // is a path returned, so the program receives a valid answer for a window that no longer
    // exists, and still must not save.
    m_prompts->onSaveFileName = [&](const QString &suggested) {
        if (window)
            window->CloseWindow();
        WaitFor([&] { return !window; });
        return saveAnswer(suggested);
    };
    // On the block list, closing and download race each other, so several rounds give both orders
    // a chance. The dialog fixes the moment in the other row, and one round is enough.
    const int rounds = blocked ? 5 : 1;
    for (int round = 0; round < rounds; ++round) {
        window = OpenBrowserWindow(loader);
        // The first wait ends with a download or with the window's end, whichever comes first. The
        // second insists on the end; in the row without the block, the save dialog's handler
        // brings it about.
        QVERIFY(WaitFor([&] { return !window || !requests.isEmpty(); }));
        QVERIFY(WaitFor([&] { return !window; }));
    }
    QVERIFY(WaitFor([&] { return m_server.requestCount("/file") >= rounds; }));
    // Without the block the save dialog has been asked, so the download reached the program.
    QVERIFY(blocked || !requests.isEmpty());
    // Every download of a window that is gone was cancelled, and nothing was saved.
    for (const QPointer<QWebEngineDownloadRequest> &request : std::as_const(requests)) {
        QVERIFY(WaitFor([&] { return !request || request->state() == QWebEngineDownloadRequest::DownloadCancelled; }));
    }
    QVERIFY(filesUnder(m_saveDir->path()).isEmpty());
    // The program still answers: a new window loads.
    m_frame->OpenLoaded(m_server.url("/start"));
}

void tst_downloads_e2e::downloadOfAWindowClosingAtItsRequest_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("atLoadEnd");
    // No navigation at all: the page's document asks for the file itself. The window closes
    // the moment the file is asked for, before the engine has its answer.
    QTest::newRow("download link") << QStringLiteral("<a id=\"link\" href=\"/file\" download>file</a>") << false;
    // A navigation that became a download, whose load the engine reports as ended before the
    // download: the window closes as the load ends.
    QTest::newRow("link to an attachment") << QStringLiteral("<a id=\"link\" href=\"/file\">file</a>") << true;
}

// Like the test above, but the window is closed by its own subwindow at an exact point: when the
// server receives the request, or when the load ends. Each of the five rounds has to yield one
// cancelled download and no prompt.
void tst_downloads_e2e::downloadOfAWindowClosingAtItsRequest()
{
    QFETCH(QString, link);
    QFETCH(bool, atLoadEnd);
    m_server.setRoute("/file", attachment("attachment; filename=\"data.bin\"", binaryBody()));
    // The click comes 50 ms after the page's load event, which keeps the page's own loading apart
    // from the request for the file.
    m_server.setHtml("/clicker", QStringLiteral("<html><body>%1<script>onload = () => setTimeout("
                                                "() => document.getElementById('link').click(), 50);</script>"
                                                "</body></html>").arg(link));
    QList<QPointer<QWebEngineDownloadRequest>> requests;
    QObject watch;
    connect(SharedEngineProfile(), &QWebEngineProfile::downloadRequested, &watch,
            [&](QWebEngineDownloadRequest *request) { requests.append(request); });
    QPointer<frmBrowser> window;
    bool asked = false;
    // Called for each request to the server, so the page itself is filtered out. In the first row
    // the window is closed right here, before the answer is sent.
    m_server.setObserver([&](const TestHttpServer::Request &request) {
        if (request.target != "/file" || !window)
            return;
        asked = true;
        if (!atLoadEnd)
            window->subWindow()->close();
    });
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        // Reset before the window opens; left true from the round before, it would let the end of
        // the clicker page's own load close the window before any click.
        asked = false;
        window = OpenBrowserWindow(m_server.url("/clicker"));
        // Fires for the clicker page's own load too. Only an end that follows the request for the
        // file closes the window, which is what asked is for.
        connect(window->brwWebBrowser, &WebView::DownloadComplete, window, [&] {
            if (asked && atLoadEnd)
                window->subWindow()->close();
        });
        QVERIFY(WaitFor([&] { return !window; }));
    }
    // A download may be reported after its window is gone, so the reports are waited for. Exactly
    // one per round means that none was lost and none came twice.
    QVERIFY(WaitFor([&] { return requests.size() == kRounds; }));
    // The observer refers to locals of this test, while the server lives on.
    m_server.setObserver(nullptr);
    for (const QPointer<QWebEngineDownloadRequest> &request : std::as_const(requests)) {
        QVERIFY(WaitFor([&] { return !request || request->state() == QWebEngineDownloadRequest::DownloadCancelled; }));
    }
    QVERIFY(filesUnder(m_saveDir->path()).isEmpty());
    QCOMPARE(m_prompts->log.size(), 0);
    m_frame->OpenLoaded(m_server.url("/start"));
}

// The page clicks its own link every 300 ms. One download may ask the user, the following ones are
// blocked, and a real click allows exactly one more.
void tst_downloads_e2e::downloadsWithoutUserActionStopAfterTheFirst()
{
    m_server.setRoute("/flood.bin", attachment("attachment; filename=\"data.bin\"", binaryBody()));
    m_server.setHtml("/flood", QStringLiteral(
        "<html><body><a id=\"link\" href=\"/flood.bin\" style=\"display:block;height:60px\">file</a>"
        "<script>setInterval(() => document.getElementById('link').click(), 300);</script></body></html>"));
    // Counts the save dialogs so far; a comparison adds 1 when true and 0 when false.
    const auto saveDialogs = [this] {
        int count = 0;
        for (const ScriptedPrompts::Call &call : std::as_const(m_prompts->log))
            count += call.kind == QLatin1String("SaveFileName");
        return count;
    };
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/flood"));
    QVERIFY(WaitFor([&] { return window->Panel(1)->text() == QStringLiteral("ダウンロードをブロックしました"); }));
    // The page keeps asking after the block: at least five requests against a single dialog show
    // that the later ones were refused, not merely absent.
    QVERIFY(WaitFor([&] { return m_server.requestCount("/flood.bin") >= 5; }));
    QCOMPARE(saveDialogs(), 1);

    // A click of the user allows one more.
    window->Panel(1)->clear();
    Click(window->brwWebBrowser, ElementCenter(window->brwWebBrowser, QStringLiteral("#link")));
    QVERIFY(WaitFor([&] { return saveDialogs() == 2; }));
    // Counted only after the second dialog. Four more requests then have to pass without a third,
    // which shows that the allowance of the click is used up.
    const int seen = m_server.requestCount("/flood.bin");
    QVERIFY(WaitFor([&] { return m_server.requestCount("/flood.bin") >= seen + 4; }));
    QCOMPARE(saveDialogs(), 2);
    QCOMPARE(window->Panel(1)->text(), QStringLiteral("ダウンロードをブロックしました"));

    // The clicking page goes before the window does: Qt 6.4 may report a download after the
    // load it came from, and one of a page deleted by then crashes in the engine's library.
    window->brwWebBrowser->Navigate(m_server.url("/start"));
    QVERIFY(WaitForPage(window->brwWebBrowser, m_server.url("/start")));
    // Lets late download reports arrive while the window still exists; the finished page load does
    // not mark the last of them.
    QTest::qWait(500);
}

void tst_downloads_e2e::missingDownloadFolder_data()
{
    QTest::addColumn<bool>("fileInItsPlace");
    QTest::addColumn<bool>("inStandardFolder");
    QTest::newRow("no folder: it is made") << false << true;
    QTest::newRow("a file in its place: home") << true << false;
}

// The proposed folder has to exist when the dialog opens: the standard one is made if it is
// missing, and the home folder is proposed if it cannot be made.
void tst_downloads_e2e::missingDownloadFolder()
{
    QFETCH(bool, fileInItsPlace);
    QFETCH(bool, inStandardFolder);
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Clears the place for both rows, with everything in it. removeRecursively handles a folder
    // and the next line a plain file, as each leaves the other kind alone.
    QDir(standard).removeRecursively();
    QFile::remove(standard);
    if (fileInItsPlace) {
        // Opening for writing creates an empty file, closed at the end of the block. A folder of
        // the same name cannot be made while it is there.
        QFile file(standard);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_server.setRoute("/folder", attachment("attachment; filename=\"data.bin\"", binaryBody()));
    frmBrowser *window = startDownload(m_server, "/folder");
    // The dialog's proposal is all that is tested, so the end of the download is not waited for.
    QVERIFY2(WaitFor([&] { return !m_prompts->log.isEmpty(); }), qPrintable(window->Panel(1)->text()));

    const QFileInfo suggested(m_prompts->log.first().prompt);
    const QString expected = inStandardFolder ? standard : QDir::homePath();
    QCOMPARE(suggested.absolutePath(), QDir(expected).absolutePath());
    // Having the right path is not enough: in the first row this shows that the folder was really
    // created.
    QVERIFY(QFileInfo(suggested.absolutePath()).isDir());
    // Takes away the file of the second row. A folder is not removed by this call, so the one made
    // in the first row stays.
    QFile::remove(standard);
}

// The test class and OpenedFiles both use Q_OBJECT inside a .cpp, so the .moc included below is
// needed for the program to link.
QUORVEL_TEST_MAIN(tst_downloads_e2e)
#include "tst_downloads_e2e.moc"
