// Many windows at once: N = 10, 50 and 100 windows opened one command after the other in one
// running program, all of one site (127.0.0.1) or each of its own (127.0.0.1, 127.0.0.2, ...),
// until the last load event, and the tree's own memory two seconds later. Quorvel (the Quorvel
// side of bench_windows) against bare top-level QWebEngineViews (baseline_windows), both with
// strict site isolation, alternating, after one warm-up round; qutebrowser's tabs in the same
// run when it is installed (in the first measured round only: a hundred tabs take it long).

#include "benchenvironment.h"
#include "benchfigures.h"
#include "benchwait.h"
#include "benchpages.h"
#include "childrun.h"
#include "proctree.h"
#include "siterelay.h"
#include "testhttpserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kCounts[] = {10, 50, 100};
constexpr int kTimeoutMs = 180000;

struct Scenario {
    int windows;
    bool sites;
    QString name() const
    {
        return QStringLiteral("N=%1 %2").arg(windows).arg(sites ? QStringLiteral("sites") : QStringLiteral("one site"));
    }
};

// Runs the event loop until done() holds or the time is up.
struct PeerSample {
    bool ok = false;
    double openToLastLoadMs = 0;
    double ownMiB = 0;
};

// qutebrowser, started on the first page; the others handed to the running instance at once
// (its command line as a second process opens each in a tab). The time runs from the first of
// their requests at the server, so that the hand-over's own start is not counted: a lower bound
// of what its tabs take.
class QutebrowserRun {
public:
    QutebrowserRun(TestHttpServer &server, const QString &program) : m_server(server), m_program(program) {}

    PeerSample Run(const QString &run, const QStringList &addresses)
    {
        QTemporaryDir home;
        // Its first-start page would open a tab of its own.
        QDir().mkpath(home.filePath(QStringLiteral(".local/share/qutebrowser")));
        QFile state(home.filePath(QStringLiteral(".local/share/qutebrowser/state")));
        if (state.open(QIODevice::WriteOnly))
            state.write("[general]\nquickstart-done = 1\n");
        state.close();
        QProcessEnvironment environment = BenchEnvironment::ForHome(home.path());
        // Built on Qt 5, whose engine renders in software on the offscreen platform only so.
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                           (BenchEnvironment::ChromiumFlags() + QStringLiteral(" --site-per-process")).trimmed());
        const QStringList settings{QStringLiteral("-s"), QStringLiteral("auto_save.session"), QStringLiteral("false")};

        const QByteArray prefix = "run=" + run.toLatin1() + "&window=";
        int loaded = 0;
        bool firstLoaded = false;
        double firstRequestMs = -1;
        double lastLoadMs = 0;
        QElapsedTimer clock;
        m_server.setObserver([&](const TestHttpServer::Request &request) {
            const QByteArray query = request.target.mid(request.path.size() + 1);
            if (!query.startsWith(prefix))
                return;
            const bool first = query == prefix + '0';
            if (request.path == "/page" && !first && firstRequestMs < 0 && clock.isValid())
                firstRequestMs = clock.nsecsElapsed() / 1e6;
            if (request.path == "/loaded") {
                if (first) {
                    firstLoaded = true;
                } else {
                    ++loaded;
                    lastLoadMs = clock.nsecsElapsed() / 1e6;
                }
            }
        });

        QProcess browser;
        browser.setProcessEnvironment(environment);
        browser.setStandardOutputFile(QProcess::nullDevice());
        browser.setStandardErrorFile(QProcess::nullDevice());
        browser.start(m_program, settings + QStringList{addresses.first()});
        PeerSample sample;
        if (BenchWait::Polled([&] { return firstLoaded; }, kTimeoutMs, 5)) {
            BenchWait::Idle(2000);
            QProcess handOver;
            handOver.setProcessEnvironment(environment);
            handOver.setStandardOutputFile(QProcess::nullDevice());
            handOver.setStandardErrorFile(QProcess::nullDevice());
            clock.start();
            handOver.start(m_program, settings + QStringList{QStringLiteral("--target"), QStringLiteral("tab")}
                                          + addresses.mid(1));
            if (BenchWait::Polled([&] { return loaded >= addresses.size() - 1; }, kTimeoutMs, 5)) {
                BenchWait::Idle(2000);
                sample = {true, lastLoadMs - firstRequestMs, ProcTree::OwnMemoryMiB(pid_t(browser.processId()))};
            }
            handOver.waitForFinished(5000);
        }
        if (!sample.ok)
            std::fprintf(stderr, "qutebrowser: %d of %d tabs loaded\n", loaded, int(addresses.size() - 1));
        m_server.setObserver({});
        BenchEnvironment::EndTree(browser, 5000);
        return sample;
    }

