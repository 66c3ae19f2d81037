/*
 * Runs a child to its end inside a local event loop and returns what it printed. The home folder
 * is created and prepared first, then the environment is built around it, and the loop ends on
 * exit, on a process error or after ten minutes. A failed run gives an empty result, from which
 * BenchFigures::AddOutput takes nothing.
 */
#include "childrun.h"

#include "benchenvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace ChildRun {

QByteArray Run(const QString &program, const QStringList &arguments,
               const std::function<void(const QString &home)> &prepare)
{
    QTemporaryDir home;
    if (prepare)
        prepare(home.path());
    QProcess child;
    child.setProcessEnvironment(BenchEnvironment::ForHome(home.path()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started emits no finished signal, so without this the loop would
    // sleep until the timeout.
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10 * 60 * 1000, &loop, &QEventLoop::quit);
    // A profiler to run the child under, such as "perf record -g -o side.data --".
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("BENCH_CHILD_WRAPPER"));
    command << program << arguments;
    // Without a wrapper the first word is the program itself; with "perf record --" it is perf,
    // and the program follows among its arguments.
    child.start(command.takeFirst(), command);
    loop.exec();
    // Still running after the timeout or an error; the kill makes the exit status abnormal, so the
    // output is discarded below.
    if (child.state() != QProcess::NotRunning) {
        BenchEnvironment::KillTree(child.processId());
        child.waitForFinished();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return {};
    }
    return child.readAllStandardOutput();
}

QString Sibling(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

int Rounds(int fallback)
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS", &ok);
    // Unset, non-numeric, zero and negative values give the fallback.
    return ok && rounds > 0 ? rounds : fallback;
}

} // namespace ChildRun
