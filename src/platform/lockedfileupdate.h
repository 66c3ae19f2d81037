#pragma once
// Replacing a file's content so that no reader ever sees half of it and no concurrent writer's
// change is lost.

#include "platform/filesnapshot.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Under an exclusive flock on the sibling "<name>.lock" (never renamed or deleted, never a link;
// a lock held elsewhere is waited for, events other than user input going on, and counts as a
// failure once the file has not changed for a few seconds or after half a minute): reads the file
// (empty when missing), asks change for the new content, writes it to a temporary file in the same
// folder, fsyncs it, gives it the old file's permissions and renames it over the file.
// A symbolic link is followed first, so the link stays and its target changes.
// False when any step failed; the file then holds its old content. A missing folder is not created.
// written, when given, receives the stamp of the file put in place.
bool UpdateFileLocked(const QString &path, const std::function<QByteArray(const QByteArray &current)> &change,
                      FileStamp *written = nullptr);
