// Security properties as the user meets them: the engine's sandbox for an ordinary user, values
// with line breaks on their way from a page or a prompt into quorvel.ini, and the internet
// options command, which starts no process.

#include "frame/startup.h"
#include "app/basquorvel.h"
#include "app/blocklists.h"
#include "app/inidocument.h"
#include "frame/launcher.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "frame/framecommands.h"
#include "frame/frmmain.h"
#include "frame/internetoptions.h"
#include "pagelist/formini.h"
#include "platform/userstore.h"
#include "e2ehelpers.h"
#include "scriptedprompts.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

using E2e::kTimeout;

namespace {

constexpr uid_t kNobody = 65534;

// Every key that a read of the file can reach, as "SECTION/KEY".
QStringList readableKeys(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    for (const auto &[section, key] : IniDocument(file.readAll()).readableKeys())
        keys << QString::fromLatin1(section + '/' + key);
    keys.sort();
    return keys;
}

// Processes whose parent is this process, zombies included, other than the engine's own.
QStringList ownChildren()
{
    QStringList children;
    const QByteArray self = QByteArray::number(getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QByteArray name = line.mid(open + 1, close - open - 1);
        if (line.mid(close + 2).split(' ').value(1) == self && name != "QtWebEngineProc")
            children << pid + u' ' + QString::fromLocal8Bit(name);
    }
    return children;
}

} // namespace

class tst_Security : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void sandboxFollowsTheUser();
    void sandboxStaysOnForOrdinaryUser();
    void lineBreaksPlantNoKey_data();
    void lineBreaksPlantNoKey();
    void internetOptionsStartsNoProcess();

private:
    void openFrame();

    QTemporaryDir m_dir;
    TestHttpServer m_server;
};

void tst_Security::initTestCase()
{
    // Also runs in the child of sandboxStaysOnForOrdinaryUser, as another user: nothing here
    // may need more than reading.
    QVERIFY(m_dir.isValid());
    UserStore::SetFolder(m_dir.path());
    m_server.setHtml("/newlines", QStringLiteral("<html><head><title>t</title></head><body><script>"
                                                 "document.title = 'x\\r\\nURL5=evil\\n[URL]\\rURL1=evil';"
                                                 "</script></body></html>"));
}

void tst_Security::cleanup()
{
    delete FormIni::Loaded();
    delete g_MainForm;
    g_MainForm = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Security::openFrame()
{
    g_MainForm = new frmMain;
    g_MainForm->resize(1000, 800);
    g_MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_MainForm));
}

void tst_Security::sandboxFollowsTheUser()
{
    // The process set-up of the program ran in main(): only root loses the sandbox.
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    QCOMPARE(flags.contains("--no-sandbox"), geteuid() == 0);
    QCOMPARE(NeedsNoSandbox(), geteuid() == 0);
}

void tst_Security::sandboxStaysOnForOrdinaryUser()
{
    // This program once more, as an ordinary user, running the test above.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::WriteOther
                                  | QFileDevice::ExeOther));
    QProcess child;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home.path());
    if (geteuid() == 0) {
        child.setChildProcessModifier([] {
            // A child still running as root would prove nothing.
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(125);
        });
    }
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sandboxFollowsTheUser")});
    QVERIFY(child.waitForFinished(kTimeout));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("PASS   : tst_Security::sandboxFollowsTheUser()")), qPrintable(output));
}

void tst_Security::lineBreaksPlantNoKey_data()
{
    QTest::addColumn<QString>("path");   // how the value reaches the file
    QTest::addColumn<QString>("answer"); // typed into the prompt; empty: the proposal as it stands
    QTest::addColumn<QStringList>("keys");

    const QStringList blockedUrl = {"STOP/STOPURL", "STOP/URL1"};
    const QStringList blockedTitle = {"STOP/STOPTITLE", "STOP/TITLE1"};
    QTest::newRow("blocked address typed") << "block address" << "http://a/\r\nURL5=evil" << blockedUrl;
    QTest::newRow("blocked title typed") << "block title" << "t\n[URL]\nURL1=evil" << blockedTitle;
    QTest::newRow("blocked title proposed by the page") << "block title" << QString() << blockedTitle;
    QTest::newRow("page captured into the editor") << "editor" << QString() << QStringList{"TITLE/TITLE1", "URL/URL1"};
}

void tst_Security::lineBreaksPlantNoKey()
{
    QFETCH(QString, path);
    QFETCH(QString, answer);
    QFETCH(QStringList, keys);

    QTemporaryDir appDir;
    QVERIFY(appDir.isValid());
    basQuorvel.g_AppDir = AppDirFromPath(appDir.path());
    ReadSharedState();
    ScriptedPrompts prompts;
    openFrame();
    // A page that sets a title with line breaks and key lines (the engine reports blanks).
    frmBrowser *browser = OpenBrowserWindow(m_server.url("/newlines"));
    QVERIFY(E2e::WaitForPage(browser->brwWebBrowser, m_server.url("/newlines")));
    QTRY_VERIFY_WITH_TIMEOUT(browser->brwWebBrowser->LocationName().contains(QLatin1String("evil")), kTimeout);
    const QString pageTitle = browser->brwWebBrowser->LocationName();
    const QString typed = answer.isEmpty() ? pageTitle.trimmed() : answer;

    if (path == QLatin1String("editor")) {
        // Ctrl+B with line breaks in the address box too, "今のページを追加", 変更, OK.
        browser->cboAddress->setEditText(QStringLiteral("http://b/\r\nURL5=evil"));
        QTest::keyClick(browser->cboAddress, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(FormIni::Loaded());
        for (const char *button : {"cmdNOW", "cmdChg", "cmdOK"})
            QTest::mouseClick(FormIni::Loaded()->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        QCOMPARE(basQuorvel.g_Pages[1].Url, QStringLiteral("http://b/ URL5=evil"));
    } else {
        prompts.answers << typed;
        g_MainForm->Commands().Block(path == QLatin1String("block address") ? 0 : 1);
    }
    QCOMPARE(readableKeys(IniFilePath()), keys);

    // This run holds what the file holds, and the next start reads the same.
    const PageEntry page = basQuorvel.g_Pages[1];
    const QVector<QString> urls = basQuorvel.g_BlockedUrls;
    const QVector<QString> titles = basQuorvel.g_BlockedTitles;
    for (const QString &value : QStringList{page.Url, page.Title} + urls + titles)
        QVERIFY2(!value.contains(u'\r') && !value.contains(u'\n'), qPrintable(value));
    ReadSharedState();
    QCOMPARE(basQuorvel.g_Pages[1].Url, page.Url);
    QCOMPARE(basQuorvel.g_Pages[1].Title, page.Title);
    QCOMPARE(basQuorvel.g_BlockedUrls, urls);
    QCOMPARE(basQuorvel.g_BlockedTitles, titles);
}

void tst_Security::internetOptionsStartsNoProcess()
{
    openFrame();
    // Any process started from here, directly or detached through an intermediate one, ends
    // up as a child of this process, where the check below sees it, exited or not.
    QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const QStringList before = ownChildren();
    g_MainForm->Commands().InternetOptions();
    auto *dialog = g_MainForm->findChild<InternetOptions *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(500);
    QCOMPARE(ownChildren(), before);
    delete dialog;
    QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
}

QUORVEL_TEST_MAIN(tst_Security)
#include "tst_security.moc"
