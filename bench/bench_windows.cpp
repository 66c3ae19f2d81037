// Windows inside one running program, Quorvel against a bare QWebEngineView program
// (baseline_windows), alternating, after a warm-up round: a new window until its load event,
// twenty windows (memory, CPU time while they load), and 全て閉じる on twenty windows.
// Without arguments this is the driver; "--child <address>" is the Quorvel side, and
// "--scaling-child <address>..." the Quorvel side of bench_scaling.

#include "app/basquorvel.h"
#include "browser/engine/enginewebview.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "frame/startup.h"

#include "benchenvironment.h"
#include "benchfigures.h"
#include "benchpages.h"
#include "childrun.h"
#include "quorvelchild.h"
#include "scalingscenario.h"
#include "testhttpserver.h"
#include "windowscenario.h"

#include <QAction>
#include <QWebEngineView>

namespace {

class QuorvelSide : public WindowSide {
public:
    QWebEnginePage *OpenFirst() override
    {
        Main();
        return pageOf(g_MainForm->BrowserWindows().value(0));
    }
    QWebEnginePage *Open(const QString &address) override { return pageOf(OpenBrowserWindow(address)); }
    void Close(QWebEnginePage *page) override
    {
        for (QObject *o = page; o; o = o->parent()) {
            if (auto *browser = qobject_cast<frmBrowser *>(o))
                browser->CloseWindow();
        }
    }
    // The menu item 全て閉じる, as the user chooses it.
    void CloseAll() override { g_MainForm->findChild<QAction *>(QStringLiteral("mnuAllClose"))->trigger(); }

private:
    static QWebEnginePage *pageOf(frmBrowser *browser)
    {
        return static_cast<EngineWebView *>(browser->brwWebBrowser)->engineView()->page();
    }
};

int drive(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer server;
    BenchPages::Serve(server);
    const QString page = server.url(QStringLiteral("/page"));
    const QString home = page + QStringLiteral("?home");

    BenchFigures figures(QStringLiteral("windows"));
    // The memory bars are on the tree's own pages: its PSS also depends on whatever else on the
    // machine maps the engine's libraries at that moment (see ProcTree::OwnMemoryMiB).
    // Shown without a bar: one window's 4 % over the bare view is the Japanese interface's font and
    // widget code, accepted as its cost; many windows at once are held by bench_scaling's bars.
    figures.Declare(QStringLiteral("one window: own memory"), QStringLiteral("MiB"));
    figures.Declare(QStringLiteral("one window: PSS"), QStringLiteral("MiB"));
    figures.Declare(QStringLiteral("new window: open to load event"), QStringLiteral("ms"), 1.00);
    figures.Declare(QStringLiteral("20 windows: open to last load event"), QStringLiteral("ms"));
    figures.Declare(QStringLiteral("20 windows: CPU while loading (+2 s)"), QStringLiteral("s"), 1.10);
    figures.Declare(QStringLiteral("20 windows: own memory"), QStringLiteral("MiB"), 1.00);
    figures.Declare(QStringLiteral("20 windows: PSS"), QStringLiteral("MiB"));
    figures.Declare(QStringLiteral("20 idle windows: CPU over 30 s"), QStringLiteral("ms"), 1.10);
    figures.Declare(QStringLiteral("20 idle windows: wake-ups per second"), QStringLiteral("1/s"));

    const int rounds = ChildRun::Rounds(5);
    for (int round = 0; round <= rounds; ++round) {
        // Round 0 warms the caches up; the order alternates so that drift hits both sides alike.
        for (int i = 0; i < 2; ++i) {
            const bool quorvel = (round + i) % 2 == 0;
            std::printf("round %d/%d: %s\n", round, rounds, quorvel ? "Quorvel" : "baseline");
            std::fflush(stdout);
            const QByteArray output = quorvel
                ? ChildRun::Run(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), page},
                                [&](const QString &dir) { BenchEnvironment::SetHomePage(dir, home); })
                : ChildRun::Run(ChildRun::Sibling(QStringLiteral("baseline_windows")), {home, page});
            if (round > 0)
                figures.AddOutput(quorvel ? BenchFigures::Quorvel : BenchFigures::Baseline, output);
        }
    }
    return figures.Report() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return RunQuorvelChild(argc, argv, [](const QStringList &addresses) {
            QuorvelSide side;
            return RunWindowScenario(side, addresses.value(0));
        });
    if (argc > 2 && qstrcmp(argv[1], "--scaling-child") == 0)
        return RunQuorvelChild(argc, argv, [](const QStringList &addresses) {
            QuorvelSide side;
            return RunScalingScenario(side, addresses);
        });
    return drive(argc, argv);
}
