#pragma once
// One start of a browser, from starting its process to the load event of its first page (the
// served page's beacon), with its timeline and the memory of its tree two seconds later.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class TestHttpServer;
class QUrlQuery;

// The points of one start, in milliseconds after the process start; 0 when not seen.
struct StartupTimeline {
    double navigation = 0; // the engine starts the page's navigation (its time origin)
    double request = 0;    // the page's request reaches the server
    double paint = 0;      // first paint of the page
    double loadEvent = 0;  // the page's load event, by the page's clock
    double beacon = 0;     // the load event's beacon reaches the server
};

struct StartupSample {
    bool ok = false;
    StartupTimeline timeline;
    double pssMiB = 0;
    double ownMiB = 0;
};

// A browser to start: the program and its arguments for a page.
struct StartupProgram {
    QString name; // a word: it goes into the page's query
    QString path;
    std::function<QStringList(const QString &page)> arguments;
    // Before each start, with the home it gets and the page it is to load.
    std::function<void(const QString &home, const QString &page, QProcessEnvironment &environment)> prepare;
};

class StartupRun {
public:
    // The server serves BenchPages.
    explicit StartupRun(TestHttpServer &server);
    // withMemory: waits two seconds after the load event and reads the tree's memory.
    StartupSample Run(const StartupProgram &program, int round, const QString &home, bool withMemory = true);

private:
    void readTiming(const QUrlQuery &timing);

    TestHttpServer &m_server;
    QByteArray m_query;
    QElapsedTimer m_clock;
    double m_startEpochMs = 0;
    StartupTimeline m_timeline;
};
