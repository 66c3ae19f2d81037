#pragma once
// The windows benchmark, run the same way inside a Quorvel process and inside a bare-engine
// process, each with its own way of opening and closing windows (a WindowSide):
//   1. the first window on the home page;
//   2. twenty times: one more window on a served page until its load event, then closed again;
//   3. nineteen more windows at once (twenty open), CPU time of the process tree from the
//      first open to two seconds after the last load event, then memory, then CPU time and
//      wake-ups over 30 s left alone (after 5 s to settle);
//   4. all twenty closed by one command: the time until it returns, until every window is
//      gone, and the memory two seconds later.
// The figures go to standard output (BenchFigures::Emit).

#include <QList>
#include <QString>

class QWebEnginePage;

class WindowSide {
public:
    virtual ~WindowSide() = default;
    // The first window, on the home page; returns its page.
    virtual QWebEnginePage *OpenFirst() = 0;
    virtual QWebEnginePage *Open(const QString &address) = 0;
    virtual void Close(QWebEnginePage *page) = 0;
    // Closes every window at once, as one command.
    virtual void CloseAll() = 0;
};

// address: the served page, without query.
int RunWindowScenario(WindowSide &side, const QString &address);
