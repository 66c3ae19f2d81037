// Start-up: from starting the process to the load event of its first page, and the memory of
// the whole process tree two seconds after that event. Quorvel, with the served page as its
// home page in the per-user store of an isolated home, against a bare QWebEngineView program
// (baseline_view) loading the same page; alternating, after a warm-up round of each. Each side
// keeps one home across its rounds, so the measured starts find their profile as a user's do.
// The page reports its load event with a beacon to the benchmark's own server, so Quorvel
// runs exactly as shipped.

#include "benchenvironment.h"
#include "benchfigures.h"
#include "benchpages.h"
#include "childrun.h"
#include "proctree.h"
#include "testhttpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString kLoadTime = QStringLiteral("process start to load event");
const QString kMemory = QStringLiteral("memory (PSS) 2 s after the load event");
const QString kOwnMemory = QStringLiteral("own memory 2 s after the load event");
constexpr int kTimeoutMs = 60 * 1000;

struct Sample {
    bool ok = false;
    double loadMs = 0;
    double pssMiB = 0;
    double ownMiB = 0;
};

// Runs the event loop until done() holds or the time is up.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(1);
    loop.exec();
    return done();
}

class StartupRun {
public:
    explicit StartupRun(TestHttpServer &server) : m_server(server)
    {
        // Each run's page carries its own query, which its beacon repeats.
        m_server.setObserver([this](const TestHttpServer::Request &request) {
            if (request.path == "/loaded" && request.target == "/loaded?" + m_query && !m_loadedAt)
                m_loadedAt = m_clock.nsecsElapsed();
        });
    }

    Sample Run(BenchFigures::Side side, int round, const QString &home)
    {
        m_query = QByteArray("run=") + (side == BenchFigures::Quorvel ? "q" : "b") + QByteArray::number(round);
        const QString page = m_server.url(QStringLiteral("/page?") + QString::fromLatin1(m_query));
        QStringList arguments;
        QString program;
        if (side == BenchFigures::Quorvel) {
            program = ChildRun::Sibling(QStringLiteral("../quorvel"));
            BenchEnvironment::SetHomePage(home, page);
        } else {
            program = ChildRun::Sibling(QStringLiteral("baseline_view"));
            arguments << page;
        }
        QProcess child;
        child.setProcessEnvironment(BenchEnvironment::ForHome(home));
        // The engine's chatter would bury the figures; a failed start shows as a missing load.
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        m_loadedAt = 0;
        m_clock.start();
        child.start(program, arguments);

        Sample sample;
        if (child.waitForStarted() && waitUntil([this] { return m_loadedAt != 0; }, kTimeoutMs)) {
            sample.loadMs = m_loadedAt / 1e6;
            waitUntil([] { return false; }, 2000);
            sample.pssMiB = ProcTree::PssMiB(pid_t(child.processId()));
            sample.ownMiB = ProcTree::OwnMemoryMiB(pid_t(child.processId()));
            sample.ok = child.state() == QProcess::Running;
        }
        if (!sample.ok)
            std::fprintf(stderr, "%s: no load event\n", qPrintable(program));
        if (child.state() != QProcess::NotRunning) {
            BenchEnvironment::KillTree(child.processId());
            child.waitForFinished();
        }
        return sample;
    }

private:
    TestHttpServer &m_server;
    QByteArray m_query;
    QElapsedTimer m_clock;
    qint64 m_loadedAt = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer server;
    BenchPages::Serve(server);
    StartupRun run(server);
    BenchFigures figures(QStringLiteral("startup"));
    figures.Declare(kLoadTime, QStringLiteral("ms"), 1.10);
    // The memory bar is on the tree's own pages: its PSS also depends on whatever else on the
    // machine maps the engine's libraries at that moment (see ProcTree::OwnMemoryMiB).
    figures.Declare(kOwnMemory, QStringLiteral("MiB"), 1.05);
    figures.Declare(kMemory, QStringLiteral("MiB"));

    const QTemporaryDir homes[2];
    const int rounds = ChildRun::Rounds(15);
    for (int round = 0; round <= rounds; ++round) {
        for (BenchFigures::Side side : {BenchFigures::Quorvel, BenchFigures::Baseline}) {
            const Sample sample = run.Run(side, round, homes[side].path());
            std::printf("round %d %-8s %s  %8.1f ms  %7.1f MiB PSS  %7.1f MiB own\n", round,
                        side == BenchFigures::Quorvel ? "Quorvel" : "baseline", round == 0 ? "(warm-up)" : "         ",
                        sample.loadMs, sample.pssMiB, sample.ownMiB);
            std::fflush(stdout);
            if (round == 0 || !sample.ok)
                continue;
            figures.Add(side, kLoadTime, QStringLiteral("ms"), sample.loadMs);
            figures.Add(side, kMemory, QStringLiteral("MiB"), sample.pssMiB);
            figures.Add(side, kOwnMemory, QStringLiteral("MiB"), sample.ownMiB);
        }
    }
    return figures.Report() ? 0 : 1;
}
