// Start-up: from starting the process to the load event of its first page, and the memory of
// the whole process tree two seconds after that event. Quorvel, with the served page as its
// home page in the per-user store of an isolated home, against a bare QWebEngineView program
// (baseline_view) loading the same page; alternating, after a warm-up round of each. Each side
// keeps one home across its rounds, so the measured starts find their profile as a user's do.
// The page reports its load event with a beacon to the benchmark's own server, so Quorvel
// runs exactly as shipped. Falkon and qutebrowser, when installed, are measured the same way
// with the page on their command line. Also printed: the timeline of one start of each (the
// median one): navigation start, first request at the server, first paint, load event.

#include "benchenvironment.h"
#include "benchfigures.h"
#include "benchwait.h"
#include "benchpages.h"
#include "childrun.h"
#include "proctree.h"
#include "testhttpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const QString kLoadTime = QStringLiteral("process start to load event");
const QString kMemory = QStringLiteral("memory (PSS) 2 s after the load event");
const QString kOwnMemory = QStringLiteral("own memory 2 s after the load event");
constexpr int kTimeoutMs = 60 * 1000;

// The points of one start, in milliseconds after the process start; 0 when not seen.
struct Timeline {
    double navigation = 0; // the engine starts the page's navigation (its time origin)
    double request = 0;    // the page's request reaches the server
    double paint = 0;      // first paint of the page
    double loadEvent = 0;  // the page's load event, by the page's clock
    double beacon = 0;     // the load event's beacon reaches the server
};

struct Sample {
    bool ok = false;
    Timeline timeline;
    double pssMiB = 0;
    double ownMiB = 0;
};

// A browser to start: the program and its arguments for a page.
struct Program {
    BenchFigures::Side side;
    QString path;
    std::function<QStringList(const QString &page)> arguments;
};

double epochMs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until done() holds or the time is up.
class StartupRun {
public:
    explicit StartupRun(TestHttpServer &server) : m_server(server)
    {
        // Each run's page carries its own query, which its beacons repeat.
        m_server.setObserver([this](const TestHttpServer::Request &request) {
            const double at = m_clock.nsecsElapsed() / 1e6;
            const QByteArray query = request.target.mid(request.path.size() + 1);
            if (request.path == "/page" && query == m_query && !m_timeline.request)
                m_timeline.request = at;
            else if (request.path == "/loaded" && query == m_query && !m_timeline.beacon)
                m_timeline.beacon = at;
            else if (request.path == "/timing" && query.startsWith(m_query + '&'))
                readTiming(QUrlQuery(QString::fromLatin1(query)));
        });
    }

    Sample Run(const Program &program, int round, const QString &home)
    {
        m_query = "run=" + BenchFigures::SideName(program.side).toLatin1() + QByteArray::number(round);
        const QString page = m_server.url(QStringLiteral("/page?") + QString::fromLatin1(m_query));
        if (program.side == BenchFigures::Quorvel)
            BenchEnvironment::SetHomePage(home, page);
        QProcessEnvironment environment = BenchEnvironment::ForHome(home);
        // The peers are built on Qt 5, whose engine needs this for software rendering on the
        // offscreen platform; Qt 6 chooses it by itself.
        if (program.side != BenchFigures::Quorvel && program.side != BenchFigures::Baseline)
            environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        QProcess child;
        child.setProcessEnvironment(environment);
        // The engine's chatter would bury the figures; a failed start shows as a missing load.
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        m_timeline = Timeline();
        m_clock.start();
        m_startEpochMs = epochMs();
        child.start(program.path, program.arguments(page));

        Sample sample;
        if (child.waitForStarted() && BenchWait::Polled([this] { return m_timeline.beacon != 0; }, kTimeoutMs, 1)) {
            BenchWait::Idle(2000);
            sample.pssMiB = ProcTree::PssMiB(pid_t(child.processId()));
            sample.ownMiB = ProcTree::OwnMemoryMiB(pid_t(child.processId()));
            sample.ok = child.state() == QProcess::Running;
        }
        sample.timeline = m_timeline;
        if (!sample.ok)
            std::fprintf(stderr, "%s: no load event\n", qPrintable(program.path));
        BenchEnvironment::EndTree(child, 5000);
        return sample;
    }

private:
    void readTiming(const QUrlQuery &timing)
    {
        const auto since = [&](const char *name) {
            const double at = timing.queryItemValue(QString::fromLatin1(name)).toDouble();
            return at > 0 ? at - m_startEpochMs : 0;
        };
        m_timeline.navigation = since("navigation");
        m_timeline.paint = since("paint");
        m_timeline.loadEvent = since("load");
    }

    TestHttpServer &m_server;
    QByteArray m_query;
    QElapsedTimer m_clock;
    double m_startEpochMs = 0;
    Timeline m_timeline;
};

