// Startup on a damaged quorvel.ini or placement store, with the real engine: the program comes up
// with its frame and first window, keeps working, and writes nothing until the user changes
// something.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/startpage.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "platform/userstore.h"
#include "e2ehelpers.h"
#include "placementstore.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <sys/stat.h>

using E2e::kTimeout;

namespace {

// What tells one version of the file from another, for "nothing was written".
struct FileState {
    // Stays empty when the file cannot be opened, just as `modified` stays zero when stat() fails,
    // so a missing file compares equal to another missing file.
    QByteArray bytes;
    timespec modified{};
    // The modification time counts down to the nanosecond, so a rewrite with identical bytes is
    // still noticed wherever the file system's clock moved on.
    bool operator==(const FileState &o) const
    {
        return bytes == o.bytes && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileState fileState(const QString &path)
{
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) == 0)
        state.modified = st.st_mtim;
    return state;
}

void storePlacement(const QString &text)
{
    // Clearing first keeps the placement of an earlier row from leaking into this one. A null text
    // then leaves the store empty, while a text that is merely empty is still stored four times.
    UserStore::Open()->clear();
    if (!text.isNull())
        PlacementStore::Store({text, text, text, text});
}

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator random(20260101); // the same bytes on every run
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded(256) gives 0 to 255, so any byte value can turn up, including NUL, line ends and
    // brackets.
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// 50 MB of distinct keys in the sections that startup reads, every one of them a key to index.
QByteArray hugeFile()
{
    QByteArray bytes;
    const qsizetype size = 50 * 1024 * 1024;
    // The loop adds whole lines until the size is reached, so it overshoots by less than one line.
    // With a seven-digit index a line is 3 + 7 + 36 = 46 bytes, which the 64 spare bytes cover
    // without a reallocation.
    bytes.reserve(size + 64);
    bytes += "[URL]\r\nURL1=http://a.example/\r\n[STOP]\r\nSTOPURL= 2\r\n";
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "KEY" + QByteArray::number(i) + "=value of a key that nothing reads\r\n";
    return bytes;
}

// A literal with the NUL bytes inside it.
template <size_t N> QByteArray bytesOf(const char (&text)[N])
{
    // The length comes from the array type, not from a search for the first NUL. N includes the
    // literal's own terminator, which is dropped: a five-character literal has N = 6 and gives 5
    // bytes.
    return QByteArray(text, N - 1);
}

// Uses the same text as the count of blocked addresses and of blocked titles, but supplies just
// one entry for each, so a count such as 999 claims far more entries than the section holds.
QByteArray count(const QByteArray &text)
{
    return "[STOP]\r\nSTOPURL=" + text + "\r\nURL1=http://blocked.example/\r\nSTOPTITLE=" + text + "\r\nTITLE1=t\r\n";
}

} // namespace

// Every row runs the whole program life: write the damaged data, start, browse, close. The user
// store folder and the server last for all rows, while the application folder and the main window
// are made anew per row and torn down in cleanup().
class tst_BrokenSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsAndWritesNothing_data();
    void startsAndWritesNothing();

private:
    void closeFrame();

    QTemporaryDir m_settingsDir;
    TestHttpServer m_server;
    // Replaced for each row and released in cleanup(), after the main window that may still use
    // the folder is gone.
    std::unique_ptr<QTemporaryDir> m_appDir;
};

void tst_BrokenSettings::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    UserStore::SetFolder(m_settingsDir.path());
    m_server.setHtml("/ok", QStringLiteral("<html><head><title>動いています</title></head><body>ok</body></html>"));
}

// Runs after a failed row too, when the window may still be open or was never created; deleting a
// null pointer is harmless. Deferred deletions are delivered by hand because no event loop runs
// here, and only then is the folder removed.
void tst_BrokenSettings::cleanup()
{
    delete g_MainForm;
    g_MainForm = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_appDir.reset();
}

// As in the program: inside the application's event loop, which the close ends.
void tst_BrokenSettings::closeFrame()
{
    // The zero timer makes the close run once exec() has started. Closing before that would ask a
    // loop to quit that is not running yet, and the later exec() would go on waiting.
    QTimer::singleShot(0, g_MainForm, [] { g_MainForm->close(); });
    QTimer fallback;
    fallback.setSingleShot(true);
    // Keeps a close that does not end the loop from hanging the test: after kTimeout the loop ends
    // with 1, which the comparison with 0 reports.
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(kTimeout);
    QCOMPARE(QCoreApplication::exec(), 0);
}

