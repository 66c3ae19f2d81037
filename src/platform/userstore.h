#pragma once
// The per-user settings store: the one place that names it.

#include <QSettings>

#include <memory>

namespace UserStore {

// The store of this user (organisation and application "Quorvel"), open for one use.
std::unique_ptr<QSettings> Open();
// The same store kept open, for the reads that come with every window and navigation: opening
// it checks its file each time. What any Open() of this process writes shows here at once, as
// the instances of one file share their contents.
const QSettings &Reader();
// Puts the store of this user into another folder from here on (the tests' own stores).
void SetFolder(const QString &folder);

} // namespace UserStore
