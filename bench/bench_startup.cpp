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
#include "benchpages.h"
#include "childrun.h"
#include "startuprun.h"
#include "testhttpserver.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString kLoadTime = QStringLiteral("process start to load event");
const QString kMemory = QStringLiteral("memory (PSS) 2 s after the load event");
const QString kOwnMemory = QStringLiteral("own memory 2 s after the load event");

// A browser to start, and the side it is measured as.
struct Program {
    BenchFigures::Side side;
    StartupProgram start;
};

QList<Program> programs()
{
    const auto pageArgument = [](const QString &page) { return QStringList{page}; };
    // The peers are built on Qt 5, whose engine needs this for software rendering on the
    // offscreen platform; Qt 6 chooses it by itself.
    const auto softwareQuick = [](const QString &, const QString &, QProcessEnvironment &environment) {
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    };
    QList<Program> list{
        {BenchFigures::Quorvel,
         {QStringLiteral("Quorvel"), ChildRun::Sibling(QStringLiteral("../quorvel")),
          [](const QString &) { return QStringList(); },
          [](const QString &home, const QString &page, QProcessEnvironment &) {
              BenchEnvironment::SetHomePage(home, page);
          }}},
        {BenchFigures::Baseline,
         {QStringLiteral("baseline"), ChildRun::Sibling(QStringLiteral("baseline_view")), pageArgument, {}}},
    };
    const QString falkon = QStandardPaths::findExecutable(QStringLiteral("falkon"));
    const QString qutebrowser = QStandardPaths::findExecutable(QStringLiteral("qutebrowser"));
    if (falkon.isEmpty())
        std::printf("Falkon is not installed: skipped (scripts/bench.sh --install-peers installs it)\n");
    else
        list.append({BenchFigures::Falkon, {QStringLiteral("Falkon"), falkon, pageArgument, softwareQuick}});
    if (qutebrowser.isEmpty())
        std::printf("qutebrowser is not installed: skipped (scripts/bench.sh --install-peers installs it)\n");
    else
        list.append({BenchFigures::Qutebrowser,
                     {QStringLiteral("qutebrowser"), qutebrowser,
                      [](const QString &page) {
                          // Its own first-start page and saved session would load pages of their own.
                          return QStringList{QStringLiteral("-s"), QStringLiteral("auto_save.session"),
                                             QStringLiteral("false"), page};
                      },
                      softwareQuick}});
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
QByteArray timelineBar(const StartupTimeline &t, double span)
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
void printTimelines(const QList<Program> &programs, const QList<StartupSample> (&samples)[BenchFigures::SideCount])
{
    QList<StartupTimeline> median;
    for (const Program &program : programs) {
        QList<StartupSample> sorted = samples[program.side];
        std::sort(sorted.begin(), sorted.end(),
                  [](const StartupSample &a, const StartupSample &b) { return a.timeline.beacon < b.timeline.beacon; });
        median.append(sorted.isEmpty() ? StartupTimeline() : sorted[sorted.size() / 2].timeline);
    }
    double span = 1;
    for (const StartupTimeline &t : median)
        span = std::max({span, t.loadEvent, t.beacon});
    std::printf("\ntimeline of the median start, ms after the process start:\n");
    std::printf("%-14s %8s %8s %8s %8s %8s\n", "", "navigate", "request", "paint", "load", "beacon");
    for (int i = 0; i < programs.size(); ++i) {
        const StartupTimeline &t = median[i];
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
    QList<StartupSample> samples[BenchFigures::SideCount];
    const int rounds = ChildRun::Rounds(15);
    for (int round = 0; round <= rounds; ++round) {
        for (const Program &program : browsers) {
            const StartupSample sample = run.Run(program.start, round, homes[program.side].path());
            const StartupTimeline &t = sample.timeline;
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
