#pragma once
// The frame's placement keys in the per-user store, as the texts they hold.

#include <QStringList>

namespace PlacementStore {

// MainLeft, MainTop, MainWidth and MainHeight; "<missing>" for a key the store lacks.
QStringList Texts();
// Sets the four keys to the texts, in the same order.
void Store(const QStringList &texts);

} // namespace PlacementStore
