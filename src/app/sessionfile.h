#pragma once
// The session file: the ordinary browser windows of the last run, in the per-user data folder.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

struct SessionWindow {
    enum State { Normal, Minimized, Maximized };
    QString address;
    QStringList history; // the address box's drop-down, most recent first
    QRect geometry;      // the normal place and size inside the frame, in pixels
    State state = Normal;
};

struct Session {
    QList<SessionWindow> windows; // in creation order
    int active = -1;              // index into windows, -1 for none
};

namespace SessionFile {

enum class ReadResult { Read, Missing, Damaged };

// AppDataLocation/session.json.
QString Path();
QByteArray Serialize(const Session &session);
// False when the bytes are not a session this program wrote.
bool Parse(const QByteArray &bytes, Session *session);
// A damaged file is renamed aside (its new path in *keptAs), never deleted.
ReadResult Read(Session *session, QString *keptAs);
// Atomically, under the file's lock; false when it could not be written.
bool Write(const Session &session);

} // namespace SessionFile
