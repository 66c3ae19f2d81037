#pragma once
// The addresses of one start or one hand-over: asked about first when there are many, then
// opened a few windows at a time, so that the frame keeps answering while they come up.

#include <QStringList>

class QObject;

namespace AddressBatches {

// More addresses than this are asked about first.
constexpr qsizetype kAskAbove = 20;
// Windows opened on one turn of the event loop.
constexpr qsizetype kBatchSize = 5;

// True for at most kAskAbove addresses; otherwise the user's answer to the question.
bool MayOpen(const QStringList &addresses);
// Each address in a new browser window, in order: the first batch at once, each further one on
// a later turn of the event loop; the rest is dropped when context goes.
void Open(const QStringList &addresses, QObject *context);

} // namespace AddressBatches