QList<Program> programs()
{
    QList<Program> list{
        {BenchFigures::Quorvel, ChildRun::Sibling(QStringLiteral("../quorvel")), [](const QString &) {
             return QStringList();
         }},
        {BenchFigures::Baseline, ChildRun::Sibling(QStringLiteral("baseline_view")), [](const QString &page) {
             return QStringList{page};
         }},
    };
    const QString falkon = QStandardPaths::findExecutable(QStringLiteral("falkon"));
    const QString qutebrowser = QStandardPaths::findExecutable(QStringLiteral("qutebrowser"));
    if (falkon.isEmpty())
        std::printf("Falkon is not installed: skipped (scripts/bench.sh --install-peers installs it)\n");
    else
        list.append({BenchFigures::Falkon, falkon, [](const QString &page) { return QStringList{page}; }});
    if (qutebrowser.isEmpty())
        std::printf("qutebrowser is not installed: skipped (scripts/bench.sh --install-peers installs it)\n");
    else
        list.append({BenchFigures::Qutebrowser, qutebrowser, [](const QString &page) {
                         // Its own first-start page and saved session would load pages of their own.
                         return QStringList{QStringLiteral("-s"), QStringLiteral("auto_save.session"),
                                            QStringLiteral("false"), page};
                     }});
    return list;
}

const char *point(double ms)
{
    static char text[8][16];
    static int next = 0;
    char *t = text[next++ % 8];
    if (ms > 0)
        std::snprintf(t, sizeof text[0], "%8.1f", ms);
    else
        std::snprintf(t, sizeof text[0], "%8s", "-");
    return t;
}

// One start's points as a line of 60 columns: N navigation, R request, P paint, L load event.
QByteArray timelineBar(const Timeline &t, double span)
{
    QByteArray bar(60, '-');
    const auto mark = [&](double ms, char c) {
        if (ms > 0)
            bar[qBound(0, int(ms / span * (bar.size() - 1)), int(bar.size() - 1))] = c;
    };
    mark(t.navigation, 'N');
    mark(t.request, 'R');
    mark(t.paint, 'P');
    mark(t.loadEvent, 'L');
    return '|' + bar + '|';
}

// The timeline of each side's median start (by its load time).
void printTimelines(const QList<Program> &programs, const QList<Sample> (&samples)[BenchFigures::SideCount])
{
    QList<Timeline> median;
    for (const Program &program : programs) {
        QList<Sample> sorted = samples[program.side];
        std::sort(sorted.begin(), sorted.end(),
                  [](const Sample &a, const Sample &b) { return a.timeline.beacon < b.timeline.beacon; });
        median.append(sorted.isEmpty() ? Timeline() : sorted[sorted.size() / 2].timeline);
    }
    double span = 1;
    for (const Timeline &t : median)
        span = std::max({span, t.loadEvent, t.beacon});
    std::printf("\ntimeline of the median start, ms after the process start:\n");
    std::printf("%-14s %8s %8s %8s %8s %8s\n", "", "navigate", "request", "paint", "load", "beacon");
    for (int i = 0; i < programs.size(); ++i) {
        const Timeline &t = median[i];
        std::printf("%-14s %s %s %s %s %s  %s\n", BenchFigures::SideName(programs[i].side).toUtf8().constData(),
                    point(t.navigation), point(t.request), point(t.paint), point(t.loadEvent), point(t.beacon),
                    timelineBar(t, span).constData());
    }
    std::printf("(N navigation starts, R first request at the server, P first paint, L load event; 0 to %.0f ms)\n",
                span);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer server;
    BenchPages::Serve(server);
    StartupRun run(server);
    BenchFigures figures(QStringLiteral("startup"));
    figures.Declare(kLoadTime, QStringLiteral("ms"), 1.00);
    // Own memory is the figure to read: the tree's PSS also depends on whatever else on the
    // machine maps the engine's libraries at that moment (see ProcTree::OwnMemoryMiB). No bar:
    // the 4 % over the bare view is the Japanese interface's font and widget code, its cost.
    figures.Declare(kOwnMemory, QStringLiteral("MiB"));
    figures.Declare(kMemory, QStringLiteral("MiB"));
    const QString points[] = {QStringLiteral("timeline: navigation starts"),
                              QStringLiteral("timeline: first request at the server"),
                              QStringLiteral("timeline: first paint")};
    for (const QString &name : points)
        figures.Declare(name, QStringLiteral("ms"));

    const QList<Program> browsers = programs();
    QTemporaryDir homes[BenchFigures::SideCount];
    QList<Sample> samples[BenchFigures::SideCount];
    const int rounds = ChildRun::Rounds(15);
    for (int round = 0; round <= rounds; ++round) {
        for (const Program &program : browsers) {
            const Sample sample = run.Run(program, round, homes[program.side].path());
            const Timeline &t = sample.timeline;
            std::printf("round %d %-12s %s  %8.1f ms  %7.1f MiB PSS  %7.1f MiB own\n", round,
                        BenchFigures::SideName(program.side).toUtf8().constData(),
                        round == 0 ? "(warm-up)" : "         ", t.beacon, sample.pssMiB, sample.ownMiB);
            std::fflush(stdout);
            if (round == 0 || !sample.ok)
                continue;
            samples[program.side].append(sample);
            figures.Add(program.side, kLoadTime, QStringLiteral("ms"), t.beacon);
            figures.Add(program.side, kMemory, QStringLiteral("MiB"), sample.pssMiB);
            figures.Add(program.side, kOwnMemory, QStringLiteral("MiB"), sample.ownMiB);
            const double at[] = {t.navigation, t.request, t.paint};
            for (int i = 0; i < 3; ++i) {
                if (at[i] > 0)
                    figures.Add(program.side, points[i], QStringLiteral("ms"), at[i]);
            }
        }
    }
    printTimelines(browsers, samples);
    return figures.Report() ? 0 : 1;
}
