#pragma once
// Whether the window system the program would use can be reached, checked before the
// application object exists, so that a start without a display ends with a Japanese message
// and exit code 1 instead of Qt's abort.

#include <QString>
#include <QStringList>

namespace DisplayCheck {

// False when the chosen platform (-platform, QT_QPA_PLATFORM, or X11 / Wayland by default)
// plainly has no display to talk to.
bool DisplayAvailable(const QStringList &arguments);
// The message printed on the error output, with its line end.
QString NoDisplayMessage();
// Prints the message and exits with code 1 where Qt would abort because no window system
// could be reached (a display that is set but does not answer). Stays in place for the run.
void ExitOnPlatformFailure();

} // namespace DisplayCheck
