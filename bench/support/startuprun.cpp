/*
 * Starts a browser on a page with a query of its own and records when that page's requests and
 * beacons reach the server. Run resets the shared query, clock and timeline and then waits; the
 * observer set in the constructor fills the timeline while the event loop runs. One object
 * therefore handles one run at a time.
 */
#include "startuprun.h"

#include "benchenvironment.h"
#include "benchwait.h"
#include "proctree.h"
#include "testhttpserver.h"

#include <QProcess>
#include <QUrlQuery>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kTimeoutMs = 60 * 1000;

// Wall-clock time, because the times reported by the page are compared with it in readTiming;
// m_clock has no such common origin.
double epochMs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

StartupRun::StartupRun(TestHttpServer &server) : m_server(server)
{
    // Each run's page carries its own query, which its beacons repeat.
    m_server.setObserver([this](const TestHttpServer::Request &request) {
        const double at = m_clock.nsecsElapsed() / 1e6;
        // Skips the path and the question mark: "/page?run=app3" gives "run=app3". Comparing it
        // with m_query keeps a late beacon of an earlier run out of this timeline.
        const QByteArray query = request.target.mid(request.path.size() + 1);
        if (request.path == "/page" && query == m_query && !m_timeline.request)
            m_timeline.request = at;
        else if (request.path == "/loaded" && query == m_query && !m_timeline.beacon)
            m_timeline.beacon = at;
        else if (request.path == "/timing" && query.startsWith(m_query + '&'))
            readTiming(QUrlQuery(QString::fromLatin1(query)));
    });
}

StartupSample StartupRun::Run(const StartupProgram &program, int round, const QString &home, bool withMemory)
{
    // The name app in round 3 gives "run=app3". The '&' that the observer expects after it in a
    // timing beacon keeps run=app1 from matching run=app10.
    m_query = "run=" + program.name.toLatin1() + QByteArray::number(round);
    const QString page = m_server.url(QStringLiteral("/page?") + QString::fromLatin1(m_query));
    QProcessEnvironment environment = BenchEnvironment::ForHome(home);
    if (program.prepare)
        program.prepare(home, page, environment);
    QProcess child;
    child.setProcessEnvironment(environment);
    // The engine's chatter would bury the figures; a failed start shows as a missing load.
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    // Cleared and timed right before the start, so that the preparation above is not part of the
    // figures.
    m_timeline = StartupTimeline();
    m_clock.start();
    m_startEpochMs = epochMs();
    child.start(program.path, program.arguments(page));

    StartupSample sample;
    if (child.waitForStarted() && BenchWait::Polled([this] { return m_timeline.beacon != 0; }, kTimeoutMs, 1)) {
        if (withMemory) {
            BenchWait::Idle(2000);
            sample.pssMiB = ProcTree::PssMiB(pid_t(child.processId()));
            sample.ownMiB = ProcTree::OwnMemoryMiB(pid_t(child.processId()));
        } else {
            // The page's own times come in a beacon right after the first.
            BenchWait::Polled([this] { return m_timeline.loadEvent != 0; }, 2000, 1);
        }
        // Success needs both the beacon and a process that is still running.
        sample.ok = child.state() == QProcess::Running;
    }
    sample.timeline = m_timeline;
    if (!sample.ok)
        std::fprintf(stderr, "%s: no load event\n", qPrintable(program.path));
    BenchEnvironment::EndTree(child, 5000);
    return sample;
}

void StartupRun::readTiming(const QUrlQuery &timing)
{
    const auto since = [&](const char *name) {
        // A missing or unreadable value converts to 0 and stays 0, meaning not seen. With a start
        // at 1000.5, a paint at 1250.5 becomes 250.
        const double at = timing.queryItemValue(QString::fromLatin1(name)).toDouble();
        return at > 0 ? at - m_startEpochMs : 0;
    };
    m_timeline.navigation = since("navigation");
    m_timeline.paint = since("paint");
    m_timeline.loadEvent = since("load");
}
