// Content blocking against the anchor engine (@ghostery/adblocker in Node.js): EasyList and
// EasyPrivacy, the decision time of each of the requests in bench/data (median, 99th
// percentile, max), list parse, cache load and the compiled engine's memory, with every
// request where the verdicts differ; the load of an ad-heavy page with blocking against the bare
// engine; and whole starts of the program with blocking against starts with it turned off.

#include "browser/blocking/blockinginterceptor.h"
#include "browser/blocking/blockingsettings.h"
#include "browser/blocking/contentblocker.h"
#include "browser/blocking/filtercache.h"
#include "browser/blocking/filterengine.h"
#include "browser/blocking/filterlistparser.h"
#include "browser/blocking/filterrequest.h"
#include "benchenvironment.h"
#include "benchfigures.h"
#include "benchpages.h"
#include "childrun.h"
#include "startuprun.h"
#include "testhttpserver.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

// Both lists are compiled together as one engine, and the same two files go to the anchor. The
// addresses serve as keys for BlockingSettings::BundledPath; main reads the installed copies on
// disk and stops early unless both are there.
const QStringList kLists = {QStringLiteral("https://easylist.to/easylist/easylist.txt"),
                            QStringLiteral("https://easylist.to/easylist/easyprivacy.txt")};
// One request takes one number i from 0 to 59 in serveAdHeavyPage. As i runs through ten host
// names and four kinds of element, 60 gives each host six requests and each kind fifteen.
constexpr int kSlowRequests = 60;
// The delay is what makes blocking show in the page's time: a request that goes out holds back the
// load event by at least this long, and a blocked one does not.
constexpr int kSlowAnswerMs = 400;
constexpr int kPageRounds = 5;

// One request of the recorded data. The fields stand in the order of the tab-separated columns,
// and readRequests fills them by position, so changing their order here would silently mix up the
// values.
struct Row {
    QByteArray type;
    QByteArray page;
    QByteArray url;
};

// Maps the type names of the data file's first column to the engine's request types.
const struct {
    const char *name;
    quint32 type;
} kTypes[] = {{"document", RequestType::Document}, {"subdocument", RequestType::Subdocument},
              {"script", RequestType::Script}, {"image", RequestType::Image},
              {"stylesheet", RequestType::Stylesheet}, {"xmlhttprequest", RequestType::XmlHttpRequest},
              {"font", RequestType::Font}, {"media", RequestType::Media}, {"websocket", RequestType::WebSocket},
              {"ping", RequestType::Ping}, {"other", RequestType::Other}};

// A name missing from the table counts as Other, so the row is still judged and keeps its place;
// dropping it would shift the verdicts against the anchor's.
quint32 typeOf(const QByteArray &name)
{
    for (const auto &t : kTypes) {
        if (name == t.name)
            return t.type;
    }
    return RequestType::Other;
}

QByteArray hostOf(const QByteArray &url)
{
    const int start = url.indexOf("://") + 3;
    int end = start;
    while (end < url.size() && url.at(end) != '/' && url.at(end) != '?' && url.at(end) != ':' && url.at(end) != '#')
        ++end;
    return url.mid(start, end - start);
}

// Takes the vector by value because it sorts, so the caller's order stays. It must not be empty.
// For an even count this is the upper of the two middle values: of four values, the one at index
// 2.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The values must be sorted in rising order and not be empty. The index is the count times p,
// rounded down: for 1000 values and p = 0.99 it is 990. The minimum keeps p = 1.0, which would
// give 1000, on the last value.
double percentile(const std::vector<double> &sorted, double p)
{
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * p))];
}

// Bytes handed out by malloc in the whole process. Large blocks get mappings of their own, which
// uordblks leaves out and hblkhd counts, so both are needed to see a big table. As other code's
// allocations count too, only a difference taken around a quiet stretch says something.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The resident bytes of this process's mappings of the file.
qint64 residentBytes(const QString &path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return 0;
    // The kernel lists mappings under the resolved path, so a temporary folder reached through a
    // symbolic link would not match without the canonical form.
    const QByteArray name = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    qint64 bytes = 0;
    bool inFile = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's line ("start-end perms offset dev inode path"), then its fields ("Rss: 12 kB").
        const QByteArray first = line.left(line.indexOf(' '));
        // A first word without a colon at its end opens a new mapping and decides whether the
        // fields after it count. The flag holds until the next such line, and a file mapped in
        // several pieces is summed over all of them.
        if (!first.isEmpty() && !first.endsWith(':'))
            inFile = line.endsWith(' ' + name);
        else if (inFile && first == "Rss:")
            bytes += line.mid(4).simplified().split(' ').value(0).toLongLong() * 1024;
    }
    return bytes;
}

