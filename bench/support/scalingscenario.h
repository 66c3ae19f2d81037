#pragma once
// The scaling benchmark, run the same way inside a Quorvel process and inside a bare-engine
// process (the windows benchmark's WindowSide): the first window on the first address; then
// one more window for each further address at once, one command each, as from quick key
// presses. Figures (standard output): "open to last load" from the first of those commands to
// the last load event (ms), and "memory", the tree's own memory two seconds later (MiB).

#include <QStringList>

class WindowSide;

int RunScalingScenario(WindowSide &side, const QStringList &addresses);
