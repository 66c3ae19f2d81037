#pragma once
// What a page may ask the user to allow, with the words the browser uses for each.

#include <QString>

class QUrl;

enum class PagePermission {
    Camera,
    Microphone,
    CameraAndMicrophone,
    Location,
    Notifications,
    ScreenCapture,          // a screen or a window
    ScreenAndAudioCapture,  // a screen or a window with its sound
    PointerLock,
};

namespace PagePermissions {
// The stored name of a kind ("camera", ...), and back; false for an unknown name.
QString Key(PagePermission kind);
bool FromKey(const QString &key, PagePermission *kind);
// What is asked for, as a noun phrase ("カメラとマイクの使用").
QString Subject(PagePermission kind);
// The question naming the site ("127.0.0.1:8080 がカメラの使用を求めています").
QString Question(const QUrl &origin, PagePermission kind);
// The site as the user reads it: host and port in full, the scheme only without a host.
QString SiteName(const QUrl &origin);
} // namespace PagePermissions