// Unpacks with the gzip program and keeps the lines with exactly three fields, which also drops
// the empty piece after the last newline. If gzip cannot be started there is no output and the
// result is empty.
QVector<Row> readRequests(const QString &path)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    gzip.waitForFinished(60000);
    QVector<Row> rows;
    for (const QByteArray &line : gzip.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3)
            rows.append({parts[0], parts[1], parts[2]});
    }
    return rows;
}

// Ours: parse, cache, memory, decisions; the verdicts in the order of the rows.
QByteArray measureOurs(BenchFigures &figures, const QStringList &paths, const QVector<Row> &rows)
{
    QByteArray text;
    for (const QString &path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // The added newline keeps the last rule of one list from running into the first line of
        // the next when a file does not end with one.
        text += file.readAll() + '\n';
    }
    std::vector<double> parses;
    std::shared_ptr<const FilterEngine> engine;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Parsing and compiling are timed together, as the "parse" figure. The engine of the last
        // round stays and is the one written to the cache below.
        engine = FilterEngine::Compile({ParseFilterList(text)});
        parses.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.Add(BenchFigures::Quorvel, QStringLiteral("parse"), QStringLiteral("ms"), median(parses));

    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("filters.cache"));
    FilterCache::Write(cache, 1, *engine);
    std::vector<double> loads;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The clock is read before the loaded engine goes out of scope, so releasing it does not
        // count as loading.
        const auto loaded = FilterCache::Read(cache, 1);
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.Add(BenchFigures::Quorvel, QStringLiteral("cache load"), QStringLiteral("ms"), median(loads));

    // Types are looked up beforehand so that the table search stays out of the decision times.
    // Building the FilterRequest and cutting out the page's host are inside them.
    std::vector<quint32> types;
    for (const Row &row : rows)
        types.push_back(typeOf(row.type));
    // This vector and the verdicts get their memory before the heap is first read. Allocated
    // later, they would be counted as memory of the engine.
    std::vector<double> times(size_t(rows.size()));
    QByteArray verdicts(rows.size(), '0');
    // The compiled engine has to go before the starting figure is read. Otherwise the cached
    // engine would replace it in between, and the difference would come out too small by the size
    // of the one freed.
    engine.reset();
    const qint64 before = heapInUse();
    engine = FilterCache::Read(cache, 1);
    // The first pass warms the caches, the second is measured, as for the anchor.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < rows.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const bool blocked = engine->Blocks(FilterRequest(rows[i].url, hostOf(rows[i].page), types[size_t(i)]));
            const auto end = std::chrono::steady_clock::now();
            // Both passes write to the same slots, so the times of the second replace those of the
            // warm-up.
            times[size_t(i)] = std::chrono::duration<double, std::micro>(end - start).count();
            verdicts[i] = blocked ? '1' : '0';
        }
    }
    // As the anchor's: once every request is answered, its heap and the pages of the cache file
    // it has read in place.
    const qint64 resident = residentBytes(cache);
    // For example, 300 KiB more heap and 700 KiB of resident file pages are reported as 1000. The
    // heap alone would miss what the engine reads straight from the mapped file.
    figures.Add(BenchFigures::Quorvel, QStringLiteral("engine memory"), QStringLiteral("KiB"),
                double(heapInUse() - before + resident) / 1024.0);
    std::printf("ours: %d network filters, %d element-hiding filters, %lld KiB counted by the engine, "
                "%lld KiB of them resident from the cache file\n",
                engine->NetworkFilterCount(), engine->CosmeticFilterCount(),
                static_cast<long long>(engine->MemoryBytes() / 1024), static_cast<long long>(resident / 1024));
    // Sorting breaks the link between a time and its row, which is no longer needed; percentile
    // and the maximum taken with back() rely on the order. The verdicts keep the order of the
    // rows.
    std::sort(times.begin(), times.end());
    figures.Add(BenchFigures::Quorvel, QStringLiteral("decision median"), QStringLiteral("us"), percentile(times, 0.5));
    figures.Add(BenchFigures::Quorvel, QStringLiteral("decision p99"), QStringLiteral("us"), percentile(times, 0.99));
    figures.Add(BenchFigures::Quorvel, QStringLiteral("decision max"), QStringLiteral("us"), times.back());
    return verdicts;
}

