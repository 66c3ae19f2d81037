// Places at the size of a long-used profile: 100,000 visits over 20,000 addresses and 5,000
// bookmarks. Times the suggestion list being filled for 1-, 3- and 8-character input (Japanese
// and Latin), the history window's search and one visit's time on the user-interface thread;
// weighs the file against its raw text (each address and title once, each visit's time, as
// text); and times whole starts of the program, process start to its home page's load event,
// in a home with that database and in one without. Writes places.csv (BENCH_RESULTS_DIR, or
// the current folder) in the rows of results.csv.

#include "browser/places/addresssuggestions.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/historystore.h"
#include "browser/places/historywindow.h"
#include "browser/places/places.h"
#include "browser/places/placesdatabase.h"
#include "browser/places/placestext.h"

#include "benchenvironment.h"
#include "benchpages.h"
#include "childrun.h"
#include "testhttpserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAddresses = 20000;
constexpr int kVisits = 100000;
constexpr int kBookmarks = 5000;
constexpr int kRepeats = 200;

double percentile(QList<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples.isEmpty() ? 0 : samples[qMin(samples.size() - 1, qsizetype(p * samples.size()))];
}

QString address(int n)
{
    return QStringLiteral("https://site%1.example.jp/articles/%2/page.html").arg(n % 997).arg(n);
}

QString title(int n)
{
    static const char16_t *const words[] = {u"東京の天気予報です", u"大阪のニュース", u"京都 旅行 ガイド", u"Release notes",
                                             u"Example documentation", u"レシピ 料理"};
    return QString::fromUtf16(words[n % 6]) + QStringLiteral(" 第%1号 item %1").arg(n);
}

void fill()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int v = 0; v < kVisits; ++v) {
        // Some addresses often, most rarely, over the last six months.
        const int n = (v * 7919) % kAddresses;
        PlacesHistory::RecordVisit(address(n), v % 9 == 0 ? VisitKind::Typed : VisitKind::Link,
                                   now - qint64(v % 180) * 24 * 3600 * 1000);
        if (v < kAddresses)
            PlacesHistory::SetTitle(address(n), title(n));
        if (v % 5000 == 4999)
            Places::Instance()->Flush();
    }
    Places::Instance()->Flush();
    const qint64 folder = PlacesBookmarks::AddFolder(PlacesBookmarks::kRoot, QStringLiteral("ブックマーク"));
    PlacesBookmarks::Node tree{true, QString(), QString(), {}};
    for (int b = 0; b < kBookmarks; ++b)
        tree.children.append({false, title(b * 3) + QStringLiteral(" ★"), address(b * 3), {}});
    PlacesBookmarks::Import(QStringLiteral("大量"), tree);
    Q_UNUSED(folder)
}

struct Row {
    QString figure;
    QString unit;
    double quorvel;
    double baseline; // < 0: none
    double bar;      // 0: none
    int samples;
};

