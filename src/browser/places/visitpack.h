#pragma once
// A page's visits as the places database keeps them: one packed value, newest first.

#include "browser/places/frecency.h"

#include <QByteArray>
#include <QList>

namespace VisitPack {
// Each visit is one variable-length number: its time's distance from the visit before it (the
// first: its time) and its kind in the lowest three bits. The visits must be newest first.
QByteArray Pack(const QList<Frecency::Sample> &visits);
// The visits of Pack's bytes; bytes cut short give the visits before the cut.
QList<Frecency::Sample> Unpack(const QByteArray &bytes);
// Into its place among visits newest first: before those of the same time or older.
void Insert(QList<Frecency::Sample> &visits, const Frecency::Sample &visit);
}
