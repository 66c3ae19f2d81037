// What the program stores in quorvel.ini comes back at the next start, with the real engine:
// block entries and registered pages outside the code page or longer than 99 bytes, quoted
// titles, and a settings write that meets a lock held by another process.

#include "engineframe.h"
#include "e2ehelpers.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include "app/basquorvel.h"
#include "app/storedtext.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/startup.h"
#include "pagelist/formini.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

using E2e::kTimeout;

// The first two tests go through the program's own menu, dialog and keys, call restart() to drop
// what is in memory, and then check twice: the shared state against the expected entry, and the
// server's request count after using that entry again. The lock test adds a second process that
// keeps the settings file from being written.
class tst_SettingsE2E : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void blockedAddressHoldsAfterRestart_data();
    void blockedAddressHoldsAfterRestart();
    void registeredPageHoldsAfterRestart_data();
    void registeredPageHoldsAfterRestart();
    void heldLockIsReportedAndLosesNothing();

private:
    // Forgets the shared state and reads it again, as a new start of the program does.
    static void restart();
    static void chooseBlockAddress();
    template <typename T> static T *editorControl(const char *name);

    TestHttpServer m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<EngineFrame> m_world;
};

namespace {

// The title is escaped, so one with markup characters still reaches the window caption as plain
// text.
QString page(const QString &title)
{
    return QStringLiteral("<html><head><title>%1</title></head><body><p>本文</p></body></html>").arg(title.toHtmlEscaped());
}

// Six characters plus 150 make a path of 156 bytes, over the 99 byte mark before scheme and host
// are added.
const QString kLongPath = QStringLiteral("/long/") + QString(150, u'a');

} // namespace

void tst_SettingsE2E::init()
{
    m_world = std::make_unique<EngineFrame>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // The server lives as long as the test object, so its request log is emptied for each row. The
    // registered page test relies on this when it takes requests().first() as its own first load.
    m_server.clearRequests();
}

void tst_SettingsE2E::cleanup()
{
    // A check that fails returns from the test at once and can leave the dialog open. Deleting it
    // here keeps it from reaching the next test; deleting null does nothing.
    delete FormIni::Loaded();
    m_prompts.reset();
    m_world.reset();
}

void tst_SettingsE2E::restart()
{
    // A new run of the program: only the program folder stays.
    const QString appDir = basQuorvel.g_AppDir;
    // The folder is copied out first and put back before the read, because the settings must come
    // from the same place as before. Windows and engine stay up, so a test may go on using a
    // window it opened earlier.
    ResetSharedState();
    basQuorvel.g_AppDir = appDir;
    ReadSharedState();
}

void tst_SettingsE2E::chooseBlockAddress()
{
    // Several actions can share the name mnuYok, so the one wanted is told apart by its data, 0.
    // trigger() runs the command before it returns: the prompt answers must be set beforehand, and
    // the prompt log can be read straight afterwards.
    for (QAction *a : g_MainForm->findChildren<QAction *>(QStringLiteral("mnuYok")))
        if (a->data().toInt() == 0)
            a->trigger();
}

template <typename T> T *tst_SettingsE2E::editorControl(const char *name)
{
    // Gives null when the dialog is closed or has no such child. The callers use the result
    // unchecked, so the test first verifies that the dialog is open.
    FormIni *dialog = FormIni::Loaded();
    return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
}

void tst_SettingsE2E::blockedAddressHoldsAfterRestart_data()
{
    QTest::addColumn<QString>("path");      // as the user sees it
    QTest::addColumn<QByteArray>("served"); // as the engine asks for it
    // The server is keyed by the path alone, so the query is left out here.
    QTest::newRow("korean query") << u"/city?name=서울"_qs << QByteArray("/city");
    // In UTF-8 é is the two bytes C3 A9, which the engine sends percent-encoded.
    QTest::newRow("accented path") << u"/café"_qs << QByteArray("/caf%C3%A9");
    QTest::newRow("longer than 99 bytes") << kLongPath << kLongPath.toLatin1();
}

void tst_SettingsE2E::blockedAddressHoldsAfterRestart()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, served);
    m_server.setHtml(served, page(QStringLiteral("広告")));
    const QString address = m_server.url(path);
    frmBrowser *window = m_world->OpenLoaded(address);
    // The expected address is read from the view, since the engine's spelling can differ from the
    // one the test asked for.
    const QString shown = window->brwWebBrowser->LocationURL();
    m_prompts->answers = {shown}; // the user takes the proposed address
    chooseBlockAddress();
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log.first().defaultText, shown);

    restart();
    // The first entry sits at index 1, not 0. The cast gives QCOMPARE the same type on both sides.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(1));
    QCOMPARE(basQuorvel.g_BlockedUrls[1], StoredAddress(shown));
    // The count is taken after the first load, so only the new window's request can raise it.
    const int requests = m_server.requestCount(served);
    QPointer<frmBrowser> again(OpenBrowserWindow(address));
    // QPointer turns null when the window is destroyed, which is how the block shows itself. The
    // request count still goes up by one, so the window closes after the page has been asked for.
    QTRY_VERIFY_WITH_TIMEOUT(!again, kTimeout);
    QCOMPARE(m_server.requestCount(served), requests + 1);
}

