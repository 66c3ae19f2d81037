#pragma once
// The per-user settings store: the one place that names it.

#include <QSettings>

#include <memory>

namespace UserStore {

// The store of this user (organisation and application "Quorvel"), open for one use.
std::unique_ptr<QSettings> Open();

} // namespace UserStore