void tst_BrokenSettings::startsAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("placement"); // null: nothing stored
    QTest::addColumn<int>("blockedCount");  // -1: whatever the bytes give

    // A null string, which storePlacement() tells apart from an empty one.
    const QString none;
    QTest::newRow("random bytes") << randomBytes(256 * 1024) << none << -1;
    QTest::newRow("50 MB") << hugeFile() << none << 2;
    QTest::newRow("one line of 1 MB") << "[URL]\r\nURL1=" + QByteArray(1024 * 1024, 'a') << none << 0;
    // A section header that is never closed and has no line end, so no count can come from it.
    QTest::newRow("line of 1 MB without a key") << QByteArray(1024 * 1024, '[') << none << 0;
    QTest::newRow("NUL bytes")
        << bytesOf("[URL]\r\nURL1=http://a\0b/\r\nTITLE\0=x\r\n[ST\0OP]\r\n[STOP]\r\nSTOPURL=\0 5\r\nSTOPTITLE= 1\0\r\n")
        << none << 0;
    // The count is expected to be 1 although a stray lead byte follows the digit.
    QTest::newRow("broken double-byte sequences")
        << QByteArray("[URL]\r\nURL1=\x81\r\n[TITLE]\r\nTITLE1=\x82\xa0\xfd\xfe\xff\x80\r\nTITLE2=\x81\n[\x81]\r\n"
                      "[STOP]\r\nSTOPURL= 1\x81\r\nURL1=\x83\r\n[QUORVEL]\r\nMODE=\x81\x40\r\n")
        << none << 1;
    // These four rows pin the accepted range of the count: -5 gives 0, 999 stays 999, 99999 is cut
    // to 999, and text without a number gives 0.
    QTest::newRow("count -5") << count("-5") << none << 0;
    QTest::newRow("count 999") << count("999") << none << 999;
    QTest::newRow("count 99999") << count("99999") << none << 999;
    QTest::newRow("count abc") << count("abc") << none << 0;
    QTest::newRow("full-width digit as mode") << QByteArray("[QUORVEL]\r\nMODE=\x82\x58\r\n") << none << 0;
    for (const char *text : {"abc", "1e30", "nan", "-1e9", ""})
        QTest::newRow(qPrintable(QStringLiteral("placement \"%1\"").arg(QLatin1String(text))))
            << QByteArray("[URL]\r\nURL1=http://a.example/\r\n") << QString::fromLatin1(text) << 0;
}

void tst_BrokenSettings::startsAndWritesNothing()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, placement);
    QFETCH(int, blockedCount);

    m_appDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_appDir->isValid());
    // Set before IniFilePath() is first used, so that the path belongs to this row.
    basQuorvel.g_AppDir = AppDirFromPath(m_appDir->path());
    {
        QFile file(IniFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(ini), ini.size());
    }
    storePlacement(placement);
    // Taken after the test's own writes and before startup, so any later difference comes from the
    // program.
    const FileState before = fileState(IniFilePath());
    const QStringList placementBefore = PlacementStore::Texts();
    ScriptedPrompts prompts; // any message would show up in its log

    // The startup steps of Main, with the folder of this test.
    ReadSharedState();
    g_MainForm = new frmMain;
    g_MainForm->Load();
    g_MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_MainForm));

    QVERIFY(basQuorvel.g_BlockedUrlCount() >= 0 && basQuorvel.g_BlockedTitleCount() >= 0);
    // The lists have one element more than the count, because entry 0 is not a blocked address.
    // "STOPURL=999" with a single URL1 therefore needs 1000 elements, and a count of 0 still needs
    // one.
    QCOMPARE(basQuorvel.g_BlockedUrls.size(), basQuorvel.g_BlockedUrlCount() + 1);
    QCOMPARE(basQuorvel.g_BlockedTitles.size(), basQuorvel.g_BlockedTitleCount() + 1);
    if (blockedCount >= 0)
        QCOMPARE(int(basQuorvel.g_BlockedUrlCount()), blockedCount);

    // Frame: no larger than the desktop, wherever the store put it.
    const QRect frame = g_MainForm->frameGeometry();
    // The virtual size spans all screens of the desktop. Only the frame's size is checked against
    // it, not its position.
    const QSize desktop = g_MainForm->screen()->virtualSize();
    QVERIFY2(!frame.isEmpty() && frame.width() <= desktop.width() && frame.height() <= desktop.height(),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));

    const QList<frmBrowser *> first = g_MainForm->BrowserWindows();
    QCOMPARE(first.size(), 1);
    QVERIFY(first[0]->isVisible());
    QVERIFY(E2e::WaitForPage(first[0]->brwWebBrowser, StartPageAddress()));

    // A second window with a page from the server shows that browsing still works after the
    // damaged start, beyond the start page itself.
    frmBrowser *opened = OpenBrowserWindow(m_server.url("/ok"));
    QVERIFY(E2e::WaitForPage(opened->brwWebBrowser, m_server.url("/ok")));
    QTRY_COMPARE_WITH_TIMEOUT(opened->Caption(), QStringLiteral("動いています") + frmBrowser::CaptionSuffix(), kTimeout);

    // Checked before the close, because closing is allowed to change the placement store.
    QVERIFY(fileState(IniFilePath()) == before);
    QCOMPARE(PlacementStore::Texts(), placementBefore);
    // value(0) gives a default entry for an empty log, so building the failure text cannot read
    // out of range.
    QVERIFY2(prompts.log.isEmpty(), qPrintable(prompts.log.value(0).prompt));

    // The close writes what the frame reports: numbers that the next start reads back.
    closeFrame();
    const QStringList written = PlacementStore::Texts();
    for (const QString &text : written) {
        bool ok = false;
        const float value = text.toFloat(&ok);
        // toFloat() also accepts "nan" and reports success, so the finite check is needed besides
        // `ok`.
        QVERIFY2(ok && std::isfinite(value), qPrintable(text));
    }
    // Even the close leaves the ini file alone; only the placement texts may differ by now.
    QVERIFY(fileState(IniFilePath()) == before);
}

QUORVEL_TEST_MAIN(tst_BrokenSettings)
#include "tst_brokensettings.moc"
