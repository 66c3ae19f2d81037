#pragma once
// The places database (history and bookmarks): where it lives, its connections, its schema and
// what is done with a damaged one. Every other part of places opens it through here.

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace PlacesDatabase {
// AppDataLocation/places.sqlite.
QString Path();

// How the file is opened. A folder this user cannot write to leaves the file to be read only:
// through another copy's journal where there is one, else as a file nothing else changes; a file
// of an earlier schema version is read from a copy brought up to date in a temporary folder.
enum class Access { ReadWrite, ReadOnly, Immutable, Copy };

// The connection of this name (one per thread) to the file at path, opened with the settings
// every use needs: WAL, foreign keys, a busy timeout for another running copy. Invalid (not open)
// when it cannot be.
QSqlDatabase Connect(const QString &connectionName, Access access = Access::ReadWrite, const QString &path = Path());
void Disconnect(const QString &connectionName);

struct Prepared {
    bool available = false;
    // For the user, once; empty when all went well.
    QString message;
    // Not ReadWrite: what is stored is read, nothing is written this run.
    Access access = Access::ReadWrite;
    // The file every connection opens: Path(), or the copy (Access::Copy) in copyFolder, which
    // goes with the last holder of it.
    QString path = Path();
    std::shared_ptr<QTemporaryDir> copyFolder{};
};
// Checks the file (quick_check), sets a damaged one aside under a name of its own and starts a
// fresh one, and brings the schema up to date; for the connection of this name, which is left
// open when available. A file that cannot be written but reads soundly is opened to be read; at
// an earlier schema version, a copy of it is.
Prepared Prepare(const QString &connectionName);
// The name a damaged file is set aside under: never one that exists already.
QString SetAsideName(const QString &path, const QString &stamp);
// The schema version this program writes.
int SchemaVersion();
// Whether places_text and bookmarks_text, the trigram indexes of the search texts, are there.
bool HasTextIndex(QSqlDatabase &db);
}
