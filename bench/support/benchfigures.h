#pragma once
// Figures of a benchmark, gathered per side (Quorvel and the bare-engine baseline) over several
// rounds and reported as medians with the ratio Quorvel / baseline, on the console and as CSV.
// Other browsers measured in the same run (peers) get their own columns, with their ratio to the
// same baseline. Child processes hand their figures over as lines on standard output (Emit).

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QString>

class BenchFigures {
public:
    enum Side { Quorvel, Baseline, Falkon, Qutebrowser, SideCount };
    static QString SideName(Side side);

    explicit BenchFigures(const QString &bench);

    // One "figure" line of a child: name, unit and value separated by tabs.
    static void Emit(const QString &name, const QString &unit, double value);
    // A figure the child cannot take, with the reason, reported as not available.
    static void EmitUnavailable(const QString &name, const QString &reason);

    // A bar is the highest acceptable ratio; 0 for a figure shown without one.
    void Declare(const QString &name, const QString &unit, double bar = 0);
    // A figure held to a highest acceptable value of Quorvel's median (in its unit), not a ratio.
    void DeclareLimit(const QString &name, const QString &unit, double limit);
    void Add(Side side, const QString &name, const QString &unit, double value);
    // Takes the figure lines out of a child's output; other lines are ignored. A name in as is
    // taken as the figures it lists instead (one measurement that is the base of several).
    void AddOutput(Side side, const QByteArray &output, const QHash<QString, QStringList> &as = {});

    // Prints the table and writes <dir>/<bench>.csv (BENCH_RESULTS_DIR, or the current folder).
    // False when a figure has no samples on one side or a ratio is over its bar.
    bool Report() const;

private:
    struct Figure {
        QString name;
        QString unit;
        double bar = 0;
        double limit = 0;
        QString unavailable;
        QList<double> samples[SideCount];
    };
    Figure &figure(const QString &name, const QString &unit);

    QString m_bench;
    QList<Figure> m_figures;
};
