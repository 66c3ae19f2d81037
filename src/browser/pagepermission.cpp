/*
 * Holds the wording and stored name of each permission in one table and builds the question put to
 * the user from it. Key, FromKey, Subject and All read that table, so a new kind needs a row there
 * as well as an enumerator. Question joins the subject to the site name and adds a warning where
 * the answer reaches beyond the asking page.
 */
#include "browser/pagepermission.h"

#include "browser/address/shownaddress.h"

#include <QUrl>

namespace {

struct KindText {
    PagePermission kind;
    const char *key;
    const char16_t *subject;
};

// Row order is the order All returns. The keys are stored names: after a rename FromKey would no
// longer know the old one.
constexpr KindText kKinds[] = {
    {PagePermission::Camera, "camera", u"カメラの使用"},
    {PagePermission::Microphone, "microphone", u"マイクの使用"},
    {PagePermission::CameraAndMicrophone, "camera-microphone", u"カメラとマイクの使用"},
    {PagePermission::Location, "location", u"現在地の使用"},
    {PagePermission::Notifications, "notifications", u"通知の表示"},
    {PagePermission::ScreenCapture, "screen", u"画面またはウィンドウの共有"},
    {PagePermission::ScreenAndAudioCapture, "screen-audio", u"画面またはウィンドウと音声の共有"},
    {PagePermission::PointerLock, "pointer-lock", u"マウス ポインターの固定"},
};

const KindText &textOf(PagePermission kind)
{
    for (const KindText &text : kKinds) {
        if (text.kind == kind)
            return text;
    }
    // Reached only by a value without a row; the eight enumerators each have one.
    return kKinds[0];
}

} // namespace

namespace PagePermissions {

QList<PagePermission> All()
{
    QList<PagePermission> kinds;
    for (const KindText &text : kKinds)
        kinds.append(text.kind);
    return kinds;
}

QString Key(PagePermission kind)
{
    return QLatin1String(textOf(kind).key);
}

bool FromKey(const QString &key, PagePermission *kind)
{
    for (const KindText &text : kKinds) {
        if (key == QLatin1String(text.key)) {
            *kind = text.kind;
            return true;
        }
    }
    return false;
}

QString Subject(PagePermission kind)
{
    return QString::fromUtf16(textOf(kind).subject);
}

QString Question(const QUrl &origin, PagePermission kind, const QUrl &embedded)
{
    // Both texts go in with one arg call, so a "%2" inside the site name would not be taken for
    // the second place.
    const QString question = QStringLiteral("%1 が%2を求めています").arg(SiteName(origin, embedded), Subject(kind));
    if (!HeldBySite(kind))
        return question;
    return question + QStringLiteral("（許可はこのページを離れるまで、このサイトの他のページにも及びます）");
}

bool HeldBySite(PagePermission kind)
{
    return kind == PagePermission::Location || kind == PagePermission::Notifications;
}

QString SiteName(const QUrl &origin, const QUrl &embedded)
{
    // The inner calls pass no frame, so this recursion ends after one step.
    if (!embedded.isEmpty())
        return QStringLiteral("%1 (埋め込まれた %2)").arg(SiteName(origin), SiteName(embedded));
    if (origin.host().isEmpty())
        return origin.scheme() + u':';
    const QString host = ShownHost(origin);
    // A colon in the host marks an IPv6 address, which needs brackets to keep it apart from the
    // port: ::1 with port 8080 reads [::1]:8080.
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return origin.port() == -1 ? shown : shown + u':' + QString::number(origin.port());
}

} // namespace PagePermissions