// The anchor in Node.js; empty verdicts when npm or node is not there.
QByteArray measureAnchor(BenchFigures &figures, const QStringList &paths, const QString &requests)
{
    // The package stays in this folder after the run, so npm is needed just when its package.json
    // is not found there.
    const QString modules = QStringLiteral(QUORVEL_BENCH_NODE_DIR);
    if (!QFile::exists(modules + QStringLiteral("/node_modules/@ghostery/adblocker/package.json"))) {
        QDir().mkpath(modules);
        QProcess npm;
        npm.setWorkingDirectory(modules);
        npm.start(QStringLiteral("npm"), {QStringLiteral("install"), QStringLiteral("--no-audit"),
                                          QStringLiteral("--no-fund"), QStringLiteral("@ghostery/adblocker@2")});
        if (!npm.waitForFinished(300000) || npm.exitCode() != 0) {
            std::printf("SKIPPED the anchor engine: npm could not install @ghostery/adblocker (%s)\n",
                        npm.readAllStandardError().left(200).constData());
            return {};
        }
    }
    QTemporaryDir dir;
    const QString verdictsPath = dir.filePath(QStringLiteral("verdicts"));
    QProcess node;
    // Errors of the script go straight to the terminal, which keeps them out of the standard
    // output that is handed to the figures.
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The option makes the garbage collector callable from the script. The list files come last
    // because their number is open; the three paths before them are told apart by position.
    node.start(QStringLiteral("node"), QStringList{QStringLiteral("--expose-gc"), QStringLiteral(QUORVEL_BENCH_ANCHOR),
                                                   modules + QStringLiteral("/node_modules"), requests, verdictsPath}
                                           + paths);
    if (!node.waitForFinished(600000) || node.exitCode() != 0) {
        std::printf("SKIPPED the anchor engine: node failed\n");
        return {};
    }
    figures.AddOutput(BenchFigures::Baseline, node.readAllStandardOutput());
    // The memory is measured in a second process, which starts without the heap left over from
    // parsing and deciding in the first. If this run fails, just its figures are left out and the
    // verdicts of the first still count.
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    memory.start(QStringLiteral("node"),
                 {QStringLiteral("--expose-gc"), QStringLiteral(QUORVEL_BENCH_ANCHOR), QStringLiteral("--memory"),
                  modules + QStringLiteral("/node_modules"), requests, verdictsPath + QStringLiteral(".engine")});
    if (memory.waitForFinished(600000) && memory.exitCode() == 0)
        figures.AddOutput(BenchFigures::Baseline, memory.readAllStandardOutput());
    QFile file(verdictsPath);
    file.open(QIODevice::ReadOnly);
    // Without the newlines the character at index i belongs to row i, as in our own verdicts. The
    // file must be read before returning, since the temporary folder goes away with this function.
    return file.readAll().replace('\n', QByteArray());
}