private:
    TestHttpServer &m_server;
    QString m_program;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer server;
    BenchPages::Serve(server);
    SiteRelay relay(server.port(), 99);

    QList<Scenario> scenarios;
    for (int windows : kCounts) {
        for (bool sites : {false, true})
            scenarios.append({windows, sites});
    }
    BenchFigures figures(QStringLiteral("scaling"));
    for (const Scenario &s : scenarios) {
        figures.Declare(s.name() + QStringLiteral(": open to last load"), QStringLiteral("ms"), 1.10);
        figures.Declare(s.name() + QStringLiteral(": memory"), QStringLiteral("MiB"), 1.00);
    }
    const QString qutebrowser = QStandardPaths::findExecutable(QStringLiteral("qutebrowser"));
    if (qutebrowser.isEmpty())
        std::printf("qutebrowser is not installed: skipped (scripts/bench.sh --install-peers installs it)\n");
    QutebrowserRun peer(server, qutebrowser);

    const int rounds = ChildRun::Rounds(3);
    int runs = 0;
    for (int round = 0; round <= rounds; ++round) {
        // Round 0 warms the caches up, with the smallest scenario only.
        for (const Scenario &s : round == 0 ? scenarios.mid(0, 1) : scenarios) {
            const QString run = QString::number(++runs);
            QStringList addresses;
            for (int i = 0; i < s.windows; ++i)
                addresses.append(relay.url(s.sites ? i : 0, QStringLiteral("/page?run=%1&window=%2").arg(run).arg(i)));
            const QHash<QString, QStringList> as{
                {QStringLiteral("open to last load"), {s.name() + QStringLiteral(": open to last load")}},
                {QStringLiteral("memory"), {s.name() + QStringLiteral(": memory")}},
            };
            for (int i = 0; i < 2; ++i) {
                const bool quorvel = (round + i) % 2 == 0;
                std::printf("round %d/%d, %s: %s\n", round, rounds, qPrintable(s.name()), quorvel ? "Quorvel" : "baseline");
                std::fflush(stdout);
                const QByteArray output = quorvel
                    ? ChildRun::Run(ChildRun::Sibling(QStringLiteral("bench_windows")),
                                    QStringList{QStringLiteral("--scaling-child")} + addresses,
                                    [&](const QString &dir) { BenchEnvironment::SetHomePage(dir, addresses.first()); })
                    : ChildRun::Run(ChildRun::Sibling(QStringLiteral("baseline_windows")),
                                    QStringList{QStringLiteral("--scaling")} + addresses);
                if (round > 0)
                    figures.AddOutput(quorvel ? BenchFigures::Quorvel : BenchFigures::Baseline, output, as);
            }
            if (round == 1 && !qutebrowser.isEmpty()) {
                std::printf("round %d/%d, %s: qutebrowser\n", round, rounds, qPrintable(s.name()));
                std::fflush(stdout);
                const PeerSample sample = peer.Run(run, addresses);
                if (sample.ok) {
                    figures.Add(BenchFigures::Qutebrowser, s.name() + QStringLiteral(": open to last load"),
                                QStringLiteral("ms"), sample.openToLastLoadMs);
                    figures.Add(BenchFigures::Qutebrowser, s.name() + QStringLiteral(": memory"), QStringLiteral("MiB"),
                                sample.ownMiB);
                }
            }
        }
    }
    return figures.Report() ? 0 : 1;
}