void writeCsv(const QList<Row> &rows)
{
    const QString dir = qEnvironmentVariableIsSet("BENCH_RESULTS_DIR") ? qEnvironmentVariable("BENCH_RESULTS_DIR")
                                                                       : QDir::currentPath();
    QFile file(dir + QStringLiteral("/places.csv"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out << "bench,figure,unit,quorvel,baseline,ratio,bar,samples\n";
    for (const Row &r : rows) {
        const bool ratio = r.baseline > 0;
        out << "places," << r.figure << ',' << r.unit << ',' << QString::number(r.quorvel, 'f', 4) << ','
            << (ratio ? QString::number(r.baseline, 'f', 4) : QString()) << ','
            << (ratio ? QString::number(r.quorvel / r.baseline, 'f', 4) : QString()) << ','
            << (r.bar > 0 ? QString::number(r.bar) : QString()) << ',' << r.samples << '\n';
    }
}

// The raw text of what the database holds, in bytes (UTF-8): every address and title once,
// every visit's time as digits, and the bookmarks' titles and addresses.
qint64 rawTextBytes()
{
    qint64 bytes = 0;
    QSqlQuery query(Places::Instance()->Reader());
    for (const char *sql : {"SELECT sum(length(CAST(url AS BLOB)) + length(CAST(title AS BLOB))) FROM places",
                            "SELECT sum(length(CAST(url AS BLOB)) + length(CAST(title AS BLOB))) FROM bookmarks"}) {
        if (query.exec(QLatin1String(sql)) && query.next())
            bytes += query.value(0).toLongLong();
    }
    for (const PlacesHistory::Visit &visit : PlacesHistory::Visits({}, 2 * kVisits))
        bytes += QByteArray::number(visit.time).size();
    return bytes;
}

// The same as a log of one line per visit: its time, its page's address and title.
qint64 visitLogBytes()
{
    qint64 bytes = 0;
    for (const PlacesHistory::Visit &visit : PlacesHistory::Visits({}, 2 * kVisits))
        bytes += QByteArray::number(visit.time).size() + visit.url.toUtf8().size() + visit.title.toUtf8().size();
    return bytes;
}

// Starts of the program in a home, each timed from the process start to the load event of its
// home page (the page's beacon reaching the server).
class ProgramStart {
public:
    explicit ProgramStart(TestHttpServer &server) : m_server(server)
    {
        BenchPages::Serve(server);
        server.setObserver([this](const TestHttpServer::Request &request) {
            if (request.path == "/loaded" && request.target.mid(request.path.size() + 1) == m_query && !m_loadedMs)
                m_loadedMs = m_clock.nsecsElapsed() / 1e6;
        });
    }

    // Milliseconds, or 0 when the page did not load.
    double Run(const QString &home, int round)
    {
        m_query = "places=" + QByteArray::number(round);
        BenchEnvironment::SetHomePage(home, m_server.url(QStringLiteral("/page?") + QString::fromLatin1(m_query)));
        QProcess child;
        child.setProcessEnvironment(BenchEnvironment::ForHome(home));
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        m_loadedMs = 0;
        m_clock.start();
        child.start(ChildRun::Sibling(QStringLiteral("../quorvel")), {});
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (m_loadedMs || m_clock.elapsed() > 60000 || child.state() == QProcess::NotRunning)
                loop.quit();
        });
        check.start(1);
        if (child.waitForStarted())
            loop.exec();
        const double ms = m_loadedMs;
        BenchEnvironment::EndTree(child, 5000);
        return ms;
    }

private:
    TestHttpServer &m_server;
    QByteArray m_query;
    QElapsedTimer m_clock;
    double m_loadedMs = 0;
};

