// Saving a page with the real engine: the files of each form, written where the user chose,
// and the save in the downloads list.
#include "browser/downloads/downloadlist.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/frmmain.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using namespace E2e;

namespace {

// Saves a served page through the frame's save command, once per data row, and inspects what lands
// in a temporary folder. Scripted prompts supply the path and the filter, the status panel tells
// when the save has finished, and the files are read only after that. The downloads list must then
// show the same save. readAll() returns an empty array for a file it cannot open, so a missing
// file fails the content checks.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_savepage_e2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesEachForm_data();
    void savesEachForm();

private:
    TestHttpServer m_server;
    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Shared by the data rows, whose file names differ, so one row's output never passes for
    // another's.
    QTemporaryDir m_out;
};

void tst_savepage_e2e::initTestCase()
{
    m_server.setHtml("/page", QStringLiteral("<html><head><title>保存するページ</title>"
                                             "<link rel=\"stylesheet\" href=\"/style.css\"></head>"
                                             "<body><p>page-marker</p></body></html>"));
    TestHttpServer::Response style;
    style.contentType = "text/css";
    // The comment is a marker for a stylesheet saved as served; the colour is what the single-file
    // row looks for.
    style.body = "p { color: green; } /* style-marker */";
    m_server.setRoute("/style.css", style);
}

void tst_savepage_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void tst_savepage_e2e::cleanup()
{
    // The frame goes first, so the scripted prompts still answer anything asked while its windows
    // close.
    m_frame.reset();
    m_prompts.reset();
}

void tst_savepage_e2e::savesEachForm_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder"); // the resources in a folder beside the page
    QTest::newRow("complete") << "完全なWebページ (*.html)" << "complete.html" << true;
    QTest::newRow("single file") << "Webページ、単一ファイル (*.mhtml)" << "single.mhtml" << false;
}

void tst_savepage_e2e::savesEachForm()
{
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(bool, folder);
    frmBrowser *window = m_frame->OpenLoaded(m_server.url("/page"));
    const QString path = m_out.filePath(name);
    // Filter and path are both set before the command is triggered, because the dialog takes its
    // answers from them. The filter is what tells the two forms apart, along with the file's
    // extension.
    m_prompts->chosenFilter = filter;
    m_prompts->onSaveFileName = [&](const QString &) { return path; };
    m_frame->frame->findChild<QAction *>(QStringLiteral("mnuFileSaveAs"))->trigger();
    QVERIFY(WaitFor([&] { return window->Panel(1)->text().startsWith(QStringLiteral("ダウンロードが完了しました")); }));
    // Only the one dialog: the engine's save is not asked for again.
    QCOMPARE(m_prompts->log.size(), 1);

    const QByteArray saved = readAll(path);
    QVERIFY2(saved.contains("page-marker"), saved.left(200).constData());
    if (folder) {
        // completeBaseName() drops the last extension, so "complete.html" gives the folder
        // "complete_files".
        const QDir resources(m_out.filePath(QFileInfo(name).completeBaseName() + QStringLiteral("_files")));
        QVERIFY2(resources.exists(), qPrintable(resources.path()));
        // The name the stylesheet gets in the folder is left open, so the files are searched for
        // its marker.
        bool styleSaved = false;
        for (const QString &file : resources.entryList(QDir::Files))
            styleSaved = styleSaved || readAll(resources.filePath(file)).contains("style-marker");
        QVERIFY(styleSaved);
    } else {
        // One file: the stylesheet is inside it (as the engine writes it out again).
        QVERIFY(saved.contains("multipart/related"));
        QVERIFY(saved.contains("text/css"));
        QVERIFY(saved.contains("green"));
    }

    m_frame->frame->findChild<QAction *>(QStringLiteral("mnuFileDownloads"))->trigger();
    auto *list = m_frame->frame->findChild<DownloadList *>();
    QVERIFY(list);
    QTableWidget *table = list->lstDownloads;
    // The save just made is expected in the last row. An empty table gives -1, which the next
    // check catches before item() is used.
    const int row = table->rowCount() - 1;
    QVERIFY(row >= 0);
    QCOMPARE(table->item(row, 0)->text(), name);
    QCOMPARE(table->item(row, 0)->toolTip(), path);
    QCOMPARE(table->item(row, 2)->text(), QStringLiteral("完了"));
    list->close();
}

QUORVEL_TEST_MAIN(tst_savepage_e2e)
#include "tst_savepage_e2e.moc"