// Writes one line for each request on which the two engines disagree, and a summary to the output.
// With ours '0' and the anchor's '1' the line starts with "allow", "block" and onlyAnchor goes up
// by one.
void reportDifferences(const QVector<Row> &rows, const QByteArray &ours, const QByteArray &anchor)
{
    const QString dir = qEnvironmentVariableIsEmpty("BENCH_RESULTS_DIR") ? QDir::currentPath()
                                                                         : qEnvironmentVariable("BENCH_RESULTS_DIR");
    QFile file(dir + QStringLiteral("/blocking-differences.tsv"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("ours\tanchor\ttype\tpage\taddress\n");
    int onlyOurs = 0;
    int onlyAnchor = 0;
    // Rows past the end of a shorter anchor result are not compared, so they do not show up as
    // differences.
    for (int i = 0; i < rows.size() && i < anchor.size(); ++i) {
        if (ours[i] == anchor[i])
            continue;
        (ours[i] == '1' ? onlyOurs : onlyAnchor)++;
        file.write(QByteArray(ours[i] == '1' ? "block" : "allow") + '\t' + (anchor[i] == '1' ? "block" : "allow")
                   + '\t' + rows[i].type + '\t' + rows[i].page + '\t' + rows[i].url + '\n');
    }
    std::printf("verdicts: %lld requests, %lld blocked by ours, %lld by the anchor; %d blocked only by ours, "
                "%d only by the anchor (each in %s)\n",
                static_cast<long long>(rows.size()), static_cast<long long>(ours.count('1')),
                static_cast<long long>(anchor.count('1')), onlyOurs, onlyAnchor,
                QFile::encodeName(file.fileName()).constData());
}

// A news page with kSlowRequests requests to ad and tracker hosts, each answered late.
void serveAdHeavyPage(TestHttpServer &server)
{
    static const char *const kHosts[] = {"securepubads.g.doubleclick.net", "pagead2.googlesyndication.com",
                                         "ib.adnxs.com", "sb.scorecardresearch.com", "static.criteo.net",
                                         "c.amazon-adsystem.com", "cdn.taboola.com", "s.yimg.jp",
                                         "ad.impact-ad.jp", "aladdin.genieesspv.jp"};
    QByteArray body = "<!doctype html><html><head><title>news</title><link rel=stylesheet href='/site.css'></head>"
                      "<body><h1>ニュース</h1><p>本文</p><script src='/site.js'></script>";
    for (int i = 0; i < kSlowRequests; ++i) {
        // The number in front makes sixty different hosts out of ten, so the browser's limit on
        // connections to one host does not make the slow requests queue behind each other. For i =
        // 13 the host is number 3 of the table with "ad13." in front, and 13 % 4 = 1 makes it a
        // banner.
        const QByteArray host = QByteArray("ad") + QByteArray::number(i) + '.' + kHosts[i % 10];
        const QByteArray base = "http://" + host + ':' + QByteArray::number(server.port()) + "/slow/" + QByteArray::number(i);
        switch (i % 4) {
        case 0:
            body += "<script src='" + base + "/ad.js'></script>";
            break;
        case 1:
            body += "<img src='" + base + "/banner.gif' width=300 height=250>";
            break;
        case 2:
            body += "<iframe src='" + base + "/frame.html' width=300 height=250></iframe>";
            break;
        default:
            body += "<img src='" + base + "/pixel.gif' width=1 height=1>";
            break;
        }
        TestHttpServer::Response slow;
        slow.delayMs = kSlowAnswerMs;
        // Without this the warm-up round could fill the browser's cache, and later rounds would no
        // longer wait for the slow answers.
        slow.headers = {{"Cache-Control", "no-store"}};
        slow.contentType = "text/plain";
        // All four names are set for each i, though the page asks for just the one its i % 4
        // selects.
        for (const char *name : {"/ad.js", "/banner.gif", "/frame.html", "/pixel.gif"})
            server.setRoute("/slow/" + QByteArray::number(i) + name, slow);
    }
    TestHttpServer::Response page;
    page.body = body + "</body></html>";
    page.headers = {{"Cache-Control", "no-store"}};
    server.setRoute("/news.html", page);
    TestHttpServer::Response own;
    own.headers = {{"Cache-Control", "no-store"}};
    own.contentType = "text/css";
    server.setRoute("/site.css", own);
    own.contentType = "text/javascript";
    server.setRoute("/site.js", own);
}

// Loads the address in a new page and waits for its end. loadFinished also comes for a failed
// load, so a time alone does not tell that the page arrived. The page is gone on return, which
// lets the caller delete the profile.
double loadMs(QWebEngineProfile *profile, const QUrl &url)
{
    QWebEnginePage page(profile);
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    page.load(url);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

void measurePage(BenchFigures &figures)
{
    TestHttpServer server;
    serveAdHeavyPage(server);
    // The made-up host reaches the local server through the resolver rule set in main. It differs
    // from the ad hosts, so their requests are third-party ones, as on a real page.
    const QUrl url(QStringLiteral("http://news.bench:%1/news.html").arg(server.port()));
    // Two named profiles keep cookies and caches apart. Both are deleted below while the
    // application still exists and after the last page on them is gone.
    auto *bare = new QWebEngineProfile(QStringLiteral("Bare"));
    auto *blocking = new QWebEngineProfile(QStringLiteral("Blocking"));
    // The profile is the interceptor's parent, so deleting the profile deletes it too. The bare
    // profile gets none, which is the whole difference between the two.
    blocking->setUrlRequestInterceptor(new BlockingInterceptor(false, blocking));
    QElapsedTimer wait;
    wait.start();
    // Pages loaded before the lists are ready could go through unblocked and spoil the comparison.
    // Events are handled meanwhile, and after a minute the measurement goes on regardless.
    while (!ContentBlocker::instance()->Ready() && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // A warm-up round of each, then alternating rounds.
    loadMs(bare, url);
    loadMs(blocking, url);
    for (int round = 0; round < kPageRounds; ++round) {
        figures.Add(BenchFigures::Baseline, QStringLiteral("ad-heavy page load"), QStringLiteral("ms"), loadMs(bare, url));
        figures.Add(BenchFigures::Quorvel, QStringLiteral("ad-heavy page load"), QStringLiteral("ms"),
                    loadMs(blocking, url));
    }
    delete bare;
    delete blocking;
}

// Process start to the home page's load event, interleaved: blocking on with the compiled lists
// in their cache (a start as every start after the first), on with no cache (a first start,
// which compiles them) and turned off in the per-user store.
void measureStartUp(BenchFigures &figures)
{
    TestHttpServer server;
    BenchPages::Serve(server);
    StartupRun run(server);
    const QString quorvel = ChildRun::Sibling(QStringLiteral("../quorvel"));
    const auto noArguments = [](const QString &) { return QStringList(); };
    const auto homePage = [](const QString &home, const QString &page, QProcessEnvironment &) {
        BenchEnvironment::SetHomePage(home, page);
    };
    // The order matters below: 0 and 1 index both the figure names and the sample lists, and 2 is
    // the start with blocking off.
    const StartupProgram programs[] = {
        {QStringLiteral("on"), quorvel, noArguments, homePage},
        {QStringLiteral("compiling"), quorvel, noArguments,
         [homePage](const QString &home, const QString &page, QProcessEnvironment &environment) {
             homePage(home, page, environment);
             // Removes what an earlier start in this home has saved, so that the lists have to be
             // compiled again. The pattern also takes files whose names go on after
             // "filters.cache".
             QDirIterator cache(home + QStringLiteral("/.local/share"), {QStringLiteral("filters.cache*")}, QDir::Files,
                                QDirIterator::Subdirectories);
             while (cache.hasNext())
                 QFile::remove(cache.next());
         }},
        {QStringLiteral("off"), quorvel, noArguments,
         [homePage](const QString &home, const QString &page, QProcessEnvironment &environment) {
             homePage(home, page, environment);
             BenchEnvironment::SetStoreValue(home, QStringLiteral("ContentBlocking/Enabled"), false);
         }},
    };
    const QString figureOf[] = {QStringLiteral("start-up"), QStringLiteral("start-up, lists compiled")};
    // One home for each program, kept over all rounds: the "on" starts find the cache saved in the
    // warm-up, and neither the removed cache nor the switched-off setting touches the others.
    QTemporaryDir homes[3];
    QList<double> off;
    QList<double> on[2];
    const int rounds = ChildRun::Rounds(21);
    // Round 0 comes on top of the measured ones: with 21 rounds there are 22 passes and 66 starts,
    // of which 63 can count.
    for (int round = 0; round <= rounds; ++round) {
        // Each round in another order: none of them always follows the same one.
        for (int k = 0; k < 3; ++k) {
            // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, so over three
            // rounds each program is once first, once second and once last.
            const int i = (k + round) % 3;
            // The warm-up's starts stay until the compiled lists are saved.
            const StartupSample sample = run.Run(programs[i], round, homes[i].path(), round == 0);
            std::printf("start-up round %d %-9s %s %8.1f ms\n", round, qPrintable(programs[i].name),
                        round == 0 ? "(warm-up)" : "         ", sample.timeline.beacon);
            std::fflush(stdout);
            // A failed start is left out, so the three lists can differ in length.
            if (round > 0 && sample.ok)
                (i == 2 ? off : on[i]).append(sample.timeline.beacon);
        }
    }
    for (int i = 0; i < 2; ++i) {
        for (double ms : on[i])
            figures.Add(BenchFigures::Quorvel, figureOf[i], QStringLiteral("ms"), ms);
        // The same starts with blocking off are the baseline of both figures, which is why they
        // are added twice.
        for (double ms : off)
            figures.Add(BenchFigures::Baseline, figureOf[i], QStringLiteral("ms"), ms);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A home of its own: default settings, the shipped lists, an empty cache.
    QTemporaryDir home;
    // These variables have to be set before QApplication exists and the web engine starts, as both
    // read their environment early. The temporary home is declared first and so is removed last,
    // after the application is gone.
    const QProcessEnvironment env = BenchEnvironment::ForHome(home.path());
    for (const QString &key : {QStringLiteral("HOME"), QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"),
                               QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("QT_QPA_PLATFORM")})
        qputenv(key.toUtf8().constData(), env.value(key).toUtf8());
    // Every host of the ad-heavy page is this machine.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            (BenchEnvironment::ChromiumFlags() + QStringLiteral(" \"--host-resolver-rules=MAP * 127.0.0.1\"")).toUtf8());
    QApplication app(argc, argv);
    // Qt builds the per-application data and cache folders from these two names, so they are set
    // before the settings and the blocker are used.
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));

    QStringList paths;
    for (const QString &address : kLists)
        paths << BlockingSettings::BundledPath(address);
    // Missing lists count as a skipped benchmark, not a failed one, hence the exit code 0.
    if (!QFile::exists(paths[0]) || !QFile::exists(paths[1])) {
        std::printf("SKIPPED: EasyList and EasyPrivacy are not installed (webext-ublock-origin-chromium)\n");
        return 0;
    }
    const QString requests = QStringLiteral(QUORVEL_BENCH_DATA "/blocking-requests.tsv.gz");
    const QVector<Row> rows = readRequests(requests);
    std::printf("%lld requests from %s\n", static_cast<long long>(rows.size()), QFile::encodeName(requests).constData());

    BenchFigures figures(QStringLiteral("blocking"));
    figures.Declare(QStringLiteral("decision median"), QStringLiteral("us"), 0.5);
    figures.Declare(QStringLiteral("decision p99"), QStringLiteral("us"), 1.0);
    figures.Declare(QStringLiteral("decision max"), QStringLiteral("us"));
    figures.Declare(QStringLiteral("parse"), QStringLiteral("ms"));
    figures.Declare(QStringLiteral("cache load"), QStringLiteral("ms"));
    figures.Declare(QStringLiteral("engine memory"), QStringLiteral("KiB"), 1.0);
    figures.Declare(QStringLiteral("ad-heavy page load"), QStringLiteral("ms"), 0.6);
    // Against starts with blocking turned off, in the baseline column.
    figures.Declare(QStringLiteral("start-up"), QStringLiteral("ms"), 1.05);
    figures.Declare(QStringLiteral("start-up, lists compiled"), QStringLiteral("ms"), 1.05);

    // This comes before any web page runs in this process, because heapInUse counts the whole
    // process and the engine's memory is a difference of two readings.
    const QByteArray ours = measureOurs(figures, paths, rows);
    const QByteArray anchor = measureAnchor(figures, paths, requests);
    // Empty verdicts mean that the anchor did not run. The figures of our side are still reported
    // then.
    if (!anchor.isEmpty())
        reportDifferences(rows, ours, anchor);
    measurePage(figures);
    measureStartUp(figures);
    const bool ok = figures.Report();
    return ok ? 0 : 1;
}
