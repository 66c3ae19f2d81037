#include "benchfigures.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray kPrefix = "figure\t";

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

void BenchFigures::Emit(const QString &name, const QString &unit, double value)
{
    std::printf("%s%s\t%s\t%.6f\n", kPrefix.constData(), name.toUtf8().constData(), unit.toUtf8().constData(),
                value);
    std::fflush(stdout);
}

BenchFigures::Figure &BenchFigures::figure(const QString &name, const QString &unit)
{
    for (Figure &f : m_figures) {
        if (f.name == name)
            return f;
    }
    m_figures.append(Figure{name, unit, 0, {}});
    return m_figures.last();
}

void BenchFigures::Declare(const QString &name, const QString &unit, double bar)
{
    figure(name, unit).bar = bar;
}

void BenchFigures::Add(Side side, const QString &name, const QString &unit, double value)
{
    figure(name, unit).samples[side].append(value);
}

void BenchFigures::AddOutput(Side side, const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith(kPrefix))
            continue;
        const QList<QByteArray> parts = line.mid(kPrefix.size()).split('\t');
        if (parts.size() == 3)
            Add(side, QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].toDouble());
    }
}

bool BenchFigures::Report() const
{
    const QString dir = qEnvironmentVariableIsEmpty("BENCH_RESULTS_DIR") ? QDir::currentPath()
                                                                         : qEnvironmentVariable("BENCH_RESULTS_DIR");
    QDir().mkpath(dir);
    QFile file(dir + u'/' + m_bench + QStringLiteral(".csv"));
    const bool csv = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    QTextStream out(&file);
    if (csv)
        out << "bench,figure,unit,quorvel,baseline,ratio,bar,samples\n";
    std::printf("\n%-48s %10s %10s %7s %6s  %s\n", "figure", "Quorvel", "baseline", "ratio", "bar", "unit");
    bool ok = true;
    for (const Figure &f : m_figures) {
        const double q = median(f.samples[Quorvel]);
        const double b = median(f.samples[Baseline]);
        const bool complete = !f.samples[Quorvel].isEmpty() && !f.samples[Baseline].isEmpty();
        const double ratio = complete && b > 0 ? q / b : 0;
        const bool over = f.bar > 0 && (!complete || ratio > f.bar);
        ok = ok && complete && !over;
        std::printf("%-48s %10.2f %10.2f %7.3f %6s  %s%s\n", f.name.toUtf8().constData(), q, b, ratio,
                    f.bar > 0 ? QByteArray::number(f.bar, 'f', 2).constData() : "",
                    f.unit.toUtf8().constData(), over ? "  OVER THE BAR" : complete ? "" : "  MISSING");
        if (csv) {
            out << csvText(m_bench) << ',' << csvText(f.name) << ',' << csvText(f.unit) << ',' << q << ',' << b << ','
                << ratio << ',' << (f.bar > 0 ? QString::number(f.bar) : QString()) << ','
                << qMin(f.samples[Quorvel].size(), f.samples[Baseline].size()) << '\n';
        }
    }
    std::printf("results: %s\n", QFile::encodeName(file.fileName()).constData());
    std::fflush(stdout);
    return ok;
}