void tst_SettingsE2E::registeredPageHoldsAfterRestart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("typedTitle"); // null: the captured caption is kept
    QTest::addColumn<QString>("storedTitle");
    const QString suffix = QStringLiteral(" - Quorvel -");
    // Sixty characters look short of 99, but each takes two bytes in Shift_JIS and three in UTF-8,
    // giving 120 or 180 bytes.
    const QString longTitle = QString(60, u'長');
    QTest::newRow("korean query, caption with its suffix")
        << u"/city?name=서울"_qs << QByteArray("/city") << u"ソウル"_qs << QString() << u"ソウル"_qs + suffix;
    QTest::newRow("long address and title") << kLongPath << kLongPath.toLatin1() << longTitle << QString()
                                            << longTitle + suffix;
    // Windows-style INI reading strips a pair of quotes around a value, so a title that is itself
    // quoted shows whether they survive.
    QTest::newRow("quoted title") << u"/quoted"_qs << QByteArray("/quoted") << u"Hello"_qs << u"\"Hello\""_qs
                                  << u"\"Hello\""_qs;
    // The typed wave dash U+301C is expected back as the fullwidth tilde U+FF5E, so this row
    // checks a defined replacement and not an unchanged text.
    QTest::newRow("wave dash in the title") << u"/wave"_qs << QByteArray("/wave") << u"x"_qs << u"10〜20"_qs
                                            << u"10～20"_qs;
}

void tst_SettingsE2E::registeredPageHoldsAfterRestart()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, served);
    QFETCH(QString, pageTitle);
    QFETCH(QString, typedTitle);
    QFETCH(QString, storedTitle);
    m_server.setHtml(served, page(pageTitle));
    const QString address = m_server.url(path);
    frmBrowser *window = m_world->OpenLoaded(address);
    // The title can arrive after the load, and cmdNOW captures the caption as it stands, so the
    // test waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(window->Caption().startsWith(pageTitle), kTimeout);

    QTest::keyClick(window->cboAddress, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(FormIni::Loaded());
    QTest::mouseClick(editorControl<QPushButton>("cmdNOW"), Qt::LeftButton);
    // A typed title has to follow cmdNOW, which fills in the captured one, and precede cmdChg,
    // which takes over the fields. The test is for null, not empty, because null marks the rows
    // that keep the caption.
    if (!typedTitle.isNull())
        editorControl<QLineEdit>("txtTitle")->setText(typedTitle);
    QTest::mouseClick(editorControl<QPushButton>("cmdChg"), Qt::LeftButton);
    QTest::mouseClick(editorControl<QPushButton>("cmdOK"), Qt::LeftButton);
    QVERIFY(!FormIni::Loaded());
    QVERIFY(m_prompts->log.isEmpty());

    restart();
    QCOMPARE(basQuorvel.g_Pages[1].Url, StoredAddress(window->brwWebBrowser->LocationURL()));
    QCOMPARE(basQuorvel.g_Pages[1].Title, storedTitle);
    const int requests = m_server.requestCount(served);
    QTest::keyClick(window->cboAddress, Qt::Key_1, Qt::ControlModifier);
    // The new window is expected at the end of the list. If Ctrl+1 opened nothing, last() would be
    // the old window, which the next check catches.
    frmBrowser *opened = g_MainForm->BrowserWindows().last();
    QVERIFY(opened != window);
    QTRY_VERIFY_WITH_TIMEOUT(opened->Caption().startsWith(pageTitle), kTimeout);
    QCOMPARE(m_server.requestCount(served), requests + 1);
    // The count goes by path and would miss a damaged query. Comparing the full targets shows that
    // the stored address asks for exactly what the first load did.
    QCOMPARE(m_server.requests().last().target, m_server.requests().first().target);
}

void tst_SettingsE2E::heldLockIsReportedAndLosesNothing()
{
    m_server.setHtml("/ads", page(QStringLiteral("広告")));
    const QString address = m_server.url(QStringLiteral("/ads"));
    frmBrowser *window = m_world->OpenLoaded(address);
    QProcess holder;
    // The lock is taken on the settings file's name plus .lock, by a separate process as a second
    // running copy would do.
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lockholder"),
                 {IniFilePath() + QStringLiteral(".lock")});
    // The first output of the helper is the signal that it is ready; going on sooner could let the
    // write slip through.
    QVERIFY(holder.waitForReadyRead(10000));

    m_prompts->answers = {address};
    chooseBlockAddress();
    // Entry 0 is the question for the address, entry 1 the message about the failed write.
    QCOMPARE(m_prompts->log.size(), 2);
    QCOMPARE(m_prompts->log[1].kind, QStringLiteral("MsgBox"));
    QVERIFY(m_prompts->log[1].prompt.contains(QStringLiteral("書き込めませんでした")));
    QVERIFY(!QFile::exists(IniFilePath()));
    // The entry holds for this run: the page, loaded again, closes its window.
    QPointer<frmBrowser> watch(window);
    window->brwWebBrowser->Refresh2();
    QTRY_VERIFY_WITH_TIMEOUT(!watch, kTimeout);

    // Closing its input tells the helper to end. Waiting for its exit makes sure the lock is free
    // before the next write.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    const QString other = m_server.url(QStringLiteral("/other"));
    m_prompts->answers = {other};
    // The first window closed itself above and its pointer must not be used again, so the second
    // entry needs a window of its own.
    frmBrowser *second = m_world->OpenLoaded(other);
    QVERIFY(second);
    chooseBlockAddress();
    restart();
    // The refused entry lived only in memory, so the count after the restart is 1, not 2, and
    // index 1 holds the later address.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(1));
    QCOMPARE(basQuorvel.g_BlockedUrls[1], other);
}

QUORVEL_TEST_MAIN(tst_SettingsE2E)
#include "tst_settings_e2e.moc"
