/*
 * Judges from the arguments, the environment and one socket file whether a start has a display to
 * use, without connecting to it. A display that is set but dead passes DisplayAvailable, so
 * ExitOnPlatformFailure adds a message handler that catches Qt's own fatal message later. That
 * handler has to be in place before Qt loads its platform plugin.
 */
#include "platform/displaycheck.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// The first match wins, and entry 0, the program's name, is skipped. "--platform=xcb" gives "xcb":
// the option has 10 characters, so the value starts at 11. An option that comes last without a
// value is passed over.
QString platformRequested(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        for (const QLatin1String option : {QLatin1String("-platform"), QLatin1String("--platform")}) {
            if (argument == option && i + 1 < arguments.size())
                return arguments[i + 1];
            if (argument.startsWith(option + u'='))
                return argument.mid(option.size() + 1);
        }
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

bool waylandReachable()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // Clients fall back to the socket name wayland-0 when WAYLAND_DISPLAY is not set.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
}

bool platformReachable(QString name)
{
    name = name.section(u':', 0, 0).trimmed(); // "xcb:option=value"
    if (name == QLatin1String("xcb"))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    if (name.startsWith(QLatin1String("wayland")))
        return waylandReachable();
    return true; // offscreen, minimal, vnc, eglfs...: no display server to look for
}

QtMessageHandler g_previousHandler = nullptr;

void exitOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        g_previousHandler(type, context, message);
        return;
    }
    // Qt ends the start-up with a fatal message only when no platform plugin came up.
    if (message.contains(QLatin1String("platform plugin"))) {
        std::fputs(DisplayCheck::NoDisplayMessage().toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // _Exit runs no exit handlers or static destructors, and returning instead would let Qt
        // abort.
        std::_Exit(1);
    }
    g_previousHandler(type, context, message);
}

} // namespace

namespace DisplayCheck {

bool DisplayAvailable(const QStringList &arguments)
{
    const QString requested = platformRequested(arguments);
    if (requested.isEmpty())
        return platformReachable(QStringLiteral("xcb")) || waylandReachable();
    // A list such as "wayland;xcb" is tried in order: one that can work is enough.
    for (const QString &name : requested.split(u';', Qt::SkipEmptyParts)) {
        if (platformReachable(name))
            return true;
    }
    return false;
}

QString NoDisplayMessage()
{
    return QStringLiteral("quorvel: ディスプレイが見つかりません。X または Wayland のデスクトップで"
                          "起動してください（DISPLAY が設定されていないか、応答しません）。\n");
}

// Call once: a second call would store exitOnFatal as its own predecessor, and passing a message
// on would recurse without end.
void ExitOnPlatformFailure()
{
    g_previousHandler = qInstallMessageHandler(exitOnFatal);
}

} // namespace DisplayCheck
