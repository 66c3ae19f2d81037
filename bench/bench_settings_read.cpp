// Startup read of quorvel.ini (ReadSharedState: 40 page keys, the mode, two counts and every
// block-list entry) against one plain parse of the same file, for full block lists (999 + 999)
// and small ones (99 + 99). Also for a file modified just now, whose parsed copy is confirmed
// by comparing bytes until its modification time is old enough, against the old file.

#include "app/basquorvel.h"
#include "app/inidocument.h"
#include "platform/filesnapshot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

QByteArray settingsFile(int blocked)
{
    // "ページ" and "タイトル" in code page 932.
    const QByteArray page = "\x83\x79\x81\x5B\x83\x57";
    const QByteArray title = "\x83\x5E\x83\x43\x83\x67\x83\x8B";
    QByteArray bytes = "[URL]\r\n";
    for (int n = 1; n <= 20; ++n)
        bytes += "URL" + QByteArray::number(n) + "=https://www.example.org/section/page" + QByteArray::number(n) + ".html\r\n";
    bytes += "[TITLE]\r\n";
    for (int n = 1; n <= 20; ++n)
        bytes += "TITLE" + QByteArray::number(n) + "=" + page + QByteArray::number(n) + " - " + title + "\r\n";
    bytes += "[QUORVEL]\r\nMODE=1\r\n[STOP]\r\n";
    bytes += "STOPURL= " + QByteArray::number(blocked) + "\r\nSTOPTITLE= " + QByteArray::number(blocked) + "\r\n";
    for (int i = 1; i <= blocked; ++i) {
        bytes += "URL" + QByteArray::number(i) + "=https://ads.example.com/banner/" + QByteArray::number(i) + "?ref=popup\r\n";
    }
    for (int i = 1; i <= blocked; ++i) {
        bytes += "TITLE" + QByteArray::number(i) + "=" + title + QByteArray::number(i) + "\r\n";
    }
    return bytes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median of several runs, in microseconds.
double medianMicroseconds(const std::function<void()> &run, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return median(times);
}

struct Figures {
    double startup = 0;
    double parse = 0;
};

Figures measure(const QString &folder, int blocked, bool recent)
{
    basQuorvel.g_AppDir = AppDirFromPath(folder);
    const QString path = IniFilePath();
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(settingsFile(blocked));
    file.close();
    if (!recent) {
        const timespec hourAgo{time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    Figures f;
    f.startup = medianMicroseconds([] { ReadSharedState(); }, 21);
    if (basQuorvel.g_BlockedUrlCount() != blocked || basQuorvel.g_BlockedTitleCount() != blocked)
        std::printf("unexpected counts %d %d\n", basQuorvel.g_BlockedUrlCount(), basQuorvel.g_BlockedTitleCount());
    const QByteArray native = QFile::encodeName(path);
    f.parse = medianMicroseconds([&] { IniDocument document(FileSnapshot::read(native).bytes); }, 21);
    return f;
}

// Medians over rounds that alternate the full and the small lists, so that a slow spell of the
// machine falls on both sides of the growth figure rather than on one.
std::pair<Figures, Figures> measureBoth(const QString &folder, bool recent)
{
    constexpr int kRounds = 11;
    std::vector<double> bigStartup, bigParse, smallStartup, smallParse;
    for (int round = 0; round < kRounds; ++round) {
        const Figures big = measure(folder, 999, recent);
        const Figures small = measure(folder, 99, recent);
        bigStartup.push_back(big.startup);
        bigParse.push_back(big.parse);
        smallStartup.push_back(small.startup);
        smallParse.push_back(small.parse);
    }
    return {{median(bigStartup), median(bigParse)}, {median(smallStartup), median(smallParse)}};
}

} // namespace

int main()
{
    QTemporaryDir dir;
    std::printf("%-30s %12s %12s %8s\n", "file", "startup us", "1 parse us", "ratio");
    double bigStartup[2] = {};
    for (bool recent : {false, true}) {
        const auto [big, small] = measureBoth(dir.path(), recent);
        bigStartup[recent] = big.startup;
        const char *when = recent ? "modified now" : "modified 1 h ago";
        std::printf("999+999, %-21s %12.0f %12.0f %8.1f\n", when, big.startup, big.parse, big.startup / big.parse);
        std::printf("99+99,   %-21s %12.0f %12.0f %8.1f\n", when, small.startup, small.parse, small.startup / small.parse);
        std::printf("growth 999 vs 99 (%s): startup x%.1f, parse x%.1f (keys read: 2043 vs 243)\n", when,
                    big.startup / small.startup, big.parse / small.parse);
    }
    std::printf("999+999, modified now vs 1 h ago: startup x%.2f\n", bigStartup[true] / bigStartup[false]);
    return 0;
}
