// Strict site isolation with the real engine: a page with frames of two other sites runs in
// three renderer processes, and the user's own engine flags stay as they were given.

#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <unistd.h>

namespace {

// Host names of the frames' sites, answered on 127.0.0.1 (see the engine flags below).
const QString kSiteA = QStringLiteral("site-a.test");
const QString kSiteB = QStringLiteral("site-b.test");

qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// The engine's renderer processes beside the given one: a renderer is forked from the zygote
// and keeps its command line, so the renderers are the zygote's children.
QSet<qint64> otherRenderers(qint64 renderer)
{
    const qint64 zygote = parentOf(renderer);
    QSet<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && pid != renderer && zygote > 1 && parentOf(pid) == zygote)
            pids.insert(pid);
    }
    return pids;
}

} // namespace

class tst_SiteIsolation_e2e : public QObject {
    Q_OBJECT

private slots:
    void userFlagsStayBesideTheProgramsOwn();
    void framesOfOtherSitesRunInRenderersOfTheirOwn();

private:
    QString urlOn(const QString &host, const QString &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.port()).arg(path);
    }

    TestHttpServer m_server;
};

void tst_SiteIsolation_e2e::userFlagsStayBesideTheProgramsOwn()
{
    // Given by the test's environment (the user's place), and by the test's main.
    const QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    QVERIFY(flags.contains("--disable-gpu"));
    QVERIFY(flags.contains("--site-per-process"));
    QCOMPARE(flags.count("--site-per-process"), 1);
    QVERIFY(flags.contains("\"--host-resolver-rules=MAP"));
}

void tst_SiteIsolation_e2e::framesOfOtherSitesRunInRenderersOfTheirOwn()
{
    m_server.setHtml("/frame", QStringLiteral("<html><body>frame</body></html>"));
    m_server.setHtml("/top", QStringLiteral("<html><head><title>top</title></head><body>"
                                            "<iframe src=\"%1\"></iframe><iframe src=\"%2\"></iframe><script>"
                                            "let loaded = 0; for (const f of document.querySelectorAll('iframe'))"
                                            " f.onload = () => { if (++loaded == 2) document.title = 'framed'; };"
                                            "</script></body></html>")
                                 .arg(urlOn(kSiteA, "/frame"), urlOn(kSiteB, "/frame")));
    EngineFrame world;
    frmBrowser *window = world.OpenLoaded(m_server.url("/top"));
    QVERIFY(E2e::WaitFor([&] { return window->brwWebBrowser->LocationName() == QLatin1String("framed"); }));
    QCOMPARE(m_server.requestCount("/frame"), 2);
    const qint64 page = E2e::Engine(window->brwWebBrowser)->enginePage()->renderProcessPid();
    QVERIFY(page > 0);
    QVERIFY(parentOf(page) != getpid());
    // The page's renderer and one for each frame's site; without isolation the frames share the
    // page's (the engine may keep one spare renderer besides, never two).
    QVERIFY(E2e::WaitFor([&] { return otherRenderers(page).size() >= 2; }));
}

QUORVEL_TEST_MAIN_WITH_ENGINE_FLAGS(tst_SiteIsolation_e2e, "\"--host-resolver-rules=MAP site-a.test 127.0.0.1, "
                                                           "MAP site-b.test 127.0.0.1\"")
#include "tst_siteisolation_e2e.moc"