void removeDatabase(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    QList<Row> rows;

    QElapsedTimer timer;
    timer.start();
    fill();
    std::printf("filled %d visits over %d addresses and %d bookmarks in %.1f s; file %.1f MB\n", kVisits, kAddresses,
                kBookmarks, timer.elapsed() / 1000.0, QFileInfo(PlacesDatabase::Path()).size() / 1e6);

    QWidget window;
    window.resize(800, 600);
    auto *box = new QComboBox(&window);
    box->setEditable(true);
    box->setGeometry(10, 10, 600, 24);
    AddressSuggestions list(box, &window, false);
    window.show();
    double worst50 = 0, worst95 = 0;
    const QStringList inputs = {QStringLiteral("e"), QStringLiteral("exa"), QStringLiteral("example."),
                                QStringLiteral("東"), QStringLiteral("東京の"), QStringLiteral("東京の天気予報で"),
                                // Found nowhere: every address is looked at.
                                QStringLiteral("zqxjvkwy"), QStringLiteral("該当しない語句で")};
    for (const QString &input : inputs) {
        QList<double> samples;
        for (int i = 0; i < kRepeats; ++i) {
            timer.restart();
            list.Suggest(input);
            samples << timer.nsecsElapsed() / 1e6;
        }
        const double p50 = percentile(samples, 0.5), p95 = percentile(samples, 0.95);
        std::printf("suggestions %-24s p50 %7.3f ms  p95 %7.3f ms  (%d rows)\n", qPrintable(u'"' + input + u'"'), p50,
                    p95, list.count());
        if (p95 > worst95) {
            worst95 = p95;
            worst50 = p50;
        }
    }
    rows.append({QStringLiteral("suggestions p50"), QStringLiteral("ms"), worst50, -1, 0, kRepeats});
    rows.append({QStringLiteral("suggestions p95"), QStringLiteral("ms"), worst95, -1, 0, kRepeats});

    HistoryWindow history;
    QList<double> searches;
    const QStringList words = {QStringLiteral("天気"), QStringLiteral("item 1234"), QStringLiteral("site5.example")};
    for (int i = 0; i < 30; ++i) {
        timer.restart();
        history.txtSearch->setText(words[i % words.size()]);
        searches << timer.nsecsElapsed() / 1e6;
        if (i < words.size()) {
            timer.restart();
            const int found = PlacesHistory::Visits(PlacesText::SearchWords(words[i]), HistoryWindow::kListed).size();
            std::printf("history search %-16s %5d visits, query %.1f ms\n", qPrintable(u'"' + words[i] + u'"'), found,
                        timer.nsecsElapsed() / 1e6);
        }
        history.txtSearch->clear();
    }
    rows.append({QStringLiteral("history search"), QStringLiteral("ms"), percentile(searches, 0.5), -1, 0, 30});
    std::printf("history search (list of up to %d visits) p50 %.1f ms\n", HistoryWindow::kListed, percentile(searches, 0.5));

    QList<double> visits;
    for (int i = 0; i < 10000; ++i) {
        timer.restart();
        PlacesHistory::RecordVisit(address(i), VisitKind::Link, QDateTime::currentMSecsSinceEpoch());
        visits << timer.nsecsElapsed() / 1e6;
    }
    Places::Instance()->Flush();
    rows.append({QStringLiteral("visit"), QStringLiteral("ms"), percentile(visits, 0.5), -1, 0.2, 10000});
    std::printf("visit on the UI thread p50 %.4f ms p95 %.4f ms\n", percentile(visits, 0.5), percentile(visits, 0.95));

    // The file as it stays between runs: closed, its journal written into it.
    const qint64 raw = rawTextBytes();
    const double logMB = visitLogBytes() / 1e6;
    Places::Shutdown();
    const QString path = PlacesDatabase::Path();
    const double fileMB = QFileInfo(path).size() / 1e6, rawMB = raw / 1e6;
    rows.append({QStringLiteral("size"), QStringLiteral("MB"), fileMB, rawMB, 2.0, 1});
    std::printf("database %.2f MB, its raw text %.2f MB, ratio %.2f\n", fileMB, rawMB, fileMB / rawMB);
    std::printf("(as a log of one line per visit, address, title and time: %.2f MB, ratio %.2f)\n", logMB,
                fileMB / logMB);

    // Start-up: whole starts with the database in the home and with none, alternating after a
    // warm-up start of each. Each home keeps its engine profile across its starts.
    TestHttpServer server;
    ProgramStart start(server);
    QTemporaryDir homes[2];
    const QString with = homes[0].path() + QStringLiteral("/.local/share/Quorvel/places.sqlite");
    const QString without = homes[1].path() + QStringLiteral("/.local/share/Quorvel/places.sqlite");
    QDir().mkpath(QFileInfo(with).absolutePath());
    QFile::copy(path, with);
    QList<double> withMs, withoutMs;
    const int rounds = ChildRun::Rounds(9);
    for (int round = 0; round <= rounds; ++round) {
        const double a = start.Run(homes[0].path(), 2 * round);
        removeDatabase(without);
        const double b = start.Run(homes[1].path(), 2 * round + 1);
        std::printf("start round %d%s: with the database %.1f ms, without %.1f ms\n", round,
                    round == 0 ? " (warm-up)" : "", a, b);
        std::fflush(stdout);
        if (round > 0 && a > 0 && b > 0) {
            withMs << a;
            withoutMs << b;
        }
    }
    const double w = percentile(withMs, 0.5), wo = percentile(withoutMs, 0.5);
    rows.append({QStringLiteral("start-up"), QStringLiteral("ms"), w, wo, 1.02, int(withMs.size())});
    std::printf("start-up, process start to load event: with the database %.1f ms, without %.1f ms, ratio %.3f\n", w,
                wo, wo > 0 ? w / wo : 0);
    writeCsv(rows);
    return 0;
}
