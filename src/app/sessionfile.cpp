/*
 * Stores the open windows and the active one as JSON in a single file and restores them. Write
 * serializes the session and replaces the file under a lock. Read accepts the file only when Parse
 * finds every part valid; otherwise it moves the file aside and reports it as damaged, so a later
 * Write does not overwrite it.
 */
#include "app/sessionfile.h"

#include "platform/enginedebugaddress.h"
#include "platform/lockedfileupdate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Parse refuses any other number, so raising it makes files written before count as damaged.
constexpr int kFormat = 1;
// A file larger than this was not written by the program.
constexpr qint64 kMostBytes = 16 * 1024 * 1024;

// Indexed by SessionWindow::State in both directions, so the order must follow that enum.
const char *const kStates[] = {"normal", "minimized", "maximized"};

QJsonObject windowToJson(const SessionWindow &w)
{
    return QJsonObject{
        {QStringLiteral("address"), w.address},
        {QStringLiteral("history"), QJsonArray::fromStringList(w.history)},
        {QStringLiteral("x"), w.geometry.x()},
        {QStringLiteral("y"), w.geometry.y()},
        {QStringLiteral("width"), w.geometry.width()},
        {QStringLiteral("height"), w.geometry.height()},
        {QStringLiteral("state"), QLatin1String(kStates[w.state])},
    };
}

bool isInt(const QJsonValue &v)
{
    // toInt gives 0 for a number that is not a whole int, so 2.5 is compared with 0 and refused,
    // while a true 0 passes.
    return v.isDouble() && v.toDouble() == double(v.toInt());
}

// May leave w half filled when it returns false; Parse then drops the whole session.
bool windowFromJson(const QJsonValue &value, SessionWindow *w)
{
    const QJsonObject o = value.toObject();
    const QJsonValue history = o.value(QStringLiteral("history"));
    if (!value.isObject() || !o.value(QStringLiteral("address")).isString() || !history.isArray())
        return false;
    for (const char *key : {"x", "y", "width", "height"}) {
        if (!isInt(o.value(QLatin1String(key))))
            return false;
    }
    // The program never loads a debug address, so it never writes one.
    w->address = o.value(QStringLiteral("address")).toString();
    if (IsEngineDebugAddress(w->address))
        return false;
    for (const QJsonValue &entry : history.toArray()) {
        if (!entry.isString() || IsEngineDebugAddress(entry.toString()))
            return false;
        w->history << entry.toString();
    }
    w->geometry = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                        o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
    const QString state = o.value(QStringLiteral("state")).toString();
    for (int s = SessionWindow::Normal; s <= SessionWindow::Maximized; ++s) {
        if (state == QLatin1String(kStates[s])) {
            w->state = SessionWindow::State(s);
            return true;
        }
    }
    // A missing or unknown state matches no name and makes the window invalid.
    return false;
}

// "session.json.damaged-<time>", with a number added when that name is taken.
QString asideName(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = base;
    // Two damaged files within one second would share a name: the second gets "-2", the third
    // "-3".
    for (int n = 2; QFile::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

} // namespace

namespace SessionFile {

QString Path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/session.json");
}

QByteArray Serialize(const Session &session)
{
    QJsonArray windows;
    for (const SessionWindow &w : session.windows)
        windows.append(windowToJson(w));
    const QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("active"), session.active},
        {QStringLiteral("windows"), windows},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool Parse(const QByteArray &bytes, Session *session)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    // A missing format reads as 0, which differs from kFormat, so it is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QStringLiteral("format")).toInt() != kFormat || !isInt(root.value(QStringLiteral("active")))
        || !root.value(QStringLiteral("windows")).isArray())
        return false;
    // Filled apart from the caller's session, which stays untouched unless everything is valid.
    Session read;
    for (const QJsonValue &value : root.value(QStringLiteral("windows")).toArray()) {
        SessionWindow w;
        if (!windowFromJson(value, &w))
            return false;
        read.windows << w;
    }
    read.active = root.value(QStringLiteral("active")).toInt();
    // -1 is the one value allowed without a matching window. With three windows -1 to 2 pass; with
    // none, only -1.
    if (read.active < -1 || read.active >= read.windows.size())
        return false;
    *session = read;
    return true;
}

ReadResult Read(Session *session, QString *keptAs)
{
    const QString path = Path();
    QFile file(path);
    if (!file.exists())
        return ReadResult::Missing;
    QByteArray bytes;
    // A file that cannot be opened or is too large leaves bytes empty. Empty text is not valid
    // JSON, so both cases end as Damaged.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMostBytes)
        bytes = file.read(kMostBytes + 1);
    file.close();
    if (Parse(bytes, session))
        return ReadResult::Read;
    // If the rename fails, the file is still at its old place, and keptAs names that instead.
    // keptAs is set in this case only.
    const QString aside = asideName(path);
    *keptAs = QFile::rename(path, aside) ? aside : path;
    return ReadResult::Damaged;
}

bool Write(const Session &session)
{
    const QString path = Path();
    // The folder may not exist before the first session is saved.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = Serialize(session);
    // The current content is ignored: a session replaces the previous one whole, with no merging.
    return UpdateFileLocked(path, [&bytes](const QByteArray &) { return bytes; });
}

} // namespace SessionFile
