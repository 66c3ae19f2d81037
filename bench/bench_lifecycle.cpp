// Pages out of sight: fifty windows of one site on busy pages (a 50 ms timer each), forty-five
// of them covered by the other five, in one running Quorvel, against a bare QWebEngineView
// program (baseline_lifecycle) whose hidden views are hidden as the bare engine can (hide()),
// frozen and discarded by hand; alternating rounds. Quorvel freezes and discards by itself, after
// the shortened delays the benchmark puts in its store. Without arguments this is the driver;
// "--child <address>..." is the Quorvel side.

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
#include "lifecyclescenario.h"
#include "quorvelchild.h"
#include "testhttpserver.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int kWindows = 50;
// Seconds hidden before a page is frozen and discarded: after the covered figures are taken.
constexpr int kFreezeAfter = 20;
constexpr int kDiscardAfter = 30;

class QuorvelSide : public LifecycleSide {
public:
    QWebEnginePage *Open(const QString &address) override
    {
        // The first window is the home page's, as the program starts.
        if (!g_MainForm) {
            Main();
            return pageOf(g_MainForm->BrowserWindows().value(0));
        }
        return pageOf(OpenBrowserWindow(address));
    }
    // 重ねて表示: every window keeps a part in sight.
    void ShowAll() override { g_MainForm->findChild<QAction *>(QStringLiteral("mnuWindowCascade"))->trigger(); }
    // The shown windows side by side over the whole area and on top, as the user would drag them:
    // every other window is wholly covered.
    void Hide(const QList<QWebEnginePage *> &, const QList<QWebEnginePage *> &shown) override
    {
        QMdiArea *area = g_MainForm->mdiArea();
        const QRect room = area->viewport()->rect();
        const int width = room.width() / int(shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            QMdiSubWindow *sub = subWindowOf(shown.at(i));
            const int right = i == shown.size() - 1 ? room.right() : room.left() + (i + 1) * width - 1;
            sub->setGeometry(QRect(QPoint(room.left() + i * width, room.top()), QPoint(right, room.bottom())));
            sub->raise();
        }
        area->setActiveSubWindow(subWindowOf(shown.last()));
    }
    void Freeze(const QList<QWebEnginePage *> &) override {}
    void Discard(const QList<QWebEnginePage *> &) override {}
    void Bring(QWebEnginePage *page) override { g_MainForm->mdiArea()->setActiveSubWindow(subWindowOf(page)); }

private:
    static QWebEnginePage *pageOf(frmBrowser *browser)
    {
        return static_cast<EngineWebView *>(browser->brwWebBrowser)->engineView()->page();
    }
    static QMdiSubWindow *subWindowOf(QWebEnginePage *page)
    {
        for (QObject *o = page; o; o = o->parent()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(o))
                return sub;
        }
        return nullptr;
    }
};

int drive(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer server;
    BenchPages::Serve(server);
    QStringList addresses;
    for (int i = 0; i < kWindows; ++i)
        addresses.append(server.url(QStringLiteral("/busy?window=%1").arg(i)));

    BenchFigures figures(QStringLiteral("lifecycle"));
    figures.Declare(QStringLiteral("covered: idle CPU"), QStringLiteral("ms"), 0.20);
    figures.Declare(QStringLiteral("covered: memory"), QStringLiteral("MiB"), 0.95);
    figures.DeclareLimit(QStringLiteral("frozen: back to first paint"), QStringLiteral("ms"), 20);
    figures.Declare(QStringLiteral("discarded: memory"), QStringLiteral("MiB"), 0.35);
    figures.DeclareLimit(QStringLiteral("discarded: back to load"), QStringLiteral("ms"), 250);
    figures.Declare(QStringLiteral("all shown: idle CPU"), QStringLiteral("ms"));
    figures.Declare(QStringLiteral("covered, bare views hidden: idle CPU"), QStringLiteral("ms"));
    figures.Declare(QStringLiteral("discarded, bare views discarded: memory"), QStringLiteral("MiB"));
    figures.Declare(QStringLiteral("covered: pages visible to the engine"), QStringLiteral("pages"));

    // What each side's measurement is the figure of: covered idle CPU is held against the bare
    // views all shown (what every window cost before), memory against the views hidden.
    const QString visible = QStringLiteral("covered: pages visible to the engine");
    const QHash<QString, QStringList> quorvelAs{
        {QStringLiteral("shown: idle CPU"), {QStringLiteral("all shown: idle CPU")}},
        {QStringLiteral("hidden: idle CPU"),
         {QStringLiteral("covered: idle CPU"), QStringLiteral("covered, bare views hidden: idle CPU")}},
        {QStringLiteral("hidden: memory"), {QStringLiteral("covered: memory")}},
        {QStringLiteral("hidden: visible pages"), {visible}},
        {QStringLiteral("discarded: memory"),
         {QStringLiteral("discarded: memory"), QStringLiteral("discarded, bare views discarded: memory")}},
    };
    const QHash<QString, QStringList> baselineAs{
        {QStringLiteral("shown: idle CPU"), {QStringLiteral("covered: idle CPU"), QStringLiteral("all shown: idle CPU")}},
        {QStringLiteral("hidden: idle CPU"), {QStringLiteral("covered, bare views hidden: idle CPU")}},
        {QStringLiteral("hidden: memory"), {QStringLiteral("covered: memory"), QStringLiteral("discarded: memory")}},
        {QStringLiteral("hidden: visible pages"), {visible}},
        {QStringLiteral("discarded: memory"), {QStringLiteral("discarded, bare views discarded: memory")}},
    };

    // No warm-up round: every figure is taken long after the fifty loads, which warm the caches.
    const int rounds = ChildRun::Rounds(3);
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            const bool quorvel = (round + i) % 2 == 0;
            std::printf("round %d/%d: %s\n", round, rounds, quorvel ? "Quorvel" : "baseline");
            std::fflush(stdout);
            const QByteArray output = quorvel
                ? ChildRun::Run(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + addresses,
                                [&](const QString &dir) {
                                    BenchEnvironment::SetHomePage(dir, addresses.first());
                                    BenchEnvironment::SetStoreValue(dir, QStringLiteral("InternetOptions/FreezeHiddenAfter"),
                                                                    kFreezeAfter);
                                    BenchEnvironment::SetStoreValue(dir, QStringLiteral("InternetOptions/DiscardHiddenAfter"),
                                                                    kDiscardAfter);
                                })
                : ChildRun::Run(ChildRun::Sibling(QStringLiteral("baseline_lifecycle")), addresses);
            figures.AddOutput(quorvel ? BenchFigures::Quorvel : BenchFigures::Baseline, output,
                              quorvel ? quorvelAs : baselineAs);
        }
    }
    return figures.Report() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return RunQuorvelChild(argc, argv, [](const QStringList &addresses) {
            QuorvelSide side;
            return RunLifecycleScenario(side, addresses);
        });
    return drive(argc, argv);
}
