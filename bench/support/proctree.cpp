/*
 * Computes memory, CPU time and thread counters for a process tree by reading /proc afresh on each
 * call. The tree figures start from Members, which finds the descendants, and then add up what
 * each member's files say. Processes come and go during a reading, so a file that cannot be opened
 * is skipped and adds nothing. CPU times and counters are running totals: a caller reads them
 * twice and takes the difference, which Growth does for the per-thread ones.
 */
#include "proctree.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <fcntl.h>

#include <unistd.h>

#include <vector>

namespace ProcTree {
namespace {

// The fields of /proc/<pid>/stat after the command name, which may hold blanks and parentheses.
QList<QByteArray> statFields(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    // The last parenthesis ends the name, even if the name holds some itself: "42 (a) b) S 7"
    // gives "S" and "7". The list therefore starts at field 3, and field n is at index n - 3.
    const int close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

QList<QByteArray> statFields(pid_t pid)
{
    return statFields(QStringLiteral("/proc/%1/stat").arg(pid));
}

// utime, stime, cutime and cstime, fields 14 to 17 of stat, in seconds.
double cpuSeconds(const QList<QByteArray> &fields)
{
    qint64 ticks = 0;
    // Index 11 is field 14. An empty list, from a process already gone, gives 0.
    for (int i = 11; i <= 14 && i < fields.size(); ++i)
        ticks += fields[i].toLongLong();
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

QList<pid_t> Members(pid_t root)
{
    // One pass over /proc groups the processes by parent; the tree is then walked from the root
    // without reading anything again.
    QHash<pid_t, QList<pid_t>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok)
            continue;
        // Field 4 of stat, the parent, is the second after the name.
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children[fields[1].toInt()].append(pid);
    }
    // The list grows while the loop walks it, so the loop goes by index; appending may invalidate
    // iterators. If 10 has the children 11 and 12, and 11 has 13, the result is 10, 11, 12, 13.
    QList<pid_t> members{root};
    for (int i = 0; i < members.size(); ++i)
        members += children.value(members[i]);
    return members;
}

double PssMiB(pid_t root)
{
    qint64 kib = 0;
    for (pid_t pid : Members(root)) {
        QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // The colon keeps out the finer lines such as Pss_Anon. A line "Pss: 2048 kB" adds
            // 2048, which is 2 MiB in the result.
            if (line.startsWith("Pss:"))
                kib += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return kib / 1024.0;
}

double OwnMemoryMiB(pid_t root)
{
    // Physical frame numbers, gathered over all members: a frame mapped by three of them goes in
    // three times and counts once.
    QSet<quint64> frames;
    for (pid_t pid : Members(root)) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        const int pagemap = open(QStringLiteral("/proc/%1/pagemap").arg(pid).toLatin1().constData(), O_RDONLY);
        if (pagemap < 0 || !maps.open(QIODevice::ReadOnly)) {
            if (pagemap >= 0)
                close(pagemap);
            continue;
        }
        const long page = sysconf(_SC_PAGESIZE);
        std::vector<quint64> entries;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
            if (range.size() != 2)
                continue;
            // Addresses become page numbers, the end excluded: with 4096-byte pages, 1000-3000
            // (hexadecimal) gives first 1 and end 3, so two pages.
            const quint64 first = range[0].toULongLong(nullptr, 16) / page;
            const quint64 end = range[1].toULongLong(nullptr, 16) / page;
            // In pieces: a reserved range (the script engine's) may span gigabytes.
            for (quint64 at = first; at < end;) {
                const quint64 count = qMin<quint64>(end - at, 65536);
                entries.resize(count);
                // The pagemap file has one 8-byte entry per virtual page, so page number times 8
                // is the offset. A full piece of 65536 entries takes 512 KiB.
                const ssize_t got = pread(pagemap, entries.data(), count * 8, off_t(at * 8));
                if (got <= 0)
                    break;
                for (ssize_t i = 0; i < got / 8; ++i) {
                    // Bit 63: present; bits 0-54: the page frame (0 when it may not be shown).
                    const quint64 frame = entries[i] & ((quint64(1) << 55) - 1);
                    // The low bits are a frame number only while the page is present; for a
                    // swapped-out page they mean something else.
                    if (entries[i] >> 63) {
                        // Hidden frame numbers all read as 0 and would collapse into one entry of
                        // the set, so the whole figure is given up rather than returned far too
                        // small.
                        if (frame == 0) {
                            close(pagemap);
                            return -1;
                        }
                        frames.insert(frame);
                    }
                }
                // A short read moves on by the entries it delivered, and the next turn asks for
                // the remainder.
                at += quint64(got / 8);
            }
        }
        close(pagemap);
    }
    return double(frames.size()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// When a member ends and its parent in the tree waits for it, its time moves into the parent's
// cutime and cstime, so the total keeps it.
double CpuSeconds(pid_t root)
{
    double seconds = 0;
    for (pid_t pid : Members(root))
        seconds += cpuSeconds(statFields(pid));
    return seconds;
}

double MainThreadCpuSeconds(pid_t pid)
{
    // A thread has no children of its own: its cutime and cstime are zero.
    return cpuSeconds(statFields(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)));
}

QHash<pid_t, ThreadCounters> CountersByThread(pid_t root)
{
    QHash<pid_t, ThreadCounters> counters;
    for (pid_t pid : Members(root)) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile schedstat(tasks + u'/' + tid + QStringLiteral("/schedstat"));
            QFile status(tasks + u'/' + tid + QStringLiteral("/status"));
            // Both files are opened before the entry is made, so a thread that is already gone
            // does not leave a zero entry behind.
            if (!schedstat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
                continue;
            ThreadCounters &thread = counters[tid.toInt()];
            // First field: time on a CPU in nanoseconds.
            thread.cpuNs = schedstat.readAll().split(' ').value(0).toLongLong();
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    thread.switches = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
    }
    return counters;
}

ThreadCounters Growth(const QHash<pid_t, ThreadCounters> &before, const QHash<pid_t, ThreadCounters> &after)
{
    ThreadCounters growth;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A thread missing from before starts from zeros. With thread 1 going from 5 to 8 and a
        // new thread 2 at 2, the growth is 3 + 2 = 5.
        const ThreadCounters start = before.value(it.key());
        growth.cpuNs += it->cpuNs - start.cpuNs;
        growth.switches += it->switches - start.switches;
    }
    return growth;
}

} // namespace ProcTree
