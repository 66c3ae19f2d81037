#pragma once
// Where the running copy of a program folder listens for addresses from a later start: a local
// socket per user and program folder, in a folder that only the user can enter.

#include <QString>

namespace HandOverChannel {

// The socket's full path for the program folder; empty when no folder of the user's own can be
// had (then nothing is handed over and every start opens its own frame).
QString SocketPath(const QString &programFolder);

} // namespace HandOverChannel
