#pragma once
// What a page may ask the user to allow, with the words the browser uses for each.

#include <QString>

#include <QList>
#include <QUrl>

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
// Every kind, in the order of the enum.
QList<PagePermission> All();
// The stored name of a kind ("camera", ...), and back; false for an unknown name.
QString Key(PagePermission kind);
bool FromKey(const QString &key, PagePermission *kind);
// What is asked for, as a noun phrase ("カメラとマイクの使用").
QString Subject(PagePermission kind);
// The question naming the site ("127.0.0.1:8080 がカメラの使用を求めています"), and the frame
// of another site that asks in its page when there is one.
QString Question(const QUrl &origin, PagePermission kind, const QUrl &embedded = QUrl());
// The site as the user reads it: host and port in full, the scheme only without a host; with
// a frame of another site "127.0.0.1:8080 (埋め込まれた 127.0.0.1:9000)".
QString SiteName(const QUrl &origin, const QUrl &embedded = QUrl());
// The engine keeps a granted answer of this kind for the whole site, not for the asking page
// alone: every page of the site reads it until the asking page goes.
bool HeldBySite(PagePermission kind);
} // namespace PagePermissions
