#pragma once
// A later start's end of the hand-over: gives the addresses to the copy of the same program
// folder that is already running.

#include <QString>
#include <QStringList>

namespace HandOverClient {

enum class Result {
    NoCopy,    // no copy answers: this start opens its own frame
    Delivered, // the running copy took every address
    Refused,   // a copy answered but did not take them, or stopped answering
    TooLong,   // an address alone is longer than a message may be
};

Result Send(const QString &programFolder, const QStringList &addresses);
// What the start says on the error output for a result other than NoCopy and Delivered.
QString FailureMessage(Result result);

} // namespace HandOverClient
