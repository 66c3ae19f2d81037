/*
 * Carries figures from child processes to the driver and turns them into a verdict. A child prints
 * tab-separated lines with Emit or EmitUnavailable; the driver passes the captured output to
 * AddOutput, which files each value under its name and side. Declare and DeclareLimit attach the
 * bar or limit to the same entries, and their order of first mention is the order of the rows.
 * Report then reduces the samples to medians, compares them and writes the console table and the
 * CSV.
 */
#include "benchfigures.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Both prefixes end with the field separator, so the text after them starts directly with the
// name.
const QByteArray kPrefix = "figure\t";
const QByteArray kUnavailablePrefix = "unavailable\t";

// Works on its own copy, because sorting would otherwise disturb the caller's samples. For 4, 1,
// 3, 2 the sorted middle pair is 2 and 3, giving 2.5. An empty list gives 0, so callers test for
// missing samples separately.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CSV text field: quoted, inner quotes doubled.
QString csvText(const QString &text)
{
    QString quoted = text;
    return u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

BenchFigures::BenchFigures(const QString &bench) : m_bench(bench) {}

QString BenchFigures::SideName(Side side)
{
    switch (side) {
    case Quorvel:
        return QStringLiteral("Quorvel");
    case Baseline:
        return QStringLiteral("baseline");
    case Falkon:
        return QStringLiteral("Falkon");
    case Qutebrowser:
        return QStringLiteral("qutebrowser");
    // The length of the samples array, not a side; it has no name and falls through to the empty
    // string.
    case SideCount:
        break;
    }
    return {};
}

void BenchFigures::Emit(const QString &name, const QString &unit, double value)
{
    std::printf("%s%s\t%s\t%.6f\n", kPrefix.constData(), name.toUtf8().constData(), unit.toUtf8().constData(),
                value);
    // Standard output to a pipe is block buffered; flushing hands the line over at once, even if
    // the process is killed later.
    std::fflush(stdout);
}

void BenchFigures::EmitUnavailable(const QString &name, const QString &reason)
{
    std::printf("%s%s\t%s\n", kUnavailablePrefix.constData(), name.toUtf8().constData(),
                reason.toUtf8().constData());
    std::fflush(stdout);
}

// Finds a figure by name alone, or appends it. The unit given at the first mention stays, so a
// later call with another unit does not change it. The reference is good until the next append,
// which may move the list's storage.
BenchFigures::Figure &BenchFigures::figure(const QString &name, const QString &unit)
{
    for (Figure &f : m_figures) {
        if (f.name == name)
            return f;
    }
    m_figures.append(Figure{name, unit, 0, 0, {}, {}});
    return m_figures.last();
}

void BenchFigures::Declare(const QString &name, const QString &unit, double bar)
{
    figure(name, unit).bar = bar;
}

void BenchFigures::DeclareLimit(const QString &name, const QString &unit, double limit)
{
    figure(name, unit).limit = limit;
}

void BenchFigures::Add(Side side, const QString &name, const QString &unit, double value)
{
    figure(name, unit).samples[side].append(value);
}

void BenchFigures::AddOutput(Side side, const QByteArray &output, const QHash<QString, QStringList> &as)
{
    for (const QByteArray &line : output.split('\n')) {
        const bool unavailable = line.startsWith(kUnavailablePrefix);
        if (!unavailable && !line.startsWith(kPrefix))
            continue;
        const QList<QByteArray> parts = line.mid(unavailable ? kUnavailablePrefix.size() : kPrefix.size()).split('\t');
        // An unavailable line has name and reason, a figure line name, unit and value. "figure",
        // "20 windows: PSS", "MiB", "812.5" leaves three parts after the prefix; a line with a
        // different count is skipped.
        if (parts.size() != (unavailable ? 2 : 3))
            continue;
        const QString name = QString::fromUtf8(parts[0]);
        // A name missing from the map stands for itself, while one mapped to an empty list is
        // dropped.
        for (const QString &taken : as.value(name, QStringList{name})) {
            if (unavailable)
                figure(taken, QString()).unavailable = QString::fromUtf8(parts[1]);
            else
                Add(side, taken, QString::fromUtf8(parts[1]), parts[2].toDouble());
        }
    }
}

// Works through the figures once, writing each row to the console and, if the file could be
// opened, to the CSV. The console shows columns just for peers with samples, whereas the CSV has a
// fixed set of columns.
bool BenchFigures::Report() const
{
    const QString dir = qEnvironmentVariableIsEmpty("BENCH_RESULTS_DIR") ? QDir::currentPath()
                                                                         : qEnvironmentVariable("BENCH_RESULTS_DIR");
    QDir().mkpath(dir);
    QFile file(dir + u'/' + m_bench + QStringLiteral(".csv"));
    const bool csv = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    QTextStream out(&file);
    // The peers that have any figure get columns of their own: the median and its ratio to the baseline.
    QList<Side> peers;
    for (Side peer : {Falkon, Qutebrowser}) {
        for (const Figure &f : m_figures) {
            if (!f.samples[peer].isEmpty() && !peers.contains(peer))
                peers.append(peer);
        }
    }
    if (csv) {
        out << "bench,figure,unit,quorvel,baseline,ratio,bar,samples";
        for (Side peer : {Falkon, Qutebrowser})
            out << ',' << SideName(peer).toLower() << ',' << SideName(peer).toLower() << "_ratio";
        out << ",limit\n";
    }
    std::printf("\n%-48s %10s %10s %7s %7s", "figure", "Quorvel", "baseline", "ratio", "bar");
    for (Side peer : peers)
        std::printf(" %12s %7s", SideName(peer).toUtf8().constData(), "ratio");
    std::printf("  unit\n");
    bool ok = true;
    for (const Figure &f : m_figures) {
        // A reason takes precedence over samples from either side, and leaves the result of Report
        // unchanged.
        if (!f.unavailable.isEmpty()) {
            // Not a failure of the figure: the program cannot take it yet.
            std::printf("%-48s not available: %s\n", f.name.toUtf8().constData(), f.unavailable.toUtf8().constData());
            // Thirteen fields as in the header: the values stay empty and the sample count is 0.
            if (csv)
                out << csvText(m_bench) << ',' << csvText(f.name) << ',' << csvText(f.unit) << ",,,,,0,,,,,\n";
            continue;
        }
        const double q = median(f.samples[Quorvel]);
        const double b = median(f.samples[Baseline]);
        const bool complete = !f.samples[Quorvel].isEmpty() && !f.samples[Baseline].isEmpty();
        // 0 stands for no ratio, when a side has no samples or the baseline median would be a zero
        // divisor.
        const double ratio = complete && b > 0 ? q / b : 0;
        // Medians of 4.6 and 4.0 give 1.15, which is over a bar of 1.10; a ratio equal to the bar
        // passes. A bar needs samples from both sides, a limit looks at Quorvel's alone, and
        // missing samples count as over.
        const bool over = (f.bar > 0 && (!complete || ratio > f.bar))
            || (f.limit > 0 && (f.samples[Quorvel].isEmpty() || q > f.limit));
        ok = ok && complete && !over;
        // A bar of 1.1 is shown as 1.10 and a limit of 250 as <=250; the bar is shown if both are
        // set.
        const QByteArray bar = f.bar > 0     ? QByteArray::number(f.bar, 'f', 2)
                               : f.limit > 0 ? "<=" + QByteArray::number(f.limit)
                                             : QByteArray();
        std::printf("%-48s %10.2f %10.2f %7.3f %7s", f.name.toUtf8().constData(), q, b, ratio, bar.constData());
        for (Side peer : peers) {
            const double p = median(f.samples[peer]);
            std::printf(" %12.2f %7.3f", p, b > 0 && !f.samples[peer].isEmpty() ? p / b : 0.0);
        }
        std::printf("  %s%s\n", f.unit.toUtf8().constData(),
                    over ? "  OVER THE BAR" : complete ? "" : "  MISSING");
        if (csv) {
            out << csvText(m_bench) << ',' << csvText(f.name) << ',' << csvText(f.unit) << ',' << q << ',' << b << ','
                << ratio << ',' << (f.bar > 0 ? QString::number(f.bar) : QString()) << ','
                << qMin(f.samples[Quorvel].size(), f.samples[Baseline].size());
            // A peer without samples still gets its two empty fields, which keeps the limit in the
            // last column.
            for (Side peer : {Falkon, Qutebrowser}) {
                if (f.samples[peer].isEmpty() || b <= 0)
                    out << ",,";
                else
                    out << ',' << median(f.samples[peer]) << ',' << median(f.samples[peer]) / b;
            }
            out << ',' << (f.limit > 0 ? QString::number(f.limit) : QString()) << '\n';
        }
    }
    std::printf("results: %s\n", QFile::encodeName(file.fileName()).constData());
    std::fflush(stdout);
    return ok;
}
